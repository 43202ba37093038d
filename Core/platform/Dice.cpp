// Dice.
#include "Core/platform/Dice.h"

#include <climits>
#include <new>

#include "Core/display/CoreMessage.h"
#include "Core/platform/Corerout.h"
#include "Core/platform/Log.h"
#include "Windows.h"

namespace {

// Throws sets of dice and converts them to and from text. The rolling methods first call Reseed,
// which counts towards a fresh seed shared by all dice, and then use RollOne for sizes that IsDie
// accepts. Totals are built in 64 bits and cut back by Clamp32. FromText and Read share the
// template ReadFields, which takes characters from memory or a stream and stores the numbers
// straight into the object. The plain functions forward to gDice, which is null before DiceCreate
// and after DiceDestroy.
const char kSource[] = "Dice.cpp";
const char kTextFormat[] = "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d";

// A side count RandomInt can take: it holds the count as a 16-bit value and divides by it.
bool IsDie(int32_t sides) { return sides >= 1 && sides <= 32767; }

// The side count must have passed IsDie: 32768 would turn into -32768 in the cast. Adding 1 moves
// a result counted from 0 to a face counted from 1.
int32_t RollOne(int32_t sides) { return RandomInt(static_cast<int16_t>(sides)) + 1; }

// Sums are taken in 64 bits and kept within 32.
int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Adds all 15 sizes, even those after a 0, where Roll has already stopped. Fifteen 32-bit values
// fit easily in 64 bits.
int64_t SumOfSizes(const int32_t* sizes) {
  int64_t sum = 0;
  for (int i = 0; i < Dice::kDice; ++i) sum += sizes[i];
  return sum;
}

// The characters of a text, or of a stream, as the reader takes them.
struct TextSource {
  const char* at;
  // The terminator gives EOF without a step forward, which is why Unget does nothing for EOF. The
  // unsigned cast keeps characters above 127 from turning negative and being taken for EOF.
  int Get() { return *at ? static_cast<unsigned char>(*at++) : EOF; }
  void Unget(int c) {
    if (c != EOF) --at;
  }
};

struct StreamSource {
  crt::FILE* stream;
  int Get() { return crt::fgetc(stream); }
  void Unget(int c) {
    if (c != EOF) crt::ungetc(c, stream);
  }
};

bool IsBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Reads up to 16 numbers into the modifier and the sizes in order, as " %d %d ... %d\n" reads them
// but with each number checked to fit 32 bits: the first field that is not such a number ends the
// reading. Returns the fields read, or EOF when the input ended before the first.
template <class Source>
int32_t ReadFields(Source& src, Dice& dice) {
  int32_t* const fields[Dice::kFields] = {
      &dice.Modifier,  &dice.Sizes[0],  &dice.Sizes[1],  &dice.Sizes[2],
      &dice.Sizes[3],  &dice.Sizes[4],  &dice.Sizes[5],  &dice.Sizes[6],
      &dice.Sizes[7],  &dice.Sizes[8],  &dice.Sizes[9],  &dice.Sizes[10],
      &dice.Sizes[11], &dice.Sizes[12], &dice.Sizes[13], &dice.Sizes[14]};
  int32_t count = 0;
  for (; count < Dice::kFields; ++count) {
    int c = src.Get();
    while (IsBlank(c)) c = src.Get();
    if (c == EOF) return count == 0 ? EOF : count;
    const bool negative = c == '-';
    if (c == '-' || c == '+') c = src.Get();
    // The sign is already taken, so of "-x" only the x goes back.
    if (!IsDigit(c)) {
      src.Unget(c);
      return count;
    }
    int64_t value = 0;
    bool tooLarge = false;
    for (; IsDigit(c); c = src.Get()) {
      value = value * 10 + (c - '0');
      // One past INT32_MAX is let through here because -2147483648 is valid; the test after the
      // sign is applied rejects a positive 2147483648. Setting the value back to 0 keeps a very
      // long run of digits from overflowing 64 bits.
      if (value > static_cast<int64_t>(INT32_MAX) + 1) {
        tooLarge = true;
        value = 0;  // the digits are still taken, as the number's own
      }
    }
    // Puts back the character that ended the number, so that a sign can open the next field: "3-2"
    // reads as 3 and -2.
    src.Unget(c);
    if (negative) value = -value;
    if (tooLarge || value > INT32_MAX) return count;
    *fields[count] = static_cast<int32_t>(value);
  }
  // The closing "\n" of the format takes any white space after the last number.
  int c = src.Get();
  while (IsBlank(c)) c = src.Get();
  src.Unget(c);
  return count;
}

}  // namespace

int32_t Dice::ReseedCount = 1000;
Dice* gDice = nullptr;

Dice::Dice(int32_t modifier, int32_t size1, int32_t size2, int32_t size3, int32_t size4,
           int32_t size5, int32_t size6, int32_t size7, int32_t size8, int32_t size9,
           int32_t size10, int32_t size11, int32_t size12, int32_t size13, int32_t size14,
           int32_t size15) {
  Set(modifier, size1, size2, size3, size4, size5, size6, size7, size8, size9, size10, size11,
      size12, size13, size14, size15);
}

