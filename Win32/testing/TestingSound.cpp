// The sound test controls: they reach the device, mmio and MIDI state of the layer.
#include "TestingSound.h"

#include "../dsound/Mixer.h"
#include "../dsound/Objects.h"
#include "../winmm/WinmmInternal.h"

namespace w32 {

using dsound::Device;

// Passes each control straight to the sound, mmio or MIDI code that owns the state, keeping
// nothing itself. The device controls share the one Device that Device::The() returns, so an exact
// rate, a running capture or lost buffers affect the whole program and not just one test.
void TestSoundExact(int rate) { Device::The().SetExact(rate); }
int TestSoundDeviceRate() { return Device::The().PlannedRate(); }
std::string TestSoundSink() { return Device::The().SinkName(); }
void TestSoundCaptureStart() { Device::The().CaptureStart(); }
std::vector<int16_t> TestSoundCaptureTake() { return Device::The().CaptureTake(); }
void TestSoundCaptureStop() { Device::The().CaptureStop(); }
// The caller provides the room: 100 frames fill 200 samples of `out`.
void TestSoundRender(int16_t* out, int frames) { Device::The().Render(out, frames); }
void TestSoundLoseBuffers() { Device::The().LoseBuffers(); }
int TestSoundObjectCount() { return dsound::gObjectCount.load(); }
int TestSoundBufferCount() { return dsound::gBufferCount.load(); }

void TestSetMmioBufferSize(long bytes) { winmm::SetDefaultMmioBuffer(bytes); }
int TestOpenMmioCount() { return winmm::OpenMmioCount(); }

DWORD TestMidiVolume() { return winmm::MidiVolume(); }

}  // namespace w32
