// CD audio control and the sequencer operations.
#include "Core/sound/Corecd.h"

#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corerout.h"

// Drives CD audio, and the stopping, pausing and resuming of a sequencer, through MCI commands.
// CDAudioCommand turns a command number into calls on MainWindow and gCDDevice; the CD functions
// below it mostly go through Send, which hands errors to CDAudioError. The time format is state
// kept by the device: track numbers only work in TMSF, so code that switches to MSF has to switch
// back. A CD device must be open before the other commands can work, and command 1 opens one. The
// sequencer functions use gSeqDevice alone.
int16_t gCDDevice;
// -1 means no sequencer is open, whereas the CD device uses 0 for that.
int16_t gSeqDevice = -1;

// Does nothing with the error, so callers learn of a failure only from return values.
void CDAudioError(MCIERROR) {}

namespace {

// Going through uint16_t stops sign extension: an id of 40000 is held as -25536 and comes back as
// 40000.
MCIDEVICEID Id(int16_t device) { return static_cast<MCIDEVICEID>(static_cast<uint16_t>(device)); }

// One MCI command; a failure goes to CDAudioError. true on success.
template <class P>
bool Send(int16_t device, UINT message, DWORD flags, P& params) {
  // The cast hides the type of params, so it must be the structure that belongs to the message.
  // MCI also writes its answers into it, such as the device id or a status value.
  const MCIERROR e =
      mciSendCommandA(Id(device), message, flags, reinterpret_cast<DWORD_PTR>(&params));
  if (e != 0) {
    CDAudioError(e);
    return false;
  }
  return true;
}

bool SetFormat(HWND window, int16_t device, DWORD format) {
  MCI_SET_PARMS set{};
  // The window is only a notification target, and without MCI_NOTIFY in the flags no message is
  // sent to it.
  set.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  set.dwTimeFormat = format;
  return Send(device, MCI_SET, MCI_SET_TIME_FORMAT, set);
}

bool StatusOf(HWND window, int16_t device, DWORD item, DWORD& value) {
  MCI_STATUS_PARMS status{};
  status.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  status.dwItem = item;
  if (!Send(device, MCI_STATUS, MCI_STATUS_ITEM, status)) return false;
  // Written only on success, so a caller's starting value survives a failure.
  value = static_cast<DWORD>(status.dwReturn);
  return true;
}

// MCI_PLAY from where the device stands (flags 0) or from a position (MCI_FROM).
bool PlayFrom(HWND window, int16_t device, DWORD flags, DWORD from) {
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  // Ignored by MCI unless flags contains MCI_FROM.
  play.dwFrom = from;
  return Send(device, MCI_PLAY, flags, play);
}

bool SeekTo(HWND window, int16_t device, DWORD to) {
  MCI_SEEK_PARMS seek{};
  seek.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  seek.dwTo = to;
  return Send(device, MCI_SEEK, MCI_TO, seek);
}

// The position in MSF, the device left in TMSF; false when it cannot be read.
bool ReadPosition(HWND window, int16_t device, DWORD& msf) {
  if (!SetFormat(window, device, MCI_FORMAT_MSF)) return false;
  const bool ok = StatusOf(window, device, MCI_STATUS_POSITION, msf);
  // Done even when the status query failed, since the track functions rely on TMSF.
  SetFormat(window, device, MCI_FORMAT_TMSF);
  return ok;
}

// Seeks to a track (a track number in TMSF form) and plays from it: the track, or 0.
int SeekAndPlay(HWND window, int16_t device, int track, DWORD playFlags) {
  // TMSF keeps the track in the lowest byte, so the bare number 3 means track 3 at 0:00. No end is
  // given to the play, so it runs on into the following tracks.
  if (!SeekTo(window, device, static_cast<DWORD>(track))) return 0;
  if (!PlayFrom(window, device, playFlags, static_cast<DWORD>(track))) return 0;
  return track;
}

bool Tracks(HWND window, int16_t device, DWORD& current, DWORD& count) {
  return StatusOf(window, device, MCI_STATUS_CURRENT_TRACK, current) &&
         StatusOf(window, device, MCI_STATUS_NUMBER_OF_TRACKS, count);
}

// Frames are dropped: 2 minutes 30 seconds and any frame give 150.
int32_t Seconds(DWORD msf) { return MCI_MSF_MINUTE(msf) * 60 + MCI_MSF_SECOND(msf); }

}  // namespace

int16_t CDAudioOpen() {
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "cdaudio";
  // MCI_OPEN takes no device id, hence the 0; the new id comes back in open.wDeviceID.
  if (!Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE, open)) return 0;
  const int16_t device = static_cast<int16_t>(open.wDeviceID);
  // The track commands name tracks in TMSF form, which means something else in the drive's own
  // default format.
  SetFormat(MainWindow, device, MCI_FORMAT_TMSF);
  return device;
}

