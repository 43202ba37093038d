// Any file opened as an FLC animation in a 96 x 64 area, every frame decoded into a guarded work
// port through a 64 KB chunk buffer: nothing is read past a chunk or written outside the port.
// Then the two bank writers cut sprites from it (the key, the separator and the counts taken from
// the file's last bytes), and each bank they write reads back through the bank reader: a writer
// that succeeds has written every sprite it was asked for, each a valid record inside the port.
#include <cstdlib>
#include <vector>

#include "Core/display/Coregraf.h"
#include "Core/sprites/Sprite.h"
#include "FuzzSupport.h"
#include "sprites/GuardedPort.h"

namespace {

constexpr int kAreaW = 96, kAreaH = 64;

// Reads a written bank back; the number of sprites it holds, each checked, or -1 when it does not
// open or read.
int ReadBack(const char* path) {
  int32_t slot, count;
  if (!SpriteBankOpen(path, &slot, &count)) return -1;
  SpriteBankHeader* h = nullptr;
  int result = -1;
  if (SpriteBankGetHeader(slot, &h) && count >= 0 && h->totalBytes >= 0 &&
      h->totalBytes <= (1 << 22)) {
    std::vector<uint8_t> records((size_t)h->totalBytes + 1);
    std::vector<SpriteHeader*> table((size_t)count + 1);
    int32_t total = 0;
    if (count == 0 ||
        SpriteBankReadRange(slot, 0, count - 1, records.data(), table.data(), &total)) {
      result = count;
      for (int i = 0; i < count; ++i) {
        const SpriteHeader* s = table[i];
        if (s->x < 0 || s->y < 0 || s->x + s->width > kAreaW || s->y + s->height > kAreaH)
          std::abort();
      }
    }
  }
  SpriteBankClose(slot);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 300000) return 0;
  fuzzsupport::Put("in.flc", data, size);
  fuzzsupport::GuardedPort general(256, 256), work(kAreaW, kAreaH), pic(kAreaW, kAreaH),
      screen(kAreaW, kAreaH);
  GeneralPort = *general.get();
  WorkPort = *work.get();
  PicPort = *pic.get();
  ScreenPort = *screen.get();
  HFILE h;
  int frames = 0;
  if (FlcOpen("C:\\in.flc", &h)) {
    if (FlcState.width > kAreaW || FlcState.height > kAreaH) std::abort();
    frames = FlcState.frameCount;
    FlcPlayFrames(h, (int16_t)FlcState.frameCount);
    FlcClose(h);
  }
  if (!work.Intact()) std::abort();

  if (size >= 4 && frames > 0) {
    const uint8_t key = data[size - 1], separator = data[size - 2];
    const int last = 1 + data[size - 3] % (frames < 6 ? frames : 6);
    const int cells = data[size - 4] % 9;
    const int trim = data[size - 4] & 0x80;
    if (SpriteBankFromPicture("C:\\in.flc", "C:\\frames.spr", 1, last, key, trim, nullptr,
                              nullptr)) {
      if (ReadBack("C:\\frames.spr") != last) std::abort();
    }
    if (SpriteBankFromGrid("C:\\in.flc", "C:\\cells.spr", last, cells, key, separator)) {
      if (ReadBack("C:\\cells.spr") != cells) std::abort();
    }
    // What a failed writer leaves is read as any other bank.
    ReadBack("C:\\frames.spr");
    ReadBack("C:\\cells.spr");
    if (FlcState.open || !work.Intact() || !screen.Intact()) std::abort();
  }
  GeneralPort = WorkPort = PicPort = ScreenPort = Port{};
  fuzzsupport::ForgetBoxes();
  return 0;
}