Dice* Dice::Set(int32_t modifier, int32_t size1, int32_t size2, int32_t size3, int32_t size4,
                int32_t size5, int32_t size6, int32_t size7, int32_t size8, int32_t size9,
                int32_t size10, int32_t size11, int32_t size12, int32_t size13, int32_t size14,
                int32_t size15) {
  const int32_t sizes[kDice] = {size1, size2,  size3,  size4,  size5,  size6,  size7, size8,
                                size9, size10, size11, size12, size13, size14, size15};
  std::memcpy(Sizes, sizes, sizeof Sizes);
  Modifier = modifier;
  return this;
}

void Dice::Reseed() {
  // Starting at 1000, the first call leaves 999, the 1000th leaves 0, and the 1001st seeds and
  // starts over.
  const int32_t taken = ReseedCount;
  if (taken <= 0) {
    crt::srand(CoreGetTime());
    ReseedCount = 1000;
  } else {
    ReseedCount = taken - 1;
  }
}

int32_t Dice::Roll() {
  Reseed();
  int64_t sum = Modifier;
  // Stops at the first size that is no die: sizes 6, 6, 0, 8 throw two dice.
  for (int i = 0; i < kDice && IsDie(Sizes[i]); ++i) sum += RollOne(Sizes[i]);
  return Clamp32(sum);
}

int32_t Dice::RollDie(int32_t sides) {
  Reseed();
  return IsDie(sides) ? RollOne(sides) : 0;
}

int32_t Dice::RollRange(int32_t offset, int32_t sides) {
  Reseed();
  return IsDie(sides) ? Clamp32(static_cast<int64_t>(offset) + RollOne(sides)) : offset;
}

// With modifier 2 and three sizes of 6, Max gives 20, Min gives 5, and Average gives 2 + 18 / 2 =
// 11.
int32_t Dice::Max() const { return Clamp32(Modifier + SumOfSizes(Sizes)); }

int32_t Dice::Min() const {
  int64_t min = Modifier;
  for (int i = 0; i < kDice; ++i)
    if (Sizes[i] > 0) ++min;
  return Clamp32(min);
}

int32_t Dice::Average() const { return Clamp32(Modifier + SumOfSizes(Sizes) / 2); }

int32_t Dice::ToText(char* buffer) const { return ToText(buffer, kTextSize); }

int32_t Dice::ToText(char* buffer, size_t size) const {
  if (!buffer || size == 0) return 0;
  const int n = std::snprintf(buffer, size, kTextFormat, Modifier, Sizes[0], Sizes[1], Sizes[2],
                              Sizes[3], Sizes[4], Sizes[5], Sizes[6], Sizes[7], Sizes[8], Sizes[9],
                              Sizes[10], Sizes[11], Sizes[12], Sizes[13], Sizes[14]);
  // The count n leaves out the terminator, so a text of exactly size characters has been cut too.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    // A cut line would read back as other dice.
    buffer[0] = '\0';
    return 0;
  }
  return 1;
}

int32_t Dice::FromText(const char* text) {
  if (!text) return 1;
  TextSource src{text};
  ReadFields(src, *this);
  return 1;
}

int32_t Dice::Write(crt::FILE* stream) const {
  char line[kTextSize + 1];
  ToText(line);
  return crt::fprintf(stream, "%s\n", line);
}

int32_t Dice::Read(crt::FILE* stream) {
  if (!stream) return EOF;
  StreamSource src{stream};
  return ReadFields(src, *this);
}

// ---------------------------------------------------------------- the plain functions

int32_t DiceCreate(int32_t modifier, int32_t size1, int32_t size2, int32_t size3, int32_t size4,
                   int32_t size5, int32_t size6, int32_t size7, int32_t size8, int32_t size9,
                   int32_t size10, int32_t size11, int32_t size12, int32_t size13, int32_t size14,
                   int32_t size15) {
  // The earlier dice go first, so a failed allocation leaves gDice null and the plain functions
  // return 0. Without std::nothrow a failure would throw and never reach the test below.
  delete gDice;
  gDice = new (std::nothrow) Dice(modifier, size1, size2, size3, size4, size5, size6, size7, size8,
                                  size9, size10, size11, size12, size13, size14, size15);
  if (!gDice) {
    LogErr("Failed to Create Dice", kSource, __LINE__);
    MessageBoxA(GetTopWindow(nullptr), "Failed to create Dice!", "Dice", MB_OK);
    return 0;
  }
  return 1;
}

// A 0 can also be a real total, so it does not prove that gDice is missing.
int32_t DiceRoll() { return gDice ? gDice->Roll() : 0; }

int32_t DiceThrow() { return gDice ? gDice->Roll() : 0; }

int32_t DiceRollRange(int32_t offset, int32_t sides) {
  return gDice ? gDice->RollRange(offset, sides) : 0;
}

int32_t DiceToText(char* buffer) { return gDice ? gDice->ToText(buffer) : 0; }

int32_t DiceToText(char* buffer, size_t size) { return gDice ? gDice->ToText(buffer, size) : 0; }

int32_t DiceFromText(const char* text) { return gDice ? gDice->FromText(text) : 0; }

int32_t DiceDestroy() {
  delete gDice;
  // Clearing the pointer makes a second call harmless, since deleting null does nothing.
  gDice = nullptr;
  return 1;
}
