// The run-length compressor, the bounding-box finders and the sprite-sheet finders.
#include <cstring>

#include "Core/sprites/Sprite.h"

int SpriteCompressRow(const uint8_t* src, uint8_t* out, int width, uint8_t key) {
  uint8_t* o = out;
  int i = 0;
  while (i < width) {
    const uint8_t c = src[i];
    const int left = width - i;  // pixels left, c included
    if (c == key) {
      int n = 1;
      while (n < 255 && i + n < width && src[i + n] == key) ++n;
      *o++ = kRowSkip;
      *o++ = (uint8_t)n;
      i += n;
    } else if (left == 1) {
      *o++ = 0x01;
      *o++ = c;
      i += 1;
    } else if (left == 2) {
      // A pair that ends the row is always a literal of 2, or a literal of 1 and a skip of 1.
      const uint8_t d = src[i + 1];
      if (d != key) {
        *o++ = 0x82;
        *o++ = c;
        *o++ = d;
      } else {
        *o++ = 0x81;
        *o++ = c;
        *o++ = kRowSkip;
        *o++ = 0x01;
      }
      i += 2;
    } else {
      const uint8_t d = src[i + 1];
      if (d == key) {
        *o++ = 0x81;
        *o++ = c;
        i += 1;
      } else if (d == c && src[i + 2] == c) {
        int n = 3;
        while (n < kRowFillMax && i + n < width && src[i + n] == c) ++n;
        *o++ = (uint8_t)n;
        *o++ = c;
        i += n;
      } else {
        int j = i + 1;
        while (j - i < 127 && j < width && src[j] != key &&
               !(width - j >= 3 && src[j] == src[j + 1] && src[j] == src[j + 2]))
          ++j;
        const int n = j - i;
        *o++ = (uint8_t)(kRowSkip + n);
        memcpy(o, src + i, (size_t)n);
        o += n;
        i = j;
      }
    }
  }
  *o++ = kRowEnd;
  return (int)(o - out);
}

int SpriteCompressRect(Port* port, const Rect16* rect, uint8_t key, uint8_t* out) {
  // Only pixels of the port are read.
  if (rect->left < 0 || rect->top < 0 || rect->right > port->width || rect->bottom > port->height ||
      rect->right <= rect->left || rect->bottom <= rect->top)
    return 0;
  uint8_t* base = GetBaseAddr(port);
  if (!base) return 0;
  int total = 0;
  for (int r = rect->top; r < rect->bottom; ++r)
    total += SpriteCompressRow(base + (ptrdiff_t)r * port->pitch + rect->left, out + total,
                               rect->right - rect->left, key);
  ReleaseBaseAddr(port);
  return total;
}

namespace {

// The first pixel at or after c, before end, that is not the key; end when there is none. Eight
// pixels are compared at a time, the rest one by one.
int NextOpaque(const uint8_t* row, int c, int end, uint8_t key) {
  const uint64_t keys = 0x0101010101010101ull * key;
  for (; c + 8 <= end; c += 8) {
    uint64_t v;
    memcpy(&v, row + c, sizeof v);
    if (v != keys) break;
  }
  for (; c < end; ++c)
    if (row[c] != key) return c;
  return end;
}

// The last pixel before end, at or after first, that is not the key; first - 1 when there is none.
int LastOpaque(const uint8_t* row, int first, int end, uint8_t key) {
  const uint64_t keys = 0x0101010101010101ull * key;
  for (; end - 8 >= first; end -= 8) {
    uint64_t v;
    memcpy(&v, row + end - 8, sizeof v);
    if (v != keys) break;
  }
  for (; end > first; --end)
    if (row[end - 1] != key) return end - 1;
  return first - 1;
}

// Every column of the row, the last of an odd width included.
bool RowHasOpaque(const uint8_t* row, int width, uint8_t key) {
  return NextOpaque(row, 0, width, key) < width;
}

void ClampRows(const Port* port, int& top, int& bottom) {
  if (top < 0) top = 0;
  if (bottom > port->height - 1) bottom = port->height - 1;
}

}  // namespace

int SpriteFindFirstRow(Port* port, uint8_t key) {
  uint8_t* base = GetBaseAddr(port);
  if (!base) return -1;
  int found = -1;
  for (int r = 0; r < port->height && found < 0; ++r)
    if (RowHasOpaque(base + (ptrdiff_t)r * port->pitch, port->width, key)) found = r;
  ReleaseBaseAddr(port);
  return found;
}

