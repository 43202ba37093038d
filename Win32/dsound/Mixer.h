// dsound's one output device: the software mixer over every secondary buffer, and the sink it
// feeds (the back end's audio stream, or a null sink that keeps real time), with the WAV capture.
//
// One lock guards the sound state of every buffer and DirectSound object. Nothing that can call
// back (events, the effect log, the back end) is called with it held: what a change or a mix
// leaves to do is collected in an Afterwards and done once the lock is let go.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../DSound.h"
#include "../services/Effects.h"

namespace w32::dsound {

struct PcmFormat {
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint16_t channels = 0;
  uint16_t align = 0;  // bytes a frame
};

// A PCM format from a format record (only its first 16 bytes are read), or false when the
// mixer cannot play it.
bool ReadPcmFormat(const WAVEFORMATEX* wfx, PcmFormat& out);

// The gain of a volume in hundredths of a decibel: 10^(mB/2000), and 0 at DSBVOLUME_MIN.
float GainOf(LONG millibels);

struct Notification {
  DWORD offset;  // below the buffer's playable end
  HANDLE event;
};

// The sound state of one secondary buffer. Guarded by the device lock.
struct Voice {
  uint32_t id = 0;  // names the buffer in the effect log
  PcmFormat format;
  std::unique_ptr<uint8_t[]> data;
  DWORD bytes = 0;   // the buffer's size
  DWORD frames = 0;  // whole frames in it; the play cursor wraps at frames * align
  DWORD frequency = 0;
  LONG volume = 0, pan = 0;
  float gainLeft = 1, gainRight = 1;
  bool playing = false, looping = false;
  bool lost = false;                // until Restore
  bool dead = false;                // its DirectSound object is gone
  uint64_t position = 0;            // in frames, 32.32 fixed point
  std::vector<Notification> notes;  // sorted by offset
  std::vector<HANDLE> stopEvents;   // the DSBPN_OFFSETSTOP ones
  // Voices of other players than DirectSound's buffers (the DiamondWare stand-in):
  const char* api = "dsound";  // names the player in the effect log
  uint32_t playsLeft = 0;      // plays from the start that follow once this one ends
  Voice* next = nullptr;       // not playing: starts at the sample where this one ends
  uint64_t mixedIn = 0;        // the mix round that last mixed it

  void UpdateGains();
  DWORD PlayCursor() const { return static_cast<DWORD>(position >> 32) * format.align; }
};

// Why a buffer stopped, for the effect log.
enum class StopReason { Stop, End, Lost, Released };

// What is left to do once the device lock is let go: events to set, starts and stops to log.
class Afterwards {
 public:
  // With the device lock held.
  void Event(HANDLE h) { events_.push_back(h); }
  void Started(const Voice& v);
  void Stopped(const Voice& v, StopReason why);
  // Without the lock. Returns true when an event was set.
  bool Run();
  void Clear();

 private:
  std::vector<HANDLE> events_;
  std::vector<Effect> lines_;
};

// Stops a playing voice (lock held): its stop events are set afterwards.
void StopVoice(Voice& v, StopReason why, Afterwards& after);

class Device {
 public:
  static Device& The();

  // The lock that guards every voice and every DirectSound object's state.
  std::mutex& Lock() { return lock_; }

  // An initialised DirectSound object uses the device: the first opens the sink, the last closes
  // it. Neither may be called with the lock held.
  void Attach();
  void Detach();

  // With the lock held.
  void AddVoice(Voice* v);
  void RemoveVoice(Voice* v);
  const std::vector<Voice*>& Voices() const { return voices_; }
  uint32_t Rate() const { return rate_; }
  void SetMasterVolume(LONG millibels) { master_ = GainOf(millibels); }
  uint64_t FramesRendered() const { return rendered_; }
  uint32_t NextVoiceId() { return ++lastVoiceId_; }

  // Mixes `frames` frames of 16-bit stereo into out. Without the lock; any thread. True when it
  // set an event.
  bool Render(int16_t* out, int frames);

  // Test controls.
  void SetExact(int rate);
  int PlannedRate();
  std::string SinkName();
  void CaptureStart();
  std::vector<int16_t> CaptureTake();
  void CaptureStop();
  void LoseBuffers();

 private:
  Device() = default;
  static void Fill(void* user, int16_t* samples, int frames);
  void OpenSink();   // with sinkLock_ held
  void CloseSink();  // with sinkLock_ held
  void NullSinkLoop(uint32_t start, uint32_t rate);
  void MixVoice(Voice& v, float* acc, int frames, Afterwards& after);
  void CaptureWrite(const int16_t* samples, int frames);  // with renderLock_ held

  std::mutex lock_;
  std::vector<Voice*> voices_;
  uint32_t rate_ = 44100;
  bool nearest_ = false;
  float master_ = 1;
  uint64_t rendered_ = 0;
  uint64_t round_ = 0;  // mix rounds: a voice started inside one is not mixed again in it
  uint32_t lastVoiceId_ = 0;

  // Renders one at a time; guards after_ and the capture.
  std::mutex renderLock_;
  Afterwards after_;
  std::vector<float> acc_;
  bool testCapturing_ = false;
  std::vector<int16_t> testCapture_;
  struct WavCapture;
  WavCapture* wav_ = nullptr;

  // The sink, opened and closed under sinkLock_.
  std::mutex sinkLock_;
  int users_ = 0;
  int exactRate_ = 0;
  enum class Sink { None, Backend, Null } sink_ = Sink::None;
  std::atomic<bool> pulledByClock_{false};
  std::thread nullThread_;
  std::mutex nullLock_;
  std::condition_variable nullWake_;
  bool nullStop_ = false;
};

}  // namespace w32::dsound
