// Colour transforms and the remap tables built through them.
#include "Core/display/Coregraf.h"

namespace {

// + 0.5, clamped to 0..255, truncated. NaN compares false with everything and ends up 0.
uint8_t Round(double v) {
  v += 0.5;
  if (!(v >= 0.0)) return 0;
  if (v > 255.0) return 255;
  // The clamps come first because converting a double outside the range of uint8_t is undefined;
  // here 127.4 has become 127.9 and gives 127.
  return (uint8_t)v;
}

// Nearest entry from 1 to 254 among those allowed; ties keep the lower index. Squared distances
// order the entries as their square roots do, and every one is below the starting best.
template <typename Allowed>
uint8_t Nearest(uint8_t r, uint8_t g, uint8_t b, Allowed allowed) {
  int32_t best = INT32_MAX;
  // Stays the answer when allowed rejects every entry, so a caller can't tell that case from a
  // real match on entry 1.
  uint8_t result = 1;
  for (int i = 1; i <= 254; ++i) {
    if (!allowed(i)) continue;
    const int32_t dr = GamePalette[i].red - r, dg = GamePalette[i].green - g,
                  db = GamePalette[i].blue - b;
    const int32_t d = dr * dr + dg * dg + db * db;
    if (d < best) {
      best = d;
      result = (uint8_t)i;
    }
  }
  return result;
}

// Fills all 256 entries, 0 and 255 included, though pick returns only 1 to 254, so even a
// transform that changes nothing does not give an identity table: of two equal colours, both map
// to the lower index. The table reflects GamePalette as it is during the call and must be rebuilt
// when the palette changes.
template <typename Pick>
void Build(uint8_t table[256], ColourTransform transform, void* parameter, Pick pick) {
  for (int i = 0; i < 256; ++i) {
    double r = GamePalette[i].red, g = GamePalette[i].green, b = GamePalette[i].blue;
    transform(&r, &g, &b, parameter);
    table[i] = pick(Round(r), Round(g), Round(b));
  }
}

double Amount(void* p) { return *static_cast<const double*>(p); }

}  // namespace

uint8_t NearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue, int32_t exclude) {
  // An exclude of 0 or 255 has no effect, since the search never tries those entries.
  return Nearest(red, green, blue, [exclude](int i) { return exclude < 0 || i != exclude; });
}

uint8_t NearestPaletteIndexMasked(uint8_t red, uint8_t green, uint8_t blue, const uint8_t* mask) {
  if (!mask) return 1;
  // The mask is indexed by palette entry, so it must reach at least index 254.
  return Nearest(red, green, blue, [mask](int i) { return mask[i] != 0; });
}

void BuildColourRemap(uint8_t table[256], ColourTransform transform, void* parameter) {
  Build(table, transform, parameter,
        [](uint8_t r, uint8_t g, uint8_t b) { return NearestPaletteIndex(r, g, b, -1); });
}

void BuildColourRemapMasked(uint8_t table[256], ColourTransform transform, void* parameter,
                            const uint8_t* mask) {
  Build(table, transform, parameter, [mask](uint8_t r, uint8_t g, uint8_t b) {
    return NearestPaletteIndexMasked(r, g, b, mask);
  });
}

void ColourShiftRed(double* red, double* green, double* blue, void* amount) {
  // The inputs are copied before any is overwritten, as each result needs the old values. With an
  // amount of 0.5, (100, 40, 20) becomes (130, 20, 10): the sum stays 160. A sum above 255 is left
  // for Round to clamp.
  const double a = Amount(amount), r = *red, g = *green, b = *blue;
  *red = r + a * g + a * b;
  *green = (1 - a) * g;
  *blue = (1 - a) * b;
}

void ColourShiftGreen(double* red, double* green, double* blue, void* amount) {
  const double a = Amount(amount), r = *red, g = *green, b = *blue;
  *red = (1 - a) * r;
  *green = g + a * r + a * b;
  *blue = (1 - a) * b;
}

void ColourShiftBlue(double* red, double* green, double* blue, void* amount) {
  const double a = Amount(amount), r = *red, g = *green, b = *blue;
  *red = (1 - a) * r;
  *green = (1 - a) * g;
  *blue = b + a * r + a * g;
}

void ColourMatrix(double* red, double* green, double* blue, void* matrix) {
  // Each row of four starts with its offset and then its own component, so the matrix that changes
  // nothing has 1 at m[1], m[5] and m[9] and 0 elsewhere.
  const double* m = static_cast<const double*>(matrix);
  const double r = *red, g = *green, b = *blue;
  *red = m[0] + m[1] * r + m[2] * g + m[3] * b;
  *green = m[4] + m[5] * g + m[6] * r + m[7] * b;
  *blue = m[8] + m[9] * b + m[10] * r + m[11] * g;
}
