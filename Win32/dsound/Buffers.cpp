// The sound buffers: the primary buffer (the output's format and volume) and the secondary
// buffers the mixer plays, with their notification positions.
#include <algorithm>
#include <cstring>
#include <new>

#include "Objects.h"

namespace w32::dsound {

namespace {

typedef std::lock_guard<std::mutex> Guard;

// One mutex, owned by the device, guards the buffers and the voices it mixes. A std::mutex can't
// be taken twice by the same thread, so code holding a Guard must not call a method that takes
// one.
std::mutex& L() { return Device::The().Lock(); }

// Bytes the write cursor runs ahead of the play cursor: about 10 ms.
DWORD WriteLead(const Voice& v) {
  // At 22050 Hz this gives 220 frames, which is 880 bytes for 16-bit stereo. Below 100 Hz the
  // division gives 0, hence the minimum of one frame.
  DWORD frames = std::max<DWORD>(1, v.frequency / 100);
  // The lead must stay shorter than the ring, or the write cursor would come round to the play
  // cursor or pass it. A buffer of 100 frames is held to 99, and one of a single frame gets no
  // lead.
  if (frames >= v.frames) frames = v.frames > 1 ? v.frames - 1 : 0;
  return frames * v.format.align;
}

// Serves GetFormat in both buffer kinds. With no structure it only reports the size needed;
// otherwise it copies as much as the caller has room for, from PCMWAVEFORMAT upwards.
HRESULT CopyFormat(const PcmFormat& f, LPWAVEFORMATEX wfx, DWORD size, LPDWORD written) {
  if (!wfx && !written) return DSERR_INVALIDPARAM;
  if (!wfx) {
    *written = sizeof(WAVEFORMATEX);
    return DS_OK;
  }
  if (size < sizeof(PCMWAVEFORMAT)) return DSERR_INVALIDPARAM;
  WAVEFORMATEX x{};
  x.wFormatTag = WAVE_FORMAT_PCM;
  x.nChannels = f.channels;
  x.nSamplesPerSec = f.rate;
  x.nAvgBytesPerSec = f.rate * f.align;
  x.nBlockAlign = f.align;
  x.wBitsPerSample = f.bits;
  // A caller with room for just a PCMWAVEFORMAT gets the fields without the trailing cbSize, which
  // is 0 here anyway. More room than a WAVEFORMATEX is left unwritten past its end.
  DWORD n = std::min<DWORD>(size, sizeof x);
  std::memcpy(wfx, &x, n);
  if (written) *written = n;
  return DS_OK;
}

}  // namespace

// ================================================================ the primary buffer

PrimaryBuffer::PrimaryBuffer(DirectSoundObject* owner, DWORD flags) : owner_(owner), flags_(flags) {
  // DirectSound's own starting format for the output: 22050 Hz, 8 bits, stereo.
  format_.rate = 22050;
  format_.bits = 8;
  format_.channels = 2;
  // Bytes per frame: two channels of one byte each. It must agree with bits and channels, since
  // sizes and positions are worked out from it.
  format_.align = 2;
  ++gBufferCount;
}

PrimaryBuffer::~PrimaryBuffer() { --gBufferCount; }

HRESULT PrimaryBuffer::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::QueryInterface", hr)) {
    *ppv = nullptr;
    return hr;
  }
  if (riid == IID_IUnknown || riid == IID_IDirectSoundBuffer) {
    *ppv = static_cast<IDirectSoundBuffer*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG PrimaryBuffer::AddRef() { return ++refs_; }

// The owner is told under the lock, so it no longer points at this buffer when the object is
// deleted.
ULONG PrimaryBuffer::Release() {
  ULONG left = --refs_;
  if (left > 0) return left;
  {
    Guard g(L());
    if (owner_) owner_->ForgetPrimary();
  }
  delete this;
  return 0;
}

// The primary has no memory of its own; this is a nominal size of a tenth of a second. The
// starting format gives 22050 / 10 = 2205 frames of 2 bytes, or 4410 bytes, and SetFormat changes
// the result.
DWORD PrimaryBuffer::Bytes() const {
  DWORD frames = std::max<DWORD>(1, format_.rate / 10);
  return frames * format_.align;
}

HRESULT PrimaryBuffer::GetCaps(LPDSBCAPS caps) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetCaps", hr)) return hr;
  if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  // The creation flags are reported with DSBCAPS_LOCSOFTWARE added.
  caps->dwFlags = flags_ | DSBCAPS_LOCSOFTWARE;
  caps->dwBufferBytes = Bytes();
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

HRESULT PrimaryBuffer::GetCurrentPosition(LPDWORD play, LPDWORD write) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetCurrentPosition", hr)) return hr;
  if (!play && !write) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  Device& dev = Device::The();
  // The output as if it ran in this format, around a ring of its reported size.
  uint64_t frames = dev.FramesRendered() * format_.rate / dev.Rate();
  DWORD bytes = Bytes();
  // In the starting format 3000 frames make 6000 bytes, and 6000 % 4410 puts the cursor at 1590.
  // The product is 64-bit, because a running total of frames would soon outgrow a DWORD.
  DWORD at = static_cast<DWORD>((frames * format_.align) % bytes);
  if (play) *play = at;
  // While playing, the write cursor is one frame ahead and wraps at the end of the ring. When
  // stopped, both cursors are the same.
  if (write) *write = playing_ ? (at + format_.align) % bytes : at;
  return DS_OK;
}

