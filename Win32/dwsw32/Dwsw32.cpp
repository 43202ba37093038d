// The DiamondWare stand-in: digital sounds as voices of the DirectSound mixer, music timed by the
// clock for the length of its MIDI file, the record of calls for tests, and the module's exports.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../DWS.h"
#include "../dsound/Mixer.h"
#include "../kernel32/MemoryExtent.h"
#include "../kernel32/SysInfoApi.h"
#include "../services/Effects.h"
#include "../testing/Faults.h"
#include "../testing/TestingPeriph.h"
#include "../winmm/MidiFile.h"
#include "DwsData.h"
#include "DwsModule.h"

namespace w32::dwsw32 {

namespace {

using dsound::Afterwards;
using dsound::Device;
using dsound::Voice;

constexpr uint32_t kDetectTag = 0x44535744;  // "DWSD": a detect record this library filled
constexpr int kMostVoices = 32;
constexpr WORD kUnity = 256;       // volumes and pitch in 256ths
constexpr WORD kForEver = 0xFFFF;  // a count of plays that never ends

// One digital sound, from its start until it ends or is stopped.
struct Sound {
  std::unique_ptr<Voice> voice;
  const void* data = nullptr;  // as handed to dws_DPlay
  uint32_t rate = 0;
  WORD left = kUnity, right = kUnity, pitch = kUnity;
  bool paused = false;  // held by dws_DPause
};

// Times are timeGetTime() milliseconds and lengthMs is one play of the file. pausedAt counts only
// while `paused` is set; resuming moves `start` forward instead of keeping a separate total of the
// time held.
struct Song {
  bool on = false;
  uint32_t lengthMs = 0;
  WORD count = 0;
  uint32_t start = 0;
  bool paused = false;
  uint32_t pausedAt = 0;
};

// The library's state, under its lock; the voices' own state is also under the device lock,
// which is taken after this one.
struct Library {
  std::mutex lock;
  bool initted = false;
  bool paused = false;
  int voices = 0;
  // The outcome of the latest call, which dws_ErrNo reads back; Fail and Done set it.
  WORD error = dws_EZERO;
  WORD lastNumber = 0;
  WORD masterLeft = kUnity, masterRight = kUnity;
  std::map<WORD, Sound> sounds;
  Song song;
  bool recording = false;
  std::vector<TestDwsCall> calls;
};

Library& Lib() {
  static Library* l = new Library;  // never destroyed: the mixer may outlive the program's end
  return *l;
}

// ---------------------------------------------------------------- sounds (both locks held)

void UpdateVoice(const Library& L, Sound& s) {
  // A sound's own volume and the master volume multiply: 128 on both gives 0.5 * 0.5, a gain of
  // 0.25.
  Voice& v = *s.voice;
  v.gainLeft = s.left / 256.0f * (L.masterLeft / 256.0f);
  v.gainRight = s.right / 256.0f * (L.masterRight / 256.0f);
  // The product needs 64 bits: a rate of 200000 at a pitch of 65535 exceeds 32. At 22050 Hz, a
  // pitch of 512 gives 44100.
  uint64_t hz = static_cast<uint64_t>(s.rate) * s.pitch / kUnity;
  // A pitch of 0 would give a frequency of 0; the clamp makes it 1.
  v.frequency = static_cast<DWORD>(std::clamp<uint64_t>(hz, 1, 0x7FFFFFFF));
}

// The mixer holds a bare pointer to the voice, and erasing the sound frees it, so the voice must
// leave the device first.
void Forget(Library& L, std::map<WORD, Sound>::iterator it) {
  Device::The().RemoveVoice(it->second.voice.get());
  L.sounds.erase(it);
}

// Drops the sounds that have ended: not playing, not held by a pause, and not waiting for another
// sound's end (the mixer starts a waiting voice itself, and takes it off the one it waited for).
void Reap(Library& L) {
  // A sound waiting its turn is neither playing nor paused and would look ended, so the voices
  // that others point to are gathered before anything is dropped.
  std::vector<const Voice*> awaited;
  for (auto& [n, s] : L.sounds)
    if (s.voice->next) awaited.push_back(s.voice->next);
  for (auto it = L.sounds.begin(); it != L.sounds.end();) {
    const Sound& s = it->second;
    // The iterator moves on before the entry may be erased, since erasing invalidates the iterator
    // to it.
    auto here = it++;
    if (s.voice->playing || s.paused) continue;
    if (std::find(awaited.begin(), awaited.end(), s.voice.get()) != awaited.end()) continue;
    Forget(L, here);
  }
}

// Number 0 stands for no sound; NextNumber does not hand it out.
bool Alive(Library& L, WORD number) { return number != 0 && L.sounds.count(number) != 0; }

// Stops a sound and forgets it; the sound that waits for its end starts now, unless it goes too.
void Discard(Library& L, std::map<WORD, Sound>::iterator it, bool startNext, Afterwards& after) {
  // A sound that was to be followed by this one loses its link first, or the mixer would be left
  // with a pointer to a freed voice.
  Voice* v = it->second.voice.get();
  for (auto& [n, other] : L.sounds)
    if (other.voice->next == v) other.voice->next = nullptr;
  // The follower is read out now because Forget destroys the voice that names it.
  Voice* next = v->next;
  v->next = nullptr;
  dsound::StopVoice(*v, dsound::StopReason::Stop, after);
  Forget(L, it);
  if (!startNext || !next) return;
  // The link is a Voice pointer, while the paused flag belongs to the Sound, so the map is
  // searched for the owner.
  for (auto& [n, other] : L.sounds) {
    if (other.voice.get() != next) continue;
    // While the library is paused the follower is only marked as held; DoPause starts it when the
    // pause ends.
    if (L.paused) {
      other.paused = true;
    } else {
      next->playing = true;
      next->position = 0;
      after.Started(*next);
    }
  }
}

// Counts up, going from 65535 to 1 and passing over numbers still in use. The search ends because
// DoDPlay checks the limit on sounds, at most 32, before it asks for a number.
WORD NextNumber(Library& L) {
  do {
    L.lastNumber = static_cast<WORD>(L.lastNumber == 0xFFFF ? 1 : L.lastNumber + 1);
  } while (L.sounds.count(L.lastNumber));
  return L.lastNumber;
}

// ---------------------------------------------------------------- the calls

// A call's failure: its error number, and 0.
WORD Fail(Library& L, WORD error) {
  L.error = error;
  return 0;
}

// Success is 1 and failure 0, and a success also wipes the error number left by an earlier call.
WORD Done(Library& L) {
  L.error = dws_EZERO;
  return 1;
}

// Accepts no flag, the full twelve-bit mask, or a single bit up to 0x800. 0x400 passes, as 0x400 &
// 0x3FF is 0; 0x600 fails, as 0x600 & 0x5FF leaves 0x400.
bool ValidFormatFlag(uint32_t f) {
  return f == 0 || f == 4095 || (f <= 0x800 && (f & (f - 1)) == 0);
}

// Needs no earlier dws_Init. The tag written here is what DoInit looks for, so a record that has
// not been through detection is refused there.
WORD DoDetect(Library& L, dws_DETECTRESULTS* d) {
  if (!d) return Fail(L, dws_INVALIDPOINTER);
  std::memset(d, 0, sizeof *d);
  d->tag = kDetectTag;
  d->formats = 0xFFF;
  d->voices = kMostVoices;
  d->midi = 1;
  return Done(L);
}

// Checks everything before changing any state, so a refused call leaves the library as it was.
// Numbering restarts, making the first sound number 1, and the master volumes go back to unity.
WORD DoInit(Library& L, dws_DETECTRESULTS* d, dws_IDEAL* ideal) {
  if (L.initted) return Fail(L, dws_ALREADYINITTED);
  if (!d || !ideal || d->tag != kDetectTag) return Fail(L, dws_INVALIDPOINTER);
  if (ideal->flags != 0 || (ideal->mixBits != 8 && ideal->mixBits != 16) ||
      !ValidFormatFlag(ideal->formatFlag) || ideal->voices < 1 || ideal->voices > kMostVoices)
    return Fail(L, dws_NOTSUPPORTED);
  L.initted = true;
  L.paused = false;
  L.lastNumber = 0;
  L.voices = ideal->voices;
  L.masterLeft = L.masterRight = kUnity;
  L.song = Song();
  return Done(L);
}

// The caller holds the library's lock; the device lock is taken here. Followers are not started,
// since they are to be discarded as well, and begin() is fetched afresh because each pass erases
// an entry.
void ClearAll(Library& L, Afterwards& after) {
  std::lock_guard<std::mutex> g(Device::The().Lock());
  while (!L.sounds.empty()) Discard(L, L.sounds.begin(), false, after);
}

// Arguments and sound data are checked before the device lock is taken, so a bad call does not
// hold up mixing. `after` gathers what must wait until the locks are let go.
WORD DoDPlay(Library& L, dws_DPLAY* p, Afterwards& after) {
  if (!L.initted) return Fail(L, dws_NOTINITTED);
  if (!p) return Fail(L, dws_INVALIDPOINTER);
  if (p->flags != dws_DPLAY_COUNTED && p->flags != dws_DPLAY_ONCE && p->flags != dws_DPLAY_AFTER)
    return Fail(L, dws_D_BADDPLAY);
  // The count matters for counted plays only; the other two kinds ignore it.
  if (p->flags == dws_DPLAY_COUNTED && p->count == 0) return Fail(L, dws_D_BADDPLAY);
  size_t extent = 0;
  // The caller passes no length, so the memory's extent from this pointer is what bounds the
  // parser.
  if (!p->snd || !MemoryExtent(p->snd, extent)) return Fail(L, dws_INVALIDPOINTER);
  SoundData d;
  if (WORD e = ParseSoundData(static_cast<const uint8_t*>(p->snd), extent, d)) return Fail(L, e);

  std::lock_guard<std::mutex> g(Device::The().Lock());
  // Ended sounds give up their places before the limit is tested; without this, finished sounds
  // would keep new ones out. Waiting and paused sounds still take a place.
  Reap(L);
  if (static_cast<int>(L.sounds.size()) >= L.voices) return Fail(L, dws_DPlay_NOSPACEFORSOUND);
  // Stays null when the sound to wait for has ended or was never there; the new one then starts as
  // if it had not been asked to wait. The pointer survives the insertion below because std::map
  // does not move its elements.
  Sound* before = nullptr;
  if (p->flags == dws_DPLAY_AFTER && Alive(L, p->after)) {
    before = &L.sounds[p->after];
    // One sound waits for a sound's end, not two.
    if (before->voice->next) return Fail(L, dws_RESOURCEINUSE);
  }

  auto v = std::make_unique<Voice>();
  v->api = "dws";
  v->format = dsound::PcmFormat{d.rate, d.bits, d.channels, d.Align()};
  // The voice gets its own copy of the samples, so playing does not depend on the caller's memory.
  // The caller's pointer is kept in the Sound just to be compared by DoDDiscardAO.
  v->data.reset(new uint8_t[d.bytes]);
  std::memcpy(v->data.get(), d.samples, d.bytes);
  v->bytes = d.bytes;
  v->frames = d.bytes / d.Align();
  const bool counted = p->flags == dws_DPLAY_COUNTED;
  v->looping = counted && p->count == kForEver;
  // Holds the plays after the first: a count of 3 gives 2. An endless count sets `looping`
  // instead, and the uncounted kinds leave both at zero, for a single play.
  v->playsLeft = counted && p->count != kForEver ? p->count - 1u : 0u;

  // Taken after the last check that can fail, so a refused call uses up no number.
  const WORD number = NextNumber(L);
  v->id = number;
  Sound& s = L.sounds[number];
  s.voice = std::move(v);
  s.data = p->snd;
  s.rate = d.rate;
  UpdateVoice(L, s);
  Device::The().AddVoice(s.voice.get());
  // A waiting sound gets neither `playing` nor `paused`, even during a pause. The link alone keeps
  // it from Reap and lets the mixer start it in turn.
  if (before) {
    before->voice->next = s.voice.get();
  } else if (L.paused) {
    s.paused = true;
  } else {
    s.voice->playing = true;
    after.Started(*s.voice);
  }
  // Written before Call makes its record, so the record shows the number given.
  p->soundnum = number;
  return Done(L);
}

WORD DoDGetInfo(Library& L, dws_DPLAY* p, dws_DPLAY* answer) {
  if (!L.initted) return Fail(L, dws_NOTINITTED);
  if (!p) return Fail(L, dws_INVALIDPOINTER);
  // The request is copied first so that the answer carries its other fields too; without a
  // separate answer, the result is written over the request.
  if (answer && answer != p) *answer = *p;
  dws_DPLAY* out = answer ? answer : p;
  std::lock_guard<std::mutex> g(Device::The().Lock());
  Reap(L);
  if (p->flags == dws_DINFO_STATUS) {
    // A live sound keeps its number in the answer; 0 tells the caller that it has ended or was not
    // known.
    if (!Alive(L, p->soundnum)) out->soundnum = 0;
    return Done(L);
  }
  if (p->flags != dws_DINFO_LVOLUME && p->flags != dws_DINFO_RVOLUME && p->flags != dws_DINFO_PITCH)
    return Fail(L, dws_D_BADDPLAY);
  if (!Alive(L, p->soundnum)) return Fail(L, dws_D_BADDPLAY);
  const Sound& s = L.sounds[p->soundnum];
  if (p->flags == dws_DINFO_PITCH)
    out->pitch = s.pitch;
  else
    out->volume = p->flags == dws_DINFO_LVOLUME ? s.left : s.right;
  return Done(L);
}

WORD DoDSetInfo(Library& L, dws_DPLAY* p) {
  if (!L.initted) return Fail(L, dws_NOTINITTED);
  if (!p) return Fail(L, dws_INVALIDPOINTER);
  if (p->flags != dws_DSET_LVOLUME && p->flags != dws_DSET_RVOLUME && p->flags != dws_DSET_PITCH)
    return Fail(L, dws_D_BADDPLAY);
  std::lock_guard<std::mutex> g(Device::The().Lock());
  // A sound that has just ended is dropped first, so changing it fails like changing an unknown
  // number.
  Reap(L);
  if (!Alive(L, p->soundnum)) return Fail(L, dws_D_BADDPLAY);
  Sound& s = L.sounds[p->soundnum];
  if (p->flags == dws_DSET_LVOLUME)
    s.left = p->volume;
  else if (p->flags == dws_DSET_RVOLUME)
    s.right = p->volume;
  else
    s.pitch = p->pitch;
  // The new value reaches the voice at once, so a sound already playing changes in mid-play.
  UpdateVoice(L, s);
  return Done(L);
}

WORD DoDDiscard(Library& L, WORD number, Afterwards& after) {
  if (!L.initted) return Fail(L, dws_NOTINITTED);
  if (number == 0) return Fail(L, dws_D_BADDPLAY);
  std::lock_guard<std::mutex> g(Device::The().Lock());
  Reap(L);
  // A number that is no longer found still counts as success, so a caller may discard a sound that
  // ended by itself. Number 0 was refused above.
  auto it = L.sounds.find(number);
  if (it != L.sounds.end()) Discard(L, it, true, after);
  return Done(L);
}

WORD DoDDiscardAO(Library& L, const BYTE* data, Afterwards& after) {
  if (!L.initted) return Fail(L, dws_NOTINITTED);
  if (!data) return Fail(L, dws_INVALIDPOINTER);
  std::lock_guard<std::mutex> g(Device::The().Lock());
  Reap(L);
  for (auto it = L.sounds.begin(); it != L.sounds.end();) {
    // Sounds are matched by the address given to dws_DPlay, not by content. If the follower
    // started by Discard came from the same address, the new scan finds and discards it too.
    if (it->second.data == data) {
      Discard(L, it, true, after);
      it = L.sounds.begin();  // a start may have changed nothing, but the map has changed
    } else {
      ++it;
    }
  }
  return Done(L);
}

WORD DoPause(Library& L, bool pause) {
  if (!L.initted) return Fail(L, dws_NOTINITTED);
  std::lock_guard<std::mutex> g(Device::The().Lock());
  Reap(L);
  // DoDPlay and Discard read this flag, so sounds that would begin during the pause are held as
  // well.
  L.paused = pause;
  for (auto& [n, s] : L.sounds) {
    // Only sounds actually playing are marked. A waiting one stays unmarked, so the end of the
    // pause does not start it ahead of its turn.
    if (pause && s.voice->playing) {
      s.voice->playing = false;
      s.paused = true;
    } else if (!pause && s.paused) {
      // The position is left alone, so the sound goes on where it stopped.
      s.voice->playing = true;
      s.paused = false;
    }
  }
  return Done(L);
}

WORD DoXDig(Library& L, WORD left, WORD right) {
  if (!L.initted) return Fail(L, dws_NOTINITTED);
  std::lock_guard<std::mutex> g(Device::The().Lock());
  L.masterLeft = left;
  L.masterRight = right;
  // Each voice holds the product of both volumes, so a new master volume has to be worked into the
  // existing ones.
  for (auto& [n, s] : L.sounds) UpdateVoice(L, s);
  return Done(L);
}

WORD DoRate(Library& L, const BYTE* data, WORD* rate) {
  size_t extent = 0;
  if (!data || !rate || !MemoryExtent(data, extent)) return Fail(L, dws_INVALIDPOINTER);
  SoundData d;
  if (WORD e = ParseSoundData(data, extent, d)) return Fail(L, e);
  // The answer is a WORD, so a playable rate such as 96000 is refused rather than cut to its low
  // 16 bits.
  if (d.rate > 0xFFFF) return Fail(L, dws_NOTSUPPORTED);
  *rate = static_cast<WORD>(d.rate);
  return Done(L);
}

WORD DoWav2Dwd(Library& L, const BYTE* wave, DWORD waveBytes, BYTE* dwd, DWORD* dwdBytes) {
  if (!wave || !dwdBytes) return Fail(L, dws_INVALIDPOINTER);
  SoundData d;
  // Whatever ParseWave objects to, be it a damaged file or an odd format, is reported as the same
  // error.
  if (ParseWave(wave, waveBytes, d) != 0) return Fail(L, dws_WAV2DWD_UNSUPPORTEDFORMAT);
  const std::string own = OwnFormat(d);
  // The room is saved before the needed size replaces it. A null `dwd` thus asks for the size
  // alone, and a caller whose buffer is too small still learns how much to bring.
  const DWORD room = *dwdBytes;
  *dwdBytes = static_cast<DWORD>(own.size());
  if (!dwd) return Done(L);
  if (room < own.size()) return Fail(L, dws_Init_BUFTOOSMALL);
  std::memcpy(dwd, own.data(), own.size());
  return Done(L);
}

// ---------------------------------------------------------------- music

uint32_t SongElapsed(const Song& s) { return (s.paused ? s.pausedAt : timeGetTime()) - s.start; }

// No thread plays the song; whether it plays is worked out from the clock on request. `on` stays
// set after the time has run out, and a paused song counts as playing because its elapsed time
// stands still.
bool SongPlaying(const Song& s) {
  if (!s.on) return false;
  if (s.count == kForEver) return true;
  // The product is taken in 64 bits, as length times count can exceed 32. A 60000 ms file played
  // twice lasts while fewer than 120000 ms have passed.
  return static_cast<uint64_t>(SongElapsed(s)) < static_cast<uint64_t>(s.lengthMs) * s.count;
}

void MusicEffect(const char* action, const char* path = nullptr) {
  Effect e("sound");
  e.Str("api", "dws").Str("action", action);
  if (path) e.Str("file", path);
  e.Emit();
}

WORD DoMPlay(Library& L, dws_MPLAY* m, bool& started) {
  if (!L.initted) return Fail(L, dws_NOTINITTED);
  if (!m || !m->path) return Fail(L, dws_INVALIDPOINTER);
  if (m->count == 0) return Fail(L, dws_NOTSUPPORTED);
  winmm::MidiInfo info;
  // The file is opened before the song's state is touched, so a failure leaves the current song
  // running. A success replaces it at once.
  if (winmm::MidiFileOpen(m->path, info) != winmm::MidiOpen::Ok) return Fail(L, dws_NOTSUPPORTED);
  L.song.on = true;
  L.song.lengthMs = info.lengthMs;
  L.song.count = m->count;
  L.song.start = timeGetTime();
  L.song.paused = false;
  // Tells MPlay to announce the music once the lock is let go.
  started = true;
  return Done(L);
}

enum class Music { Clear, Pause, Resume };

WORD DoMusic(Library& L, Music what) {
  if (!L.initted) return Fail(L, dws_NOTINITTED);
  Song& s = L.song;
  if (what == Music::Clear) {
    s.on = false;
  } else if (what == Music::Pause) {
    // Pausing a second time changes nothing; moving pausedAt would count time spent in the pause
    // as played.
    if (SongPlaying(s) && !s.paused) {
      s.pausedAt = timeGetTime();
      s.paused = true;
    }
  } else if (s.paused) {
    // The song goes on from where it was held.
    s.start += timeGetTime() - s.pausedAt;
    // With start 1000, held at 5000 and resumed at 9000, start is now 5000, and the song is 4000
    // ms in, as it was when held.
    s.paused = false;
  }
  return Done(L);
}

// ---------------------------------------------------------------- the record of calls

void Record(Library& L, const char* name, const dws_DPLAY* p, WORD result, WORD a = 0, WORD b = 0,
            const dws_MPLAY* m = nullptr) {
  // Runs after the call's body, so the structure is recorded with what the call wrote into it, and
  // L.error is the call's own outcome. The path is copied as text because the caller's string may
  // not last.
  if (!L.recording) return;
  TestDwsCall c;
  c.name = name;
  if (p) {
    c.flags = p->flags;
    c.data = p->snd;
    c.count = p->count;
    c.after = p->after;
    c.sound = p->soundnum;
    c.volume = p->volume;
    c.pitch = p->pitch;
  }
  c.arg1 = a;
  c.arg2 = b;
  if (m) {
    c.path = m->path ? m->path : "";
    c.music = m->count;
  }
  c.result = result;
  c.error = L.error;
  L.calls.push_back(std::move(c));
}

// A failure armed by a test for the call: its error number and true.
bool Injected(Library& L, const char* name) {
  long number = 0;
  if (!InjectedFailure(name, &number)) return false;
  L.error = static_cast<WORD>(number);
  return true;
}

// Runs one call under the library's lock, records it, and does what its voices left to do once
// the lock is let go.
template <class F>
WORD Call(const char* name, const dws_DPLAY* p, F&& body, WORD a = 0, WORD b = 0,
          const dws_MPLAY* m = nullptr) {
  Library& L = Lib();
  // Declared outside the locked block so that it outlives the lock and can be run after it.
  Afterwards after;
  WORD r;
  {
    std::lock_guard<std::mutex> g(L.lock);
    // An armed failure replaces the body: nothing changes but the error number, the result is 0,
    // and the call is still recorded.
    r = Injected(L, name) ? 0 : body(L, after);
    Record(L, name, p, r, a, b, m);
  }
  after.Run();
  return r;
}

// ---------------------------------------------------------------- the exports

WORD WINAPI ErrNo() {
  // Returns the number without going through Done, so reading it does not clear it.
  return Call("dws_ErrNo", nullptr, [](Library& L, Afterwards&) -> WORD { return L.error; });
}

WORD WINAPI DetectHardWare(dws_DETECTRESULTS* d) {
  return Call("dws_DetectHardWare", nullptr,
              [&](Library& L, Afterwards&) { return DoDetect(L, d); });
}

WORD WINAPI Init(dws_DETECTRESULTS* d, dws_IDEAL* ideal) {
  const WORD r =
      Call("dws_Init", nullptr, [&](Library& L, Afterwards&) { return DoInit(L, d, ideal); });
  // The mix has a place to go from now on (outside the library's lock: the sink may start a
  // thread that mixes).
  if (r) Device::The().Attach();
  return r;
}

WORD WINAPI Kill() {
  // Set on success alone, so each Detach answers an Attach made by a successful Init.
  bool detach = false;
  const WORD r = Call("dws_Kill", nullptr, [&](Library& L, Afterwards& after) -> WORD {
    if (!L.initted) return Fail(L, dws_NOTINITTED);
    // The sounds must leave the mixer while the library still counts as started; `initted` is
    // cleared after them so that a later Init begins with an empty map.
    ClearAll(L, after);
    if (L.song.on) MusicEffect("music-stop");
    L.song = Song();
    L.initted = false;
    detach = true;
    return Done(L);
  });
  // Giving up the last use closes the sink, which may wait for its mixing thread to finish, so it
  // happens after the locks are let go.
  if (detach) Device::The().Detach();
  return r;
}

WORD WINAPI XDig(WORD left, WORD right) {
  return Call(
      "dws_XDig", nullptr, [&](Library& L, Afterwards&) { return DoXDig(L, left, right); }, left,
      right);
}

WORD WINAPI DPlay(dws_DPLAY* p) {
  return Call("dws_DPlay", p, [&](Library& L, Afterwards& after) { return DoDPlay(L, p, after); });
}

WORD WINAPI DSetInfo(dws_DPLAY* p, dws_DPLAY*) {
  return Call("dws_DSetInfo", p, [&](Library& L, Afterwards&) { return DoDSetInfo(L, p); });
}

WORD WINAPI DGetInfo(dws_DPLAY* p, dws_DPLAY* answer) {
  // The record takes the structure that receives the result, which is the request itself when no
  // answer is given.
  return Call("dws_DGetInfo", answer ? answer : p,
              [&](Library& L, Afterwards&) { return DoDGetInfo(L, p, answer); });
}

WORD WINAPI DGetRateFromDWD(const BYTE* data, WORD* rate) {
  return Call("dws_DGetRateFromDWD", nullptr,
              [&](Library& L, Afterwards&) { return DoRate(L, data, rate); });
}

WORD WINAPI DDiscard(WORD number) {
  return Call(
      "dws_DDiscard", nullptr,
      [&](Library& L, Afterwards& after) { return DoDDiscard(L, number, after); }, number);
}

WORD WINAPI DDiscardAO(const BYTE* data) {
  return Call("dws_DDiscardAO", nullptr,
              [&](Library& L, Afterwards& after) { return DoDDiscardAO(L, data, after); });
}

WORD WINAPI DClear() {
  return Call("dws_DClear", nullptr, [](Library& L, Afterwards& after) -> WORD {
    if (!L.initted) return Fail(L, dws_NOTINITTED);
    // Discards the sounds but leaves the music, the master volumes and a pause in force.
    ClearAll(L, after);
    return Done(L);
  });
}

WORD WINAPI DPause() {
  return Call("dws_DPause", nullptr, [](Library& L, Afterwards&) { return DoPause(L, true); });
}

WORD WINAPI DUnPause() {
  return Call("dws_DUnPause", nullptr, [](Library& L, Afterwards&) { return DoPause(L, false); });
}

WORD WINAPI WAV2DWD(const BYTE* wave, DWORD waveBytes, BYTE* dwd, DWORD* dwdBytes) {
  return Call("dws_WAV2DWD", nullptr, [&](Library& L, Afterwards&) {
    return DoWav2Dwd(L, wave, waveBytes, dwd, dwdBytes);
  });
}

WORD WINAPI MPlay(dws_MPLAY* m) {
  bool started = false;
  const WORD r = Call(
      "dws_MPlay", nullptr, [&](Library& L, Afterwards&) { return DoMPlay(L, m, started); }, 0, 0,
      m);
  // `started` is set only after DoMPlay has found `m` and its path non-null, so both can be read
  // here.
  if (started) MusicEffect("music", m->path);
  return r;
}

WORD WINAPI MSongStatus(WORD* status) {
  return Call("dws_MSongStatus", nullptr, [&](Library& L, Afterwards&) -> WORD {
    if (!L.initted) return Fail(L, dws_NOTINITTED);
    if (!status) return Fail(L, dws_INVALIDPOINTER);
    // The paused bit is reported only together with the playing bit: a held song shows both, an
    // ended or cleared one shows 0.
    const bool playing = SongPlaying(L.song);
    *status = static_cast<WORD>((playing ? dws_MSONGSTATUSPLAYING : 0) |
                                (playing && L.song.paused ? dws_MSONGSTATUSPAUSED : 0));
    return Done(L);
  });
}

WORD WINAPI MClear() {
  bool stopped = false;
  const WORD r = Call("dws_MClear", nullptr, [&](Library& L, Afterwards&) {
    // Read before DoMusic clears the flag. An injected failure skips this body, leaving `stopped`
    // false and no effect sent.
    stopped = L.initted && L.song.on;
    return DoMusic(L, Music::Clear);
  });
  if (stopped) MusicEffect("music-stop");
  return r;
}

WORD WINAPI MPause() {
  return Call("dws_MPause", nullptr,
              [](Library& L, Afterwards&) { return DoMusic(L, Music::Pause); });
}

WORD WINAPI MUnPause() {
  return Call("dws_MUnPause", nullptr,
              [](Library& L, Afterwards&) { return DoMusic(L, Music::Resume); });
}

WORD WINAPI Update() {
  // Does no mixing, which the device's sink drives; it just reports whether the library is
  // started.
  return Call("dws_Update", nullptr, [](Library& L, Afterwards&) -> WORD {
    return L.initted ? Done(L) : Fail(L, dws_NOTINITTED);
  });
}

// An export's address as GetProcAddress gives it; the caller casts it back to the function's
// own type before calling (through the generic function type, which matches every other).
template <class F>
FARPROC Export(F f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

// The list in DWS_FUNCTIONS makes one entry per function: ErrNo becomes "dws_ErrNo" with the
// address of the function above. A name listed there without a function here does not compile.
const BuiltinExport kExports[] = {
#define DWS_EXPORT(name) {"dws_" #name, Export(&name)},
    DWS_FUNCTIONS(DWS_EXPORT)
#undef DWS_EXPORT
};
constexpr int kExportCount = static_cast<int>(sizeof kExports / sizeof kExports[0]);
static_assert(kExportCount == 21, "the library has 21 functions");

}  // namespace

// Both names share one table and one Library, so a program that loads the two modules sees the
// same sounds and error number.
const BuiltinModule kModule{"DWSW32.DLL", kExports, kExportCount};
const BuiltinModule kModuleWin32s{"DWSW32S.DLL", kExports, kExportCount};

}  // namespace w32::dwsw32

namespace w32 {

using dwsw32::Lib;
using dwsw32::Library;

void TestDwsRecord(bool on) {
  Library& L = Lib();
  std::lock_guard<std::mutex> g(L.lock);
  L.recording = on;
  // Turning the record on or off empties it, so calls left over from before must be taken first.
  L.calls.clear();
}

std::vector<TestDwsCall> TestDwsTakeCalls() {
  Library& L = Lib();
  std::lock_guard<std::mutex> g(L.lock);
  std::vector<TestDwsCall> out;
  // The swap empties the record without stopping it; later calls go into a new list.
  out.swap(L.calls);
  return out;
}

int TestDwsSoundCount() {
  Library& L = Lib();
  std::lock_guard<std::mutex> g(L.lock);
  // Taken after the library's lock, in the same order as the calls above; the reverse order could
  // deadlock with them.
  std::lock_guard<std::mutex> d(dsound::Device::The().Lock());
  // Ended sounds are dropped first, so the count covers those playing, paused or waiting.
  dwsw32::Reap(L);
  return static_cast<int>(L.sounds.size());
}

bool TestDwsMusicPlaying() {
  Library& L = Lib();
  std::lock_guard<std::mutex> g(L.lock);
  // A paused song still counts as playing here.
  return dwsw32::SongPlaying(L.song);
}

}  // namespace w32
