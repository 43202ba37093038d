// A headless machine with a window, COM initialised and helpers to make DirectSound objects and
// buffers and to fill them; every test ends with no DirectSound object or buffer left.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "DSound.h"
#include "Machine.h"
#include "Ole.h"
#include "Testing.h"
#include "Windows.h"
#include "backend/Backend.h"
#include "support/Support.h"

namespace soundtest {

// A back end of the test's own: a clock it moves, no window, no input. Its audio stream is what
// each test makes of OpenAudio.
class TestBackend : public w32::Backend {
 public:
  const char* Name() const override { return "test"; }
  uint32_t Now() override { return clock.load(); }
  void Wait(uint32_t ms) override { clock += ms; }
  void Idle() override { clock += 1; }
  w32::BoxAnswer MessageBox(const char*, const char*, UINT) override {
    return {IDOK, w32::BoxAnswer::User};
  }
  bool PollEvent(w32::InputEvent&) override { return false; }
  void DisplayModeChanged(int, int, int) override {}
  void Present(const w32::FrameView&) override {}
  std::atomic<uint32_t> clock{5000};
};

// A PCM format record.
inline WAVEFORMATEX Pcm(DWORD rate, WORD bits, WORD channels) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// Holds one interface reference and releases it at the end of the scope.
template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  explicit Ref(T* q) : p(q) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { reset(); }
  void reset() {
    if (p) p->Release();
    p = nullptr;
  }
  T* operator->() const { return p; }
  T** out() {
    reset();
    return &p;
  }
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::MachineUse(dir_.path());
    w32::TestUseHeadless();
    w32::TestResetCallFailures();
    ASSERT_GE(CoInitialize(nullptr), 0);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SoundTestWindow";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "SoundTestWindow", "sound", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }

  void TearDown() override {
    primary_.reset();
    ds_.reset();
    DestroyWindow(hwnd_);
    CoUninitialize();
    w32::TestResetCallFailures();
    w32::TestSoundCaptureStop();
    w32::TestSoundExact(0);
    EXPECT_EQ(w32::TestSoundObjectCount(), 0);
    EXPECT_EQ(w32::TestSoundBufferCount(), 0);
  }

  // The DirectSound object of the test, at DSSCL_PRIORITY, with its primary buffer playing.
  IDirectSound* Ds() {
    if (!ds_.p) {
      EXPECT_EQ(CoCreateInstance(CLSID_DirectSound, nullptr, CLSCTX_ALL, IID_IDirectSound,
                                 reinterpret_cast<void**>(ds_.out())),
                S_OK);
      EXPECT_EQ(ds_->Initialize(nullptr), DS_OK);
      EXPECT_EQ(ds_->SetCooperativeLevel(hwnd_, DSSCL_PRIORITY), DS_OK);
      DSBUFFERDESC d{};
      d.dwSize = sizeof d;
      d.dwFlags = DSBCAPS_PRIMARYBUFFER;
      EXPECT_EQ(ds_->CreateSoundBuffer(&d, primary_.out(), nullptr), DS_OK);
      EXPECT_EQ(primary_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    }
    return ds_.p;
  }

  // A secondary buffer with the engine's control flags.
  IDirectSoundBuffer* Make(DWORD bytes, const WAVEFORMATEX& f, DWORD flags = 0x101E0) {
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    d.dwBufferBytes = bytes;
    WAVEFORMATEX copy = f;
    d.lpwfxFormat = &copy;
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(Ds()->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    return b;
  }

  // Writes bytes at an offset through Lock and Unlock (wrapping at the end).
  static void Write(IDirectSoundBuffer* b, DWORD offset, const std::vector<uint8_t>& bytes) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(offset, static_cast<DWORD>(bytes.size()), &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memcpy(p1, bytes.data(), n1);
    if (n2) std::memcpy(p2, bytes.data() + n1, n2);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  }

  // Mixes whatever is due by the clock now, so that what follows starts from a clean point.
  static void Settle() { w32::TestClockAdvance(1); }

  // The mix of the next `ms` milliseconds of the clock (16-bit stereo, interleaved).
  static std::vector<int16_t> Mix(uint32_t ms) {
    w32::TestSoundCaptureStart();
    w32::TestClockAdvance(ms);
    return w32::TestSoundCaptureTake();
  }

  static DWORD PlayCursor(IDirectSoundBuffer* b) {
    DWORD play = 0xDEAD;
    EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), DS_OK);
    return play;
  }

  static DWORD Status(IDirectSoundBuffer* b) {
    DWORD s = 0xDEAD;
    EXPECT_EQ(b->GetStatus(&s), DS_OK);
    return s;
  }

  testsupport::TempDir dir_;
  HWND hwnd_ = nullptr;
  Ref<IDirectSound> ds_;
  Ref<IDirectSoundBuffer> primary_;
};

// An unnamed auto-reset event, closed at the end of the scope.
struct Event {
  HANDLE h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ~Event() { CloseHandle(h); }
  bool Signalled() const { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }
};

}  // namespace soundtest