HRESULT PrimaryBuffer::GetFormat(LPWAVEFORMATEX wfx, DWORD size, LPDWORD written) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetFormat", hr)) return hr;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  return CopyFormat(format_, wfx, size, written);
}

HRESULT PrimaryBuffer::GetVolume(LPLONG volume) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetVolume", hr)) return hr;
  if (!volume) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  // Volume and pan can be read or set only if the buffer was created with the matching control
  // flag, even though a value is stored either way.
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = volume_;
  return DS_OK;
}

HRESULT PrimaryBuffer::GetPan(LPLONG pan) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetPan", hr)) return hr;
  if (!pan) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *pan = pan_;
  return DS_OK;
}

HRESULT PrimaryBuffer::GetFrequency(LPDWORD frequency) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetFrequency", hr)) return hr;
  // The primary has no adjustable frequency, so this and SetFrequency refuse whatever flags it was
  // created with.
  return DSERR_CONTROLUNAVAIL;
}

HRESULT PrimaryBuffer::GetStatus(LPDWORD status) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetStatus", hr)) return hr;
  if (!status) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  *status = playing_ ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
  return DS_OK;
}

HRESULT PrimaryBuffer::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) {
  return DSERR_ALREADYINITIALIZED;
}

// The refusal tells two cases apart: a program below DSSCL_WRITEPRIMARY is told its level is too
// low, one that has the level is told the operation isn't supported. The output pointers are left
// unwritten.
HRESULT PrimaryBuffer::Lock(DWORD, DWORD, LPVOID* p1, LPDWORD n1, LPVOID* p2, LPDWORD n2, DWORD) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Lock", hr)) return hr;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  // Writing the output directly is not offered: every program here mixes through secondaries.
  return owner_->Level() < DSSCL_WRITEPRIMARY ? DSERR_PRIOLEVELNEEDED : DSERR_UNSUPPORTED;
}

HRESULT PrimaryBuffer::Play(DWORD reserved, DWORD, DWORD flags) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Play", hr)) return hr;
  // The primary can only loop, which is why GetStatus reports playing and looping together.
  if (reserved != 0 || !(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  // In these methods the flag affects only what GetStatus and the write cursor report; no voice is
  // started for it.
  playing_ = true;
  return DS_OK;
}

HRESULT PrimaryBuffer::SetCurrentPosition(DWORD) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetCurrentPosition", hr)) return hr;
  return DSERR_INVALIDCALL;
}

HRESULT PrimaryBuffer::SetFormat(LPCWAVEFORMATEX wfx) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetFormat", hr)) return hr;
  if (!wfx) return DSERR_INVALIDPARAM;
  PcmFormat f;
  // Parsed into a local before the lock is taken, so a format that can't be read leaves the
  // current one in place.
  if (!ReadPcmFormat(wfx, f)) return DSERR_BADFORMAT;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  // Changing the output format needs at least DSSCL_PRIORITY; the comparison counts on the
  // cooperative levels being ordered by value.
  if (owner_->Level() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
  // Kept and reported; the mix itself stays at the device's rate, so nothing is lost to it.
  format_ = f;
  return DS_OK;
}

