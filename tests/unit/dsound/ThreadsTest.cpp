// The mixer with other threads: a thread woken by notifications on the virtual clock has done its
// work before the clock goes on, and a stress of two threads playing, stopping and locking while
// a device thread mixes (run under ThreadSanitizer).
#include <atomic>
#include <chrono>
#include <thread>

#include "SoundFixture.h"

namespace soundtest {
namespace {

using SoundThreads = SoundTest;

struct Streamer {
  IDirectSoundBuffer* buffer;
  HANDLE quarter, quit;
  DWORD quarterBytes;
  std::atomic<int> refills{0};
};

// Refills the quarter before the one the cursor is in with the number of refills so far.
DWORD WINAPI StreamThread(LPVOID arg) {
  auto* s = static_cast<Streamer*>(arg);
  HANDLE waits[2] = {s->quarter, s->quit};
  for (;;) {
    DWORD r = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (r != WAIT_OBJECT_0) return 0;
    DWORD play = 0;
    s->buffer->GetCurrentPosition(&play, nullptr);
    DWORD q = (play / s->quarterBytes + 3) % 4;
    void *p1, *p2;
    DWORD n1, n2;
    if (s->buffer->Lock(q * s->quarterBytes, s->quarterBytes, &p1, &n1, &p2, &n2, 0) == DS_OK) {
      std::memset(p1, 1 + s->refills.load() % 100, n1);
      s->buffer->Unlock(p1, n1, p2, n2);
    }
    ++s->refills;
  }
}

TEST_F(SoundThreads, AThreadWokenByANotificationIsDoneBeforeTheClockGoesOn) {
  w32::TestSoundExact(8000);
  Ref<IDirectSoundBuffer> b(Make(800, Pcm(8000, 8, 1)));
  Ref<IDirectSoundNotify> n;
  ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(n.out())), S_OK);
  Event quarter, quit;
  DSBPOSITIONNOTIFY pos[] = {{0, quarter.h}, {200, quarter.h}, {400, quarter.h}, {600, quarter.h}};
  ASSERT_EQ(n->SetNotificationPositions(4, pos), DS_OK);
  Streamer s{b.p, quarter.h, quit.h, 200};
  HANDLE thread = CreateThread(nullptr, 0, &StreamThread, &s, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  Settle();
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  for (int step = 1; step <= 40; ++step) {
    w32::TestClockAdvance(25);  // one quarter
    EXPECT_EQ(s.refills.load(), step) << step;
  }
  ASSERT_EQ(b->Stop(), DS_OK);
  SetEvent(quit.h);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

// A device with a thread of its own that mixes as fast as it can.
class BusyDeviceBackend : public TestBackend {
 public:
  ~BusyDeviceBackend() override { CloseAudio(); }
  bool OpenAudio(int, AudioFill fill, void* user) override {
    stop = false;
    thread = std::thread([this, fill, user] {
      int16_t out[2 * 128];
      while (!stop.load()) {
        fill(user, out, 128);
        ++fills;
      }
    });
    return true;
  }
  void CloseAudio() override {
    stop = true;
    if (thread.joinable()) thread.join();
  }
  std::atomic<bool> stop{false};
  std::atomic<long> fills{0};
  std::thread thread;
};

TEST_F(SoundThreads, PlayStopAndLockFromTwoThreadsWhileTheDeviceMixes) {
  auto owned = std::make_unique<BusyDeviceBackend>();
  BusyDeviceBackend* device = owned.get();
  w32::SetBackend(std::move(owned));
  Ref<IDirectSoundBuffer> shared(Make(2000, Pcm(22050, 16, 2)));
  Ref<IDirectSoundBuffer> own[2] = {Ref<IDirectSoundBuffer>(Make(1000, Pcm(11025, 8, 1))),
                                    Ref<IDirectSoundBuffer>(Make(1000, Pcm(44100, 16, 1)))};
  Event note[2], quit;
  for (int t = 0; t < 2; ++t) {
    Ref<IDirectSoundNotify> n;
    ASSERT_EQ(own[t]->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(n.out())),
              S_OK);
    DSBPOSITIONNOTIFY pos[] = {{0, note[t].h}, {500, note[t].h}, {DSBPN_OFFSETSTOP, note[t].h}};
    ASSERT_EQ(n->SetNotificationPositions(3, pos), DS_OK);
  }
  // A kernel thread takes the notifications, as a sound engine's thread does.
  struct Waiter {
    HANDLE events[3];
    std::atomic<int> seen{0};
  } waiter{{note[0].h, note[1].h, quit.h}};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID arg) -> DWORD {
        auto* w = static_cast<Waiter*>(arg);
        while (WaitForMultipleObjects(3, w->events, FALSE, INFINITE) != WAIT_OBJECT_0 + 2)
          ++w->seen;
        return 0;
      },
      &waiter, 0, nullptr);
  ASSERT_NE(thread, nullptr);

  auto work = [&](int t) {
    IDirectSoundBuffer* mine = own[t].p;
    for (int i = 0; i < 3000; ++i) {
      void *p1, *p2;
      DWORD n1, n2, play;
      switch (i % 6) {
        case 0: mine->Play(0, 0, i % 12 ? DSBPLAY_LOOPING : 0); break;
        case 1:
          if (mine->Lock(i % 1000, 600, &p1, &n1, &p2, &n2, 0) == DS_OK) {
            std::memset(p1, i, n1);
            if (p2) std::memset(p2, i, n2);
            mine->Unlock(p1, n1, p2, n2);
          }
          break;
        case 2: shared->Play(0, 0, DSBPLAY_LOOPING); break;
        case 3:
          mine->GetCurrentPosition(&play, nullptr);
          shared->SetVolume(-(i % 3000));
          break;
        case 4:
          if (shared->Lock(0, 0, &p1, &n1, &p2, &n2,
                           DSBLOCK_FROMWRITECURSOR | DSBLOCK_ENTIREBUFFER) == DS_OK) {
            std::memset(p1, 0, n1);
            shared->Unlock(p1, n1, p2, n2);
          }
          break;
        case 5:
          (i % 4 ? mine : shared.p)->Stop();
          mine->SetCurrentPosition(i % 1000);
          break;
      }
    }
    mine->Stop();
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  shared->Stop();
  // On a loaded machine the device and the waiter may not have had their turn yet: give them one
  // (bounded; normally no wait at all).
  for (int spin = 0; spin < 10000 && (device->fills.load() == 0 || waiter.seen.load() == 0); ++spin)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  SetEvent(quit.h);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_GT(device->fills.load(), 0);
  EXPECT_GT(waiter.seen.load(), 0);
}

}  // namespace
}  // namespace soundtest
