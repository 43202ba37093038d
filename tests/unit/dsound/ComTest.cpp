// ole32 initialisation and object creation, DirectSound's reference counts, the device object's
// checks and the primary buffer.
#include <thread>

#include "SoundFixture.h"

namespace soundtest {
namespace {

using Com = SoundTest;

// Each thread keeps its own count of initialisations. The fixture already holds one here, so the
// extra call returns S_FALSE, which still counts and needs its own CoUninitialize.
TEST_F(Com, InitialisationCountsPerThreadAndCreationNeedsIt) {
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // the fixture's was the first on this thread
  CoUninitialize();
  HRESULT other = 0;
  // Starts as a non-null value, so the null check at the end proves that a failed creation clears
  // the caller's pointer.
  void* obj = reinterpret_cast<void*>(1);
  // The new thread has no initialisation of its own, so the creation has to come before its first
  // CoInitialize. The lambda writes to locals by reference, which is why the thread is joined
  // before they are checked.
  std::thread([&] {
    other = CoCreateInstance(CLSID_DirectSound, nullptr, CLSCTX_ALL, IID_IDirectSound, &obj);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
  }).join();
  EXPECT_EQ(other, CO_E_NOTINITIALIZED);
  EXPECT_EQ(obj, nullptr);
}

// Each row gets one argument wrong and leaves the rest valid, so the expected code can come from
// that argument alone.
TEST_F(Com, CreationRefusals) {
  const GUID unknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  struct Case {
    const char* what;
    const CLSID* clsid;
    bool outer;
    DWORD context;
    const IID* iid;
    HRESULT want;
  } cases[] = {
      {"unregistered class", &unknown, false, CLSCTX_ALL, &IID_IDirectSound, REGDB_E_CLASSNOTREG},
      {"aggregation", &CLSID_DirectSound, true, CLSCTX_ALL, &IID_IDirectSound,
       CLASS_E_NOAGGREGATION},
      {"no context", &CLSID_DirectSound, false, 0, &IID_IDirectSound, E_INVALIDARG},
      {"interface it lacks", &CLSID_DirectSound, false, CLSCTX_ALL, &IID_IDirectSoundBuffer,
       E_NOINTERFACE},
  };
  // The fixture's address serves just as a non-null outer pointer; the aggregation row expects a
  // refusal without any use of it.
  IUnknown* outer = reinterpret_cast<IUnknown*>(this);
  for (const Case& c : cases) {
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(*c.clsid, c.outer ? outer : nullptr, c.context, *c.iid, &p), c.want)
        << c.what;
    EXPECT_EQ(p, nullptr) << c.what;
  }
  // With nowhere to store the result the call reports E_POINTER, although every other argument is
  // valid.
  EXPECT_EQ(CoCreateInstance(CLSID_DirectSound, nullptr, CLSCTX_ALL, IID_IDirectSound, nullptr),
            E_POINTER);
  // No refused creation may leave an object behind. This holds at zero because the test does not
  // call Ds() first.
  EXPECT_EQ(w32::TestSoundObjectCount(), 0);
}

// Follows the order a raw object needs: Initialize, then SetCooperativeLevel, then buffers. Each
// step is first tried too early to see its own error code.
TEST_F(Com, CallsBeforeInitializeAndDeviceChoice) {
  IDirectSound* ds = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DirectSound, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectSound,
                             reinterpret_cast<void**>(&ds)),
            S_OK);
  DSBUFFERDESC d{sizeof d, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(ds->SetCooperativeLevel(hwnd_, DSSCL_PRIORITY), DSERR_UNINITIALIZED);
  EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_UNINITIALIZED);
  EXPECT_EQ(w32::TestSoundSink(), "none");
  const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // An unknown device fails without using up the one allowed Initialize: the next call, with the
  // default playback device, still succeeds.
  EXPECT_EQ(ds->Initialize(&other), DSERR_NODRIVER);
  EXPECT_EQ(ds->Initialize(&DSDEVID_DefaultPlayback), DS_OK);
  EXPECT_EQ(w32::TestSoundSink(), "backend");
  EXPECT_EQ(ds->Initialize(nullptr), DSERR_ALREADYINITIALIZED);
  // Buffers wait for a cooperative level, which needs a window.
  EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_PRIOLEVELNEEDED);
  EXPECT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
  // 7 is none of the defined cooperative levels, so it is refused even with a valid window.
  EXPECT_EQ(ds->SetCooperativeLevel(hwnd_, 7), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds->SetCooperativeLevel(hwnd_, DSSCL_NORMAL), DS_OK);
  // The refused CreateSoundBuffer calls left no references behind, so this is the last one, and
  // dropping it closes the sink.
  EXPECT_EQ(ds->Release(), 0u);
  EXPECT_EQ(w32::TestSoundSink(), "none");
}