HRESULT PrimaryBuffer::SetVolume(LONG volume) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetVolume", hr)) return hr;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  volume_ = volume;
  // The primary's volume acts on the whole mix, so it goes to the device, while volume_ keeps the
  // number for GetVolume.
  Device::The().SetMasterVolume(volume);
  return DS_OK;
}

HRESULT PrimaryBuffer::SetPan(LONG pan) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetPan", hr)) return hr;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  pan_ = pan;
  return DS_OK;
}

HRESULT PrimaryBuffer::SetFrequency(DWORD) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetFrequency", hr)) return hr;
  return DSERR_CONTROLUNAVAIL;
}

HRESULT PrimaryBuffer::Stop() {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Stop", hr)) return hr;
  Guard g(L());
  if (!owner_) return DSERR_UNINITIALIZED;
  playing_ = false;
  return DS_OK;
}

HRESULT PrimaryBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Unlock", hr)) return hr;
  return DSERR_INVALIDPARAM;  // nothing is ever locked
}

HRESULT PrimaryBuffer::Restore() {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Restore", hr)) return hr;
  return DS_OK;
}

// ================================================================ secondary buffers

SecondaryBuffer::SecondaryBuffer(DirectSoundObject* owner, DWORD flags)
    : owner_(owner), flags_(flags) {
  ++gBufferCount;
}

// Builds a stopped, silent buffer and registers its voice with the device. Null means memory ran
// out; the sample data is then freed by its unique_ptr. Both format.align and the byte count must
// be sensible on entry, as they are not checked here.
SecondaryBuffer* SecondaryBuffer::Make(DirectSoundObject* owner, DWORD flags, DWORD bytes,
                                       const PcmFormat& f) {
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[bytes]);
  if (!data) return nullptr;
  // 8-bit PCM is unsigned with its midpoint at 0x80, while 16-bit is signed around 0.
  std::memset(data.get(), f.bits == 8 ? 0x80 : 0, bytes);  // starts silent
  auto* b = new (std::nothrow) SecondaryBuffer(owner, flags);
  if (!b) return nullptr;
  Voice& v = b->voice_;
  v.format = f;
  v.data = std::move(data);
  v.bytes = bytes;
  // Only whole frames are played. With 1003 bytes of 4-byte frames there are 250 frames, and the
  // last 3 bytes can be locked and written but lie outside the ring.
  v.frames = bytes / f.align;
  v.frequency = f.rate;
  // The lock is needed only from here: until AddVoice, nothing else can know of the new buffer.
  Guard g(L());
  v.id = Device::The().NextVoiceId();
  // The device is given a pointer into the buffer object itself, so the voice must be removed
  // before the object is deleted. Release does that.
  Device::The().AddVoice(&v);
  return b;
}

SecondaryBuffer::~SecondaryBuffer() { --gBufferCount; }

