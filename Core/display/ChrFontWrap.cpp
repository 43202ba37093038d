// Wrapped text over the bitmap fonts: the word-wrapper and its drawer, line records for texts
// with font escapes, and the small placeholder substitution.
#include <cstring>

#include "Core/display/Coregraf.h"

// WrapText fills these lines together with WrapLineCount and WrapFont, and DrawWrappedText reads
// all three. Each new wrap replaces the previous one, so draw a text before wrapping the next.
char WrapLines[WRAP_LINES][WRAP_LINE_BYTES];
int16_t WrapLineCount;
int16_t WrapFont;
int16_t LineRecordCount;
char PlaceholderSlots[PLACEHOLDER_SLOTS][PLACEHOLDER_BYTES];
char FormatBuffer[FORMAT_BUFFER_BYTES];

namespace {

constexpr int kLineChars = WRAP_LINE_BYTES - 1;

// The terminating zero counts as a break, so the last stretch of a text has a cut point even
// without a space.
bool IsBreak(uint8_t c) { return c == ' ' || c == 13 || c == 0; }

}  // namespace

int16_t WrapText(const char* text, const Rect16* rect, int16_t font) {
  const int usableW = rect->right - rect->left - 4;
  const int usableH = rect->bottom - rect->top - 4;
  const int lineH = ChrFontLineHeight(font) + 1;
  int lines = 0, used = 0;
  const char* start = text;
  for (;;) {
    int width = 0, lastBreak = -1, i = 0;
    for (;; ++i) {
      const uint8_t c = (uint8_t)start[i];
      // The break is noted before the tests below, so a zero or carriage return that stops the
      // scan is itself the cut point.
      if (IsBreak(c)) lastBreak = i;
      if (c == 0 || c == 13) break;
      // A line also ends where one slot is full.
      if (i == kLineChars) break;
      width += ChrFontCharAdvance(font, c);
      // With 50 usable pixels and 10 per character, "abc def" reaches 60 at the 'e'. The last
      // break is index 3, so the slot gets "abc" and the next line starts at 'd'.
      if (width > usableW) break;
    }
    char* slot = WrapLines[lines];
    bool last = false;
    if (lastBreak >= 0) {
      memcpy(slot, start, (size_t)lastBreak);
      slot[lastBreak] = 0;
      last = start[lastBreak] == 0;
      start += lastBreak + 1;
    } else {
      // No break yet: an empty line, and one character of the text is passed over.
      slot[0] = 0;
      start += 1;
    }
    ++lines;
    used += lineH;
    // Text left over when the height or the slots run out is dropped. With lineH 10 and usableH
    // 30, the second line brings used to 20, and 20 + 10 reaches the limit, so two lines are kept.
    // The test follows the first line, so at least one is produced.
    if (last || used + lineH >= usableH || lines == WRAP_LINES) break;
  }
  WrapLineCount = (int16_t)lines;
  WrapFont = font;
  return (int16_t)lines;
}

// Mode 0 aligns left, 1 centres and starts one font height lower, and 2 aligns right. The font is
// the one given to WrapText, since the stored breaks were measured with it.
int16_t DrawWrappedText(Port* port, const Rect16* rect, uint8_t colour, int16_t mode) {
  if (mode < 0 || mode > 2) return 0;
  const int height = ChrFontLineHeight(WrapFont);
  const int step = height + 1;
  int y = mode == 1 ? rect->top + height : rect->top;
  int16_t drawn = 0;
  for (int i = 0; i < WrapLineCount && i < WRAP_LINES; ++i, y += step) {
    const char* line = WrapLines[i];
    if (mode == 0) {
      ChrFontDrawText(port, line, rect->left, (int16_t)y, colour, WrapFont);
    } else if (mode == 1) {
      const int16_t cx = (int16_t)((rect->right - rect->left) / 2 + rect->left);
      ChrFontDrawTextCentred(port, line, cx, (int16_t)y, colour, WrapFont);
    } else {
      int w = 0;
      for (const char* p = line; *p; ++p) w += ChrFontCharAdvance(WrapFont, (uint8_t)*p);
      int x = rect->right - w;
      // A line as wide as the rectangle, or at most one pixel wide, starts at the left edge
      // instead.
      if (w >= rect->right - rect->left || w <= 1) x = rect->left;
      ChrFontDrawText(port, line, (int16_t)x, (int16_t)y, colour, WrapFont);
    }
    ++drawn;
  }
  return drawn;
}