TEST_F(Com, ReferenceCountsAreSharedByABufferAndItsNotifyInterface) {
  IDirectSoundBuffer* b = Make(1000, Pcm(11025, 8, 1));
  EXPECT_EQ(b->AddRef(), 2u);
  EXPECT_EQ(b->Release(), 1u);
  IDirectSoundNotify* n = nullptr;
  ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&n)), S_OK);
  IUnknown* u1 = nullptr;
  IUnknown* u2 = nullptr;
  ASSERT_EQ(b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u1)), S_OK);
  ASSERT_EQ(n->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u2)), S_OK);
  EXPECT_EQ(u1, u2);  // one object, one identity
  // Four references exist by now: b, n, u1 and u2. The releases therefore count down 3, 2, 1, 0,
  // whichever interface they go through.
  EXPECT_EQ(u1->Release(), 3u);
  EXPECT_EQ(u2->Release(), 2u);
  EXPECT_EQ(b->Release(), 1u);
  EXPECT_EQ(w32::TestSoundBufferCount(), 2);  // still alive through the notify interface
  EXPECT_EQ(n->Release(), 0u);
  EXPECT_EQ(w32::TestSoundBufferCount(), 1);  // the primary is left

  // Without DSBCAPS_CTRLPOSITIONNOTIFY there is no notify interface.
  IDirectSoundBuffer* plain = Make(1000, Pcm(11025, 8, 1), DSBCAPS_CTRLVOLUME);
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(plain->QueryInterface(IID_IDirectSoundNotify, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  // The refused query added no reference, so a single Release reaches zero.
  EXPECT_EQ(plain->Release(), 0u);
}

TEST_F(Com, ReleasingTheObjectStopsItsBuffersWhichStayReleasable) {
  IDirectSoundBuffer* b = Make(4000, Pcm(11025, 8, 1));
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Capture begins after Play, so the log holds the stop and not the start. That is why exactly
  // one line is expected below.
  w32::EffectCapture log;
  primary_.reset();
  // The buffer does not keep the device object alive: the object count drops to zero while b is
  // still held, and b then answers DSERR_UNINITIALIZED until it is released.
  ds_.reset();
  EXPECT_EQ(w32::TestSoundObjectCount(), 0);
  EXPECT_EQ(w32::TestSoundSink(), "none");
  DWORD s = 0;
  EXPECT_EQ(b->GetStatus(&s), DSERR_UNINITIALIZED);
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_UNINITIALIZED);
  auto stops = log.Of("sound");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NE(stops[0].find("\"reason\":\"released\""), std::string::npos) << stops[0];
  EXPECT_EQ(b->Release(), 0u);
}

TEST_F(Com, OnePrimaryBufferWhoseFormatNeedsThePriorityLevel) {
  Ds();
  DSBUFFERDESC d{DSBUFFERDESC_SIZE32, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  IDirectSoundBuffer* again = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&d, &again, nullptr), DS_OK);  // the 32-bit record size is taken
  // A second request returns the existing primary with one more reference, so releasing it leaves
  // the 1 that primary_ holds.
  EXPECT_EQ(again, primary_.p);
  EXPECT_EQ(again->Release(), 1u);

  WAVEFORMATEX f = Pcm(22050, 16, 1);
  EXPECT_EQ(primary_->SetFormat(&f), DS_OK);
  WAVEFORMATEX got{};
  DWORD n = 0;
  EXPECT_EQ(primary_->GetFormat(&got, sizeof got, &n), DS_OK);
  EXPECT_EQ(n, sizeof(WAVEFORMATEX));
  // 16 bytes cover the fields up to wBitsPerSample and leave out the trailing cbSize.
  EXPECT_EQ(std::memcmp(&got, &f, 16), 0);
  WAVEFORMATEX bad = Pcm(22050, 12, 1);
  EXPECT_EQ(primary_->SetFormat(&bad), DSERR_BADFORMAT);
  // Lowering the level makes the same SetFormat call fail, which shows that the level is checked
  // on each call and not just at creation.
  EXPECT_EQ(ds_->SetCooperativeLevel(hwnd_, DSSCL_NORMAL), DS_OK);
  EXPECT_EQ(primary_->SetFormat(&f), DSERR_PRIOLEVELNEEDED);

  void *p1, *p2;
  DWORD n1, n2;
  EXPECT_EQ(primary_->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DSERR_PRIOLEVELNEEDED);
  EXPECT_EQ(primary_->Play(0, 0, 0), DSERR_INVALIDPARAM);  // the primary only plays looping
  // Volume needs DSBCAPS_CTRLVOLUME at creation, and the fixture's primary was made without it.
  EXPECT_EQ(primary_->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(primary_->SetCurrentPosition(0), DSERR_INVALIDCALL);
}

