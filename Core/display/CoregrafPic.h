// Pictures: PCX files (8 bits, one plane, a 256-colour palette at the end) and the engine's own
// run-length image files, loaded whole into a buffer (the GENERAL port's pixels) and decoded into
// a port. Pictures are named by index in PictureNames and usually go to the PIC port, from which
// they are copied to the screen, the work port, PRISTINE or BUTTON.
//
// Every reader stays inside what it was given: a file larger than its buffer, or too short for
// its header (and palette), is refused with 0 and draws nothing; codes are never read past the
// data; rows past the port's height are not decoded and pixels past its width are dropped.
#pragma once

#include <cstdint>

#include "Core/display/Port.h"

enum {
  PCX_HEADER_BYTES = 128,
  PCX_PALETTE_BYTES = 768,
  PICTURE_NAME_BYTES = 256,
  PICTURE_TABLE_ENTRIES = 26,  // PictureNames: 25 names and a null
};

// The base name (no extension) of the picture LoadPicture loads. The loaders copy at most 251
// characters into it, so that ".pcx" always fits.
extern char PictureName[PICTURE_NAME_BYTES];
// Index of the picture last loaded by index while no requester was open.
extern int16_t CurrentPicture;

// The load cursor shared by the decoders, and the end of the data it may read up to. Port
// creation points the cursor at the GENERAL port's pixels; each loader sets both.
extern const uint8_t* ImageLoadCursor;
extern const uint8_t* ImageLoadEnd;

// Decodes one row of PCX codes from the load cursor, advancing it: a byte 0xC0 to 0xFF is a run of
// (byte & 0x3F) copies of the byte after it, any other byte one pixel. Codes are read until at
// least length pixels were produced or the data ends; a run may pass length, and its surplus is
// written up to room pixels (the row's space in the port), the rest dropped. The two-argument form
// writes nothing past length.
void PcxDecodeRow(uint8_t* row, uint32_t length, uint32_t room);
void PcxDecodeRow(uint8_t* row, uint32_t length);
// The same with colour 0 transparent: zero pixels, single or in runs, leave the row as it was.
void PcxDecodeRowMasked(uint8_t* row, uint32_t length, uint32_t room);
void PcxDecodeRowMasked(uint8_t* row, uint32_t length);

// Loads a PCX file into the port through a buffer of capacity bytes: the palette goes into
// GamePalette (red, green, blue, flag 1; not applied), the rows into the port from its first row
// down. A row is decoded over the bytes per line of the header when that exceeds the image width.
// A file that does not open ends the program (FatalError kind 1). 0 for a file larger than the
// buffer or shorter than its header and palette (nothing drawn, GamePalette kept), or when the
// port's pixels cannot be reached; else 1.
int PcxLoadSized(const char* path, Port* port, uint8_t* buffer, int32_t capacity);
// The buffer is the GENERAL port's pixel area.
int PcxLoad(const char* path, Port* port, uint8_t* buffer);
// As PcxLoad with colour 0 transparent, leaving GamePalette alone.
void PcxOverlaySized(const char* path, Port* port, uint8_t* buffer, int32_t capacity);
void PcxOverlay(const char* path, Port* port, uint8_t* buffer);
// Bytes of the GENERAL port's pixel area, the file and chunk buffer of the loaders.
int32_t GeneralBufferBytes();

// The run-length image last loaded: its colour count, colour table, width and height.
extern int16_t RunImageColourCount;
extern uint8_t RunImageColours[256][3];
extern uint16_t RunImageWidth;
extern uint16_t RunImageHeight;
// Loads a run-length image file (u16 colour count C of at most 256, C red, green, blue entries,
// u16 width W, u16 height H, H rows of codes) into the port from its first row down, through the
// GENERAL port's pixels. Row codes: 0x80 n skips n pixels, 0x00 to 0x7F is a run of that many
// copies of the next byte, 0x81 to 0xFF is (code & 0x7F) literal bytes; a row ends when W pixels
// are covered, and a code that passes W writes only up to W. A file that does not open ends the
// program (FatalError kind 1). 0 when the file is refused (larger than the buffer, too short for
// its colour table and size, more than 256 colours) or a port cannot be reached; else 1.
int LoadRunImage(const char* path, Port* port);
// The rows of a run-length image from its codes (up to end) into the port; 0 when the port's
// pixels cannot be reached.
int RunImageDecode(const uint8_t* codes, const uint8_t* end, uint32_t width, uint32_t height,
                   Port* port);

// Loads PictureName + ".pcx" into PIC through GENERAL, then by kind: 0 shows 640 x 480 of PIC on
// the screen at the window origin; 1 does so and copies PIC to PRISTINE and the work port; 2 copies
// it to the work port; 3 to PRISTINE; 4 to BUTTON; any other kind nothing more. 0 when GENERAL
// cannot be reached or the file was refused (nothing is copied then); else 1.
int16_t LoadPicture(int16_t kind);
// Unless a requester is open the index becomes CurrentPicture; its name is loaded by LoadPicture.
// 0, loading nothing, for an index outside PictureNames or at a null entry.
int16_t LoadPictureByIndex(int16_t index, int16_t kind);
// LoadPictureByIndex (index, 0), then PIC is copied to the work port and to PRISTINE.
int16_t ShowPicture(int16_t index);
int16_t ShowPictureAlt(int16_t index);
// Loads the picture of the index (CurrentPicture is left alone) and copies 640 x 480 of PIC to
// BUTTON.
int16_t LoadButtonPicture(int16_t index);
// The name with its extension set to ".PCX" (written back into the caller's name when it fits
// there), looked up in the Pic folder, loaded into PIC and copied to the port. 0 when GENERAL
// cannot be reached or the file was refused.
int LoadPcxFile(char* name, Port* port);
// PRISTINE and the work port cleared to colour 1, the work port shown, the palette faded in.
void BlankScreen();
