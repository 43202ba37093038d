// Any bank whose records load is drawn: every record, through every operation of the grid, at
// every size, unclipped and across each clip edge, into a guarded port, with save areas of
// exactly the size a draw may fill. A record that loads must never draw outside the port. Where
// the processor has the wide moves, everything is drawn once with them and once without, and
// the two ports must end up the same.
#include <cstdlib>
#include <vector>

#include "Core/sprites/Sprite.h"
#include "FuzzSupport.h"
#include "GuardedPort.h"

namespace {

constexpr int kPortW = 96, kPortH = 64;

int Out(int w, int n) { return n <= 0 ? w : (w + n) / (n + 1); }

void DrawEverywhere(fuzzsupport::GuardedPort& port, SpriteHeader* s, const uint8_t* table) {
  for (int n = 0; n <= 17; ++n) {
    const int ow = Out(s->width, n), oh = Out(s->height, n);
    // The save area holds what one save-under draw of this size may write, not a byte more.
    std::vector<uint8_t> save(static_cast<size_t>(ow) * oh);
    SpriteSetSaveArea(s, save.data());
    const int xs[] = {0, -ow / 2, kPortW - ow / 2, (kPortW - ow) / 2, -ow - 1, kPortW};
    const int ys[] = {0, -oh / 2, kPortH - oh / 2, (kPortH - oh) / 2};
    for (const Rect16 clip : {Rect16{0, 0, 1344, 672}, Rect16{7, 5, 60, 41}}) {
      gClipRect = clip;
      for (int x : xs)
        for (int y : ys) {
          SetSpriteRemap(table);
          SpriteDrawReduced(port.get(), s, x, y, n);
          SpriteRemapDrawReduced(port.get(), s, x, y, n);
          SpriteFillReduced(port.get(), s, x, y, 9, n);
          if (SpriteRemapFillCountReduced(port.get(), s, x, y, 9, n) > ow * oh) std::abort();
          SpriteRemapDrawSaveReduced(port.get(), s, x, y, n);
          SpriteRestoreReduced(port.get(), s, x, y, n);
          ClearSpriteRemap();
          if (!port.Intact()) std::abort();
        }
    }
    SpriteSetSaveArea(s, nullptr);
  }
  if (s->width <= kPortW && s->height <= kPortH) {
    SetSpriteRemap(table);
    SpriteDrawUnclippedAt(port.get(), s, kPortW - s->width, kPortH - s->height);
    SpriteRemapDrawUnclippedAt(port.get(), s, 0, 0);
    ClearSpriteRemap();
    if (!port.Intact()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = (InitSprites(), true);
  (void)init;
  fuzzsupport::Put("draw.spr", data, size);
  int32_t slot, count;
  if (!SpriteBankOpen("C:\\draw.spr", &slot, &count)) return 0;
  SpriteBankHeader* h = nullptr;
  SpriteBankGetHeader(slot, &h);
  if (count <= 0 || count > 16 || h->totalBytes <= 0 || h->totalBytes > (1 << 20)) {
    SpriteBankClose(slot);
    return 0;
  }
  std::vector<uint8_t> records(h->totalBytes);
  std::vector<SpriteHeader*> table(count);
  const int loaded = SpriteBankReadRange(slot, 0, count - 1, records.data(), table.data(), nullptr);
  SpriteBankClose(slot);
  if (!loaded) return 0;
  uint8_t remap[256];
  for (int i = 0; i < 256; ++i) remap[i] = static_cast<uint8_t>(255 - i);
  static const bool wide = SpriteBlitWideMoves(1) != 0;
  fuzzsupport::GuardedPort port(kPortW, kPortH), baseline(kPortW, kPortH);
  for (SpriteHeader* s : table) {
    if ((int64_t)s->width * s->height > 128 * 128) continue;  // keeps an input quick
    DrawEverywhere(port, s, remap);
    if (!wide) continue;
    SpriteBlitWideMoves(0);
    DrawEverywhere(baseline, s, remap);
    SpriteBlitWideMoves(1);
    if (port.Bytes() != baseline.Bytes()) std::abort();
  }
  return 0;
}
