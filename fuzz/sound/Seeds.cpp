// Writes the seed corpora of the sound fuzz targets: sound_fuzz_seeds <folder>.
#include <cstdio>
#include <filesystem>
#include <string>

#include "SoundFiles.h"

namespace {

void Write(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dir);
  FILE* f = std::fopen((dir / name).string().c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The bank target's input: two setting bytes, the number of entries, then the first entries of
// a bank's directory, its count and its data (the target puts the entries into a whole directory).
std::string BankInput(char format, char buffer, const std::vector<gwtools::BankSound>& sounds) {
  const std::string bank = gwtools::MakeSoundBank(sounds);
  const size_t entries = sounds.size() * 140;
  std::string in{format, buffer, static_cast<char>(sounds.size())};
  in += bank.substr(286720, 4);  // the count
  in += bank.substr(0, entries);
  in += bank.substr(gwtools::kBankHeaderBytes);
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  using namespace gwtools;
  const std::filesystem::path root = argv[1];
  const PcmFormat mono = Pcm11k8Mono();

  const std::filesystem::path bank = root / "fuzz_sound_bank";
  Write(
      bank, "menu",
      BankInput(0, 0, {{"click", ClickSamples(mono, 300)}, {"tone", ToneSamples(mono, 440, 500)}}));
  // The data behind the directory is also the target's stream.wav: here a WAVE file.
  Write(bank, "stream",
        BankInput(
            1, 1,
            {{"stream.wav", "", true}, {"wav", MakeWaveFile(mono, ToneSamples(mono, 330, 3000))}}));
  Write(bank, "big", BankInput(2, 2, {{"big", std::string(5000, '\x40')}}));

  const std::filesystem::path wave = root / "fuzz_sound_wave";
  const std::string tone = ToneSamples(mono, 440, 200);
  Write(wave, "plain", std::string(1, '\x10') + MakeWaveFile(mono, tone));
  WaveLayout layout;
  layout.before.push_back({"LIST", "INFOnote"});
  layout.between.push_back({"fact", std::string("\xc8\0\0\0", 4)});
  layout.between.push_back({"DISP", std::string("\x01\0\0\0name", 8)});
  layout.after.push_back({"plst", std::string(5, '\x02')});
  Write(wave, "chunks",
        std::string(1, '\x03') +
            MakeWaveFile(Pcm44k16Stereo(), ToneSamples(Pcm44k16Stereo(), 440, 64), layout));
  // A format record of tag 2 with a count of 2 extra bytes.
  const std::string adpcm("\x02\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x04\0\x02\0\xf4\x01", 20);
  Write(wave, "extra",
        std::string(1, '\x00') +
            RiffChunk("RIFF", "WAVE" + RiffChunk("fmt ", adpcm) + RiffChunk("data", "abcd")));

  // Words to register, a line break, the sentence.
  const std::filesystem::path words = root / "fuzz_sound_play_string";
  Write(words, "two", "sea gull\nsea  gull ");
  Write(words, "unknown", "sea gull\nsea tern");
  Write(words, "long", "a b c d\n" + std::string(40, 'a') + " b");
  std::string many, sentence;
  for (int w = 0; w < 34; ++w) many += "w" + std::to_string(w) + " ";
  for (int w = 0; w < 33; ++w) sentence += "w" + std::to_string(w % 30) + "\t";
  Write(words, "many", many + "\n" + sentence);
  return 0;
}