HRESULT SecondaryBuffer::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::QueryInterface", hr)) return hr;
  // Both interfaces are bases of one object and share its count. IDirectSoundNotify is offered
  // only if the buffer was created with DSBCAPS_CTRLPOSITIONNOTIFY.
  if (riid == IID_IUnknown || riid == IID_IDirectSoundBuffer) {
    *ppv = static_cast<IDirectSoundBuffer*>(this);
  } else if (riid == IID_IDirectSoundNotify && (flags_ & DSBCAPS_CTRLPOSITIONNOTIFY)) {
    *ppv = static_cast<IDirectSoundNotify*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG SecondaryBuffer::AddRef() { return ++refs_; }

ULONG SecondaryBuffer::Release() {
  ULONG left = --refs_;
  if (left > 0) return left;
  // Declared outside the guarded block so that work gathered under the lock can run after it is
  // released. Play and Stop follow the same pattern.
  Afterwards after;
  {
    Guard g(L());
    // The voice is stopped, then taken from the device, then the owner forgets the buffer, all
    // under one lock, so the mixer can't meet a half-removed voice.
    StopVoice(voice_, StopReason::Released, after);
    Device::The().RemoveVoice(&voice_);
    if (owner_) owner_->Forget(this);
  }
  after.Run();
  // Must come last: the voice handed to StopVoice lives inside this object, and after.Run still
  // has to finish.
  delete this;
  return 0;
}

// Cuts the buffer off from its DirectSound object while the program may still hold references. It
// takes no lock and only adds to after, so locking and running that work are up to the caller.
// With owner_ null, the last Release skips Forget; with dead set, Unlock writes nothing back.
void SecondaryBuffer::Orphan(Afterwards& after) {
  StopVoice(voice_, StopReason::Released, after);
  voice_.dead = true;
  owner_ = nullptr;
}

HRESULT SecondaryBuffer::GetCaps(LPDSBCAPS caps) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetCaps", hr)) return hr;
  if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
  Guard g(L());
  // Usable's own error code is passed on to the caller. It is asked under the lock, because Orphan
  // may change the state it depends on.
  if (FAILED(hr = Usable())) return hr;
  caps->dwFlags = flags_ | DSBCAPS_LOCSOFTWARE;
  caps->dwBufferBytes = voice_.bytes;
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetCurrentPosition(LPDWORD play, LPDWORD write) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetCurrentPosition", hr)) return hr;
  if (!play && !write) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  DWORD at = voice_.PlayCursor();
  if (play) *play = at;
  if (write) {
    // The ring covers whole frames only and can be smaller than the dwBufferBytes that GetCaps
    // reports. For 8-bit mono at 22050 Hz with 1000 frames, a play cursor at 900 and a lead of 220
    // give a write cursor of 120.
    DWORD ring = voice_.frames * voice_.format.align;
    *write = voice_.playing ? (at + WriteLead(voice_)) % ring : at;
  }
  return DS_OK;
}

HRESULT SecondaryBuffer::GetFormat(LPWAVEFORMATEX wfx, DWORD size, LPDWORD written) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetFormat", hr)) return hr;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  return CopyFormat(voice_.format, wfx, size, written);
}

HRESULT SecondaryBuffer::GetVolume(LPLONG volume) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetVolume", hr)) return hr;
  if (!volume) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = voice_.volume;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetPan(LPLONG pan) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetPan", hr)) return hr;
  if (!pan) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *pan = voice_.pan;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetFrequency(LPDWORD frequency) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetFrequency", hr)) return hr;
  if (!frequency) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  *frequency = voice_.frequency;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetStatus(LPDWORD status) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::GetStatus", hr)) return hr;
  if (!status) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  DWORD s = 0;
  // Looping is reported only while playing, though the voice remembers the mode of its last Play
  // after it stops.
  if (voice_.playing) s |= DSBSTATUS_PLAYING | (voice_.looping ? DSBSTATUS_LOOPING : 0);
  if (voice_.lost) s |= DSBSTATUS_BUFFERLOST;
  *status = s;
  return DS_OK;
}

HRESULT SecondaryBuffer::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) {
  return DSERR_ALREADYINITIALIZED;
}

