// Any bank directory and entries: the engine reads the bank, plays every sound it names (cached,
// streamed from a WAVE file made of the same bytes, too large, out of the file), looks each name
// up, lets the mix run and closes again, holding nothing afterwards.
//
// Input: a format byte, a buffer-size byte, the number n of entries given (0 to 16), the i32
// sound count, n entries of 140 bytes, then the data that follows the directory.
#include <cstring>
#include <string>

#include "Core/sound/Sounds.h"
#include "SoundFuzzWorld.h"
#include "Testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  const int32_t formats[] = {1, 0x800, 2, 4};
  const int32_t buffers[] = {1000, 4000, 150000};
  const int32_t format = formats[data[0] % 4];
  const int32_t buffer = buffers[data[1] % 3];
  size_t entries = data[2] % 17;
  std::string bank(SOUND_BANK_HEADER_BYTES, '\0');
  memcpy(&bank[286720], data + 3, 4);
  size_t at = 7;
  if (entries * 140 > size - at) entries = (size - at) / 140;
  memcpy(&bank[0], data + at, entries * 140);
  at += entries * 140;
  bank.append(reinterpret_cast<const char*>(data + at), size - at);
  soundfuzz::Begin();
  soundfuzz::PutData("Sounds", "fuzz.ds", reinterpret_cast<const uint8_t*>(bank.data()),
                     bank.size());
  soundfuzz::PutData("Wav", "stream.wav", data + at, size - at);

  char name[256] = "fuzz.ds";
  if (CS_InitSoundEngine(name, buffer, 3, 4, format, 4, soundfuzz::World(), 0) == 1) {
    const int32_t count = gSoundEngine->m_BankHeader.count;
    for (int32_t n = 0; n <= count + 1 && n <= 20; ++n)
      CS_PlaySound(n, 0, n % 3 == 0 ? -1 : 1 + n % 2);
    for (int step = 0; step < 10; ++step) w32::TestClockAdvance(20);
    for (int32_t i = 0; i < count && i < 20; ++i) {
      char look[SOUND_NAME_BYTES];
      memcpy(look, gSoundEngine->m_BankHeader.entries[i].name, sizeof look);
      if (CS_FindSound(look) < 1 || CS_FindSound(look) > i + 1) __builtin_trap();
    }
    CS_KillAllSounds();
  }
  CS_CloseSoundEngine();
  soundfuzz::End();
  return 0;
}
