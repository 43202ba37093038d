// Dice: a throw of up to 15 dice of given sizes plus a fixed modifier (three six-sided dice plus
// two, say), rolled with the engine's random numbers, and read and written as a line of 16
// numbers: the modifier, then the 15 sizes. One global instance stands behind plain functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Crt.h"

class Dice {
 public:
  enum { kDice = 15, kFields = kDice + 1 };
  // The room ToText (buffer) needs: 16 numbers of up to 11 characters, 15 blanks, a terminator.
  enum { kTextSize = 192 };

  Dice(int32_t modifier = 0, int32_t size1 = 0, int32_t size2 = 0, int32_t size3 = 0,
       int32_t size4 = 0, int32_t size5 = 0, int32_t size6 = 0, int32_t size7 = 0,
       int32_t size8 = 0, int32_t size9 = 0, int32_t size10 = 0, int32_t size11 = 0,
       int32_t size12 = 0, int32_t size13 = 0, int32_t size14 = 0, int32_t size15 = 0);
  ~Dice() {}
  Dice* Set(int32_t modifier, int32_t size1, int32_t size2, int32_t size3, int32_t size4,
            int32_t size5, int32_t size6, int32_t size7, int32_t size8, int32_t size9,
            int32_t size10, int32_t size11, int32_t size12, int32_t size13, int32_t size14,
            int32_t size15);

  // Each roll first counts towards the shared reseed (Reseed). A die has 1 to 32767 sides.
  // The dice from the first up to the first size that is not a die (0, say), plus the modifier.
  int32_t Roll();
  // 1 to sides; 0 for a side count that is no die.
  int32_t RollDie(int32_t sides);
  // offset + 1 to offset + sides; the offset alone for a side count that is no die.
  int32_t RollRange(int32_t offset, int32_t sides);
  // The modifier plus the sum of all 15 sizes / the number of sizes above 0 / half the sum.
  int32_t Max() const;
  int32_t Min() const;
  int32_t Average() const;
  // "%d %d ... %d" of the modifier and the sizes into kTextSize bytes; 1.
  int32_t ToText(char* buffer) const;
  // The same into size bytes; 0 (and "") when it does not fit.
  int32_t ToText(char* buffer, size_t size) const;
  // Reads the 16 numbers in order, any white space between them; a field that is not a number,
  // or a number beyond 32 bits, ends the reading and it and the fields after it keep their
  // values. 1 whatever was read.
  int32_t FromText(const char* text);
  // The text form and a newline; what fprintf returns.
  int32_t Write(crt::FILE* stream) const;
  // FromText from a stream, taking the white space after the last number; the number of fields
  // read (EOF at the end of the stream before the first).
  int32_t Read(crt::FILE* stream);

  // Counts a roll of any dice: the generator is seeded again from the clock at the 1001st roll
  // and every 1001 after.
  static void Reseed();
  // Rolls left before the next reseed, shared by all dice; 1000 at start.
  static int32_t ReseedCount;

  int32_t Sizes[kDice];  // the first 0 ends the dice that Roll throws
  int32_t Modifier;
};

// The one instance made by DiceCreate.
extern Dice* gDice;

// A new gDice in place of any earlier one (which is deleted); non-zero, or "Failed to Create
// Dice" and a "Dice" box, and 0.
int32_t DiceCreate(int32_t modifier, int32_t size1, int32_t size2, int32_t size3, int32_t size4,
                   int32_t size5, int32_t size6, int32_t size7, int32_t size8, int32_t size9,
                   int32_t size10, int32_t size11, int32_t size12, int32_t size13, int32_t size14,
                   int32_t size15);
// gDice's Roll (both), RollRange, ToText and FromText; 0 without gDice.
int32_t DiceRoll();
int32_t DiceThrow();
int32_t DiceRollRange(int32_t offset, int32_t sides);
int32_t DiceToText(char* buffer);
int32_t DiceToText(char* buffer, size_t size);
int32_t DiceFromText(const char* text);
// Deletes gDice when there is one; 1.
int32_t DiceDestroy();
