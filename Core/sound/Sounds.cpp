// The sound engine's C interface.
#include "Core/sound/Sounds.h"

SoundEngine* gSoundEngine = nullptr;

namespace {

bool Ready() { return gSoundEngine && gSoundEngine->initialised == 1; }

}  // namespace

int CS_InitSoundEngine(char*, int32_t, int32_t, int32_t, int32_t, int32_t, HWND, int32_t) { return 0; }

int CS_CloseSoundEngine() {
  if (!gSoundEngine) return 1;
  SoundEngine* engine = gSoundEngine;
  int result = engine->CS_CloseSoundEngine();
  delete engine;
  gSoundEngine = nullptr;
  return result;
}

int CS_IsSoundEngineReady() { return Ready() ? 1 : 0; }

SoundHandle CS_PlaySound(int32_t, uint8_t, int32_t) { return 0; }
SoundHandle CS_PlaySoundFile(const char*, uint8_t, int32_t) { return 0; }
int CS_KillPlayingSound(SoundHandle) { return 0; }
int CS_KillAllSounds() { return 0; }
int CS_ChangeOverallVolume(int32_t, int32_t) { return 0; }
int CS_GetOverallVolume() { return 0; }
int CS_IsSoundDone(SoundHandle) { return 1; }
int CS_FindSound(char*) { return 0; }
int CS_SetSoundVolume(SoundHandle, int32_t) { return 0; }
int CS_SetSoundRVolume(SoundHandle, int32_t) { return 0; }
int CS_SetSoundLVolume(SoundHandle, int32_t) { return 0; }
int CS_SetSoundPitch(SoundHandle, int32_t) { return 0; }
int CS_GetSoundRVolume(SoundHandle) { return 0; }
int CS_GetSoundLVolume(SoundHandle) { return 0; }
int CS_GetSoundPitch(SoundHandle) { return 0; }
int CS_UnPauseAllSounds() { return 0; }
int CS_PauseAllSounds() { return 0; }
int CS_SequenceSounds(const int32_t*, int32_t, uint8_t) { return 0; }
int CS_RegisterSoundString(const char*, int32_t) { return 0; }
int CS_PlayString(const char*) { return 0; }
int CS_PlayMIDI(const char*, int32_t) { return 0; }
int CS_KillMIDI() { return 0; }
int CS_PauseMIDI() { return 0; }
int CS_UnPauseMIDI() { return 0; }
int CS_SetMIDIVolume(int32_t) { return 0; }

int CS_MIDINotify() {
  if (!gSoundEngine) return 0;
  return gSoundEngine->CS_MIDINotify();
}

int CS_IsMIDIPaused() { return 0; }
