// The MCI stand-ins: "cdaudio" over the machine's track list and a silent "sequencer" that plays
// a MIDI file for its length, both timed by the one clock, and sndPlaySoundA.
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

#include "../MMSystem.h"
#include "../Machine.h"
#include "../kernel32/FileApi.h"
#include "../kernel32/SyncApi.h"
#include "../services/Effects.h"
#include "../testing/Faults.h"
#include "../user32/QueuePollers.h"
#include "../user32/WindowApi.h"
#include "MidiFile.h"

namespace {

enum class Kind { CdAudio, Sequencer };

struct Device {
  Kind kind = Kind::Sequencer;
  DWORD timeFormat = MCI_FORMAT_MILLISECONDS;
  DWORD mode = MCI_MODE_STOP;
  uint32_t position = 0;    // ms from the start of the medium, while not playing
  uint32_t playFrom = 0;    // ms, while playing
  uint32_t playTo = 0;
  uint32_t playStart = 0;   // clock time the play began
  HWND notifyWindow = nullptr;
  bool notifyPending = false;
  std::string element;   // the sequencer's MIDI file, as named
  uint32_t length = 0;   // the sequencer's playing time, ms
};

std::mutex gLock;
std::map<MCIDEVICEID, Device> gDevices;
MCIDEVICEID gNextId = 1;
std::atomic<int> gNotifiesPending{0};  // devices playing with a notification asked for

constexpr uint32_t kFramesPerSecond = 75;

uint32_t MediumLength(const Device& d) {
  if (d.kind != Kind::CdAudio) return d.length;
  uint32_t total = 0;
  for (int t : w32::Machine().cdTracks) total += t > 0 ? static_cast<uint32_t>(t) : 0;
  return total;
}

int TrackCount(const Device& d) {
  return d.kind == Kind::CdAudio ? static_cast<int>(w32::Machine().cdTracks.size()) : 0;
}

// Start of a track (1-based) in ms; the medium's length past the last track.
uint32_t TrackStart(int track) {
  const auto& tracks = w32::Machine().cdTracks;
  uint32_t at = 0;
  for (int i = 1; i < track && i <= static_cast<int>(tracks.size()); ++i)
    at += tracks[i - 1] > 0 ? static_cast<uint32_t>(tracks[i - 1]) : 0;
  return at;
}

int TrackAt(uint32_t ms) {
  const auto& tracks = w32::Machine().cdTracks;
  uint32_t at = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    uint32_t len = tracks[i] > 0 ? static_cast<uint32_t>(tracks[i]) : 0;
    if (ms < at + len) return static_cast<int>(i) + 1;
    at += len;
  }
  return tracks.empty() ? 0 : static_cast<int>(tracks.size());
}

// Brings a playing device up to the clock: at the end of its range it stops, and a notification
// asked for is posted.
void Advance(MCIDEVICEID id, Device& d) {
  if (d.mode != MCI_MODE_PLAY) return;
  uint32_t now = timeGetTime();
  uint32_t at = d.playFrom + (now - d.playStart);
  if (at < d.playTo) return;
  d.mode = MCI_MODE_STOP;
  d.position = d.playTo;
  if (d.notifyPending) {
    d.notifyPending = false;
    --gNotifiesPending;
    if (d.notifyWindow) PostMessageA(d.notifyWindow, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, id);
  }
}

// The queue's poller: a play that has reached its end while nobody asked the device posts its
// notification. The time until the next such end.
uint32_t PollNotifications(uint32_t now) {
  if (gNotifiesPending.load(std::memory_order_relaxed) == 0) return w32::kNothingDue;
  std::lock_guard<std::mutex> hold(gLock);
  uint32_t due = w32::kNothingDue;
  for (auto& [id, d] : gDevices) {
    Advance(id, d);
    if (d.mode != MCI_MODE_PLAY || !d.notifyPending) continue;
    const uint32_t at = d.playFrom + (now - d.playStart);
    const uint32_t in = d.playTo > at ? d.playTo - at : 0;
    if (in < due) due = in;
  }
  return due;
}

uint32_t Position(const Device& d) {
  if (d.mode != MCI_MODE_PLAY) return d.position;
  return d.playFrom + (timeGetTime() - d.playStart);
}

