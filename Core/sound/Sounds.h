// The sound engine's C interface: the one engine object behind gSoundEngine and the entries that
// the rest of the engine calls.
#pragma once

#include <cstdint>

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

// No engine: 1 and nothing else. Otherwise the shutdown, the object deleted, gSoundEngine null, and
// the shutdown's result.
int CS_CloseSoundEngine();
// 1 when the engine exists and is initialised, else 0.
int CS_IsSoundEngineReady();
// The driver's MIDI-notify operation; 0 when there is no engine.
int CS_MIDINotify();
