// winmm: the Media Control Interface stand-ins ("cdaudio", "sequencer"), sndPlaySoundA, mmio,
// the wave format records, MIDI output volume and the clock (timeGetTime lives with the kernel's
// clock).
//
// The MCI devices are driven by the one clock and make no sound.
//
// "cdaudio" opens only when machine.ini has a [cdaudio] section (a CD drive); without one the open
// fails as it does on a machine without a drive. The disc in it has the tracks that section lists
// (none: a drive without a disc); positions are in MSF until MCI_SET_TIME_FORMAT says otherwise,
// and in TMSF the track commands name a track by its number. With the door open (MCI_SET_DOOR_OPEN)
// the mode is MCI_MODE_OPEN and every command on the disc fails with MCIERR_DEVICE_NOT_READY, as it
// does without a disc (mode MCI_MODE_NOT_READY), until MCI_SET_DOOR_CLOSED.
//
// "sequencer" opens a MIDI file (its element) and plays it for the file's length, read from its
// header, tracks and tempo map (or SMPTE division), in milliseconds.
//
// A device keeps one notification: a play with MCI_NOTIFY posts MM_MCINOTIFY (the device id in
// lParam) to the callback window with MCI_NOTIFY_SUCCESSFUL at the end of the play, which the
// message queue makes once the clock has passed it and the thread looks for messages, as it does
// WM_TIMER. A stop, a seek, a close (also "close all"), a play without MCI_NOTIFY or an open door
// aborts it (MCI_NOTIFY_ABORTED); any other command with MCI_NOTIFY supersedes it
// (MCI_NOTIFY_SUPERSEDED). A command that completes at once posts its own MCI_NOTIFY_SUCCESSFUL
// when it asked for one.
#pragma once

#include "WinTypes.h"
#include "kernel32/SysInfoApi.h"
#include "winmm/MmioApi.h"
#include "winmm/WaveApi.h"

typedef UINT MCIDEVICEID;
typedef DWORD MCIERROR;

// ---------------------------------------------------------------- commands and flags

#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_PLAY 0x0806
#define MCI_SEEK 0x0807
#define MCI_STOP 0x0808
#define MCI_PAUSE 0x0809
#define MCI_SET 0x080D
#define MCI_STATUS 0x0814
#define MCI_RESUME 0x0855

#define MCI_NOTIFY 0x00000001L
#define MCI_WAIT 0x00000002L
#define MCI_FROM 0x00000004L
#define MCI_TO 0x00000008L

#define MCI_OPEN_SHAREABLE 0x00000100L
#define MCI_OPEN_ELEMENT 0x00000200L
#define MCI_OPEN_ALIAS 0x00000400L
#define MCI_OPEN_TYPE_ID 0x00001000L
#define MCI_OPEN_TYPE 0x00002000L

#define MCI_STATUS_ITEM 0x00000100L
#define MCI_STATUS_LENGTH 0x00000001L
#define MCI_STATUS_POSITION 0x00000002L
#define MCI_STATUS_NUMBER_OF_TRACKS 0x00000003L
#define MCI_STATUS_MODE 0x00000004L
#define MCI_STATUS_READY 0x00000007L
#define MCI_STATUS_TIME_FORMAT 0x00000006L
#define MCI_STATUS_CURRENT_TRACK 0x00000008L
#define MCI_TRACK 0x00000010L

#define MCI_STATUS_MEDIA_PRESENT 0x00000005L

#define MCI_SEEK_TO_START 0x00000100L
#define MCI_SEEK_TO_END 0x00000200L

#define MCI_SET_DOOR_OPEN 0x00000100L
#define MCI_SET_DOOR_CLOSED 0x00000200L
#define MCI_SET_TIME_FORMAT 0x00000400L

#define MCI_FORMAT_MILLISECONDS 0
#define MCI_FORMAT_MSF 2
#define MCI_FORMAT_TMSF 10

