// Secondary buffers: Lock and Unlock, the controls and their ranges, lost buffers, injected
// failures.
#include <functional>

#include "SoundFixture.h"

namespace soundtest {
namespace {

using Buffer = SoundTest;

TEST_F(Buffer, LockGivesOneRegionOrTwoWhenTheRangeWraps) {
  // 1000 bytes at one byte a frame, so offsets and lengths can be checked as plain byte counts.
  Ref<IDirectSoundBuffer> b(Make(1000, Pcm(11025, 8, 1)));
  // n1 counts the bytes up to the buffer's end and n2 those that go on from its start: 300 bytes
  // from 900 give 100 and 200. DSBLOCK_ENTIREBUFFER ignores the byte count, so 0 is accepted with
  // it and refused without it. An offset equal to the size is refused too.
  struct Case {
    DWORD offset, bytes, flags;
    HRESULT want;
    DWORD n1, n2;
  } cases[] = {
      {0, 1000, 0, DS_OK, 1000, 0},
      {100, 200, 0, DS_OK, 200, 0},
      {900, 300, 0, DS_OK, 100, 200},
      {999, 1000, 0, DS_OK, 1, 999},
      {0, 0, DSBLOCK_ENTIREBUFFER, DS_OK, 1000, 0},
      {500, 0, DSBLOCK_ENTIREBUFFER, DS_OK, 500, 500},
      {1000, 1, 0, DSERR_INVALIDPARAM, 0, 0},
      {0, 0, 0, DSERR_INVALIDPARAM, 0, 0},
      {0, 1001, 0, DSERR_INVALIDPARAM, 0, 0},
  };
  for (const Case& c : cases) {
    void *p1 = nullptr, *p2 = nullptr;
    // Neither count is 7 in any row, so a Lock that left them unwritten would be noticed. A
    // refused Lock sets both to 0.
    DWORD n1 = 7, n2 = 7;
    EXPECT_EQ(b->Lock(c.offset, c.bytes, &p1, &n1, &p2, &n2, c.flags), c.want)
        << c.offset << " " << c.bytes;
    EXPECT_EQ(n1, c.n1) << c.offset << " " << c.bytes;
    EXPECT_EQ(n2, c.n2) << c.offset << " " << c.bytes;
    EXPECT_EQ(p2 != nullptr, c.n2 > 0);
    if (c.want == DS_OK) {
      EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }
  }
  // A range that wraps needs somewhere to put its second part.
  void* p1;
  DWORD n1;
  EXPECT_EQ(b->Lock(900, 300, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(Buffer, WhatIsWrittenTakesEffectAtUnlockAndOnlyAsMuchAsUnlockSays) {
  Ref<IDirectSoundBuffer> b(Make(16, Pcm(11025, 8, 1)));
  void *p1, *p2;
  DWORD n1, n2;
  // 8 bytes from offset 12 of 16 give two parts of 4 bytes each.
  ASSERT_EQ(b->Lock(12, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  // Before Unlock a second lock still sees the old bytes (silence).
  void *q1, *q2;
  DWORD m1, m2;
  ASSERT_EQ(b->Lock(0, 16, &q1, &m1, &q2, &m2, 0), DS_OK);
  // Silence in 8-bit sound is 0x80, not 0. The 0x11 written above is not visible yet.
  EXPECT_EQ(static_cast<uint8_t*>(q1)[12], 0x80);
  // The lock on the whole buffer is given back before the first one, so that its old bytes cannot
  // land on top of the new ones.
  EXPECT_EQ(b->Unlock(q1, m1, q2, m2), DS_OK);
  EXPECT_EQ(b->Unlock(p1, n1, p2, 2), DS_OK);                // only 2 of the 4 wrapped bytes count
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DSERR_INVALIDPARAM);  // no longer locked

  ASSERT_EQ(b->Lock(0, 16, &q1, &m1, &q2, &m2, 0), DS_OK);
  const uint8_t* all = static_cast<uint8_t*>(q1);
  // The last 4 bytes come from the first part. Of the wrapped part only the 2 bytes named to
  // Unlock have arrived, and bytes 2 and 3 are still silence.
  const uint8_t want[16] = {0x22, 0x22, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                            0x80, 0x80, 0x80, 0x80, 0x11, 0x11, 0x11, 0x11};
  EXPECT_EQ(std::memcmp(all, want, 16), 0);
  // A refused Unlock leaves the region locked, which is why the next call with the right count
  // succeeds.
  EXPECT_EQ(b->Unlock(q1, 17, nullptr, 0), DSERR_INVALIDPARAM);  // more than was locked
  EXPECT_EQ(b->Unlock(q1, m1, nullptr, 0), DS_OK);
}

TEST_F(Buffer, ControlsAndTheirRanges) {
  Ref<IDirectSoundBuffer> b(Make(4000, Pcm(22050, 16, 2)));
  LONG v = 1;
  EXPECT_EQ(b->GetVolume(&v), DS_OK);
  EXPECT_EQ(v, 0);
  struct Case {
    LONG value;
    HRESULT want;
  } volumes[] = {{0, DS_OK},
                 {-10000, DS_OK},
                 {-2500, DS_OK},
                 {1, DSERR_INVALIDPARAM},
                 {-10001, DSERR_INVALIDPARAM}};
  for (const Case& c : volumes) EXPECT_EQ(b->SetVolume(c.value), c.want) << c.value;
  EXPECT_EQ(b->GetVolume(&v), DS_OK);
  // The last accepted value stands; the two refused after it changed nothing.
  EXPECT_EQ(v, -2500);
  EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(-3000), DS_OK);
  EXPECT_EQ(b->GetPan(&v), DS_OK);
  EXPECT_EQ(v, -3000);
  DWORD f = 0;
  EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(44100), DS_OK);
  EXPECT_EQ(b->GetFrequency(&f), DS_OK);
  EXPECT_EQ(f, 44100u);
  // Goes back to the rate of the format the buffer was made with, here 22050.
  EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  EXPECT_EQ(b->GetFrequency(&f), DS_OK);
  EXPECT_EQ(f, 22050u);
  // Only a primary buffer can have its format set.
  EXPECT_EQ(b->SetFormat(nullptr), DSERR_INVALIDCALL);
  // Positions count from 0, so the size itself is already out of range.
  EXPECT_EQ(b->SetCurrentPosition(4000), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetCurrentPosition(1003), DS_OK);
  // A frame of 16-bit stereo is 4 bytes, so 1003 goes down to 1000.
  EXPECT_EQ(PlayCursor(b.p), 1000u);  // down to its frame
  // The first argument of Play is reserved and must be 0.
  EXPECT_EQ(b->Play(1, 0, 0), DSERR_INVALIDPARAM);

  // A buffer made without the controls has none.
  Ref<IDirectSoundBuffer> bare(Make(4000, Pcm(22050, 16, 2), 0));
  EXPECT_EQ(bare->SetVolume(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(bare->GetPan(&v), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(bare->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
}

TEST_F(Buffer, StatusFollowsPlayStopAndLoss) {
  Ref<IDirectSoundBuffer> b(Make(4000, Pcm(11025, 8, 1)));
  EXPECT_EQ(Status(b.p), 0u);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(Status(b.p), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);  // playing already: only the flag changes
  EXPECT_EQ(Status(b.p), static_cast<DWORD>(DSBSTATUS_PLAYING));
  w32::TestSoundLoseBuffers();
  // The loss ends the playing as well: only the lost flag is left.
  EXPECT_EQ(Status(b.p), static_cast<DWORD>(DSBSTATUS_BUFFERLOST));
  void *p1, *p2;
  DWORD n1, n2;
  EXPECT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
  // The buffer comes back stopped, so a caller has to start it again after restoring it.
  EXPECT_EQ(b->Restore(), DS_OK);
  EXPECT_EQ(Status(b.p), 0u);
  EXPECT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  ASSERT_EQ(b->Stop(), DS_OK);
  EXPECT_EQ(Status(b.p), 0u);
}

TEST_F(Buffer, StartsAndStopsGoToTheEffectLog) {
  Ref<IDirectSoundBuffer> b(Make(4000, Pcm(11025, 8, 1)));
  // The capture begins after the buffer is made and takes in all five calls below.
  w32::EffectCapture log;
  ASSERT_EQ(b->SetCurrentPosition(100), DS_OK);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(b->Stop(), DS_OK);
  ASSERT_EQ(b->Stop(), DS_OK);
  auto lines = log.Of("sound");
  // Only real changes are logged: the second Play and the second Stop add no line, and neither
  // does setting the position.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"action\":\"play\""), std::string::npos) << lines[0];
  EXPECT_NE(
      lines[0].find("\"position\":100,\"loop\":true,\"bytes\":4000,\"rate\":11025,\"bits\":8"),
      std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("\"action\":\"stop\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("\"reason\":\"stop\""), std::string::npos) << lines[1];
}

TEST_F(Buffer, EveryMethodTakesAnInjectedFailureAndDoesNothingElse) {
  Ref<IDirectSoundBuffer> b(Make(4000, Pcm(11025, 8, 1)));
  const HRESULT kFail = DSERR_GENERIC;
  void *p1, *p2;
  DWORD n1, n2, d;
  LONG l;
  // The setters and Play would leave a visible trace if they ran, such as position 8 or volume
  // -100, which the checks after the loop would find.
  struct Case {
    const char* call;
    std::function<HRESULT()> run;
  } cases[] = {
      {"IDirectSoundBuffer::Lock", [&] { return b->Lock(0, 10, &p1, &n1, &p2, &n2, 0); }},
      {"IDirectSoundBuffer::Play", [&] { return b->Play(0, 0, 0); }},
      {"IDirectSoundBuffer::Stop", [&] { return b->Stop(); }},
      {"IDirectSoundBuffer::SetCurrentPosition", [&] { return b->SetCurrentPosition(8); }},
      {"IDirectSoundBuffer::GetCurrentPosition", [&] { return b->GetCurrentPosition(&d, &d); }},
      {"IDirectSoundBuffer::GetStatus", [&] { return b->GetStatus(&d); }},
      {"IDirectSoundBuffer::SetVolume", [&] { return b->SetVolume(-100); }},
      {"IDirectSoundBuffer::GetVolume", [&] { return b->GetVolume(&l); }},
      {"IDirectSoundBuffer::Restore", [&] { return b->Restore(); }},
      {"IDirectSoundBuffer::SetFrequency", [&] { return b->SetFrequency(8000); }},
      {"IDirectSoundBuffer::SetPan", [&] { return b->SetPan(100); }},
  };
  for (const Case& c : cases) {
    w32::TestFailCall(c.call, kFail);
    EXPECT_EQ(c.run(), kFail) << c.call;
    // Makes sure the result came from the injected failure and not from the call's own checks.
    EXPECT_EQ(w32::TestInjectedFailures(c.call), 1) << c.call;
  }
  // The buffer is as it was made: not playing, at position 0 and at full volume.
  EXPECT_EQ(Status(b.p), 0u);
  EXPECT_EQ(PlayCursor(b.p), 0u);
  ASSERT_EQ(b->GetVolume(&l), DS_OK);
  EXPECT_EQ(l, 0);

  // Failures can wait for calls that succeed first, and come several times.
  w32::TestFailCall("IDirectSound::CreateSoundBuffer", DSERR_OUTOFMEMORY, 2, 1);
  Ref<IDirectSoundBuffer> first(Make(100, Pcm(11025, 8, 1)));
  EXPECT_NE(first.p, nullptr);
  DSBUFFERDESC desc{sizeof desc, 0, 100, 0, nullptr};
  WAVEFORMATEX f = Pcm(11025, 8, 1);
  desc.lpwfxFormat = &f;
  IDirectSoundBuffer* none = nullptr;
  EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &none, nullptr), DSERR_OUTOFMEMORY);
  EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &none, nullptr), DSERR_OUTOFMEMORY);
  EXPECT_EQ(none, nullptr);
  Ref<IDirectSoundBuffer> after(Make(100, Pcm(11025, 8, 1)));
  EXPECT_NE(after.p, nullptr);

  w32::TestFailCall("IDirectSoundBuffer::QueryInterface", E_NOINTERFACE);
  // A pointer that is not null to begin with, so the check can see that a failed query clears it.
  IDirectSoundNotify* n = reinterpret_cast<IDirectSoundNotify*>(1);
  EXPECT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&n)), E_NOINTERFACE);
  EXPECT_EQ(n, nullptr);
}

TEST_F(Buffer, ComCallsTakeInjectedFailures) {
  w32::TestFailCall("CoInitialize", E_OUTOFMEMORY);
  EXPECT_EQ(CoInitialize(nullptr), E_OUTOFMEMORY);
  // COM is already initialised on this thread, which gives S_FALSE. That still counts as a success
  // and needs its CoUninitialize; the failed call before it needs none.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  w32::TestFailCall("CoCreateInstance", REGDB_E_CLASSNOTREG);
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_DirectSound, nullptr, CLSCTX_ALL, IID_IDirectSound, &p),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  // The failure is tied to the method's name, so it can be set before the object exists. It is
  // used up by the first call, and the second one succeeds.
  w32::TestFailCall("IDirectSound::SetCooperativeLevel", DSERR_ALLOCATED);
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  EXPECT_EQ(ds->SetCooperativeLevel(hwnd_, DSSCL_PRIORITY), DSERR_ALLOCATED);
  EXPECT_EQ(ds->SetCooperativeLevel(hwnd_, DSSCL_PRIORITY), DS_OK);
  ds->Release();
}

}  // namespace
}  // namespace soundtest
