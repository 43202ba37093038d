// The software mixer: every playing secondary buffer, resampled to the device rate with its gains,
// summed and clamped to 16-bit stereo; play cursors, position notifications and natural ends.
#include "Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../kernel32/Settle.h"
#include "../kernel32/SyncApi.h"

namespace w32::dsound {

namespace {

constexpr int kBlock = 256;  // frames mixed at a time into the float accumulator
constexpr uint64_t kOne = uint64_t(1) << 32;

// ---------------------------------------------------------------- sample readers

struct U8Mono {
  static void Get(const uint8_t* d, uint32_t i, float& l, float& r) {
    l = r = static_cast<float>((static_cast<int>(d[i]) - 128) * 256);
  }
};
struct U8Stereo {
  static void Get(const uint8_t* d, uint32_t i, float& l, float& r) {
    l = static_cast<float>((static_cast<int>(d[2 * i]) - 128) * 256);
    r = static_cast<float>((static_cast<int>(d[2 * i + 1]) - 128) * 256);
  }
};
inline float S16At(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);  // little-endian, as the buffer holds it
  return static_cast<float>(v);
}
struct S16Mono {
  static void Get(const uint8_t* d, uint32_t i, float& l, float& r) { l = r = S16At(d + 2 * i); }
};
struct S16Stereo {
  static void Get(const uint8_t* d, uint32_t i, float& l, float& r) {
    l = S16At(d + 4 * i);
    r = S16At(d + 4 * i + 2);
  }
};

// Mixes `count` output frames of one voice into acc, moving pos by step each frame. The caller
// keeps pos below the end for every frame produced. `after` is the frame that follows the last
// one (the first when looping, else the last itself).
template <class Reader, bool Nearest>
void Kernel(const uint8_t* data, uint32_t frames, uint32_t after, float gl, float gr, float* acc,
            int count, uint64_t& pos, uint64_t step) {
  for (int k = 0; k < count; ++k) {
    float l, r;
    if (Nearest) {
      uint32_t i = static_cast<uint32_t>((pos + kOne / 2) >> 32);
      if (i >= frames) i = after;
      Reader::Get(data, i, l, r);
    } else {
      uint32_t i = static_cast<uint32_t>(pos >> 32);
      uint32_t j = i + 1 < frames ? i + 1 : after;
      float t = static_cast<float>(static_cast<uint32_t>(pos)) * (1.0f / 4294967296.0f);
      float l1, r1;
      Reader::Get(data, i, l, r);
      Reader::Get(data, j, l1, r1);
      l += (l1 - l) * t;
      r += (r1 - r) * t;
    }
    acc[2 * k] += l * gl;
    acc[2 * k + 1] += r * gr;
    pos += step;
  }
}

typedef void (*KernelFn)(const uint8_t*, uint32_t, uint32_t, float, float, float*, int, uint64_t&,
                         uint64_t);

KernelFn KernelFor(const PcmFormat& f, bool nearest) {
  bool s16 = f.bits == 16, stereo = f.channels == 2;
  if (nearest) {
    if (s16) return stereo ? &Kernel<S16Stereo, true> : &Kernel<S16Mono, true>;
    return stereo ? &Kernel<U8Stereo, true> : &Kernel<U8Mono, true>;
  }
  if (s16) return stereo ? &Kernel<S16Stereo, false> : &Kernel<S16Mono, false>;
  return stereo ? &Kernel<U8Stereo, false> : &Kernel<U8Mono, false>;
}

// Sets the events of the notifications whose offsets lie in [from, to) of the byte ring [0, ring).
void NotesIn(const Voice& v, uint64_t from, uint64_t to, uint64_t ring, Afterwards& after) {
  if (to <= from || v.notes.empty()) return;
  auto fire = [&](uint64_t a, uint64_t b) {  // a <= b <= ring
    auto it = std::lower_bound(v.notes.begin(), v.notes.end(), a,
                               [](const Notification& n, uint64_t x) { return n.offset < x; });
    for (; it != v.notes.end() && it->offset < b; ++it) after.Event(it->event);
  };
  if (to - from >= ring) {
    fire(0, ring);
    return;
  }
  uint64_t a = from % ring, b = a + (to - from);
  if (b <= ring) {
    fire(a, b);
  } else {
    fire(a, ring);
    fire(0, b - ring);
  }
}

}  // namespace

// ---------------------------------------------------------------- formats and gains

bool ReadPcmFormat(const WAVEFORMATEX* wfx, PcmFormat& out) {
  if (!wfx) return false;
  PCMWAVEFORMAT f;
  std::memcpy(&f, wfx, sizeof f);  // a PCM record need not carry cbSize
  if (f.wf.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.wf.nChannels != 1 && f.wf.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.wf.nSamplesPerSec < DSBFREQUENCY_MIN || f.wf.nSamplesPerSec > DSBFREQUENCY_MAX)
    return false;
  if (f.wf.nBlockAlign != f.wf.nChannels * f.wBitsPerSample / 8) return false;
  out.rate = f.wf.nSamplesPerSec;
  out.bits = f.wBitsPerSample;
  out.channels = f.wf.nChannels;
  out.align = f.wf.nBlockAlign;
  return true;
}

float GainOf(LONG mB) {
  if (mB <= DSBVOLUME_MIN) return 0.0f;
  if (mB >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, mB / 2000.0));
}

void Voice::UpdateGains() {
  float g = GainOf(volume);
  gainLeft = g * (pan > 0 ? GainOf(-pan) : 1.0f);
  gainRight = g * (pan < 0 ? GainOf(pan) : 1.0f);
}

// ---------------------------------------------------------------- afterwards

