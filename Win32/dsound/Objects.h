// The DirectSound objects: the device object, its primary buffer and its secondary buffers.
// Their state is guarded by the device lock (Mixer.h); reference counts are atomic.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Mixer.h"

namespace w32::dsound {

class DirectSoundObject;

// Gives the injected failure of `call`, if one is due.
bool Injected(const char* call, HRESULT& hr);

extern std::atomic<int> gObjectCount;  // DirectSound objects alive
extern std::atomic<int> gBufferCount;  // buffers alive

class PrimaryBuffer final : public IDirectSoundBuffer {
 public:
  PrimaryBuffer(DirectSoundObject* owner, DWORD flags);
  ~PrimaryBuffer();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetCaps(LPDSBCAPS caps) override;
  HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override;
  HRESULT GetFormat(LPWAVEFORMATEX wfx, DWORD size, LPDWORD written) override;
  HRESULT GetVolume(LPLONG volume) override;
  HRESULT GetPan(LPLONG pan) override;
  HRESULT GetFrequency(LPDWORD frequency) override;
  HRESULT GetStatus(LPDWORD status) override;
  HRESULT Initialize(LPDIRECTSOUND ds, LPCDSBUFFERDESC desc) override;
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* p1, LPDWORD n1, LPVOID* p2, LPDWORD n2,
               DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(LPCWAVEFORMATEX wfx) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT Stop() override;
  HRESULT Unlock(LPVOID p1, DWORD n1, LPVOID p2, DWORD n2) override;
  HRESULT Restore() override;

  // With the device lock held.
  void Orphan() { owner_ = nullptr; }

 private:
  DWORD Bytes() const;  // the size it reports: a tenth of a second of its format

  std::atomic<ULONG> refs_{1};
  DirectSoundObject* owner_;  // null once the DirectSound object is gone
  DWORD flags_;
  PcmFormat format_;
  LONG volume_ = 0, pan_ = 0;
  bool playing_ = false;
};

class SecondaryBuffer final : public IDirectSoundBuffer, public IDirectSoundNotify {
 public:
  // Null when the memory cannot be had.
  static SecondaryBuffer* Make(DirectSoundObject* owner, DWORD flags, DWORD bytes,
                               const PcmFormat& f);
  ~SecondaryBuffer();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetCaps(LPDSBCAPS caps) override;
  HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override;
  HRESULT GetFormat(LPWAVEFORMATEX wfx, DWORD size, LPDWORD written) override;
  HRESULT GetVolume(LPLONG volume) override;
  HRESULT GetPan(LPLONG pan) override;
  HRESULT GetFrequency(LPDWORD frequency) override;
  HRESULT GetStatus(LPDWORD status) override;
  HRESULT Initialize(LPDIRECTSOUND ds, LPCDSBUFFERDESC desc) override;
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* p1, LPDWORD n1, LPVOID* p2, LPDWORD n2,
               DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(LPCWAVEFORMATEX wfx) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT Stop() override;
  HRESULT Unlock(LPVOID p1, DWORD n1, LPVOID p2, DWORD n2) override;
  HRESULT Restore() override;
  HRESULT SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) override;

  // With the device lock held: its DirectSound object is going; it stops and answers
  // DSERR_UNINITIALIZED from then on.
  void Orphan(Afterwards& after);

 private:
  SecondaryBuffer(DirectSoundObject* owner, DWORD flags);
  // With the device lock held: the error a call gets before it can act, or DS_OK.
  HRESULT Usable() const { return voice_.dead ? DSERR_UNINITIALIZED : DS_OK; }

  // A range handed out by Lock: the caller writes into `copy`, Unlock puts it into the buffer.
  struct Locked {
    DWORD offset = 0, n1 = 0, n2 = 0;
    std::unique_ptr<uint8_t[]> copy;
  };

  std::atomic<ULONG> refs_{1};
  DirectSoundObject* owner_;
  DWORD flags_;
  Voice voice_;
  std::vector<Locked> locks_;
};

class DirectSoundObject final : public IDirectSound {
 public:
  DirectSoundObject();
  ~DirectSoundObject();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* out,
                            LPUNKNOWN outer) override;
  HRESULT GetCaps(LPDSCAPS caps) override;
  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* out) override;
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) override;
  HRESULT Compact() override;
  HRESULT GetSpeakerConfig(LPDWORD config) override;
  HRESULT SetSpeakerConfig(DWORD config) override;
  HRESULT Initialize(LPCGUID device) override;

  // With the device lock held.
  DWORD Level() const { return level_; }
  void Forget(SecondaryBuffer* b);
  void ForgetPrimary() { primary_ = nullptr; }

 private:
  std::atomic<ULONG> refs_{1};
  bool initialised_ = false;
  DWORD level_ = 0;
  DWORD speakers_ = DSSPEAKER_STEREO;
  PrimaryBuffer* primary_ = nullptr;
  std::vector<SecondaryBuffer*> buffers_;
};

}  // namespace w32::dsound
