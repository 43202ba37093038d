// The text box: a multi-line text laid out in a rectangle with a sprite font, in one or more
// columns, each line justified in its cell or word-wrapped to the column width, paged by rows.
#include "Src/menusys.h"

namespace {

// The length of the line that starts at p (up to its newline or the end).
int32_t LineLength(const char* p) {
  int32_t n = 0;
  while (p[n] && p[n] != '\n') ++n;
  return n;
}

void DrawJustified(const TextBox* box, const char* line, int32_t length, int32_t left,
                   int32_t top) {
  const int32_t width = SpriteFontTextWidthN(box->font, line, length);
  int32_t offset = 0;
  if (box->justify == 1)
    offset = (box->columnWidth - width) / 2;
  else if (box->justify != 0)
    offset = box->columnWidth - width;
  if (offset < 0) offset = 0;
  SpriteFontDrawTextN(box->font, line, length, left + offset, top);
}

// Words go on the line while they fit; a word that does not fit starts a new output line when
// the line holds a word already, else it is drawn where it stands.
void DrawWrapped(const TextBox* box, const char* line, int32_t length, int32_t left, int32_t top) {
  const int32_t blank = SpriteFontTextWidthN(box->font, " ", 1);
  int32_t x = 0, y = 0, words = 0;
  int32_t pos = 0;
  while (pos < length) {
    int32_t n = 0;
    const int32_t w = TextBoxWordWidth(box, line, pos, &n);
    bool newLine = false;
    if (x + w < box->columnWidth) {
      ++words;
    } else {
      if (words > 0) {
        x = 0;
        y += box->lineHeight;
        newLine = true;
      }
      words = 0;
    }
    SpriteFontDrawTextN(box->font, line + pos, n, left + x, top + y);
    x += w;
    pos += n;
    if (pos < length && line[pos] == ' ') {
      ++pos;
      if (words > 0 || newLine) x += blank;
    }
  }
}

}  // namespace

void TextBoxInit(TextBox* box, const char* text, const Rect16* rect, int32_t columns, int32_t wrap,
                 int32_t justify, SpriteFont* font, const SpriteHeader* background,
                 int32_t backgroundX, int32_t backgroundY) {
  box->columns = columns < 1 ? 1 : columns;
  box->wrap = wrap;
  box->justify = justify;
  box->font = font;
  box->background = background;
  box->backgroundX = backgroundX;
  box->backgroundY = backgroundY;
  box->rect = *rect;
  box->columnWidth = (rect->right - rect->left) / box->columns;
  box->lineHeight = (font ? SpriteFontHeight(font) : 0) + 1;
  // Without a font there is nothing to draw with: no rows.
  box->rowsPerPage = font ? (rect->bottom - rect->top) / box->lineHeight : 0;
  TextBoxSetText(box, text);
}

void TextBoxSetText(TextBox* box, const char* text) {
  if (!text) text = "";
  box->text = box->firstShown = text;
  box->firstRow = 0;
  int32_t lines = 0;
  if (*text) {
    lines = 1;
    for (const char* p = text; *p; ++p)
      if (*p == '\n') ++lines;
  }
  box->lineCount = lines;
  box->rowCount = lines / box->columns + (lines % box->columns ? 1 : 0);
  box->lastFirstRow = std::max(0, lines / box->columns - box->rowsPerPage);
}

void TextBoxDraw(TextBox* box, int32_t present) {
  if (box->background) SpriteDraw(&WorkPort, box->background, box->backgroundX, box->backgroundY);
  const char* p = box->firstShown;
  bool more = p && *p && box->font;
  for (int32_t row = 0; row < box->rowsPerPage && more; ++row) {
    for (int32_t column = 0; column < box->columns && more; ++column) {
      const int32_t length = LineLength(p);
      const int32_t left = box->rect.left + column * box->columnWidth;
      const int32_t top = box->rect.top + row * box->lineHeight;
      if (box->wrap)
        DrawWrapped(box, p, length, left, top);
      else
        DrawJustified(box, p, length, left, top);
      p += length;
      // A newline at the very end ends the text as its terminator does.
      if (*p == '\n') ++p;
      more = *p != 0;
    }
  }
  if (present) PortCopyRect(&WorkPort, &ScreenPort, &box->rect, &box->rect);
}

void TextBoxPageDown(TextBox* box, int32_t rows) {
  if (box->firstRow >= box->lastFirstRow) return;
  int32_t next = box->firstRow + rows;
  if (next >= box->rowCount) next = box->rowCount - 1;
  const char* p = box->firstShown;
  for (int32_t k = (next - box->firstRow) * box->columns; k > 0; --k) {
    int32_t count = 0;
    const char* newline = TextFindChar(p, '\n', &count);
    if (!newline) {
      p = box->text;
      next = 0;
      break;
    }
    p = newline + 1;
  }
  box->firstShown = p;
  box->firstRow = next;
}

void TextBoxPageUp(TextBox* box, int32_t rows) {
  if (box->firstRow <= 0) return;
  const int32_t next = std::max(0, box->firstRow - rows);
  const char* p = box->firstShown;
  for (int32_t k = (box->firstRow - next) * box->columns; k > 0 && p > box->text; --k) {
    // Past the newline that ends the line before, back to the newline before that one.
    const char* q = p - 1;
    if (q > box->text) {
      const char* found = TextFindCharBack(q - 1, box->text, '\n');
      p = found && *found == '\n' ? found + 1 : box->text;
    } else {
      p = box->text;
    }
  }
  box->firstShown = p;
  box->firstRow = next;
}

int32_t TextBoxWordWidth(const TextBox* box, const char* line, int32_t offset, int32_t* length) {
  const char* word = line + offset;
  int32_t n = 0;
  while (word[n] && word[n] != ' ' && word[n] != '\n') ++n;
  *length = n;
  return box->font ? SpriteFontTextWidthN(box->font, word, n) : 0;
}

const char* TextFindChar(const char* text, char ch, int32_t* count) {
  int32_t n = 0;
  for (const char* p = text; *p; ++p, ++n) {
    if (*p == ch) {
      *count = n + 1;
      return p;
    }
  }
  *count = n;
  return nullptr;
}

const char* TextFindCharBack(const char* position, const char* start, char ch) {
  int32_t count = 0;
  return TextFindCharBackCount(position, start, ch, &count);
}

const char* TextFindCharBackCount(const char* position, const char* start, char ch,
                                  int32_t* count) {
  const char* p = position;
  int32_t steps = 0;
  while (p > start && *p != ch) {
    --p;
    ++steps;
  }
  if (*p == 0) {
    *count = steps;
    return nullptr;
  }
  *count = steps + 1;
  return p;
}
