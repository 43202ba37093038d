// The DirectSound object: the device, the cooperative level and the making of buffers. This file
// also defines the class and interface identifiers and registers the class with ole32.
#include <new>

#include "../ole32/ClassRegistry.h"
#include "../testing/Faults.h"
#include "../user32/WindowApi.h"
#include "Objects.h"

// Implements the DirectSound object and the two ways to get one: the class factory function, which
// hands out an object still to be initialised, and DirectSoundCreate, which initialises it first.
// The calls must come in order: Initialize attaches the object to the shared Device,
// SetCooperativeLevel sets a level, and CreateSoundBuffer refuses to make buffers before both.
// Object state is read and changed under the device lock, which is let go around allocation,
// window checks and Device attach or detach. The last Release orphans the remaining buffers before
// the object is deleted.
const CLSID CLSID_DirectSound = {
    0x47D4D946, 0x62E8, 0x11CF, {0x93, 0xBC, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID IID_IDirectSound = {
    0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSoundBuffer = {
    0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSoundNotify = {
    0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};
const GUID DSDEVID_DefaultPlayback = {
    0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};

namespace w32::dsound {

// Atomic because objects are created and destroyed without the device lock.
std::atomic<int> gObjectCount{0};
std::atomic<int> gBufferCount{0};

// Leaves hr untouched when it returns false, so callers may pass an uninitialised one and must
// read it only on true.
bool Injected(const char* call, HRESULT& hr) {
  long r;
  if (!InjectedFailure(call, &r)) return false;
  hr = static_cast<HRESULT>(r);
  return true;
}

namespace {

HRESULT CreateObject(REFIID riid, void** ppv) {
  auto* ds = new (std::nothrow) DirectSoundObject;
  if (!ds) return E_OUTOFMEMORY;
  HRESULT hr = ds->QueryInterface(riid, ppv);
  // Drops the creation reference. On success the one taken by QueryInterface keeps the object
  // alive; on failure this destroys it.
  ds->Release();
  return hr;
}

// The constant exists for its initialiser, which registers the class during static initialisation.
const bool kRegistered = ole::RegisterComClass(CLSID_DirectSound, &CreateObject);

}  // namespace

DirectSoundObject::DirectSoundObject() { ++gObjectCount; }
DirectSoundObject::~DirectSoundObject() { --gObjectCount; }

HRESULT DirectSoundObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirectSound) {
    *ppv = static_cast<IDirectSound*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG DirectSoundObject::AddRef() { return ++refs_; }

ULONG DirectSoundObject::Release() {
  ULONG left = --refs_;
  if (left > 0) return left;
  // Its buffers stop with it; their interfaces stay valid until they are released.
  Device& dev = Device::The();
  Afterwards after;
  bool attached;
  {
    std::lock_guard<std::mutex> g(dev.Lock());
    for (SecondaryBuffer* b : buffers_) b->Orphan(after);
    buffers_.clear();
    if (primary_) primary_->Orphan();
    primary_ = nullptr;
    // Copied out under the lock because Detach must run after the lock is released.
    attached = initialised_;
  }
  after.Run();
  // Balances the Attach made by Initialize; an object that was never initialised must not detach.
  if (attached) dev.Detach();
  delete this;
  return 0;
}

HRESULT DirectSoundObject::Initialize(LPCGUID device) {
  HRESULT hr;
  if (Injected("IDirectSound::Initialize", hr)) return hr;
  // Null, GUID_NULL and the default playback id all select the one device.
  if (device && *device != GUID_NULL && *device != DSDEVID_DefaultPlayback) return DSERR_NODRIVER;
  Device& dev = Device::The();
  {
    std::lock_guard<std::mutex> g(dev.Lock());
    if (initialised_) return DSERR_ALREADYINITIALIZED;
    // Set in the same locked section as the test, so of two racing calls only one reaches Attach.
    initialised_ = true;
  }
  dev.Attach();
  return DS_OK;
}

HRESULT DirectSoundObject::SetCooperativeLevel(HWND hwnd, DWORD level) {
  HRESULT hr;
  Device& dev = Device::The();
  {
    std::lock_guard<std::mutex> g(dev.Lock());
    if (!initialised_) return DSERR_UNINITIALIZED;
  }
  if (Injected("IDirectSound::SetCooperativeLevel", hr)) return hr;
  if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  if (!hwnd || !IsWindow(hwnd)) return DSERR_INVALIDPARAM;
  // The lock is taken a second time here so that IsWindow runs without it.
  std::lock_guard<std::mutex> g(dev.Lock());
  level_ = level;
  return DS_OK;
}

HRESULT DirectSoundObject::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* out,
                                             LPUNKNOWN outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  Device& dev = Device::The();
  {
    std::lock_guard<std::mutex> g(dev.Lock());
    if (!initialised_) return DSERR_UNINITIALIZED;
  }
  HRESULT hr;
  if (Injected("IDirectSound::CreateSoundBuffer", hr)) return hr;
  if (outer) return DSERR_NOAGGREGATION;
  if (!desc || (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != DSBUFFERDESC_SIZE32))
    return DSERR_INVALIDPARAM;
  const DWORD flags = desc->dwFlags;
  if (flags & DSBCAPS_CTRL3D) return DSERR_CONTROLUNAVAIL;
  // Compares against both bits, so either location flag alone passes this test and only the
  // contradictory pair is refused.
  if ((flags & (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE)) ==
      (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE))
    return DSERR_INVALIDPARAM;
  if (flags & DSBCAPS_LOCHARDWARE) return DSERR_CONTROLUNAVAIL;  // everything is mixed in software

  if (flags & DSBCAPS_PRIMARYBUFFER) {
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    if (flags & (DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPOSITIONNOTIFY)) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> g(dev.Lock());
    // Level 0 means no cooperative level was set: SetCooperativeLevel accepts nothing below
    // DSSCL_NORMAL, which is 1.
    if (level_ == 0) return DSERR_PRIOLEVELNEEDED;
    if (primary_) {
      // There is one primary buffer: asking again gives it again.
      primary_->AddRef();
    } else {
      // The creation reference goes to the caller; primary_ takes none of its own.
      primary_ = new (std::nothrow) PrimaryBuffer(this, flags);
      if (!primary_) return DSERR_OUTOFMEMORY;
    }
    *out = primary_;
    return DS_OK;
  }

  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
    return DSERR_INVALIDPARAM;
  if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
  PcmFormat format;
  if (!ReadPcmFormat(desc->lpwfxFormat, format)) return DSERR_BADFORMAT;
  {
    std::lock_guard<std::mutex> g(dev.Lock());
    if (level_ == 0) return DSERR_PRIOLEVELNEEDED;
  }
  // The memory is taken outside the lock; the buffer joins the mixer inside it.
  SecondaryBuffer* b = SecondaryBuffer::Make(this, flags, desc->dwBufferBytes, format);
  if (!b) return DSERR_OUTOFMEMORY;
  std::lock_guard<std::mutex> g(dev.Lock());
  buffers_.push_back(b);
  *out = b;
  return DS_OK;
}

// Takes no lock itself, so the caller must hold the device lock around this change to buffers_. A
// pointer that is not in the list is ignored.
void DirectSoundObject::Forget(SecondaryBuffer* b) {
  for (size_t i = 0; i < buffers_.size(); ++i)
    if (buffers_[i] == b) {
      buffers_.erase(buffers_.begin() + static_cast<long>(i));
      return;
    }
}

HRESULT DirectSoundObject::GetCaps(LPDSCAPS caps) {
  std::lock_guard<std::mutex> g(Device::The().Lock());
  if (!initialised_) return DSERR_UNINITIALIZED;
  if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
  // Zeroed first, so every field not set below is reported as 0.
  DSCAPS c{};
  c.dwSize = sizeof c;
  c.dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
              DSCAPS_CONTINUOUSRATE | DSCAPS_EMULDRIVER | DSCAPS_SECONDARYMONO |
              DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
  c.dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
  c.dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
  c.dwPrimaryBuffers = 1;
  *caps = c;
  return DS_OK;
}

HRESULT DirectSoundObject::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                                LPDIRECTSOUNDBUFFER* out) {
  // Cleared before any check, so the caller gets null on each failure.
  if (out) *out = nullptr;
  std::lock_guard<std::mutex> g(Device::The().Lock());
  if (!initialised_) return DSERR_UNINITIALIZED;
  return DSERR_UNSUPPORTED;
}

HRESULT DirectSoundObject::Compact() {
  std::lock_guard<std::mutex> g(Device::The().Lock());
  if (!initialised_) return DSERR_UNINITIALIZED;
  // Nothing is moved; the answer depends on the level alone. DSSCL_NORMAL (1) is refused,
  // DSSCL_PRIORITY (2) and above succeed.
  return level_ >= DSSCL_PRIORITY ? DS_OK : DSERR_PRIOLEVELNEEDED;
}

HRESULT DirectSoundObject::GetSpeakerConfig(LPDWORD config) {
  std::lock_guard<std::mutex> g(Device::The().Lock());
  if (!initialised_) return DSERR_UNINITIALIZED;
  if (!config) return DSERR_INVALIDPARAM;
  *config = speakers_;
  return DS_OK;
}

HRESULT DirectSoundObject::SetSpeakerConfig(DWORD config) {
  std::lock_guard<std::mutex> g(Device::The().Lock());
  if (!initialised_) return DSERR_UNINITIALIZED;
  // Only the low byte names the speaker layout; the higher bits may carry the geometry. For
  // 0x00140004 the byte tested is 4, DSSPEAKER_STEREO, which lies within 1 to 5.
  if ((config & 0xFF) < DSSPEAKER_HEADPHONE || (config & 0xFF) > DSSPEAKER_SURROUND)
    return DSERR_INVALIDPARAM;
  // Keeps the whole value, so GetSpeakerConfig returns the geometry bits too.
  speakers_ = config;
  return DS_OK;
}

}  // namespace w32::dsound

HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* ppDS, LPUNKNOWN outer) {
  if (!ppDS) return DSERR_INVALIDPARAM;
  *ppDS = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  auto* ds = new (std::nothrow) w32::dsound::DirectSoundObject;
  if (!ds) return DSERR_OUTOFMEMORY;
  HRESULT hr = ds->Initialize(device);
  if (FAILED(hr)) {
    // The failed object was not marked initialised, so this deletes it without a Detach.
    ds->Release();
    return hr;
  }
  *ppDS = ds;
  return DS_OK;
}
