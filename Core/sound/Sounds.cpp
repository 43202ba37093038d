// The sound engine's C interface.
#include "Core/sound/Sounds.h"

SoundEngine* gSoundEngine = nullptr;

int CS_CloseSoundEngine() {
  if (!gSoundEngine) return 1;
  SoundEngine* engine = gSoundEngine;
  int result = engine->CS_CloseSoundEngine();
  delete engine;
  gSoundEngine = nullptr;
  return result;
}

int CS_IsSoundEngineReady() { return gSoundEngine && gSoundEngine->initialised == 1 ? 1 : 0; }

int CS_MIDINotify() {
  if (!gSoundEngine) return 0;
  return gSoundEngine->CS_MIDINotify();
}
