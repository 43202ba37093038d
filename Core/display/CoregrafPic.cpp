// PCX pictures and run-length images: whole-file loads through the GENERAL port's pixels, row
// decoders bounded by the data and the port, and the picture loaders by name and index.
#include "Core/display/Coregraf.h"
#include "Core/display/CoregrafLoad.h"
#include "Core/platform/AppHooks.h"

using coregraf::Copy;
using coregraf::Fill;
using coregraf::Le16;
using coregraf::LockPixels;

char PictureName[PICTURE_NAME_BYTES];
int16_t CurrentPicture;
const uint8_t* ImageLoadCursor;
const uint8_t* ImageLoadEnd;
int16_t RunImageColourCount;
uint8_t RunImageColours[256][3];
uint16_t RunImageWidth;
uint16_t RunImageHeight;

namespace {

// The span [x, x + n) of a row that lies below room, as a count from x (0 when x is past it).
inline uint32_t Inside(uint32_t x, uint32_t n, uint32_t room) {
  if (x >= room) return 0;
  return n < room - x ? n : room - x;
}

// One PCX row; Masked leaves colour 0 out.
template <bool Masked>
void DecodePcxRow(uint8_t* row, uint32_t length, uint32_t room) {
  const uint8_t* p = ImageLoadCursor;
  const uint8_t* const end = ImageLoadEnd;
  if (!p || !end) return;
  uint32_t x = 0;
  if (!Masked && room >= length + 0x3F) {
    // No run can pass the room: nothing to clip. The code and the byte after it are read
    // together and chosen between without a branch, since single pixels and runs of one (for
    // the values from 0xC0 up) mix unpredictably.
    while (x < length && end - p >= 2) {
      const uint8_t b = p[0];
      const bool run = b >= 0xC0;
      const uint8_t v = run ? p[1] : b;
      const uint32_t n = run ? b & 0x3Fu : 1u;
      p += 1 + run;
      if (n == 1) {
        row[x] = v;
      } else {
        Fill(row + x, v, n);
      }
      x += n;
    }
    // The last byte: a pixel, or a run without the byte it repeats, which ends the data.
    if (x < length && p < end) {
      if (*p < 0xC0) row[x] = *p;
      p = end;
    }
    ImageLoadCursor = p;
    return;
  }
  while (x < length && p < end) {
    const uint8_t b = *p++;
    uint32_t n = 1;
    uint8_t v = b;
    if (b >= 0xC0) {
      // A run without the byte it repeats ends the data.
      if (p == end) break;
      n = b & 0x3Fu;
      v = *p++;
    }
    if (!Masked || v != 0) Fill(row + x, v, Inside(x, n, room));
    x += n;
  }
  ImageLoadCursor = p;
}

// The pixels a row may take in a port.
uint32_t RowRoom(const Port* port) {
  const int w = port->width < port->pitch ? port->width : port->pitch;
  return w > 0 ? (uint32_t)w : 0;
}

// The rows of a PCX file of size bytes in buffer, into the port's pixels at base.
template <bool Masked>
void DecodePcxRows(const uint8_t* buffer, int32_t size, Port* port, uint8_t* base) {
  const int32_t rowLength = (int16_t)Le16(buffer + 8) - (int16_t)Le16(buffer + 4) + 1;
  const int32_t rowCount = (int16_t)Le16(buffer + 10) - (int16_t)Le16(buffer + 6) + 1;
  if (rowLength <= 0 || rowCount <= 0) return;
  // Rows are stored over the bytes per line, which an odd width pads to an even count.
  const uint32_t bytesPerLine = Le16(buffer + 66);
  const uint32_t decode = bytesPerLine > (uint32_t)rowLength ? bytesPerLine : (uint32_t)rowLength;
  ImageLoadCursor = buffer + PCX_HEADER_BYTES;
  ImageLoadEnd = buffer + size - PCX_PALETTE_BYTES;
  const int32_t rows = rowCount < port->height ? rowCount : port->height;
  const uint32_t room = RowRoom(port);
  for (int32_t r = 0; r < rows; ++r)
    DecodePcxRow<Masked>(base + (ptrdiff_t)r * port->pitch, decode, room);
}

// Opens and reads a PCX file whole into the buffer: its size, or -1 when it was refused.
int32_t ReadPcx(const char* path, uint8_t* buffer, int32_t capacity) {
  HFILE h;
  if (!CoreFileOpen(path, &h, CORE_OPEN_READ)) FatalError(1, 0, 0);
  const int32_t size = coregraf::SizeWithin(h, capacity, PCX_HEADER_BYTES + PCX_PALETTE_BYTES);
  if (size < 0 || !buffer) {
    CoreFileClose(h);
    return -1;
  }
  return coregraf::ReadAndClose(h, buffer, size) ? size : -1;
}

// Copies the name at the index of PictureNames into PictureName, leaving room for ".pcx".
bool TakePictureName(int16_t index) {
  if (index < 0 || index >= PICTURE_TABLE_ENTRIES || !PictureNames[index]) return false;
  snprintf(PictureName, PICTURE_NAME_BYTES - 4, "%s", PictureNames[index]);
  return true;
}

// Loads a PCX file into PIC through the GENERAL port's pixels. -1 when GENERAL cannot be reached,
// 0 when the file was refused, 1 when it was loaded.
int LoadIntoPic(const char* path) {
  uint8_t* buffer = LockPixels(&GeneralPort, "DD Error");
  if (!buffer) return -1;
  const int ok = PcxLoad(path, &PicPort, buffer);
  ReleaseBaseAddr(&GeneralPort);
  return ok;
}

}  // namespace

