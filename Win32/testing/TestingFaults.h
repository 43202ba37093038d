// Test controls: failures injected into named calls of the layer.
//
// A call that checks for a failure returns the given result without doing anything else. Names
// are the call's own: "CoInitialize", "CoCreateInstance", "IDirectSound::Initialize",
// "IDirectSound::SetCooperativeLevel", "IDirectSound::CreateSoundBuffer",
// "IDirectSoundBuffer::QueryInterface", "IDirectSoundBuffer::Lock" (and every other method of
// IDirectSoundBuffer by its name), "IDirectSoundNotify::SetNotificationPositions", "mmioOpen"
// (the result is the open's error), "mmioRead", "mmioWrite", "mmioSeek" (these fail with -1),
// "mmioAdvance", "mmioDescend", "mmioAscend", "mmioCreateChunk", "mmioGetInfo", "mmioSetInfo",
// "mciSendCommandA MCI_OPEN" (and MCI_PLAY, MCI_STOP, MCI_CLOSE, MCI_STATUS, MCI_SET, MCI_SEEK,
// MCI_PAUSE), "midiOutSetVolume", "CreateSemaphoreA", "CreateThread" (these two give null) and
// "SetThreadPriority" (FALSE), the result becoming the last error.
#pragma once

#include <string>

namespace w32 {

// The next `count` calls of `call` fail with `result`, after `after` more that succeed.
void TestFailCall(const std::string& call, long result, int count = 1, int after = 0);
// No call fails any more.
void TestResetCallFailures();
// Calls of `call` that failed by injection since the last reset.
int TestInjectedFailures(const std::string& call);

}  // namespace w32