int SpriteFindLastRow(Port* port, uint8_t key) {
  uint8_t* base = GetBaseAddr(port);
  if (!base) return -1;
  int found = -1;
  for (int r = port->height - 1; r >= 0 && found < 0; --r)
    if (RowHasOpaque(base + (ptrdiff_t)r * port->pitch, port->width, key)) found = r;
  ReleaseBaseAddr(port);
  return found;
}

// The column finders go along the rows, so that the port is read in the order it lies in
// memory: each row is searched only up to the best column found in the rows before it.
int SpriteFindFirstColumn(Port* port, uint8_t key, int top, int bottom) {
  uint8_t* base = GetBaseAddr(port);
  if (!base) return -1;
  ClampRows(port, top, bottom);
  int best = port->width;
  for (int r = top; r <= bottom && best > 0; ++r)
    best = NextOpaque(base + (ptrdiff_t)r * port->pitch, 0, best, key);
  ReleaseBaseAddr(port);
  return best < port->width ? best : -1;
}

int SpriteFindLastColumn(Port* port, uint8_t key, int top, int bottom) {
  uint8_t* base = GetBaseAddr(port);
  if (!base) return -1;
  ClampRows(port, top, bottom);
  const int width = port->width;
  int best = -1;
  for (int r = top; r <= bottom && best < width - 1; ++r)
    best = LastOpaque(base + (ptrdiff_t)r * port->pitch, best + 1, width, key);
  ReleaseBaseAddr(port);
  return best;
}

int SpriteFindBounds(Port* port, Rect16* rect, uint8_t key) {
  const int top = SpriteFindFirstRow(port, key);
  const int bottom = SpriteFindLastRow(port, key);
  if (top < 0 || bottom < 0) return 0;
  const int left = SpriteFindFirstColumn(port, key, top, bottom);
  const int right = SpriteFindLastColumn(port, key, top, bottom);
  if (left < 0 || right < 0) return 0;
  rect->left = (int16_t)left;
  rect->top = (int16_t)top;
  rect->right = (int16_t)(right + 1);
  rect->bottom = (int16_t)(bottom + 1);
  return 1;
}

int GridFindRowMark(Port* port, uint8_t colour, int startRow, int endRow) {
  if (startRow < 0) startRow = 0;
  if (endRow > port->height) endRow = port->height;
  if (port->width < 1) return -1;
  uint8_t* base = GetBaseAddr(port);
  if (!base) return -1;
  int found = -1;
  for (int r = startRow; r < endRow && found < 0; ++r)
    if (base[(ptrdiff_t)r * port->pitch] != colour) found = r;
  ReleaseBaseAddr(port);
  return found;
}

int GridFindBand(Port* port, uint8_t colour, int startRow, int* top, int* bottom) {
  *top = GridFindRowMark(port, colour, startRow, port->height);
  if (*top < 0) return 0;
  *bottom = GridFindRowMark(port, colour, *top + 1, port->height);
  return *bottom >= 0 ? 1 : 0;
}

namespace {
int FindColumn(Port* port, uint8_t colour, int start, int row, bool equal) {
  if (row < 0 || row >= port->height) return -1;
  if (start < 0) start = 0;
  uint8_t* base = GetBaseAddr(port);
  if (!base) return -1;
  const uint8_t* p = base + (ptrdiff_t)row * port->pitch;
  int found = -1;
  for (int c = start; c < port->width && found < 0; ++c)
    if ((p[c] == colour) == equal) found = c;
  ReleaseBaseAddr(port);
  return found;
}
}  // namespace

int GridFindColumn(Port* port, uint8_t colour, int startColumn, int row) {
  return FindColumn(port, colour, startColumn, row, true);
}

int GridFindColumnNot(Port* port, uint8_t colour, int startColumn, int row) {
  return FindColumn(port, colour, startColumn, row, false);
}

int GridFindCell(Port* port, uint8_t separator, int row, int startColumn, int* left, int* right) {
  *left = GridFindColumnNot(port, separator, startColumn, row);
  if (*left < 0) return 0;
  *right = GridFindColumn(port, separator, *left + 1, row);
  return *right >= 0 ? 1 : 0;
}