TEST_F(Com, BufferDescriptionsThatAreRefused) {
  Ds();
  WAVEFORMATEX good = Pcm(11025, 8, 1);
  WAVEFORMATEX wrongAlign = good;
  // One 8-bit mono frame is 1 byte, so an alignment of 2 contradicts the other fields.
  wrongAlign.nBlockAlign = 2;
  WAVEFORMATEX notPcm = good;
  notPcm.wFormatTag = 2;
  // 50 Hz lies below DirectSound's minimum of 100 Hz.
  WAVEFORMATEX slow = Pcm(50, 8, 1);
  WAVEFORMATEX threeChannels = Pcm(11025, 8, 3);
  struct Case {
    const char* what;
    DWORD size, flags, bytes;
    WAVEFORMATEX* format;
    HRESULT want;
  } cases[] = {
      {"record size", 12, 0, 1000, &good, DSERR_INVALIDPARAM},
      {"too small", sizeof(DSBUFFERDESC), 0, 3, &good, DSERR_INVALIDPARAM},
      {"too large", sizeof(DSBUFFERDESC), 0, DSBSIZE_MAX + 1, &good, DSERR_INVALIDPARAM},
      {"no format", sizeof(DSBUFFERDESC), 0, 1000, nullptr, DSERR_INVALIDPARAM},
      {"block align", sizeof(DSBUFFERDESC), 0, 1000, &wrongAlign, DSERR_BADFORMAT},
      {"not PCM", sizeof(DSBUFFERDESC), 0, 1000, &notPcm, DSERR_BADFORMAT},
      {"rate", sizeof(DSBUFFERDESC), 0, 1000, &slow, DSERR_BADFORMAT},
      {"channels", sizeof(DSBUFFERDESC), 0, 1000, &threeChannels, DSERR_BADFORMAT},
      {"3D", sizeof(DSBUFFERDESC), DSBCAPS_CTRL3D, 1000, &good, DSERR_CONTROLUNAVAIL},
      {"primary with bytes", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 1000, nullptr,
       DSERR_INVALIDPARAM},
      {"primary with format", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, &good,
       DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    DSBUFFERDESC d{c.size, c.flags, c.bytes, 0, c.format};
    // A non-null start value shows that a refusal also clears the output pointer.
    IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), c.want) << c.what;
    EXPECT_EQ(b, nullptr) << c.what;
  }
  // A PCM record without its size field (PCMWAVEFORMAT) is enough.
  PCMWAVEFORMAT pcm{{WAVE_FORMAT_PCM, 2, 44100, 176400, 4}, 16};
  // The fields agree with each other: 2 channels of 16 bits make 4-byte frames, and 44100 * 4 =
  // 176400 bytes a second. The cast is acceptable because a PCM format needs no cbSize.
  DSBUFFERDESC d{sizeof d, 0, 4000, 0, reinterpret_cast<LPWAVEFORMATEX>(&pcm)};
  Ref<IDirectSoundBuffer> b;
  ASSERT_EQ(ds_->CreateSoundBuffer(&d, b.out(), nullptr), DS_OK);
  DSBCAPS caps{};
  // GetCaps needs dwSize filled in by the caller beforehand.
  caps.dwSize = sizeof caps;
  ASSERT_EQ(b->GetCaps(&caps), DS_OK);
  EXPECT_EQ(caps.dwBufferBytes, 4000u);
}

}  // namespace
}  // namespace soundtest
