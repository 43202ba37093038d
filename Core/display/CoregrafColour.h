// Colour remap tables built from the game palette: each entry's colour is transformed (shifted
// toward red, green or blue, or put through a 3 x 4 colour matrix) and mapped to the nearest
// palette entry from 1 to 254. Such a table is what the remapped sprite blitters translate
// through.
#pragma once

#include <cstdint>

// Reads and replaces red, green and blue in place; the parameter is the builder's, passed through.
typedef void (*ColourTransform)(double* red, double* green, double* blue, void* parameter);

// Table entry i becomes the nearest entry to GamePalette[i] transformed, each value rounded
// (+ 0.5, clamped to 0..255, truncated; a value that is not a number becomes 0).
void BuildColourRemap(uint8_t table[256], ColourTransform transform, void* parameter);
// The same, choosing only entries the mask allows.
void BuildColourRemapMasked(uint8_t table[256], ColourTransform transform, void* parameter,
                            const uint8_t* mask);
// The nearest palette entry from 1 to 254 (the lower index on a tie), never exclude when it is 0
// or more.
uint8_t NearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue, int32_t exclude);
// The nearest entry from 1 to 254 whose mask byte is not 0; 1 with a null mask or when none is.
uint8_t NearestPaletteIndexMasked(uint8_t red, uint8_t green, uint8_t blue, const uint8_t* mask);

// Shifts by the amount (one double): the named component gains the amount of the other two, which
// lose it.
void ColourShiftRed(double* red, double* green, double* blue, void* amount);
void ColourShiftGreen(double* red, double* green, double* blue, void* amount);
void ColourShiftBlue(double* red, double* green, double* blue, void* amount);
// Twelve doubles: red offset, from red, green, blue; green offset, from green, red, blue; blue
// offset, from blue, red, green.
void ColourMatrix(double* red, double* green, double* blue, void* matrix);
