// The sound engine's C interface: the one engine object behind gSoundEngine and the entries that
// the rest of the engine calls.
//
// Sound numbers given to CS_PlaySound and returned by CS_FindSound count bank sounds from 1; every
// other operation takes the 0-based index. A SoundHandle is 1 to 255; 0 means nothing plays.
// Every entry returns 1 for success and 0 for failure unless it says otherwise, and gives its
// "not ready" value silently when no initialised engine exists.
#pragma once

#include <cstdint>

#include "Windows.h"

typedef int SoundHandle;

// The sound engine. The driver (DirectSound or DiamondWare) supplies the operations; the C entries
// reach them only through gSoundEngine.
class SoundEngine {
 public:
  virtual ~SoundEngine() {}
  // Stops every sound and MIDI, closes the bank, ends the notification thread and frees the
  // engine's buffers. 0 when the engine had never been initialised.
  virtual int CS_CloseSoundEngine() { return initialised ? 1 : 0; }
  // The driver's MIDI-notify operation (a successful MCI play notification).
  virtual int CS_MIDINotify() { return 0; }

  int32_t initialised = 0;  // 1 once the driver's initialisation succeeded
};

// The one engine object; null when there is none.
extern SoundEngine* gSoundEngine;

// Driver 0 DirectSound, 1 DiamondWare; any other driver gives 0 and makes nothing. The bank is
// looked up in the Sounds data folder and its full path replaces the name in the caller's buffer
// (256 bytes). Buffer bytes is the size of every cache and channel buffer; the format flag is a
// WAVE_FORMAT_* capability bit naming the channel format. 1 when the engine is ready.
int CS_InitSoundEngine(char* bankName, int32_t bufferBytes, int32_t cacheCount, int32_t channelCount,
                       int32_t formatFlag, int32_t queueCapacity, HWND window, int32_t driver);
// No engine: 1 and nothing else. Otherwise the shutdown, the object deleted, gSoundEngine null, and
// the shutdown's result.
int CS_CloseSoundEngine();
// 1 when the engine exists and is initialised, else 0.
int CS_IsSoundEngineReady();

// Plays bank sound n (1-based); loops is the number of plays, -1 for ever. The handle, or 0. With
// every channel busy the request is queued and its handle returned.
SoundHandle CS_PlaySound(int32_t soundNumber, uint8_t priority, int32_t loops);
// Plays a whole WAVE file (in the channel format) once. The handle, or 0 (also when every channel
// is busy).
SoundHandle CS_PlaySoundFile(const char* path, uint8_t priority, int32_t loops);
int CS_KillPlayingSound(SoundHandle handle);
int CS_KillAllSounds();
// Overall volume 0..100 for every channel; the second value is not used.
int CS_ChangeOverallVolume(int32_t volume, int32_t second);
// The overall volume; 0 when not ready.
int CS_GetOverallVolume();
// 1 when no channel plays the handle any more; also 1 when not ready.
int CS_IsSoundDone(SoundHandle handle);
// The 1-based number of the bank sound of that name (compared without regard to case; the name
// and the entries compared are upper-cased in place), or 0.
int CS_FindSound(char* name);

// Volume 0..100 of one sound (values outside are clamped); 0 when there is no engine.
int CS_SetSoundVolume(SoundHandle handle, int32_t volume);
int CS_SetSoundRVolume(SoundHandle handle, int32_t volume);
int CS_SetSoundLVolume(SoundHandle handle, int32_t volume);
int CS_SetSoundPitch(SoundHandle handle, int32_t pitch);
// The sound's volume as the driver gives it (DirectSound: hundredths of a decibel); 0 when there
// is no engine.
int CS_GetSoundRVolume(SoundHandle handle);
int CS_GetSoundLVolume(SoundHandle handle);
int CS_GetSoundPitch(SoundHandle handle);
int CS_UnPauseAllSounds();
int CS_PauseAllSounds();
// Plays count bank sounds (0-based indexes) one after the other.
int CS_SequenceSounds(const int32_t* sounds, int32_t count, uint8_t priority);
// Word table of the spoken strings: a word and the 0-based sound that says it.
int CS_RegisterSoundString(const char* word, int32_t soundIndex);
int CS_PlayString(const char* text);

// Plays the MIDI file of that bare name (".MID" in the Midi data folder) numTimes times, -1 for
// ever. 0 when the file is not found or the device refuses.
int CS_PlayMIDI(const char* name, int32_t numTimes);
int CS_KillMIDI();
int CS_PauseMIDI();
int CS_UnPauseMIDI();
// 0 for a volume outside 0..100; otherwise 1, whatever the device says.
int CS_SetMIDIVolume(int32_t volume);
// The driver's MIDI-notify operation; 0 when there is no engine.
int CS_MIDINotify();
// The MIDI paused flag; 0 when there is no engine.
int CS_IsMIDIPaused();
