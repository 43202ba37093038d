// Test controls for the sound device, the DirectSound objects, mmio and injected call failures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../WinTypes.h"

namespace w32 {

// ---- the sound device
// Exact mode: the device runs at `rate` and takes the nearest source sample instead of
// interpolating, so a buffer played at that rate and full volume comes out as its own samples
// (as 16-bit stereo). 0 returns to the normal device (44100 Hz, linear interpolation). Takes
// effect at once when the device is open.
void TestSoundExact(int rate);
// The rate the device runs at now (or will run at when it opens).
int TestSoundDeviceRate();
// Where the mix goes: "none" (no DirectSound object is initialised), "backend" (the back end's
// audio stream) or "null" (no device opened; a thread keeps time with the real clock).
std::string TestSoundSink();
// Collects the mix (16-bit stereo frames, interleaved) from now on; Take hands out what was
// collected and starts again; Stop ends the collecting.
void TestSoundCaptureStart();
std::vector<int16_t> TestSoundCaptureTake();
void TestSoundCaptureStop();
// Mixes `frames` frames straight into `out` (2 samples a frame), as a sink would; whatever sink is
// in force also keeps pulling. For benchmarks and for tests with a back end that does not pull.
void TestSoundRender(int16_t* out, int frames);
// Every secondary buffer is lost (as when another program takes the device): playing ones stop,
// Lock and Play answer DSERR_BUFFERLOST until Restore.
void TestSoundLoseBuffers();
// DirectSound objects and buffers (primary and secondary) that exist now (leak checks).
int TestSoundObjectCount();
int TestSoundBufferCount();

// ---- mmio
// The size of the buffer MMIO_ALLOCBUF gives when the caller names none (0: the default, 8192).
void TestSetMmioBufferSize(long bytes);
// mmio handles open now.
int TestOpenMmioCount();

// ---- MIDI
// The volume midiOutSetVolume set last on MIDI device 0 (0xFFFFFFFF until one is set).
DWORD TestMidiVolume();

}  // namespace w32