// Gives the program one or two stretches of memory for a range that may wrap past the end. Several
// locks may be open at once, each with its own entry in locks_ until Unlock closes it.
HRESULT SecondaryBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* p1, LPDWORD n1, LPVOID* p2,
                              LPDWORD n2, DWORD flags) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Lock", hr)) return hr;
  if (!p1 || !n1) return DSERR_INVALIDPARAM;
  *p1 = nullptr;
  *n1 = 0;
  if (p2) *p2 = nullptr;
  if (n2) *n2 = 0;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  if (voice_.lost) return DSERR_BUFFERLOST;
  const DWORD size = voice_.bytes;
  // The caller's offset is ignored with this flag and replaced by the write cursor, worked out as
  // in GetCurrentPosition so that both calls agree.
  if (flags & DSBLOCK_FROMWRITECURSOR)
    offset = voice_.playing
                 ? (voice_.PlayCursor() + WriteLead(voice_)) % (voice_.frames * voice_.format.align)
                 : voice_.PlayCursor();
  // This changes only the length, not the start. Combined with DSBLOCK_FROMWRITECURSOR, it covers
  // the whole buffer starting at the write cursor and wrapping round.
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // In a buffer of 1000 bytes, 300 bytes from offset 900 split into 100 up to the end and 200 from
  // the start. The subtraction can't wrap, since offset is already known to be below size.
  DWORD first = std::min(bytes, size - offset);
  DWORD second = bytes - first;
  // A range that wraps can't be described by one pointer, so the call fails rather than handing
  // out only part of it.
  if (second > 0 && (!p2 || !n2)) return DSERR_INVALIDPARAM;
  // The caller writes into a copy of the range, which Unlock puts back under the lock: the mixer
  // never reads bytes while they are being written.
  Locked l;
  l.offset = offset;
  l.n1 = first;
  l.n2 = second;
  l.copy.reset(new (std::nothrow) uint8_t[bytes]);
  if (!l.copy) return DSERR_OUTOFMEMORY;
  // The copy starts with the current sound, so bytes the program leaves alone go back as they were
  // when it locked.
  std::memcpy(l.copy.get(), voice_.data.get() + offset, first);
  if (second) std::memcpy(l.copy.get() + first, voice_.data.get(), second);
  *p1 = l.copy.get();
  *n1 = first;
  if (second) {
    *p2 = l.copy.get() + first;
    *n2 = second;
  }
  // Moving the entry doesn't move the copy on the heap, so the pointers already handed out stay
  // good as the vector grows or is rearranged.
  locks_.push_back(std::move(l));
  return DS_OK;
}

// Finds the lock by its first pointer, copies the data back and frees the copy. Usable isn't
// asked, so a lock can still be closed after Orphan; the data is then dropped.
HRESULT SecondaryBuffer::Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Unlock", hr)) return hr;
  Guard g(L());
  for (size_t i = 0; i < locks_.size(); ++i) {
    Locked& l = locks_[i];
    if (ptr1 != l.copy.get()) continue;
    uint8_t* second = l.copy.get() + l.n1;
    // The program may report fewer bytes than it locked, and only those are copied back. A refused
    // call leaves the lock open, so it can be unlocked again with correct values.
    if (bytes1 > l.n1 || bytes2 > l.n2 || (bytes2 > 0 && ptr2 != second)) return DSERR_INVALIDPARAM;
    if (!voice_.dead) {
      std::memcpy(voice_.data.get() + l.offset, l.copy.get(), bytes1);
      // The second stretch exists only when the range wrapped, so it goes to the very start of the
      // buffer.
      if (bytes2) std::memcpy(voice_.data.get(), second, bytes2);
    }
    locks_.erase(locks_.begin() + static_cast<long>(i));
    return DS_OK;
  }
  return DSERR_INVALIDPARAM;
}

HRESULT SecondaryBuffer::Play(DWORD reserved, DWORD, DWORD flags) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Play", hr)) return hr;
  if (reserved != 0) return DSERR_INVALIDPARAM;
  Afterwards after;
  {
    Guard g(L());
    if (FAILED(hr = Usable())) return hr;
    if (voice_.lost) return DSERR_BUFFERLOST;
    // The looping mode is updated even if the buffer is already playing, so a second Play can turn
    // looping on or off without restarting. The position is not rewound; that takes
    // SetCurrentPosition.
    voice_.looping = (flags & DSBPLAY_LOOPING) != 0;
    // Started is called only on the change from stopped to playing, not for each Play.
    if (!voice_.playing) {
      voice_.playing = true;
      after.Started(voice_);
    }
  }
  after.Run();
  return DS_OK;
}

HRESULT SecondaryBuffer::SetCurrentPosition(DWORD position) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetCurrentPosition", hr)) return hr;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  if (position >= voice_.bytes) return DSERR_INVALIDPARAM;
  // Rounds down to a frame boundary: byte 10 with 4-byte frames is in frame 2. Starting inside a
  // frame would mix up the bytes of samples and channels.
  DWORD frame = position / voice_.format.align;
  if (frame >= voice_.frames) frame = 0;  // the bytes after the last whole frame
  // The whole frame number sits in the upper 32 bits and the lower 32 hold the fraction, which is
  // reset here. The cast must come first, as a DWORD can't be shifted by 32.
  voice_.position = static_cast<uint64_t>(frame) << 32;
  return DS_OK;
}

