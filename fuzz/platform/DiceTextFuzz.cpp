// Any text read by Dice::FromText: fields read or kept, never a number beyond 32 bits; what
// ToText writes of the result reads back to the same dice, and a roll stays within its dice.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/platform/Dice.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // stops at a NUL inside
  Dice d(7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  if (d.FromText(text.c_str()) != 1) std::abort();
  char line[Dice::kTextSize];
  if (d.ToText(line) != 1 || std::strlen(line) >= sizeof line) std::abort();
  Dice back;
  back.FromText(line);
  if (std::memcmp(&back, &d, sizeof d) != 0) std::abort();
  // A roll lies between one per die thrown and the sum of their sizes, plus the modifier.
  int64_t low = d.Modifier, high = d.Modifier;
  for (int i = 0; i < Dice::kDice && d.Sizes[i] >= 1 && d.Sizes[i] <= 32767; ++i) {
    low += 1;
    high += d.Sizes[i];
  }
  const int64_t r = d.Roll();
  // Sums are kept within 32 bits.
  auto clamp = [](int64_t v) {
    return std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX);
  };
  if (r < clamp(low) || r > clamp(high)) std::abort();
  (void)d.RollDie(d.Sizes[0]);
  (void)d.RollRange(d.Modifier, d.Sizes[1]);
  return 0;
}