int CDAudioClose(HWND window, int16_t device) {
  MCI_GENERIC_PARMS p{reinterpret_cast<DWORD_PTR>(window)};
  return Send(device, MCI_CLOSE, 0, p) ? 1 : 0;
}

int CDAudioStop(HWND window, int16_t device) {
  MCI_GENERIC_PARMS p{reinterpret_cast<DWORD_PTR>(window)};
  return Send(device, MCI_STOP, 0, p) ? 1 : 0;
}

int CDAudioPlayFrom(HWND window, int16_t device, int16_t track, int16_t minute, int16_t second) {
  // Minute and second count from the start of the track, which holds only in this format.
  if (!SetFormat(window, device, MCI_FORMAT_TMSF)) return 0;
  return PlayFrom(window, device, MCI_FROM, MCI_MAKE_TMSF(track, minute, second, 0)) ? 1 : 0;
}

int CDAudioPauseToggle(HWND window, int16_t device) {
  DWORD mode = 0;
  if (!StatusOf(window, device, MCI_STATUS_MODE, mode)) return 0;
  // A paused disc plays on as a stopped one does (pausing it again would change nothing).
  if (mode == MCI_MODE_STOP || mode == MCI_MODE_PAUSE)
    return PlayFrom(window, device, 0, 0) ? 1 : 0;
  MCI_GENERIC_PARMS pause{reinterpret_cast<DWORD_PTR>(window)};
  return Send(device, MCI_PAUSE, 0, pause) ? 1 : 0;
}

int CDAudioNextTrack(HWND window, int16_t device) {
  DWORD current = 0, count = 0;
  if (!Tracks(window, device, current, count)) return 0;
  // Wraps round: on a disc of 12 tracks, 4 leads to 5 and 12 leads to 1.
  const int next = current + 1 > count ? 1 : static_cast<int>(current + 1);
  return SeekAndPlay(window, device, next, MCI_FROM);
}

int CDAudioPrevTrack(HWND window, int16_t device) {
  DWORD current = 0, count = 0;
  if (!Tracks(window, device, current, count)) return 0;
  // Wraps the other way: track 1 leads to the last one.
  const int previous = current <= 1 ? static_cast<int>(count) : static_cast<int>(current - 1);
  return SeekAndPlay(window, device, previous, MCI_FROM);
}

int CDAudioPlayTrack(HWND window, int16_t device, int16_t track) {
  DWORD current = 0, count = 0;
  if (!Tracks(window, device, current, count)) return 0;
  // A number past the end starts the first track, not the last. The play has no MCI_FROM and
  // begins where the seek stopped.
  const int play = track > static_cast<int>(count) ? 1 : track;
  return SeekAndPlay(window, device, play, 0);
}

int CDAudioTrackCount(HWND window, int16_t device) {
  DWORD count = 0;
  return StatusOf(window, device, MCI_STATUS_NUMBER_OF_TRACKS, count) ? static_cast<int>(count) : 0;
}

int CDAudioCurrentTrack(HWND window, int16_t device) {
  DWORD current = 0;
  return StatusOf(window, device, MCI_STATUS_CURRENT_TRACK, current) ? static_cast<int>(current)
                                                                     : 0;
}

DWORD CDAudioPosition(HWND window, int16_t device) {
  DWORD msf = 0;
  // 0 can mean the very start of the disc as well as a failure.
  return ReadPosition(window, device, msf) ? msf : 0;
}

DWORD CDAudioPositionTMSF(HWND window, int16_t device) {
  DWORD tmsf = 0;
  if (!SetFormat(window, device, MCI_FORMAT_TMSF)) return 0;
  return StatusOf(window, device, MCI_STATUS_POSITION, tmsf) ? tmsf : 0;
}

// Returns the MCI code itself, so 0 is success here, the reverse of the 1 / 0 functions around it.
MCIERROR CDAudioEject(HWND window, int16_t device) {
  MCI_SET_PARMS set{};
  set.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  const MCIERROR e =
      mciSendCommandA(Id(device), MCI_SET, MCI_SET_DOOR_OPEN, reinterpret_cast<DWORD_PTR>(&set));
  if (e != 0) CDAudioError(e);
  return e;
}