// The records point into text instead of copying it, so text must outlive them and stay writable.
// No capacity is passed: the caller's array needs room for every line plus the closing record.
int16_t BuildLineRecords(char* text, LineRecord* records, const Rect16* rect, int16_t font,
                         int16_t mode) {
  const int usableW = rect->right - rect->left - 4;
  if (mode == 1) {
    // A 128-byte header whose u16 at bytes 14 and 15 says where the text ends.
    const unsigned end = (unsigned)(uint8_t)text[14] | (unsigned)(uint8_t)text[15] << 8;
    // The end offset counts from the start of the header, so the zero is written before text moves
    // past it.
    text[end] = 0;
    text += 128;
  }
  int16_t count = 0;
  int16_t current = font;
  char* start = text;
  for (;;) {
    int width = 0, lastBreak = -1, height = 0, i = 0;
    for (;; ++i) {
      const uint8_t c = (uint8_t)start[i];
      if (IsBreak(c)) lastBreak = i;
      if (c == 0) break;
      // A carriage return ends the line and counts in its width, as an over-wide character does.
      if (c == 13) {
        width += ChrFontCharAdvance(current, c);
        break;
      }
      if (c == '~') {
        const uint8_t e = (uint8_t)start[i + 1];
        // A '~' with nothing after it ends the text.
        if (!e) {
          lastBreak = i;
          break;
        }
        if (e >= '0' && e <= '9') current = (int16_t)(e - '0');
        // With the loop's own increment this passes both bytes of the escape, which add nothing to
        // the width.
        ++i;
        continue;
      }
      const int h = ChrFontLineHeight(current);
      if (h > height) height = h;
      width += ChrFontCharAdvance(current, c);
      if (width > usableW) break;
    }
    LineRecord& r = records[count++];
    r.text = start;
    r.height = (int16_t)height;
    // Width and height cover everything scanned, including characters after the break that go to
    // the next line, so the width can exceed the usable width.
    r.width = (int16_t)width;
    bool last = false;
    if (lastBreak >= 0) {
      r.length = (int16_t)lastBreak;
      last = start[lastBreak] == 0 || (start[lastBreak] == '~' && start[lastBreak + 1] == 0);
      start += lastBreak + 1;
    } else {
      r.length = 0;
      start += 1;
    }
    if (last) break;
  }
  // The null text marks the end of the list, and DrawLineRecords relies on it to stop.
  records[count] = LineRecord{nullptr, 0, 0, 0};
  LineRecordCount = count;
  return count;
}

int16_t DrawLineRecords(Port* port, LineRecord* records, const Rect16* rect, uint8_t colour,
                        int16_t font, int16_t first, int16_t fill) {
  if (fill >= 0) PortFillRect(port, rect, (uint8_t)fill);
  port->font = font;
  int y = rect->top;
  int16_t i = first;
  for (; records[i].text; ++i) {
    LineRecord& r = records[i];
    const char kept = r.text[r.length];
    // The line is cut in place with a temporary zero and the byte put back after drawing, because
    // the records share one unbroken text.
    r.text[r.length] = 0;
    ChrFontDrawText(port, r.text, rect->left, (int16_t)y, colour, port->font);
    r.text[r.length] = kept;
    y += r.height + 1;
    // The test comes after drawing, so the first line is drawn whatever the rectangle's height.
    // Leaving here returns the index of the line just drawn, while running out of lines returns
    // that of the closing record.
    if (y > rect->bottom) break;
  }
  return i;
}

int16_t GetLineRecordCount() { return LineRecordCount; }

// Here length is the size of the buffer, not of the string in it. A null pattern selects
// patternLength bytes at start, or everything from start if that is negative. A null replacement
// only searches and returns the match position.
int32_t TextReplace(char* buffer, int32_t length, int32_t start, const char* pattern,
                    int32_t patternLength, const char* replacement, int32_t replacementLength) {
  if (start < 0 || start > length) return -1;
  int32_t match = -1;
  if (pattern) {
    for (int32_t p = start; p + patternLength <= length; ++p) {
      if (memcmp(buffer + p, pattern, (size_t)patternLength) == 0) {
        match = p;
        break;
      }
    }
    if (match < 0) return -1;
  } else {
    if (patternLength < 0) patternLength = length - start;
    match = start;
  }
  if (!replacement) return match;
  if (replacementLength < 0) replacementLength = 0;
  if (patternLength > length - match) patternLength = length - match;
  // Everything stays inside the buffer: a tail pushed past its end is cut there, and so is a
  // replacement longer than the room left.
  const int32_t tailFrom = match + patternLength;
  const int32_t tailTo = match + replacementLength;
  // The tail moves first, since the replacement may overwrite it. With length 10, match 2, a
  // 2-byte pattern and a 5-byte replacement, the tail goes from 4 to 7 and is cut from 6 bytes to
  // 3.
  if (tailTo < length) {
    int32_t tail = length - tailFrom;
    if (tail > length - tailTo) tail = length - tailTo;
    CoreMemMove(buffer + tailFrom, buffer + tailTo, tail);
  }
  int32_t copy = replacementLength;
  if (copy > length - match) copy = length - match;
  memcpy(buffer + match, replacement, (size_t)(copy > 0 ? copy : 0));
  // This may lie past length when the replacement was cut; a following call starting there returns
  // -1, which ends TextSubstitute.
  return match + replacementLength;
}

void TextSubstitute(char* buffer, int32_t length, const char* templateText) {
  int32_t at = 0;
  int slot = 0;
  for (const char* t = templateText; *t; ++t) {
    if (*t != '%') continue;
    if (slot == PLACEHOLDER_SLOTS) return;
    const char* value = PlaceholderSlots[slot++];
    // The search resumes after the value just inserted, so a "%s" inside a value is not replaced
    // in turn.
    const int32_t next = TextReplace(buffer, length, at, "%s", 2, value, (int32_t)strlen(value));
    if (next < 0) return;
    at = next;
    if (!t[1]) return;
    ++t;  // the byte after the '%' is passed over
  }
}

// The result is the shared FormatBuffer, overwritten by the next call. The text must not lie in
// that buffer, because it is still read as the template while the buffer changes.
char* TextFormat(const char* text) {
  strncpy(FormatBuffer, text, sizeof FormatBuffer - 1);
  FormatBuffer[sizeof FormatBuffer - 1] = 0;
  TextSubstitute(FormatBuffer, FORMAT_BUFFER_BYTES, text);
  return FormatBuffer;
}