#define MCI_MODE_NOT_READY 524
#define MCI_MODE_STOP 525
#define MCI_MODE_PLAY 526
#define MCI_MODE_RECORD 527
#define MCI_MODE_SEEK 528
#define MCI_MODE_PAUSE 529
#define MCI_MODE_OPEN 530

// wParam of MM_MCINOTIFY; its lParam is the device id.
#define MM_MCINOTIFY 0x03B9
#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004
#define MCI_NOTIFY_FAILURE 0x0008

#define MCI_ALL_DEVICE_ID ((MCIDEVICEID)-1)

// ---------------------------------------------------------------- the sequencer

// MCI_STATUS items of the sequencer.
#define MCI_SEQ_STATUS_TEMPO 0x00004002L
#define MCI_SEQ_STATUS_PORT 0x00004003L  // the MIDI output in use: MCI_SEQ_MAPPER unless set
#define MCI_SEQ_STATUS_SLAVE 0x00004007L
#define MCI_SEQ_STATUS_MASTER 0x00004008L
#define MCI_SEQ_STATUS_OFFSET 0x00004009L
#define MCI_SEQ_STATUS_DIVTYPE 0x0000400AL
// MCI_SET flags of the sequencer.
#define MCI_SEQ_SET_TEMPO 0x00010000L
#define MCI_SEQ_SET_PORT 0x00020000L
#define MCI_SEQ_SET_SLAVE 0x00040000L
#define MCI_SEQ_SET_MASTER 0x00080000L
#define MCI_SEQ_SET_OFFSET 0x01000000L

#define MCI_SEQ_OFFSET 1216
#define MCI_SEQ_DIV_PPQN (0 + MCI_SEQ_OFFSET)
#define MCI_SEQ_DIV_SMPTE_24 (1 + MCI_SEQ_OFFSET)
#define MCI_SEQ_DIV_SMPTE_25 (2 + MCI_SEQ_OFFSET)
#define MCI_SEQ_DIV_SMPTE_30DROP (3 + MCI_SEQ_OFFSET)
#define MCI_SEQ_DIV_SMPTE_30 (4 + MCI_SEQ_OFFSET)
#define MCI_SEQ_MAPPER 65535
#define MCI_SEQ_NONE 65533

// ---------------------------------------------------------------- errors

#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_KEYWORD (MCIERR_BASE + 3)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_HARDWARE (MCIERR_BASE + 6)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_OUT_OF_MEMORY (MCIERR_BASE + 8)
#define MCIERR_DEVICE_OPEN (MCIERR_BASE + 9)
#define MCIERR_CANNOT_LOAD_DRIVER (MCIERR_BASE + 10)
#define MCIERR_MISSING_COMMAND_STRING (MCIERR_BASE + 11)
#define MCIERR_BAD_INTEGER (MCIERR_BASE + 14)
#define MCIERR_MISSING_PARAMETER (MCIERR_BASE + 17)
#define MCIERR_UNSUPPORTED_FUNCTION (MCIERR_BASE + 18)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_DEVICE_NOT_READY (MCIERR_BASE + 20)
#define MCIERR_OUTOFRANGE (MCIERR_BASE + 26)
#define MCIERR_FLAGS_NOT_COMPATIBLE (MCIERR_BASE + 28)
#define MCIERR_FILE_NOT_SAVED (MCIERR_BASE + 30)
#define MCIERR_DEVICE_TYPE_REQUIRED (MCIERR_BASE + 31)
#define MCIERR_MUST_USE_SHAREABLE (MCIERR_BASE + 33)
#define MCIERR_MISSING_DEVICE_NAME (MCIERR_BASE + 36)
#define MCIERR_BAD_TIME_FORMAT (MCIERR_BASE + 37)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)
#define MCIERR_NULL_PARAMETER_BLOCK (MCIERR_BASE + 41)
#define MCIERR_EXTENSION_NOT_FOUND (MCIERR_BASE + 69)
#define MCIERR_NO_WINDOW (MCIERR_BASE + 90)
#define MCIERR_SEQ_DIV_INCOMPATIBLE (MCIERR_BASE + 80)
#define MCIERR_SEQ_PORT_INUSE (MCIERR_BASE + 81)