namespace {

// Command 0's wait: c seconds of disc time from where the play began, while the disc plays, its
// position reads and no mouse button is down; the pump runs meanwhile.
void WaitDiscSeconds(int16_t c) {
  DWORD msf = 0;
  if (!ReadPosition(MainWindow, gCDDevice, msf)) return;
  // With the disc at 2:30 and c = 10, end is 150 + 10 = 160 and the wait is over at 2:40.
  const int32_t end = Seconds(msf) + c;
  int32_t now = 0;
  while (now < end) {
    CorePumpMessage();
    if (MouseState.any) return;
    DWORD mode = 0;
    // A disc that has stopped would never reach end, so without this check the loop could run
    // forever.
    if (!StatusOf(MainWindow, gCDDevice, MCI_STATUS_MODE, mode) || mode != MCI_MODE_PLAY) return;
    if (!ReadPosition(MainWindow, gCDDevice, msf)) return;
    now = Seconds(msf);
  }
}

}  // namespace

int32_t CDAudioCommand(int16_t command, int16_t a, int16_t b, int16_t c) {
  switch (command) {
    case 0: {
      // a is the track, b the start within it in seconds, and c how many seconds to play; with c
      // at 0 or below the call returns at once and the disc plays on.
      if (b < 0) return 0;
      // b = 125 gives minute 2, second 5.
      const int16_t minute = static_cast<int16_t>(b / 60);
      const int16_t second = static_cast<int16_t>(b - 60 * minute);
      const int played = CDAudioPlayFrom(MainWindow, gCDDevice, a, minute, second);
      if (c <= 0 || !played) return played;
      WaitDiscSeconds(c);
      // Also reached when a mouse button cut the wait short; the result is now that of the stop.
      return CDAudioStop(MainWindow, gCDDevice);
    }
    case 1: {
      CDAudioStop(MainWindow, gCDDevice);
      // The result tells only how the close went. Whether the reopening worked shows in gCDDevice,
      // which is 0 if it failed.
      int result = CDAudioClose(MainWindow, gCDDevice);
      gCDDevice = 0;
      gCDDevice = CDAudioOpen();
      return result;
    }
    case 2: CDAudioEject(MainWindow, gCDDevice); return 0;
    case 3: return CDAudioPauseToggle(MainWindow, gCDDevice);
    case 4: return CDAudioNextTrack(MainWindow, gCDDevice);
    case 5: return CDAudioPrevTrack(MainWindow, gCDDevice);
    case 6: return CDAudioPlayTrack(MainWindow, gCDDevice, a);
    case 8: {
      int result = CDAudioClose(MainWindow, gCDDevice);
      // The id is kept when the close fails, so the command can be tried again.
      if (result == 1) gCDDevice = 0;
      return result;
    }
    // An unknown command, 7 included, looks the same as one that failed.
    default: return 0;
  }
}

// ---------------------------------------------------------------- the sequencer

int32_t SeqStop() {
  if (gSeqDevice == -1) return -1;
  MCI_GENERIC_PARMS stop{};
  // MCI_WAIT holds the call until the stop is done, so the close does not overtake it. The outcome
  // of the stop is dropped.
  mciSendCommandA(Id(gSeqDevice), MCI_STOP, MCI_NOTIFY | MCI_WAIT,
                  reinterpret_cast<DWORD_PTR>(&stop));
  MCI_GENERIC_PARMS close{};
  const MCIERROR result =
      mciSendCommandA(Id(gSeqDevice), MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close));
  // Forgotten even when the close failed, so a second call returns -1.
  gSeqDevice = -1;
  return static_cast<int32_t>(result);
}

int32_t SeqPause() {
  if (gSeqDevice == -1) return -1;
  MCI_GENERIC_PARMS p{};
  // An MCI code: 0 is success, and -1 above is kept for having no device.
  return static_cast<int32_t>(
      mciSendCommandA(Id(gSeqDevice), MCI_PAUSE, 0, reinterpret_cast<DWORD_PTR>(&p)));
}

int32_t SeqResume() {
  if (gSeqDevice == -1) return -1;
  MCI_GENERIC_PARMS p{};
  return static_cast<int32_t>(
      mciSendCommandA(Id(gSeqDevice), MCI_RESUME, 0, reinterpret_cast<DWORD_PTR>(&p)));
}

int32_t SeqDisableWarning() {
  // All three null: the cached profile is written out.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, "system.ini");
  char value[80];
  GetPrivateProfileStringA("mciseq.drv", "disablewarning", "", value, sizeof value, "system.ini");
  // Exact match only; any other spelling is replaced by "true". The result is 0 when nothing had
  // to change and 1 when a write was asked for.
  if (strcmp(value, "true") == 0) return 0;
  WritePrivateProfileStringA("mciseq.drv", "disablewarning", "true", "system.ini");
  // Pushes the new entry out of the profile cache into the file.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, "system.ini");
  return 1;
}

int32_t SeqInitialize() { return 1; }

void SeqShutdown() {}