void PcxDecodeRow(uint8_t* row, uint32_t length, uint32_t room) {
  DecodePcxRow<false>(row, length, room);
}
void PcxDecodeRow(uint8_t* row, uint32_t length) { DecodePcxRow<false>(row, length, length); }
void PcxDecodeRowMasked(uint8_t* row, uint32_t length, uint32_t room) {
  DecodePcxRow<true>(row, length, room);
}
void PcxDecodeRowMasked(uint8_t* row, uint32_t length) { DecodePcxRow<true>(row, length, length); }

int32_t GeneralBufferBytes() {
  const int64_t n = coregraf::PortBytes(&GeneralPort);
  return n > INT32_MAX ? INT32_MAX : (int32_t)n;
}

int PcxLoadSized(const char* path, Port* port, uint8_t* buffer, int32_t capacity) {
  const int32_t size = ReadPcx(path, buffer, capacity);
  if (size < 0) return 0;
  const uint8_t* pal = buffer + size - PCX_PALETTE_BYTES;
  for (int i = 0; i < 256; ++i)
    GamePalette[i] = PalEntry{pal[3 * i], pal[3 * i + 1], pal[3 * i + 2], 1};
  uint8_t* base = LockPixels(port, "Failed to get base addr!");
  if (!base) return 0;
  DecodePcxRows<false>(buffer, size, port, base);
  ReleaseBaseAddr(port);
  return 1;
}

int PcxLoad(const char* path, Port* port, uint8_t* buffer) {
  return PcxLoadSized(path, port, buffer, GeneralBufferBytes());
}

void PcxOverlaySized(const char* path, Port* port, uint8_t* buffer, int32_t capacity) {
  const int32_t size = ReadPcx(path, buffer, capacity);
  if (size < 0) return;
  uint8_t* base = LockPixels(port, "DD Error");
  if (!base) return;
  DecodePcxRows<true>(buffer, size, port, base);
  ReleaseBaseAddr(port);
}

void PcxOverlay(const char* path, Port* port, uint8_t* buffer) {
  PcxOverlaySized(path, port, buffer, GeneralBufferBytes());
}

int LoadRunImage(const char* path, Port* port) {
  HFILE h;
  if (!CoreFileOpen(path, &h, CORE_OPEN_READ)) FatalError(1, 0, 0);
  uint8_t* buffer = LockPixels(&GeneralPort, "DD Error");
  if (!buffer) {
    CoreFileClose(h);
    return 0;
  }
  // The colour count and the size at least, and no more than the buffer holds.
  const int32_t size = coregraf::SizeWithin(h, GeneralBufferBytes(), 2 + 4);
  if (size < 0) CoreFileClose(h);
  const int32_t colours = size >= 0 && coregraf::ReadAndClose(h, buffer, size) ? Le16(buffer) : -1;
  const int32_t codes = 2 + 3 * colours + 4;
  if (colours < 0 || colours > 256 || codes > size) {
    ReleaseBaseAddr(&GeneralPort);
    return 0;
  }
  RunImageColourCount = (int16_t)colours;
  memcpy(RunImageColours, buffer + 2, (size_t)colours * 3);
  const uint32_t w = Le16(buffer + codes - 4), rowCount = Le16(buffer + codes - 2);
  RunImageWidth = (uint16_t)w;
  RunImageHeight = (uint16_t)rowCount;

  const int ok = RunImageDecode(buffer + codes, buffer + size, w, rowCount, port);
  ReleaseBaseAddr(&GeneralPort);
  return ok;
}