void Afterwards::Started(const Voice& v) {
  lines_.push_back(Effect("sound")
                       .Str("api", v.api)
                       .Str("action", "play")
                       .Int("buffer", v.id)
                       .Int("position", v.PlayCursor())
                       .Bool("loop", v.looping)
                       .Int("bytes", v.bytes)
                       .Int("rate", v.frequency)
                       .Int("bits", v.format.bits)
                       .Int("channels", v.format.channels));
}

void Afterwards::Stopped(const Voice& v, StopReason why) {
  static const char* const kWhy[] = {"stop", "end", "lost", "released"};
  lines_.push_back(Effect("sound")
                       .Str("api", v.api)
                       .Str("action", "stop")
                       .Int("buffer", v.id)
                       .Int("position", v.PlayCursor())
                       .Str("reason", kWhy[static_cast<int>(why)]));
}

bool Afterwards::Run() {
  for (HANDLE h : events_) SetEvent(h);
  bool any = !events_.empty();
  for (Effect& line : lines_) line.Emit();
  Clear();
  return any;
}

void Afterwards::Clear() {
  events_.clear();
  lines_.clear();
}

void StopVoice(Voice& v, StopReason why, Afterwards& after) {
  if (!v.playing) return;
  v.playing = false;
  for (HANDLE h : v.stopEvents) after.Event(h);
  after.Stopped(v, why);
}

// ---------------------------------------------------------------- the device

Device& Device::The() {
  static Device* d = new Device;  // never destroyed: sinks may still call it on the way out
  return *d;
}

void Device::AddVoice(Voice* v) { voices_.push_back(v); }

void Device::RemoveVoice(Voice* v) {
  voices_.erase(std::remove(voices_.begin(), voices_.end(), v), voices_.end());
}

void Device::MixVoice(Voice& v, float* acc, int frames, Afterwards& after) {
  const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
  const uint64_t step = (static_cast<uint64_t>(v.frequency) << 32) / rate_;
  const uint64_t ring = static_cast<uint64_t>(v.frames) * v.format.align;
  const KernelFn kernel = KernelFor(v.format, nearest_);
  const uint32_t follow = v.looping || v.playsLeft > 0 ? 0 : v.frames - 1;
  uint64_t startCursor = (v.position >> 32) * v.format.align;
  uint64_t laps = 0;
  int done = 0;
  while (done < frames) {
    uint64_t can = (end - v.position + step - 1) / step;  // frames before the end is reached
    int n = static_cast<int>(std::min<uint64_t>(can, static_cast<uint64_t>(frames - done)));
    kernel(v.data.get(), v.frames, follow, v.gainLeft, v.gainRight, acc + 2 * done, n, v.position,
           step);
    done += n;
    if (v.position < end) continue;
    if (v.looping) {
      // A step can be longer than the whole buffer: as many laps as it covers.
      laps += v.position / end;
      v.position %= end;
      continue;
    }
    if (v.playsLeft > 0) {
      // A counted play goes on from the start for the plays still due.
      while (v.position >= end && v.playsLeft > 0) {
        v.position -= end;
        --v.playsLeft;
        ++laps;
      }
      if (v.position < end) continue;
    }
    // The end of a buffer that does not loop: every position up to it is passed, and it stops
    // with its cursor back at the start.
    NotesIn(v, startCursor, ring, ring, after);
    v.position = 0;
    StopVoice(v, StopReason::End, after);
    // The voice waiting for this end takes over at the next frame of the same round.
    Voice* follower = v.next;
    v.next = nullptr;
    if (follower && !follower->dead && !follower->playing) {
      follower->playing = true;
      follower->position = 0;
      follower->mixedIn = round_;
      after.Started(*follower);
      if (done < frames) MixVoice(*follower, acc + 2 * done, frames - done, after);
    }
    return;
  }
  uint64_t cursor = laps * ring + (v.position >> 32) * v.format.align;
  NotesIn(v, startCursor, cursor, ring, after);
}

bool Device::Render(int16_t* out, int frames) {
  if (frames <= 0) return false;
  std::lock_guard<std::mutex> r(renderLock_);
  acc_.resize(2 * kBlock);
  {
    std::lock_guard<std::mutex> g(lock_);
    for (int done = 0; done < frames;) {
      int n = std::min(kBlock, frames - done);
      std::fill(acc_.begin(), acc_.begin() + 2 * n, 0.0f);
      ++round_;
      // A voice started by another's end during the round has had its share of it already.
      for (size_t i = 0; i < voices_.size(); ++i) {
        Voice* v = voices_[i];
        if (!v->playing || v->mixedIn == round_) continue;
        v->mixedIn = round_;
        MixVoice(*v, acc_.data(), n, after_);
      }
      int16_t* o = out + 2 * done;
      for (int k = 0; k < 2 * n; ++k) {
        float s = acc_[k] * master_;
        s = std::clamp(s, -32768.0f, 32767.0f);
        o[k] = static_cast<int16_t>(std::lrint(s));
      }
      done += n;
    }
    rendered_ += static_cast<uint64_t>(frames);
  }
  if (testCapturing_) testCapture_.insert(testCapture_.end(), out, out + 2 * frames);
  CaptureWrite(out, frames);
  return after_.Run();
}

void Device::Fill(void* user, int16_t* samples, int frames) {
  Device* d = static_cast<Device*>(user);
  bool signalled = d->Render(samples, frames);
  // A clock-driven pull runs on a thread of the program: let the threads the events woke do
  // their work before the clock goes on, so that a headless run repeats exactly.
  if (signalled && d->pulledByClock_.load(std::memory_order_relaxed)) SettleStartedThreads(1000);
}

}  // namespace w32::dsound
