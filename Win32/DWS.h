// The DiamondWare sound library as the engine's second sound driver calls it: our own stand-in,
// the built-in module "DWSW32.DLL" (and "DWSW32S.DLL", its Win32s name), loaded with LoadLibraryA
// and its 21 functions found with GetProcAddress by the names below.
//
// Digital sounds play as voices of the DirectSound mixer (DSound.h) on the one clock; music plays
// silently for the length of its MIDI file. Every function returns a WORD: non-zero for success,
// 0 for failure, whose number dws_ErrNo then gives.
//
// Sound data, handed over by pointer alone, is either a sound of the library's own format (a
// header, below, then PCM samples) or a whole RIFF WAVE file of PCM samples; every read of it is
// bounded by the global block or the mapped view that holds it.
//
// Sounds are numbered from 1 as they start; a number is not given again while its sound lasts.
// Volumes and the pitch are in 256ths: 256 plays a sound as it was recorded, 128 at half its
// amplitude (or, for the pitch, an octave lower).
#pragma once

#include <cstdint>

#include "WinTypes.h"
#include "kernel32/ModuleApi.h"

// ---------------------------------------------------------------- error numbers (dws_ErrNo)

#define dws_EZERO 0
#define dws_NOTINITTED 1
#define dws_ALREADYINITTED 2
#define dws_NOTSUPPORTED 3
#define dws_INVALIDPOINTER 4
#define dws_RESOURCEINUSE 6
#define dws_MEMORYALLOCFAILED 7
#define dws_SETEVENTFAILED 8
#define dws_BUSY 9
#define dws_Init_BUFTOOSMALL 101
#define dws_D_NOTADWD 201
#define dws_D_NOTSUPPORTEDVER 202
#define dws_D_BADDPLAY 203
#define dws_DPlay_NOSPACEFORSOUND 251
#define dws_WAV2DWD_UNSUPPORTEDFORMAT 302

// ---------------------------------------------------------------- the play record's flags

// Each call takes exactly these values of the record's flags (any other: dws_D_BADDPLAY).
// dws_DPlay:
#define dws_DPLAY_COUNTED 0xC0000000u  // play the data `count` times (0xFFFF: for ever)
#define dws_DPLAY_ONCE 0x80000000u     // play the data once
#define dws_DPLAY_AFTER 0x90000000u  // play the data once, from the sample where sound `after` ends
// dws_DGetInfo, of the sound numbered `soundnum`:
#define dws_DINFO_STATUS 0x08000000u   // still playing? `soundnum` becomes 0 when it is not
#define dws_DINFO_LVOLUME 0x84000000u  // its left volume, into `volume`
#define dws_DINFO_RVOLUME 0x82000000u  // its right volume, into `volume`
#define dws_DINFO_PITCH 0x81000000u    // its pitch, into `pitch`
// dws_DSetInfo, of the sound numbered `soundnum`:
#define dws_DSET_LVOLUME 0x0C000000u  // its left volume from `volume`
#define dws_DSET_RVOLUME 0x0A000000u  // its right volume from `volume`
#define dws_DSET_PITCH 0x81000000u    // its pitch from `pitch`

// ---------------------------------------------------------------- records

// Filled by dws_DetectHardWare, read by dws_Init; its contents are the library's.
struct dws_DETECTRESULTS {
  uint32_t tag;      // the library's mark of a record it filled
  uint32_t formats;  // the WAVE_FORMAT_* capability bits it can mix
  uint32_t voices;   // the most voices it mixes at once
  uint32_t midi;     // 1: music can play
  uint8_t reserved[16];
};
static_assert(sizeof(dws_DETECTRESULTS) == 32, "dws_DETECTRESULTS is 32 bytes");

// What the program asks of the library at dws_Init.
struct dws_IDEAL {
  uint32_t flags;       // 0: digital sound and music
  uint32_t mixBits;     // 8 or 16: the depth of the mix
  uint32_t formatFlag;  // one WAVE_FORMAT_* capability bit, 0 or 4095 (11025 Hz 8-bit mono): the
                        // mix rate
  uint16_t voices;      // digital sounds at once, 1 to 32
};

// One digital sound: what dws_DPlay starts, and what dws_DGetInfo and dws_DSetInfo ask about.
struct dws_DPLAY {
  uint32_t flags;
  const void* snd;    // the sound's data
  uint16_t count;     // plays (dws_DPLAY_COUNTED)
  uint16_t priority;  // not used
  uint16_t after;     // the sound after which this one plays (dws_DPLAY_AFTER)
  uint16_t soundnum;  // written by dws_DPlay; names the sound for the info calls
  uint16_t volume;    // the left or the right volume, as the flags say
  uint16_t reserved;
  uint16_t pitch;
};

// A song for dws_MPlay.
struct dws_MPLAY {
  const char* path;  // the MIDI file, a Windows path
  uint16_t count;    // plays (0xFFFF: for ever)
};