uint32_t FromFormat(const Device& d, DWORD value) {
  switch (d.timeFormat) {
    case MCI_FORMAT_TMSF:
      return TrackStart(MCI_TMSF_TRACK(value)) + MCI_TMSF_MINUTE(value) * 60000u +
             MCI_TMSF_SECOND(value) * 1000u + MCI_TMSF_FRAME(value) * 1000u / kFramesPerSecond;
    case MCI_FORMAT_MSF:
      return MCI_MSF_MINUTE(value) * 60000u + MCI_MSF_SECOND(value) * 1000u +
             MCI_MSF_FRAME(value) * 1000u / kFramesPerSecond;
    default:
      return value;
  }
}

DWORD ToFormat(const Device& d, uint32_t ms) {
  switch (d.timeFormat) {
    case MCI_FORMAT_TMSF: {
      int track = TrackAt(ms);
      uint32_t in = ms - TrackStart(track);
      return MCI_MAKE_TMSF(track, in / 60000u, (in / 1000u) % 60u, (in % 1000u) * kFramesPerSecond / 1000u);
    }
    case MCI_FORMAT_MSF:
      return MCI_MAKE_MSF(ms / 60000u, (ms / 1000u) % 60u, (ms % 1000u) * kFramesPerSecond / 1000u);
    default:
      return ms;
  }
}

// A notification still due when another command changes the play: superseded when that command
// asks for a notification itself, else aborted.
void Supersede(MCIDEVICEID id, Device& d, DWORD_PTR flags) {
  if (!d.notifyPending) return;
  d.notifyPending = false;
  --gNotifiesPending;
  WPARAM why = (flags & MCI_NOTIFY) ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED;
  if (d.notifyWindow) PostMessageA(d.notifyWindow, MM_MCINOTIFY, why, id);
}

bool EndsWith(const char* s, const char* tail) {
  size_t n = std::strlen(s), t = std::strlen(tail);
  return n >= t && strcasecmp(s + n - t, tail) == 0;
}

// Reads a MIDI file named by a Windows path and gives its length.
MCIERROR ReadElement(const char* path, uint32_t& length) {
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return MCIERR_FILE_NOT_FOUND;
  DWORD size = GetFileSize(f, nullptr);
  constexpr DWORD kMaxMidi = 64u << 20;
  if (size == INVALID_FILE_SIZE || size > kMaxMidi) {
    CloseHandle(f);
    return MCIERR_INVALID_FILE;
  }
  std::vector<uint8_t> bytes(size);
  DWORD got = 0;
  BOOL ok = size == 0 || ReadFile(f, bytes.data(), size, &got, nullptr);
  CloseHandle(f);
  if (!ok || got != size) return MCIERR_INVALID_FILE;
  return w32::winmm::MidiFileLength(bytes.data(), bytes.size(), length) ? 0 : MCIERR_INVALID_FILE;
}

// Called without gLock: the element is read from its file first.
MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (flags & MCI_OPEN_TYPE_ID) return MCIERR_INVALID_DEVICE_NAME;
  const char* element = (flags & MCI_OPEN_ELEMENT) ? p->lpstrElementName : nullptr;
  if ((flags & MCI_OPEN_ELEMENT) && (!element || !*element)) return MCIERR_MISSING_PARAMETER;
  const char* type = (flags & MCI_OPEN_TYPE) ? p->lpstrDeviceType : nullptr;
  if (!type && element) {
    // An element alone names its device by its extension.
    if (!EndsWith(element, ".mid") && !EndsWith(element, ".rmi")) return MCIERR_EXTENSION_NOT_FOUND;
    type = "sequencer";
  }
  if (!type) return MCIERR_DEVICE_TYPE_REQUIRED;
  Device d;
  if (strcasecmp(type, "cdaudio") == 0) {
    // A machine without a CD drive has no device to open.
    if (!w32::Machine().hasCdAudio) return MCIERR_INVALID_DEVICE_NAME;
    d.kind = Kind::CdAudio;
  } else if (strcasecmp(type, "sequencer") == 0) {
    d.kind = Kind::Sequencer;
    if (element) {
      if (MCIERROR e = ReadElement(element, d.length)) return e;
      d.element = element;
    }
  } else {
    return MCIERR_INVALID_DEVICE_NAME;
  }
  std::lock_guard<std::mutex> hold(gLock);
  MCIDEVICEID id = gNextId++;
  if (gNextId == 0 || gNextId == MCI_ALL_DEVICE_ID) gNextId = 1;
  gDevices[id] = d;
  p->wDeviceID = id;
  w32::Effect e("mci");
  e.Str("command", "open").Str("device", type).Int("id", id);
  if (element) e.Str("element", element).Int("length", d.length);
  e.Emit();
  return 0;
}