HRESULT SecondaryBuffer::SetFormat(LPCWAVEFORMATEX) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetFormat", hr)) return hr;
  return DSERR_INVALIDCALL;  // a secondary buffer keeps the format it was made with
}

HRESULT SecondaryBuffer::SetVolume(LONG volume) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetVolume", hr)) return hr;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  voice_.volume = volume;
  // The gains are derived from volume and pan, so they must be refreshed after either changes;
  // SetPan does the same.
  voice_.UpdateGains();
  return DS_OK;
}

HRESULT SecondaryBuffer::SetPan(LONG pan) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetPan", hr)) return hr;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  voice_.pan = pan;
  voice_.UpdateGains();
  return DS_OK;
}

HRESULT SecondaryBuffer::SetFrequency(DWORD frequency) {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::SetFrequency", hr)) return hr;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  // Swapped for the buffer's own rate before the range check, because DSBFREQUENCY_ORIGINAL is 0
  // and would be refused as too low.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = voice_.format.rate;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  // The new speed also changes the write cursor's lead, which WriteLead computes from this value.
  voice_.frequency = frequency;
  return DS_OK;
}

HRESULT SecondaryBuffer::Stop() {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Stop", hr)) return hr;
  Afterwards after;
  {
    Guard g(L());
    if (FAILED(hr = Usable())) return hr;
    StopVoice(voice_, StopReason::Stop, after);
  }
  after.Run();
  return DS_OK;
}

HRESULT SecondaryBuffer::Restore() {
  HRESULT hr;
  if (Injected("IDirectSoundBuffer::Restore", hr)) return hr;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  // Only the mark is cleared, which lets Lock and Play work again; the sample data is not touched
  // here.
  voice_.lost = false;
  return DS_OK;
}

// Replaces the whole set of notifications, and a count of 0 clears it. The lists are built in
// locals and stored at the end, so one bad entry leaves the old set in force. The buffer must be
// stopped.
HRESULT SecondaryBuffer::SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) {
  HRESULT hr;
  if (Injected("IDirectSoundNotify::SetNotificationPositions", hr)) return hr;
  if (count > DSBNOTIFICATIONS_MAX || (count > 0 && !positions)) return DSERR_INVALIDPARAM;
  Guard g(L());
  if (FAILED(hr = Usable())) return hr;
  if (voice_.playing) return DSERR_INVALIDCALL;
  std::vector<Notification> notes;
  std::vector<HANDLE> stops;
  // Offsets in the bytes after the last whole frame are passed with the last frame.
  const DWORD lastByte = voice_.frames * voice_.format.align - 1;
  for (DWORD i = 0; i < count; ++i) {
    const DSBPOSITIONNOTIFY& p = positions[i];
    if (!p.hEventNotify) return DSERR_INVALIDPARAM;
    // Tested before the range check, since this marker is no real offset and would fail there.
    // These events are kept apart because they belong to stopping, not to a place in the buffer.
    if (p.dwOffset == DSBPN_OFFSETSTOP) {
      stops.push_back(p.hEventNotify);
    } else if (p.dwOffset < voice_.bytes) {
      // With 10 bytes of 4-byte frames lastByte is 7, so offsets 8 and 9 are stored as 7. Left
      // alone, they would lie where the play cursor never goes.
      notes.push_back(Notification{std::min(p.dwOffset, lastByte), p.hEventNotify});
    } else {
      return DSERR_INVALIDPARAM;
    }
  }
  // Keeps the list in order of offset, and events that share an offset stay in the order the
  // program gave them.
  std::stable_sort(notes.begin(), notes.end(), [](const Notification& a, const Notification& b) {
    return a.offset < b.offset;
  });
  voice_.notes = std::move(notes);
  voice_.stopEvents = std::move(stops);
  return DS_OK;
}

}  // namespace w32::dsound
