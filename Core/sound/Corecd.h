// CD audio through the MCI device "cdaudio": one device opened at start-up and a dispatcher for
// the rest of the program; and a few operations of the MCI MIDI sequencer. MCI errors are
// swallowed: each failing call hands its code to CDAudioError and the operation gives 0.
//
// Positions: TMSF has the track in the lowest byte, then minute, second, frame; MSF the minute,
// second, frame. The track commands seek to track numbers in TMSF form, the time format the
// device is left in.
#pragma once

#include <cstdint>

#include "MMSystem.h"

// Id of the open "cdaudio" device; 0 when none.
extern int16_t gCDDevice;

// Opens "cdaudio" (shareable) and sets it to TMSF; the new device id, or 0 when the open fails.
int16_t CDAudioOpen();
// MCI_CLOSE / MCI_STOP of the device: 1 success, 0 failure.
int CDAudioClose(HWND window, int16_t device);
int CDAudioStop(HWND window, int16_t device);
// Sets TMSF and plays from the track at minute:second to the end of the disc. 1 / 0.
int CDAudioPlayFrom(HWND window, int16_t device, int16_t track, int16_t minute, int16_t second);
// Plays on from where it stands when the disc is stopped or paused, else pauses. 1 / 0.
int CDAudioPauseToggle(HWND window, int16_t device);
// The next track (the first after the last) / the previous one (the last before the first),
// played from its start: its number, 0 on failure.
int CDAudioNextTrack(HWND window, int16_t device);
int CDAudioPrevTrack(HWND window, int16_t device);
// Plays the track from its start to the end of the disc (a number beyond the last plays track
// 1): the track played, 0 on failure.
int CDAudioPlayTrack(HWND window, int16_t device, int16_t track);
// The number of tracks / the current track: 0 on failure.
int CDAudioTrackCount(HWND window, int16_t device);
int CDAudioCurrentTrack(HWND window, int16_t device);
// The position in MSF (the device is left in TMSF) / in TMSF: 0 on failure.
DWORD CDAudioPosition(HWND window, int16_t device);
DWORD CDAudioPositionTMSF(HWND window, int16_t device);
// Opens the drive's door: the MCI result (0 success).
MCIERROR CDAudioEject(HWND window, int16_t device);
// Receives every failing MCI code; does nothing.
void CDAudioError(MCIERROR error);

// The dispatcher, on gCDDevice and the main window:
//   0 play track a from b seconds (b of 0 or more); with c above 0 wait c seconds of disc time
//     (pumping messages; a mouse press, the disc stopping or an unreadable position ends the wait
//     early), then stop. The play's result, or the stop's after a wait; 0 for b below 0.
//   1 stop, close, then open the device again (result: the close's).
//   2 eject (result 0).  3 pause or play on.  4 next track.  5 previous track.  6 track a.
//   8 close; the id is cleared when that succeeds (result: the close's).
//   7 and any other: nothing, 0.
int32_t CDAudioCommand(int16_t command, int16_t a, int16_t b, int16_t c);

// ---------------------------------------------------------------- the sequencer

// Id of a sequencer device, -1 when none; nothing in the program opens one.
extern int16_t gSeqDevice;

// With a device: stop (waiting), close, forget it; the close's result. Without: -1.
int32_t SeqStop();
// With a device: MCI_PAUSE / MCI_RESUME, their result. Without: -1.
int32_t SeqPause();
int32_t SeqResume();
// Turns off the MIDI mapper's warning: key "disablewarning" of [mciseq.drv] in "system.ini"
// (the machine's own). 0 when it is "true" already; otherwise writes "true" and gives 1.
int32_t SeqDisableWarning();
// The sequencer module's two operations that do nothing; the first gives 1.
int32_t SeqInitialize();
void SeqShutdown();
