/*
 * Keeps one sound world for the whole process and brackets each input with a leak check. The
 * folders, paths and window are built on the first call that needs them, and later calls get the
 * same window back. Begin stores the global block count that End compares against, so the two must
 * be called as a pair around an input.
 */
#include "SoundFuzzWorld.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Core/platform/Corefile.h"
#include "FuzzSupport.h"
#include "Testing.h"

namespace soundfuzz {

namespace {

size_t gBlocks = 0;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

}  // namespace

HWND World() {
  static HWND window = [] {
    const std::string& c = fuzzsupport::DriveC();
    std::filesystem::create_directories(c + "/TestData/Sounds");
    std::filesystem::create_directories(c + "/TestData/Wav");
    snprintf(DataRoot, sizeof DataRoot, "%s", "\\TestData\\");
    for (auto& p : DriveStrings) snprintf(p, sizeof p, "%s", "C:");
    w32::TestSoundExact(11025);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "SoundFuzz";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "SoundFuzz", "fuzz", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                           nullptr);
  }();
  return window;
}

void PutData(const std::string& folder, const std::string& name, const uint8_t* data, size_t size) {
  World();
  fuzzsupport::Put("TestData/" + folder + "/" + name, data, size);
}

void Begin() {
  World();
  // Counted after World, so that blocks taken while building it belong to the baseline.
  gBlocks = w32::TestGlobalBlockCount();
}

void End() {
  // Objects, buffers and mmio files must be down to zero; blocks need only match the baseline, so
  // those held since before Begin are allowed.
  if (w32::TestSoundObjectCount() != 0 || w32::TestSoundBufferCount() != 0 ||
      w32::TestOpenMmioCount() != 0 || w32::TestGlobalBlockCount() != gBlocks) {
    std::fprintf(stderr, "sound fuzz: objects, files or blocks left behind\n");
    std::abort();
  }
  fuzzsupport::ForgetBoxes();
}

}  // namespace soundfuzz
