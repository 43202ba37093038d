// Any words and sentence for the DiamondWare driver's spoken strings: the words are registered
// (bounded, at most 32), the sentence is played as a sequence of their sounds or refused, and the
// engine stays whole: its word table bounded, its buffers evictable again, nothing left behind.
//
// Input: the words to register, separated by blanks, a line break, then the sentence.
#include <cstring>
#include <string>

#include "Core/sound/DWSSound.h"
#include "SoundFiles.h"
#include "SoundFuzzWorld.h"
#include "Testing.h"

namespace {

// One engine for every input: a bank of four short sounds in the library's format.
void Engine() {
  static bool made = [] {
    std::string bank;
    std::vector<gwtools::BankSound> sounds;
    for (uint32_t n = 1; n <= 4; ++n) {
      sounds.push_back(
          {"s" + std::to_string(n),
           gwtools::MakeDwsSound(gwtools::Pcm11k8Mono(), gwtools::RampSamples(10 * n, n))});
    }
    bank = gwtools::MakeSoundBank(sounds);
    soundfuzz::PutData("Sounds", "words.ds", reinterpret_cast<const uint8_t*>(bank.data()),
                       bank.size());
    char name[256] = "words.ds";
    return CS_InitSoundEngine(name, 1000, 4, 4, 1, 4, soundfuzz::World(), 1) == 1;
  }();
  if (!made) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine();
  soundfuzz::Begin();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  const std::string words = input.substr(0, cut);
  const std::string sentence = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  gSoundEngine->m_WordCount = 0;
  int32_t index = 0;
  for (size_t at = 0; at < words.size();) {
    const size_t end = std::min(words.find(' ', at), words.size());
    if (end > at) CS_RegisterSoundString(words.substr(at, end - at).c_str(), index++ % 4);
    at = end + 1;
  }
  // The sentence as C text: up to its first NUL.
  CS_PlayString(sentence.c_str());
  if (gSoundEngine->m_WordCount < 0 || gSoundEngine->m_WordCount > SOUND_WORD_SLOTS)
    __builtin_trap();
  for (int32_t w = 0; w < gSoundEngine->m_WordCount; ++w) {
    if (!memchr(gSoundEngine->m_Words[w].word, 0, SOUND_WORD_BYTES)) __builtin_trap();
  }
  for (int32_t b = 0; b < gSoundEngine->m_CacheCount; ++b) {
    if (gSoundEngine->m_CacheBuffers[b].evictable != 1) __builtin_trap();
  }
  // The last sounds of a sentence play on: let them end.
  w32::TestClockAdvance(50);
  if (!CS_IsSoundEngineReady()) __builtin_trap();
  soundfuzz::End();
  return 0;
}
