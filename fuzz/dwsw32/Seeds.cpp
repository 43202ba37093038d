// Writes the seed corpus of the stand-in's sound-data reader: dwsw32_fuzz_seeds <folder> makes
// <folder>/fuzz_dws_data/ (each input: a byte naming the reader, then the data).
#include <cstdio>
#include <string>

#include "SoundFiles.h"
#include "support/Support.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dwsw32_fuzz_seeds <folder>\n");
    return 2;
  }
  using namespace gwtools;
  const std::string dir = std::string(argv[1]) + "/fuzz_dws_data/";
  // The reader byte goes in front of the data because the target strips it: an even value selects
  // the general sound-data reader, an odd one the WAVE reader alone.
  auto Put = [&](const char* name, char reader, const std::string& bytes) {
    testsupport::WriteHostFile(dir + name, std::string(1, reader) + bytes);
  };
  const PcmFormat mono = Pcm11k8Mono();
  Put("own8", 0, MakeDwsSound(mono, ToneSamples(mono, 440, 300)));
  Put("own16s", 0, MakeDwsSound(Pcm44k16Stereo(), ToneSamples(Pcm44k16Stereo(), 440, 64)));
  Put("ownv2", 0, MakeDwsSound(mono, ClickSamples(mono, 50), -1, 2));
  Put("owncut", 0, MakeDwsSound(mono, ClickSamples(mono, 50), 80));
  WaveLayout layout;
  layout.before.push_back({"LIST", "INFOnote"});
  // The bytes are 300 in little-endian order, matching the 300 samples requested below. The
  // explicit length of 4 is needed, or the string would stop at the first zero byte.
  layout.between.push_back({"fact", std::string("\x2c\x01\0\0", 4)});
  Put("wave", 0, MakeWaveFile(mono, ToneSamples(mono, 330, 300), layout));
  Put("wave16", 1, MakeWaveFile(Pcm22k16Mono(), ToneSamples(Pcm22k16Mono(), 330, 100)));
  return 0;
}
