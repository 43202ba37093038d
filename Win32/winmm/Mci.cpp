// The MCI stand-ins: "cdaudio" over the machine's track list and a silent "sequencer", both timed
// by the one clock, and sndPlaySoundA.
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>

#include "../MMSystem.h"
#include "../Machine.h"
#include "../services/Effects.h"
#include "../user32/WindowApi.h"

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
};

std::mutex gLock;
std::map<MCIDEVICEID, Device> gDevices;
MCIDEVICEID gNextId = 1;

constexpr uint32_t kFramesPerSecond = 75;

uint32_t MediumLength(const Device& d) {
  if (d.kind != Kind::CdAudio) return 0;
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
    if (d.notifyWindow) PostMessageA(d.notifyWindow, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, id);
  }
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

// A notification that a new command replaces is superseded.
void Supersede(MCIDEVICEID id, Device& d) {
  if (!d.notifyPending) return;
  d.notifyPending = false;
  if (d.notifyWindow) PostMessageA(d.notifyWindow, MM_MCINOTIFY, MCI_NOTIFY_SUPERSEDED, id);
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_OPEN_TYPE) || !p->lpstrDeviceType) return MCIERR_DEVICE_TYPE_REQUIRED;
  if (flags & MCI_OPEN_TYPE_ID) return MCIERR_INVALID_DEVICE_NAME;
  Device d;
  if (strcasecmp(p->lpstrDeviceType, "cdaudio") == 0) {
    // A machine without a CD drive has no device to open.
    if (!w32::Machine().hasCdAudio) return MCIERR_INVALID_DEVICE_NAME;
    d.kind = Kind::CdAudio;
  } else if (strcasecmp(p->lpstrDeviceType, "sequencer") == 0) {
    d.kind = Kind::Sequencer;
  } else {
    return MCIERR_INVALID_DEVICE_NAME;
  }
  MCIDEVICEID id = gNextId++;
  if (gNextId == 0 || gNextId == MCI_ALL_DEVICE_ID) gNextId = 1;
  gDevices[id] = d;
  p->wDeviceID = id;
  w32::Effect("mci").Str("command", "open").Str("device", p->lpstrDeviceType).Int("id", id).Emit();
  return 0;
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
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  std::lock_guard<std::mutex> hold(gLock);
  if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
  if (message == MCI_CLOSE && device == MCI_ALL_DEVICE_ID) {
    gDevices.clear();
    return 0;
  }
  auto it = gDevices.find(device);
  if (it == gDevices.end()) return MCIERR_INVALID_DEVICE_ID;
  Device& d = it->second;
  Advance(device, d);
  auto* generic = reinterpret_cast<MCI_GENERIC_PARMS*>(params);
  switch (message) {
    case MCI_CLOSE:
      Supersede(device, d);
      gDevices.erase(it);
      w32::Effect("mci").Str("command", "close").Int("id", device).Emit();
      return 0;
    case MCI_STOP:
      Supersede(device, d);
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
      Supersede(device, d);
      d.mode = MCI_MODE_PLAY;
      d.playFrom = from;
      d.playTo = to;
      d.playStart = timeGetTime();
      if ((flags & MCI_NOTIFY) && p) {
        d.notifyPending = true;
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
      Supersede(device, d);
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
}
}  // namespace w32
