// WinG: 8-bit device-independent bitmaps the program draws into directly, and fast copies of
// them to a window. A WinG DC is a memory DC (gdi32) holding one WinG bitmap.
#pragma once

#include "WinTypes.h"
#include "gdi32/Gdi32.h"

// Fills the header with the format the display copies fastest: 8 bits, one plane, BI_RGB, and a
// height of -1 (top-down) or 1 (bottom-up). FALSE when the record is null.
BOOL WinGRecommendDIBFormat(BITMAPINFO* info);
HDC WinGCreateDC();
// An 8-bit BI_RGB bitmap of biWidth by |biHeight| pixels (negative height: top-down), each row
// rounded up to 4 bytes; the size comes from width and height whatever biSizeImage says. The
// colour table is taken from info (biClrUsed entries, 0 meaning 256). *bits, when not null, gets
// the first byte of the pixels (the top row of a top-down bitmap, the bottom row otherwise).
HBITMAP WinGCreateBitmap(HDC dc, const BITMAPINFO* info, void** bits);
// The pixels of a WinG bitmap, and its header when info is not null.
void* WinGGetDIBPointer(HBITMAP bitmap, BITMAPINFO* info);
// The colour table of the bitmap selected into a WinG DC; both return the entries copied.
UINT WinGSetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
UINT WinGGetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
// Copies bytes from the bitmap of a WinG DC to a window DC (clipped to the client area and the
// display) or to another WinG DC (clipped to its bitmap). Rows are counted from the top for
// top-down and bottom-up bitmaps alike.
BOOL WinGBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY);
BOOL WinGStretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                    int srcWidth, int srcHeight);
// A 256-entry palette: the 20 static colours and a 6 x 6 x 6 colour cube between them.
HPALETTE WinGCreateHalftonePalette();