int RunImageDecode(const uint8_t* codes, const uint8_t* end, uint32_t w, uint32_t rowCount,
                   Port* port) {
  uint8_t* base = LockPixels(port, "Failed to get base addr!");
  if (!base) return 0;
  const uint8_t* p = codes;
  const uint32_t portRoom = RowRoom(port);
  const uint32_t room = w < portRoom ? w : portRoom;
  const uint32_t height = port->height > 0 ? (uint32_t)port->height : 0;
  const uint32_t rows = rowCount < height ? rowCount : height;
  for (uint32_t r = 0; r < rows && p < end; ++r) {
    uint8_t* row = base + (ptrdiff_t)r * port->pitch;
    uint32_t x = 0;
    while (x < w && end - p >= 2) {
      const uint8_t code = p[0];
      if (code == 0x80) {
        x += p[1];
        p += 2;
      } else if (code < 0x80) {
        Fill(row + x, p[1], Inside(x, code, room));
        x += code;
        p += 2;
      } else {
        // Literal bytes as far as the data holds them.
        const uint32_t n = code & 0x7Fu;
        const uint32_t have = (uint32_t)(end - p - 1) < n ? (uint32_t)(end - p - 1) : n;
        Copy(row + x, p + 1, Inside(x, have, room));
        x += n;
        p += 1 + have;
      }
    }
    // A last code without its operand ends the data.
    if (x < w) break;
  }
  ReleaseBaseAddr(port);
  return 1;
}

int16_t LoadPicture(int16_t kind) {
  char path[CORE_PATH_BUFFER];
  snprintf(path, sizeof path, "%.251s.pcx", PictureName);
  if (LoadIntoPic(path) != 1) return 0;
  switch (kind) {
    case 0: BitBlit(&ScreenPort, WindowOrigin.x, WindowOrigin.y, 640, 480, &PicPort, 0, 0); break;
    case 1:
      BitBlit(&ScreenPort, WindowOrigin.x, WindowOrigin.y, 640, 480, &PicPort, 0, 0);
      PortCopyRect(&PicPort, &PristinePort, &PictureRect, &PictureRect);
      PortCopyRect(&PicPort, &WorkPort, &PictureRect, &PictureRect);
      break;
    case 2: PortCopyRect(&PicPort, &WorkPort, &PictureRect, &PictureRect); break;
    case 3: PortCopyRect(&PicPort, &PristinePort, &PictureRect, &PictureRect); break;
    case 4: PortCopyRect(&PicPort, &ButtonPort, &PictureRect, &PictureRect); break;
    default: break;
  }
  return 1;
}

int16_t LoadPictureByIndex(int16_t index, int16_t kind) {
  if (index < 0 || index >= PICTURE_TABLE_ENTRIES || !PictureNames[index]) return 0;
  // A requester's own background does not replace the picture it will reload when it closes.
  if (!RequesterActive) CurrentPicture = index;
  TakePictureName(index);
  return LoadPicture(kind);
}

int16_t ShowPicture(int16_t index) {
  if (!LoadPictureByIndex(index, 0)) return 0;
  PortCopyRect(&PicPort, &WorkPort, &PictureRect, &PictureRect);
  PortCopyRect(&PicPort, &PristinePort, &PictureRect, &PictureRect);
  return 1;
}

int16_t ShowPictureAlt(int16_t index) { return ShowPicture(index); }

int16_t LoadButtonPicture(int16_t index) {
  if (!TakePictureName(index)) return 0;
  if (!LoadPicture(5)) return 0;
  const Rect16 r{0, 0, 640, 480};
  PortCopyRect(&PicPort, &ButtonPort, &r, &r);
  return 1;
}

int LoadPcxFile(char* name, Port* port) {
  char path[CORE_PATH_BUFFER];
  coregraf::PathWithExtension(name, path, ".PCX");
  DataPath(path, DATA_PIC);
  if (LoadIntoPic(path) != 1) return 0;
  PortCopyRect(&PicPort, port, &PictureRect, &PictureRect);
  return 1;
}

void BlankScreen() {
  PortClear(&PristinePort, 1);
  PortClear(&WorkPort, 1);
  PortCopyRect(&WorkPort, &ScreenPort, &ScreenRect, &ScreenRect);
  FadeIn();
}
