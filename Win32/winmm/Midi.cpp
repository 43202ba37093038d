// MIDI output: one silent device whose volume is kept and logged.
#include <atomic>

#include "../services/Effects.h"
#include "../testing/Faults.h"
#include "WaveApi.h"
#include "WinmmInternal.h"

namespace w32::winmm {

namespace {
std::atomic<DWORD> gVolume{0xFFFFFFFFu};

// The device a handle names: the one device (0) or the mapper, given by id (also as the
// sequencer's port number for it, 0xFFFF); none else is open. The mapper plays on device 0, so
// its volume is device 0's.
bool KnownDevice(HMIDIOUT h) {
  auto id = reinterpret_cast<uintptr_t>(h);
  return id == 0 || id == static_cast<UINT>(MIDI_MAPPER) || id == static_cast<uintptr_t>(-1) ||
         id == 0xFFFF;
}
}  // namespace

DWORD MidiVolume() { return gVolume.load(); }

}  // namespace w32::winmm

using namespace w32;

UINT midiOutGetNumDevs() { return 1; }

MMRESULT midiOutSetVolume(HMIDIOUT h, DWORD volume) {
  long injected;
  MMRESULT r = MMSYSERR_NOERROR;
  if (InjectedFailure("midiOutSetVolume", &injected))
    r = static_cast<MMRESULT>(injected);
  else if (!winmm::KnownDevice(h))
    r = MMSYSERR_BADDEVICEID;
  if (r == MMSYSERR_NOERROR) winmm::gVolume.store(volume);
  Effect("midi")
      .Str("api", "midiOutSetVolume")
      .Int("device", static_cast<long long>(reinterpret_cast<uintptr_t>(h)))
      .Int("left", LOWORD(volume))
      .Int("right", HIWORD(volume))
      .Int("result", r)
      .Emit();
  return r;
}

MMRESULT midiOutGetVolume(HMIDIOUT h, LPDWORD volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  if (!winmm::KnownDevice(h)) return MMSYSERR_BADDEVICEID;
  *volume = winmm::gVolume.load();
  return MMSYSERR_NOERROR;
}