// dws_MSongStatus's bits.
#define dws_MSONGSTATUSPLAYING 0x0001
#define dws_MSONGSTATUSPAUSED 0x0002

// ---------------------------------------------------------------- the library's own sound format

// Little-endian, parsed field by field: "DWSD", version 1, channels (1, 2), samples a second,
// bits a sample (8 unsigned, 16 signed), 0, the bytes of samples that follow the 20-byte header.
#define dws_DATA_MAGIC "DWSD"
#define dws_DATA_VERSION 1
#define dws_DATA_HEADER_BYTES 20

// ---------------------------------------------------------------- the functions, by their names

typedef WORD(WINAPI* dws_ErrNo_t)();
typedef WORD(WINAPI* dws_DetectHardWare_t)(dws_DETECTRESULTS* detect);
// Once; voices and the mix as the ideal record asks, from the detect record that
// dws_DetectHardWare filled.
typedef WORD(WINAPI* dws_Init_t)(dws_DETECTRESULTS* detect, dws_IDEAL* ideal);
// Stops every sound and the music; the library can be initialised again.
typedef WORD(WINAPI* dws_Kill_t)();
// The digital master volumes, left and right.
typedef WORD(WINAPI* dws_XDig_t)(WORD left, WORD right);
typedef WORD(WINAPI* dws_DPlay_t)(dws_DPLAY* play);
// The answer goes into `answer` when it is given, else into the record asked with.
typedef WORD(WINAPI* dws_DGetInfo_t)(dws_DPLAY* play, dws_DPLAY* answer);
typedef WORD(WINAPI* dws_DSetInfo_t)(dws_DPLAY* play, dws_DPLAY* unused);
typedef WORD(WINAPI* dws_DGetRateFromDWD_t)(const BYTE* data, WORD* rate);
// Stops a sound (a number that no longer plays: nothing to do); a sound waiting for it starts.
typedef WORD(WINAPI* dws_DDiscard_t)(WORD soundnum);
// Stops every sound that plays this data.
typedef WORD(WINAPI* dws_DDiscardAO_t)(const BYTE* data);
typedef WORD(WINAPI* dws_DClear_t)();
typedef WORD(WINAPI* dws_DPause_t)();
typedef WORD(WINAPI* dws_DUnPause_t)();
// A WAVE file of waveBytes into the library's format: with dwd null, *dwdBytes receives the size
// needed; else at most *dwdBytes are written and *dwdBytes receives the size.
typedef WORD(WINAPI* dws_WAV2DWD_t)(const BYTE* wave, DWORD waveBytes, BYTE* dwd, DWORD* dwdBytes);
typedef WORD(WINAPI* dws_MPlay_t)(dws_MPLAY* song);
typedef WORD(WINAPI* dws_MSongStatus_t)(WORD* status);
typedef WORD(WINAPI* dws_MClear_t)();
typedef WORD(WINAPI* dws_MPause_t)();
typedef WORD(WINAPI* dws_MUnPause_t)();
// The library's periodic work; nothing is due on this system.
typedef WORD(WINAPI* dws_Update_t)();

// ---------------------------------------------------------------- looking them up

// The 21 names (without their "dws_"), in the library's order: X(name) for each.
#define DWS_FUNCTIONS(X)                                                                           \
  X(ErrNo)                                                                                         \
  X(DetectHardWare) X(Init) X(Kill) X(XDig) X(DPlay) X(DSetInfo) X(DGetInfo) X(DGetRateFromDWD)    \
      X(DDiscard) X(DDiscardAO) X(DClear) X(DPause) X(DUnPause) X(WAV2DWD) X(MPlay) X(MSongStatus) \
          X(MClear) X(MPause) X(MUnPause) X(Update)

// The library's functions as a program that loads it keeps them, each of its own type.
struct dws_FUNCTIONS {
#define DWS_FUNCTION_FIELD(name) dws_##name##_t name;
  DWS_FUNCTIONS(DWS_FUNCTION_FIELD)
#undef DWS_FUNCTION_FIELD
};

// Looks every function up in the loaded library; false (the record cleared) when one is missing.
// A function's address comes back in its own type through the generic function type, which
// matches every other.
inline bool dws_FindFunctions(HMODULE module, dws_FUNCTIONS& out) {
  dws_FUNCTIONS found{};
  bool all = true;
#define DWS_FUNCTION_FIND(name)                                            \
  found.name = reinterpret_cast<dws_##name##_t>(                           \
      reinterpret_cast<void (*)()>(GetProcAddress(module, "dws_" #name))); \
  all = all && found.name;
  DWS_FUNCTIONS(DWS_FUNCTION_FIND)
#undef DWS_FUNCTION_FIND
  out = all ? found : dws_FUNCTIONS{};
  return all;
}