void CloseLocked(std::map<MCIDEVICEID, Device>::iterator it) {
  Supersede(it->first, it->second, 0);
  MCIDEVICEID id = it->first;
  gDevices.erase(it);
  w32::Effect("mci").Str("command", "close").Int("id", id).Emit();
}

const char* CommandName(UINT message) {
  switch (message) {
    case MCI_OPEN: return "mciSendCommandA MCI_OPEN";
    case MCI_CLOSE: return "mciSendCommandA MCI_CLOSE";
    case MCI_PLAY: return "mciSendCommandA MCI_PLAY";
    case MCI_SEEK: return "mciSendCommandA MCI_SEEK";
    case MCI_STOP: return "mciSendCommandA MCI_STOP";
    case MCI_PAUSE: return "mciSendCommandA MCI_PAUSE";
    case MCI_SET: return "mciSendCommandA MCI_SET";
    case MCI_STATUS: return "mciSendCommandA MCI_STATUS";
    case MCI_RESUME: return "mciSendCommandA MCI_RESUME";
    default: return "mciSendCommandA";
  }
}

MCIERROR Status(const Device& d, DWORD_PTR flags, MCI_STATUS_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  switch (p->dwItem) {
    case MCI_STATUS_MODE: p->dwReturn = d.mode; return 0;
    case MCI_STATUS_READY: p->dwReturn = 1; return 0;
    case MCI_STATUS_TIME_FORMAT: p->dwReturn = d.timeFormat; return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS: p->dwReturn = static_cast<DWORD>(TrackCount(d)); return 0;
    case MCI_STATUS_CURRENT_TRACK: p->dwReturn = static_cast<DWORD>(TrackAt(Position(d))); return 0;
    case MCI_STATUS_POSITION:
      if (flags & MCI_TRACK) {
        if (p->dwTrack < 1 || static_cast<int>(p->dwTrack) > TrackCount(d)) return MCIERR_OUTOFRANGE;
        p->dwReturn = ToFormat(d, TrackStart(static_cast<int>(p->dwTrack)));
      } else {
        p->dwReturn = ToFormat(d, Position(d));
      }
      return 0;
    case MCI_STATUS_LENGTH: p->dwReturn = ToFormat(d, MediumLength(d)); return 0;
    case MCI_STATUS_MEDIA_PRESENT: p->dwReturn = TRUE; return 0;
    case MCI_SEQ_STATUS_PORT:
      if (d.kind != Kind::Sequencer) return MCIERR_UNSUPPORTED_FUNCTION;
      p->dwReturn = MCI_SEQ_MAPPER;
      return 0;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  long injected;
  if (w32::InjectedFailure(CommandName(message), &injected)) return static_cast<MCIERROR>(injected);
  // The end of a play is posted when the thread next looks for messages.
  w32::AddQueuePoller(&PollNotifications);
  if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
  std::lock_guard<std::mutex> hold(gLock);
  if (message == MCI_CLOSE && device == MCI_ALL_DEVICE_ID) {
    while (!gDevices.empty()) CloseLocked(gDevices.begin());
    return 0;
  }
  auto it = gDevices.find(device);
  if (it == gDevices.end()) return MCIERR_INVALID_DEVICE_ID;
  Device& d = it->second;
  Advance(device, d);
  auto* generic = reinterpret_cast<MCI_GENERIC_PARMS*>(params);
  switch (message) {
    case MCI_CLOSE:
      CloseLocked(it);
      return 0;
    case MCI_STOP:
      Supersede(device, d, flags);
      d.position = Position(d);
      d.mode = MCI_MODE_STOP;
      return 0;
    case MCI_PAUSE:
      d.position = Position(d);
      d.mode = MCI_MODE_PAUSE;
      return 0;
    case MCI_PLAY:
    case MCI_RESUME: {
      auto* p = reinterpret_cast<MCI_PLAY_PARMS*>(params);
      if (message == MCI_PLAY && (flags & (MCI_FROM | MCI_TO | MCI_NOTIFY)) && !p)
        return MCIERR_NULL_PARAMETER_BLOCK;
      uint32_t length = MediumLength(d);
      uint32_t from = d.position;
      uint32_t to = length;
      if (message == MCI_PLAY && (flags & MCI_FROM)) from = FromFormat(d, p->dwFrom);
      if (message == MCI_PLAY && (flags & MCI_TO)) to = FromFormat(d, p->dwTo);
      if (from > length || to > length || to < from) return MCIERR_OUTOFRANGE;
      Supersede(device, d, flags);
      d.mode = MCI_MODE_PLAY;
      d.playFrom = from;
      d.playTo = to;
      d.playStart = timeGetTime();
      if ((flags & MCI_NOTIFY) && p) {
        d.notifyPending = true;
        ++gNotifiesPending;
        d.notifyWindow = reinterpret_cast<HWND>(p->dwCallback);
      }
      w32::Effect("mci").Str("command", "play").Int("id", device).Int("from", from).Int("to", to).Emit();
      return 0;
    }
    case MCI_SEEK: {
      auto* p = reinterpret_cast<MCI_SEEK_PARMS*>(params);
      if (!(flags & MCI_TO)) return MCIERR_MISSING_PARAMETER;
      if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
      uint32_t to = FromFormat(d, p->dwTo);
      if (to > MediumLength(d)) return MCIERR_OUTOFRANGE;
      Supersede(device, d, flags);
      d.position = to;
      d.mode = MCI_MODE_STOP;
      return 0;
    }
    case MCI_SET: {
      auto* p = reinterpret_cast<MCI_SET_PARMS*>(params);
      if (flags & MCI_SET_TIME_FORMAT) {
        if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
        DWORD f = p->dwTimeFormat;
        if (f != MCI_FORMAT_MILLISECONDS && f != MCI_FORMAT_MSF && f != MCI_FORMAT_TMSF)
          return MCIERR_BAD_TIME_FORMAT;
        if (d.kind != Kind::CdAudio && f != MCI_FORMAT_MILLISECONDS) return MCIERR_BAD_TIME_FORMAT;
        d.timeFormat = f;
      }
      if (d.kind == Kind::Sequencer && (flags & MCI_SEQ_SET_PORT)) {
        // The one output there is: the mapper, or device 0.
        auto* sp = reinterpret_cast<MCI_SEQ_SET_PARMS*>(params);
        if (!sp) return MCIERR_NULL_PARAMETER_BLOCK;
        if (sp->dwPort != MCI_SEQ_MAPPER && sp->dwPort != 0) return MCIERR_OUTOFRANGE;
      }
      if (flags & (MCI_SEQ_SET_TEMPO | MCI_SEQ_SET_SLAVE | MCI_SEQ_SET_MASTER | MCI_SEQ_SET_OFFSET))
        return MCIERR_UNSUPPORTED_FUNCTION;
      if (flags & MCI_SET_DOOR_OPEN) {
        d.position = Position(d);
        d.mode = MCI_MODE_STOP;
      }
      return 0;
    }
    case MCI_STATUS:
      return Status(d, flags, reinterpret_cast<MCI_STATUS_PARMS*>(params));
    default:
      (void)generic;
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND) {
  if (returnString && returnLength > 0) returnString[0] = 0;
  if (!command) return MCIERR_MISSING_COMMAND_STRING;
  if (strcasecmp(command, "close all") == 0)
    return mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
  return MCIERR_UNRECOGNIZED_COMMAND;
}

BOOL sndPlaySoundA(LPCSTR soundName, UINT flags) {
  if (!soundName) {
    w32::Effect("sound").Str("api", "sndPlaySound").Str("action", "stop").Emit();
    return TRUE;
  }
  w32::Effect("sound")
      .Str("api", "sndPlaySound")
      .Str("action", "play")
      .Str("name", (flags & SND_MEMORY) ? std::string("(memory)") : std::string(soundName))
      .Bool("loop", (flags & SND_LOOP) != 0)
      .Emit();
  return TRUE;
}

namespace w32 {
int TestOpenMciDevices() {
  std::lock_guard<std::mutex> hold(gLock);
  return static_cast<int>(gDevices.size());
}
void TestResetMci() {
  std::lock_guard<std::mutex> hold(gLock);
  gDevices.clear();
  gNextId = 1;
  gNotifiesPending = 0;
}
}  // namespace w32
