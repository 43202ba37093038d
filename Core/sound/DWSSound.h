// The DiamondWare driver of the sound engine: bank sounds, WAVE files, left and right volume,
// pitch, pausing every sound, sequences of sounds played back to back and sentences of registered
// words, and music, all through the DiamondWare sound library.
//
// The library is "DWSW32.DLL" ("DWSW32S.DLL" under Win32s), loaded by name at the first call of
// any of its functions, when all 21 of them are looked up; dws_Kill unloads it. While it does not
// load, or lacks a function, every call fails (0) and dws_ErrNo gives dws_NOTSUPPORTED.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Core/sound/Sounds.h"
#include "DWS.h"
#include "Windows.h"

// ---------------------------------------------------------------- the library's functions

WORD dws_ErrNo();
WORD dws_DetectHardWare(dws_DETECTRESULTS* detect);
WORD dws_Init(dws_DETECTRESULTS* detect, dws_IDEAL* ideal);
WORD dws_Kill();
WORD dws_XDig(WORD left, WORD right);
WORD dws_DPlay(dws_DPLAY* play);
WORD dws_DSetInfo(dws_DPLAY* play, dws_DPLAY* unused);
WORD dws_DGetInfo(dws_DPLAY* play, dws_DPLAY* answer);
WORD dws_DGetRateFromDWD(const BYTE* data, WORD* rate);
WORD dws_DDiscard(WORD soundnum);
WORD dws_DDiscardAO(const BYTE* data);
WORD dws_DClear();
WORD dws_DPause();
WORD dws_DUnPause();
WORD dws_WAV2DWD(const BYTE* wave, DWORD waveBytes, BYTE* dwd, DWORD* dwdBytes);
WORD dws_MPlay(dws_MPLAY* song);
WORD dws_MSongStatus(WORD* status);
WORD dws_MClear();
WORD dws_MPause();
WORD dws_MUnPause();
WORD dws_Update();

// Whether the library is loaded now.
bool DWSLoaded();

// The library's text of an error number with the note naming the failed call, cut to fit the
// buffer; false (and nothing written) for a number without a text.
bool DWSErrorText(WORD number, const char* note, char* out, size_t size);
// Traces the text of the library's last error with the note.
void DWSReportError(const char* note);

// ---------------------------------------------------------------- the driver

class DWSoundDriver : public SoundEngine {
 public:
  DWSoundDriver();
  // Unmaps every channel's file and shuts the library down when it is still loaded.
  ~DWSoundDriver() override;

  int CS_InitSoundEngine(char* bankName, int32_t bufferBytes, int32_t cacheCount,
                         int32_t channelCount, int32_t formatFlag, int32_t queueCapacity,
                         HWND window) override;
  SoundHandle PlayBuffer(int32_t soundIndex, int32_t channel, int32_t cacheIndex,
                         int32_t loops) override;
  SoundHandle CS_PlayStreamingSound(int32_t soundIndex, int32_t channel, int32_t loops) override;
  void UpdateChannels() override;
  int32_t FindFreeChannel() override;
  SoundHandle CS_PlaySoundFile(const char* path, uint8_t priority, int32_t loops) override;
  int CS_KillPlayingSound(SoundHandle handle) override;
  int CS_KillAllSounds() override;
  int CS_ChangeOverallVolume(int32_t volume, int32_t second) override;
  int CS_SetSoundVolume(SoundHandle handle, int32_t volume) override;
  int CS_SetSoundRVolume(SoundHandle handle, int32_t volume) override;
  int CS_SetSoundLVolume(SoundHandle handle, int32_t volume) override;
  int CS_SetSoundPitch(SoundHandle handle, int32_t pitch) override;
  int CS_GetSoundRVolume(SoundHandle handle) override;
  int CS_GetSoundLVolume(SoundHandle handle) override;
  int CS_GetSoundPitch(SoundHandle handle) override;
  int CS_UnPauseAllSounds() override;
  int CS_PauseAllSounds() override;
  int CS_PlayMIDI(const char* fullPath, int32_t numTimes) override;
  int CS_KillMIDI() override;
  int CS_PauseMIDI() override;
  int CS_UnPauseMIDI() override;
  int CS_SetMIDIVolume(int32_t volume) override;
  int CS_SequenceSounds(const int32_t* sounds, int32_t count, uint8_t priority) override;
  int CS_RegisterSoundString(const char* word, int32_t soundIndex) override;
  int CS_PlayString(const char* text) override;
  int CS_IsSoundDone(SoundHandle handle) override;
  int CS_MIDINotify() override;
  int DSSignalSoundDone(int32_t channel) override;
  HRESULT DSUpdateStream(int32_t channel) override;
  SoundHandle NextSoundHandle() override;

  // Unmaps the channel's WAVE file and closes its mapping and file handles, each when set. 1.
  int DWSUnmapChannelFile(int32_t channel);
  // The engine's shutdown of the library: the music cleared, every channel's file unmapped, then
  // dws_Kill.
  void DWSCloseLibrary();

  dws_IDEAL m_Ideal{};
  dws_DETECTRESULTS m_Detect{};
  dws_MPLAY m_Music{};
  int32_t m_SoundsPaused = 0;  // CS_PauseAllSounds in force

 private:
  int FailInit(const char* note);
  // The left or right volume setter (flags), and the getters, reporting with the name (a getter
  // whose handle no channel holds reports with missingName).
  int SetVolume(SoundHandle handle, int32_t volume, DWORD flags, const char* name);
  int GetInfo(SoundHandle handle, DWORD flags, const char* name, const char* missingName);
  // CS_PauseAllSounds (true) and CS_UnPauseAllSounds.
  int PauseAll(bool pause);
  // The channel's sound is over: its handle cleared, its file or its cache buffer let go.
  void ReleaseChannel(int32_t channel);
};

// The milliseconds CS_SequenceSounds waits between two looks at the sound it waits for.
enum { DWS_SEQUENCE_POLL_MS = 5 };
