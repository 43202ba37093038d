// The MCI stand-ins: "cdaudio" over the simulated CD drive and a silent "sequencer" that plays a
// MIDI file for its length, both timed by the one clock, their notifications, and sndPlaySoundA.
#include <strings.h>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../MMSystem.h"
#include "../Machine.h"
#include "../services/Effects.h"
#include "../testing/Faults.h"
#include "../testing/TestingPeriph.h"
#include "../user32/QueuePollers.h"
#include "../user32/WindowApi.h"
#include "MciInternal.h"
#include "MidiFile.h"

namespace w32::winmm {

namespace {

// Simulates MCI devices without playing anything: a play is a range in milliseconds and the clock
// time it began, and the position is worked out from these when asked. mciSendCommandA opens
// devices into gDevices, and for other commands finds the device, brings it up to the clock with
// Advance and hands it to Command. Each device has at most one pending notification, set by Expect
// and answered by Resolve. A play that ends between commands is noticed by PollNotifications,
// which the message queue calls. gLock guards the table and the devices in it.
enum class Kind { CdAudio, Sequencer };

// position holds while the device is stopped or paused; during a play the three play fields take
// over. Position picks the right one by the mode.
struct Device {
  Kind kind = Kind::Sequencer;
  DWORD timeFormat = MCI_FORMAT_MILLISECONDS;
  DWORD mode = MCI_MODE_STOP;  // stop, play or pause; the drive's state comes first for a CD
  uint32_t position = 0;       // ms from the start of the medium, while not playing
  uint32_t playFrom = 0;       // ms, while playing
  // Kept through a pause, so that a resume knows where to end.
  uint32_t playTo = 0;
  uint32_t playStart = 0;  // clock time the play began
  HWND notifyWindow = nullptr;
  bool notifyPending = false;
  std::string element;  // the sequencer's MIDI file, as named
  MidiInfo midi;        // what it holds
  DWORD port = MCI_SEQ_MAPPER;
};

std::mutex gLock;
std::map<MCIDEVICEID, Device> gDevices;
MCIDEVICEID gNextId = 1;
std::atomic<int> gNotifiesPending{0};  // devices playing with a notification asked for

// What a command does to a pending notification: aborts it, or supersedes it when the command
// asks for a notification itself.
enum class Claim { Abort, ByNotify };

// ---------------------------------------------------------------- the medium

bool IsCd(const Device& d) { return d.kind == Kind::CdAudio; }

// The CD drive can play: its door is closed and it holds a disc.
bool DiscReady() { return !TheCdDrive().doorOpen && !CdTracks().empty(); }

uint32_t MediumLength(const Device& d) { return IsCd(d) ? CdLength(CdTracks()) : d.midi.lengthMs; }

// The door is asked before the disc, so an open drive reports open even when it is empty.
DWORD Mode(const Device& d) {
  if (IsCd(d)) {
    if (TheCdDrive().doorOpen) return MCI_MODE_OPEN;
    if (CdTracks().empty()) return MCI_MODE_NOT_READY;
  }
  return d.mode;
}

uint32_t Position(const Device& d) {
  if (d.mode != MCI_MODE_PLAY) return d.position;
  // A play from 5000 begun at clock 1000 is at 7500 when the clock shows 3500. The unsigned
  // subtraction stays right when the clock wraps to 0. The result can pass playTo until Advance
  // has run.
  return d.playFrom + (timeGetTime() - d.playStart);
}

// A sequencer's values are milliseconds already, so it cannot fail here; a CD value is converted
// by the device's time format and can be refused.
bool FromFormat(const Device& d, DWORD value, uint32_t& ms) {
  if (!IsCd(d)) {
    ms = value;
    return true;
  }
  return CdFromFormat(d.timeFormat, CdTracks(), value, ms);
}

DWORD ToFormat(const Device& d, uint32_t ms) {
  return IsCd(d) ? CdToFormat(d.timeFormat, CdTracks(), ms) : ms;
}

// ---------------------------------------------------------------- notifications

void Post(MCIDEVICEID id, WPARAM why, HWND window) {
  if (window) PostMessageA(window, MM_MCINOTIFY, why, static_cast<LPARAM>(id));
}

void Resolve(MCIDEVICEID id, Device& d, WPARAM why) {
  if (!d.notifyPending) return;
  // Cleared together with the count before posting, so each request is answered once.
  d.notifyPending = false;
  --gNotifiesPending;
  Post(id, why, d.notifyWindow);
}

// Called by commands once their checks have passed, so a refused command leaves the pending
// notification alone. With ByNotify and no MCI_NOTIFY in flags, the old one stays pending.
void Supersede(MCIDEVICEID id, Device& d, Claim how, DWORD_PTR flags) {
  if (how == Claim::Abort)
    Resolve(id, d, MCI_NOTIFY_ABORTED);
  else if (flags & MCI_NOTIFY)
    Resolve(id, d, MCI_NOTIFY_SUPERSEDED);
}

// Any earlier notification must be resolved first, or gNotifiesPending would count the device
// twice.
void Expect(Device& d, HWND window) {
  d.notifyPending = true;
  ++gNotifiesPending;
  d.notifyWindow = window;
}

// Brings a playing device up to the clock: at the end of its range it stops, and a notification
// asked for is posted.
void Advance(MCIDEVICEID id, Device& d) {
  if (d.mode != MCI_MODE_PLAY) return;
  if (Position(d) < d.playTo) return;
  d.mode = MCI_MODE_STOP;
  // The end of the range, not the clock's place: a device found at 8300 with playTo 8000 stops at
  // 8000.
  d.position = d.playTo;
  Resolve(id, d, MCI_NOTIFY_SUCCESSFUL);
}

// Stops every CD device at once (the door opened, the disc changed), aborting their notices.
void StopDiscDevices(bool rewind) {
  for (auto& [id, d] : gDevices) {
    if (!IsCd(d)) continue;
    // A play already past its end gets its success notice here, so the abort below finds nothing
    // pending.
    Advance(id, d);
    Resolve(id, d, MCI_NOTIFY_ABORTED);
    d.position = rewind ? 0 : Position(d);
    d.mode = MCI_MODE_STOP;
  }
}

// The queue's poller: a play that has reached its end while nobody asked the device posts its
// notification. The time until the next such end.
uint32_t PollNotifications(uint32_t now) {
  // Read without the lock, so that a poll with no notifications pending costs almost nothing.
  if (gNotifiesPending.load(std::memory_order_relaxed) == 0) return w32::kNothingDue;
  std::lock_guard<std::mutex> hold(gLock);
  uint32_t due = w32::kNothingDue;
  for (auto& [id, d] : gDevices) {
    Advance(id, d);
    if (d.mode != MCI_MODE_PLAY || !d.notifyPending) continue;
    const uint32_t at = d.playFrom + (now - d.playStart);
    // At 7500 with playTo 8000, 500 ms remain. now can differ from the clock Advance read, so the
    // end may already lie behind it; the test keeps the subtraction from wrapping.
    const uint32_t in = d.playTo > at ? d.playTo - at : 0;
    if (in < due) due = in;
  }
  return due;
}

// ---------------------------------------------------------------- open and close

bool EndsWith(const char* s, const char* tail) {
  size_t n = std::strlen(s), t = std::strlen(tail);
  return n >= t && strcasecmp(s + n - t, tail) == 0;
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
    if (!Machine().hasCdAudio) return MCIERR_INVALID_DEVICE_NAME;
    d.kind = Kind::CdAudio;
    d.timeFormat = MCI_FORMAT_MSF;
    element = nullptr;
  } else if (strcasecmp(type, "sequencer") == 0) {
    d.kind = Kind::Sequencer;
    if (element) {
      // Fills the local device, so a file that fails to open uses up no id and leaves the table as
      // it was.
      switch (MidiFileOpen(element, d.midi)) {
        case MidiOpen::NotFound: return MCIERR_FILE_NOT_FOUND;
        case MidiOpen::Invalid: return MCIERR_INVALID_FILE;
        case MidiOpen::Ok: break;
      }
      d.element = element;
    }
  } else {
    return MCIERR_INVALID_DEVICE_NAME;
  }
  std::lock_guard<std::mutex> hold(gLock);
  MCIDEVICEID id = gNextId++;
  // Keeps the next id off 0 and MCI_ALL_DEVICE_ID by starting again at 1.
  if (gNextId == 0 || gNextId == MCI_ALL_DEVICE_ID) gNextId = 1;
  gDevices[id] = d;
  p->wDeviceID = id;
  Effect e("mci");
  e.Str("command", "open").Str("device", type).Int("id", id);
  if (element) e.Str("element", element).Int("length", d.midi.lengthMs);
  e.Emit();
  // mciSendCommandA returns this result directly, so the notice for an open must be posted here.
  if (flags & MCI_NOTIFY) Post(id, MCI_NOTIFY_SUCCESSFUL, reinterpret_cast<HWND>(p->dwCallback));
  return 0;
}

void CloseLocked(std::map<MCIDEVICEID, Device>::iterator it) {
  // Copied because erase destroys the entry; references to the device are dead after this call.
  // The notification is resolved first, while its window is still known.
  MCIDEVICEID id = it->first;
  Resolve(id, it->second, MCI_NOTIFY_ABORTED);
  gDevices.erase(it);
  Effect("mci").Str("command", "close").Int("id", id).Emit();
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

// ---------------------------------------------------------------- the commands

MCIERROR Status(const Device& d, DWORD_PTR flags, MCI_STATUS_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  const bool cd = IsCd(d);
  // Without the disc only the drive's own state can be told.
  const bool medium = !cd || DiscReady();
  const std::vector<uint32_t> tracks = cd ? CdTracks() : std::vector<uint32_t>();
  const int trackCount = cd ? static_cast<int>(tracks.size()) : 1;
  // Checked only with a disc in, so that mode, ready and media questions still get an answer
  // without one. It also keeps tracks[dwTrack - 1] below in range.
  if ((flags & MCI_TRACK) && medium &&
      (p->dwTrack < 1 || static_cast<int>(p->dwTrack) > trackCount))
    return MCIERR_OUTOFRANGE;
  switch (p->dwItem) {
    case MCI_STATUS_MODE: p->dwReturn = Mode(d); return 0;
    case MCI_STATUS_READY: p->dwReturn = medium ? TRUE : FALSE; return 0;
    case MCI_STATUS_MEDIA_PRESENT: p->dwReturn = medium ? TRUE : FALSE; return 0;
    case MCI_STATUS_TIME_FORMAT: p->dwReturn = d.timeFormat; return 0;
    default: break;
  }
  // The items above describe the drive or device and need no disc; those below read the medium.
  if (!medium) return MCIERR_DEVICE_NOT_READY;
  switch (p->dwItem) {
    case MCI_STATUS_NUMBER_OF_TRACKS: p->dwReturn = static_cast<DWORD>(trackCount); return 0;
    case MCI_STATUS_CURRENT_TRACK:
      p->dwReturn = cd ? static_cast<DWORD>(CdTrackAt(tracks, Position(d))) : 1;
      return 0;
    case MCI_STATUS_POSITION:
      if (flags & MCI_TRACK)
        p->dwReturn = cd ? ToFormat(d, CdTrackStart(tracks, static_cast<int>(p->dwTrack))) : 0;
      else
        p->dwReturn = ToFormat(d, Position(d));
      return 0;
    case MCI_STATUS_LENGTH: {
      uint32_t ms = MediumLength(d);
      if ((flags & MCI_TRACK) && cd) ms = tracks[p->dwTrack - 1];
      p->dwReturn = cd ? CdLengthToFormat(d.timeFormat, ms) : ms;
      return 0;
    }
    default: break;
  }
  if (cd) return MCIERR_UNSUPPORTED_FUNCTION;
  switch (p->dwItem) {
    case MCI_SEQ_STATUS_PORT: p->dwReturn = d.port; return 0;
    // PPQN is for files timed in ticks per quarter note; the rest are timed by frames, where 29
    // stands for 30 drop-frame. Other rates count as 30.
    case MCI_SEQ_STATUS_DIVTYPE:
      if (!d.midi.smpte)
        p->dwReturn = MCI_SEQ_DIV_PPQN;
      else if (d.midi.framesPerSecond == 24)
        p->dwReturn = MCI_SEQ_DIV_SMPTE_24;
      else if (d.midi.framesPerSecond == 25)
        p->dwReturn = MCI_SEQ_DIV_SMPTE_25;
      else if (d.midi.framesPerSecond == 29)
        p->dwReturn = MCI_SEQ_DIV_SMPTE_30DROP;
      else
        p->dwReturn = MCI_SEQ_DIV_SMPTE_30;
      return 0;
    case MCI_SEQ_STATUS_TEMPO:
      // firstTempo is in microseconds per quarter note, so 500000 gives 120 beats a minute; 0 is
      // kept out of the division. An SMPTE file reports its frames per second instead.
      p->dwReturn = d.midi.smpte ? static_cast<DWORD>(d.midi.framesPerSecond)
                                 : (d.midi.firstTempo ? 60000000u / d.midi.firstTempo : 0);
      return 0;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

MCIERROR Play(MCIDEVICEID id, Device& d, UINT message, DWORD_PTR flags, MCI_PLAY_PARMS* p) {
  if (message == MCI_PLAY && (flags & (MCI_FROM | MCI_TO | MCI_NOTIFY)) && !p)
    return MCIERR_NULL_PARAMETER_BLOCK;
  if (message == MCI_RESUME && (flags & MCI_NOTIFY) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (IsCd(d) && !DiscReady()) return MCIERR_DEVICE_NOT_READY;
  const HWND window = p ? reinterpret_cast<HWND>(p->dwCallback) : nullptr;
  if (message == MCI_RESUME) {
    // Goes on toward the end the paused play had.
    if (d.mode != MCI_MODE_PAUSE) return 0;
    Supersede(id, d, Claim::ByNotify, flags);
    d.mode = MCI_MODE_PLAY;
    // Starts a new stretch at the paused place and leaves playTo: paused at 3000 with playTo 8000,
    // it ends 5000 ms from now.
    d.playFrom = d.position;
    d.playStart = timeGetTime();
    if (flags & MCI_NOTIFY) Expect(d, window);
    return 0;
  }
  const uint32_t length = MediumLength(d);
  // Without MCI_FROM the play goes on from where the device is. One standing at the end of the
  // medium gets an empty range, which passes the check below and finishes at the next Advance.
  uint32_t from = Position(d);
  uint32_t to = length;
  if ((flags & MCI_FROM) && !FromFormat(d, p->dwFrom, from)) return MCIERR_OUTOFRANGE;
  if ((flags & MCI_TO) && !FromFormat(d, p->dwTo, to)) return MCIERR_OUTOFRANGE;
  if (from > length || to > length || to < from) return MCIERR_OUTOFRANGE;
  Supersede(id, d, (flags & MCI_NOTIFY) ? Claim::ByNotify : Claim::Abort, flags);
  d.mode = MCI_MODE_PLAY;
  d.playFrom = from;
  d.playTo = to;
  d.playStart = timeGetTime();
  if (flags & MCI_NOTIFY) Expect(d, window);
  Effect("mci").Str("command", "play").Int("id", id).Int("from", from).Int("to", to).Emit();
  return 0;
}

MCIERROR Seek(MCIDEVICEID id, Device& d, DWORD_PTR flags, MCI_SEEK_PARMS* p) {
  const DWORD where = flags & (MCI_TO | MCI_SEEK_TO_START | MCI_SEEK_TO_END);
  if (!where) return MCIERR_MISSING_PARAMETER;
  // Exactly one target is allowed; two bits in where match none of the three.
  if (where != MCI_TO && where != MCI_SEEK_TO_START && where != MCI_SEEK_TO_END)
    return MCIERR_FLAGS_NOT_COMPATIBLE;
  if ((flags & (MCI_TO | MCI_NOTIFY)) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (IsCd(d) && !DiscReady()) return MCIERR_DEVICE_NOT_READY;
  uint32_t to = where == MCI_SEEK_TO_END ? MediumLength(d) : 0;
  if (where == MCI_TO && !FromFormat(d, p->dwTo, to)) return MCIERR_OUTOFRANGE;
  if (to > MediumLength(d)) return MCIERR_OUTOFRANGE;
  Supersede(id, d, Claim::Abort, flags);
  d.position = to;
  d.mode = MCI_MODE_STOP;
  return 0;
}

// Checks every flag before changing anything, so a refused set leaves format, port and door as
// they were.
MCIERROR Set(MCIDEVICEID id, Device& d, DWORD_PTR flags, MCI_SET_PARMS* p) {
  if ((flags & (MCI_SET_TIME_FORMAT | MCI_SEQ_SET_PORT)) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  const bool cd = IsCd(d);
  if ((flags & MCI_SET_DOOR_OPEN) && (flags & MCI_SET_DOOR_CLOSED))
    return MCIERR_FLAGS_NOT_COMPATIBLE;
  if ((flags & (MCI_SET_DOOR_OPEN | MCI_SET_DOOR_CLOSED)) && !cd)
    return MCIERR_UNSUPPORTED_FUNCTION;
  if (!cd &&
      (flags & (MCI_SEQ_SET_TEMPO | MCI_SEQ_SET_SLAVE | MCI_SEQ_SET_MASTER | MCI_SEQ_SET_OFFSET)))
    return MCIERR_UNSUPPORTED_FUNCTION;
  if (flags & MCI_SET_TIME_FORMAT) {
    const DWORD f = p->dwTimeFormat;
    const bool known =
        f == MCI_FORMAT_MILLISECONDS || (cd && (f == MCI_FORMAT_MSF || f == MCI_FORMAT_TMSF));
    if (!known) return MCIERR_BAD_TIME_FORMAT;
  }
  DWORD port = d.port;
  // The block is the larger MCI_SEQ_SET_PARMS only with this flag, so dwPort is read only then.
  if (!cd && (flags & MCI_SEQ_SET_PORT)) {
    // The outputs there are: device 0, the mapper, or none.
    port = reinterpret_cast<MCI_SEQ_SET_PARMS*>(p)->dwPort;
    if (port != 0 && port != MCI_SEQ_MAPPER && port != MCI_SEQ_NONE) return MCIERR_OUTOFRANGE;
  }
  if (flags & MCI_SET_TIME_FORMAT) d.timeFormat = p->dwTimeFormat;
  d.port = port;
  if (flags & MCI_SET_DOOR_OPEN) {
    TheCdDrive().doorOpen = true;
    // Stops all CD devices, d among them, at position 0 and aborts their notices, so the Supersede
    // below finds none for d.
    StopDiscDevices(true);
    Effect("mci").Str("command", "door").Str("door", "open").Emit();
  } else if (flags & MCI_SET_DOOR_CLOSED) {
    TheCdDrive().doorOpen = false;
    Effect("mci").Str("command", "door").Str("door", "closed").Emit();
  }
  Supersede(id, d, Claim::ByNotify, flags);
  return 0;
}

// Commands on an open device, with gLock held.
MCIERROR Command(MCIDEVICEID id, Device& d, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  switch (message) {
    case MCI_STOP:
      if (IsCd(d) && !DiscReady()) return MCIERR_DEVICE_NOT_READY;
      Supersede(id, d, Claim::Abort, flags);
      // Read before the mode changes: outside play mode Position returns the stored value instead
      // of the clock's.
      d.position = Position(d);
      d.mode = MCI_MODE_STOP;
      return 0;
    case MCI_PAUSE:
      // A pause holds a play where it is; a device not playing stays as it is.
      if (IsCd(d) && !DiscReady()) return MCIERR_DEVICE_NOT_READY;
      // Without MCI_NOTIFY the play's notification stays pending through the pause and is posted
      // when the resumed play ends.
      Supersede(id, d, Claim::ByNotify, flags);
      if (d.mode == MCI_MODE_PLAY) {
        d.position = Position(d);
        d.mode = MCI_MODE_PAUSE;
      }
      return 0;
    case MCI_PLAY:
    case MCI_RESUME: return Play(id, d, message, flags, reinterpret_cast<MCI_PLAY_PARMS*>(params));
    case MCI_SEEK: return Seek(id, d, flags, reinterpret_cast<MCI_SEEK_PARMS*>(params));
    case MCI_SET: return Set(id, d, flags, reinterpret_cast<MCI_SET_PARMS*>(params));
    case MCI_STATUS: {
      MCIERROR e = Status(d, flags, reinterpret_cast<MCI_STATUS_PARMS*>(params));
      if (e == 0) Supersede(id, d, Claim::ByNotify, flags);
      return e;
    }
    default: return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

}  // namespace

}  // namespace w32::winmm

using namespace w32;
using namespace w32::winmm;

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  long injected;
  if (InjectedFailure(CommandName(message), &injected)) return static_cast<MCIERROR>(injected);
  // The end of a play is posted when the thread next looks for messages.
  AddQueuePoller(&PollNotifications);
  if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
  std::lock_guard<std::mutex> hold(gLock);
  // Each MCI parameter block begins with dwCallback, so the generic type can read it for any
  // command.
  const HWND window =
      params && (flags & MCI_NOTIFY)
          ? reinterpret_cast<HWND>(reinterpret_cast<MCI_GENERIC_PARMS*>(params)->dwCallback)
          : nullptr;
  // Closing all succeeds with nothing open. Other messages with this id find no device below, as
  // Open never gives it out.
  if (message == MCI_CLOSE && device == MCI_ALL_DEVICE_ID) {
    while (!gDevices.empty()) CloseLocked(gDevices.begin());
    Post(device, MCI_NOTIFY_SUCCESSFUL, window);
    return 0;
  }
  auto it = gDevices.find(device);
  if (it == gDevices.end()) return MCIERR_INVALID_DEVICE_ID;
  Device& d = it->second;
  // Run before the command, so that a play which has ended reports success instead of being
  // aborted by it.
  Advance(device, d);
  if (message == MCI_CLOSE) {
    CloseLocked(it);
    Post(device, MCI_NOTIFY_SUCCESSFUL, window);
    return 0;
  }
  const MCIERROR e = Command(device, d, message, flags, params);
  // A command done at once answers its own notice at once; a play's comes at its end.
  const bool lasting = message == MCI_PLAY || message == MCI_RESUME;
  if (e == 0 && !lasting) Post(device, MCI_NOTIFY_SUCCESSFUL, window);
  return e;
}

MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND) {
  if (returnString && returnLength > 0) returnString[0] = 0;
  if (!command) return MCIERR_MISSING_COMMAND_STRING;
  // The one string command known, matched whole and without regard to case.
  if (strcasecmp(command, "close all") == 0)
    return mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
  return MCIERR_UNRECOGNIZED_COMMAND;
}

BOOL sndPlaySoundA(LPCSTR soundName, UINT flags) {
  if (!soundName) {
    Effect("sound").Str("api", "sndPlaySound").Str("action", "stop").Emit();
    return TRUE;
  }
  // With SND_MEMORY soundName points to sound data, not to text, so a fixed word is recorded in
  // its place.
  Effect("sound")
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
  // Drops the devices without posting notices. Resolve is bypassed, so the count is set to 0 by
  // hand.
  gDevices.clear();
  gNextId = 1;
  gNotifiesPending = 0;
  TheCdDrive() = CdDrive();
}

void TestCdInsertDisc(const std::vector<int>& trackMs) {
  std::lock_guard<std::mutex> hold(gLock);
  CdDrive& drive = TheCdDrive();
  drive.overridden = true;
  drive.tracks.clear();
  for (int t : trackMs) drive.tracks.push_back(t > 0 ? static_cast<uint32_t>(t) : 0);
  // The devices' positions belonged to the old disc, so all CD devices go back to 0.
  StopDiscDevices(true);
}

// An empty track list is how the drive shows it holds no disc; see DiscReady.
void TestCdRemoveDisc() { TestCdInsertDisc({}); }

void TestCdDoor(bool open) {
  std::lock_guard<std::mutex> hold(gLock);
  TheCdDrive().doorOpen = open;
  if (open) StopDiscDevices(true);
}

void TestCdReset() {
  std::lock_guard<std::mutex> hold(gLock);
  TheCdDrive() = CdDrive();
  StopDiscDevices(true);
}

}  // namespace w32
