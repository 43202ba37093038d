// The DirectSound driver of the sound engine: one secondary buffer per channel, each of buffer
// bytes in the one PCM format the engine's format flag names; a looping primary buffer; per
// channel a done event (the end of a cached sound) and a position event (each quarter of a
// stream), turned by the notification thread into DSSignalSoundDone and DSUpdateStream. MIDI
// plays through the MCI "sequencer" device, with its notices sent to the main window.
#pragma once

#include <cstdint>

#include "Core/sound/Sounds.h"
#include "DSound.h"
#include "Ole.h"

class DSoundDriver : public SoundEngine {
 public:
  DSoundDriver();
  // Releases the notify objects, the channel buffers, the primary buffer and DirectSound.
  ~DSoundDriver() override;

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

  // Plays the WAVE file loaded last (cache buffer b) so that it ends at the buffer's end.
  SoundHandle DSPlayFileBuffer(int32_t channel, int32_t cacheIndex);
  // The volume of the handle's buffer in hundredths of a decibel; the name is the reporter's.
  int DSGetVolume(SoundHandle handle, const char* name);
  // Releases every DirectSound object made for the engine (notify objects, channel buffers, the
  // primary buffer, DirectSound itself), then frees the engine's buffers.
  void DSReleaseAll();
  // Fills the whole channel buffer from the stream before it starts; 0 when it cannot be locked.
  int DSPrimeStream(int32_t channel);

  LPDIRECTSOUND m_DirectSound = nullptr;
  int32_t m_HandleCounter = 1;        // the last handle issued
  MCIDEVICEID m_MIDIDevice = 0;       // 0 when no MIDI file is open
  DWORD m_MIDIPort = MCI_SEQ_MAPPER;  // the MIDI output the sequencer plays on, as it reported it
  DWORD m_ThreadId = 0;
  PCMWAVEFORMAT m_ChannelFormat{};

 private:
  // The undoing of a failed initialisation: not ready, and nothing it made is left.
  int FailInit();
  void ReleaseDevice();
  // Stops a channel's buffer and everything that belongs to the sound on it: its events are
  // reset, it is no longer playing, a stream's file is closed.
  void StopChannel(int32_t channel);
  // Closes the channel's stream file when one is open.
  void CloseStream(int32_t channel);
  // The play from the start that restarts a cached sound; 0 (reported) when it fails.
  int RestartChannel(int32_t channel);
  // The buffer offset of the done position of a cached sound of `size` bytes.
  DWORD DoneOffset(DWORD size) const;
  // Whether the channel's sound can have given its done notice: it is a cached sound whose play
  // has passed its done position (or ended).
  bool DonePassed(int32_t channel) const;
  int MIDIPlay(DWORD flags, DWORD from);
  // Closes the open MIDI file's device; the device id is 0 from then on.
  void MIDIClose();
  uint8_t SilenceByte() const;
};

// The primary buffer of the last DirectSound initialisation; null when none is held.
extern LPDIRECTSOUNDBUFFER gPrimaryBuffer;

// The channel formats by format flag (a WAVE_FORMAT_* capability bit).
struct DSoundFormat {
  int32_t flag;
  DWORD samplesPerSec;
  WORD bitsPerSample;
  WORD channels;
};
enum { DSOUND_FORMATS = 12 };
extern const DSoundFormat DSoundFormatTable[DSOUND_FORMATS];
// The format of a flag; 0 and 4095 name 11025 Hz 8-bit mono. Null for any other flag.
const DSoundFormat* DSoundFormatOf(int32_t flag);

// The driver's trace texts (codes 0 to 3, with the name) to the trace channel.
void DSReportError(int32_t code, const char* name);

// The notification thread: waits on every channel's position event (index 2c) and done event
// (2c + 1) and the quit event (last), and hands each wake to the engine.
DWORD WINAPI SoundNotifyThread(LPVOID parameter);