// ---------------------------------------------------------------- parameter records

struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;  // the window that receives MM_MCINOTIFY with MCI_NOTIFY
};
struct MCI_OPEN_PARMSA {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;  // out: the new device's id
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
};
struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};
struct MCI_SEEK_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTo;
};
struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback;
  DWORD_PTR dwReturn;
  DWORD dwItem;
  DWORD dwTrack;
};
struct MCI_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
};
struct MCI_SEQ_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
  DWORD dwTempo;
  DWORD dwPort;
  DWORD dwSlave;
  DWORD dwMaster;
  DWORD dwOffset;
};
typedef MCI_OPEN_PARMSA* LPMCI_OPEN_PARMSA;
typedef MCI_PLAY_PARMS* LPMCI_PLAY_PARMS;
typedef MCI_STATUS_PARMS* LPMCI_STATUS_PARMS;
typedef MCI_GENERIC_PARMS* LPMCI_GENERIC_PARMS;
typedef MCI_SEQ_SET_PARMS* LPMCI_SEQ_SET_PARMS;

// TMSF: track in the lowest byte, then minute, second, frame. MSF: minute, second, frame.
#define MCI_MAKE_TMSF(t, m, s, f) \
  ((DWORD)(((BYTE)(t) | ((WORD)(m) << 8)) | (((DWORD)(BYTE)(s) | ((WORD)(f) << 8)) << 16)))
#define MCI_TMSF_TRACK(tmsf) ((BYTE)(tmsf))
#define MCI_TMSF_MINUTE(tmsf) ((BYTE)(((WORD)(tmsf)) >> 8))
#define MCI_TMSF_SECOND(tmsf) ((BYTE)((tmsf) >> 16))
#define MCI_TMSF_FRAME(tmsf) ((BYTE)((tmsf) >> 24))
#define MCI_MAKE_MSF(m, s, f) ((DWORD)(((BYTE)(m) | ((WORD)(s) << 8)) | (((DWORD)(BYTE)(f)) << 16)))
#define MCI_MSF_MINUTE(msf) ((BYTE)(msf))
#define MCI_MSF_SECOND(msf) ((BYTE)(((WORD)(msf)) >> 8))
#define MCI_MSF_FRAME(msf) ((BYTE)((msf) >> 16))

// 0 on success, else an MCIERR_ code. MCI_OPEN takes MCI_OPEN_PARMSA (device id ignored) and
// fills its wDeviceID; ids are not given twice in a run. A "sequencer" open with MCI_OPEN_ELEMENT
// names its MIDI file by a Windows path (MCIERR_FILE_NOT_FOUND when it is not there,
// MCIERR_INVALID_FILE when it is no MIDI file it plays); an element ending in ".mid" or ".rmi"
// needs no type. The sequencer's time format is milliseconds. Status items: the length, position,
// mode, ready, media present and time format of both; the number of tracks and the current track
// (MCI_TRACK: a track's start for the position, its length for the length) of the disc; the port,
// division type and tempo (beats a minute, or SMPTE frames a second) of a MIDI file.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);
// The command strings the engine sends: "close all" (closes every open device, "cdaudio" and
// every sequencer alike). Others fail with MCIERR_UNRECOGNIZED_COMMAND.
MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);

// ---------------------------------------------------------------- wave sound

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010

// Plays a wave file (a stand-in: the start is logged as a "sound" effect); a null name stops the
// sound playing. TRUE.
BOOL sndPlaySoundA(LPCSTR soundName, UINT flags);

namespace w32 {
// Tests: the MCI devices open now, and forgetting them all.
int TestOpenMciDevices();
void TestResetMci();
}  // namespace w32
