// The DirectSound driver's notification thread and streaming. A cached sound's done event lets
// DSSignalSoundDone restart or stop it; a streamed sound plays its channel buffer looping as a
// ring of four quarters, and each quarter's position event lets DSUpdateStream refill the
// quarter just played from the WAVE file.
#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "Core/sound/DSnd.h"
#include "Core/sound/Wave.h"

namespace {

// A wait that fails is tried again after this pause rather than at once.
const DWORD kWaitRetryMs = 10;

void ResetEvents(const SoundChannel& ch) {
  if (ch.doneEvent) ResetEvent(ch.doneEvent);
  if (ch.positionEvent) ResetEvent(ch.positionEvent);
}

// Silence in the stream's own sample format.
uint8_t StreamSilence(const WaveStreamInfo& w) {
  return w.pFormat && w.pFormat->wBitsPerSample == 8 ? 0x80 : 0;
}

}  // namespace

DWORD WINAPI SoundNotifyThread(LPVOID) {
  DeferSoundReports();
  HANDLE handles[2 * SOUND_CHANNELS_MAX + 1];
  DWORD count = 0;
  {
    SoundLock lock;
    SoundEngine* engine = gSoundEngine;
    if (!engine || !engine->m_SoundChannels || engine->m_ChannelCount < 1 ||
        engine->m_ChannelCount > SOUND_CHANNELS_MAX || !engine->m_QuitEvent) {
      return 0;
    }
    for (int32_t c = 0; c < engine->m_ChannelCount; ++c) {
      handles[count++] = engine->m_SoundChannels[c].positionEvent;
      handles[count++] = engine->m_SoundChannels[c].doneEvent;
    }
    handles[count++] = engine->m_QuitEvent;
  }
  const DWORD quit = count - 1;
  for (;;) {
    const DWORD r = WaitForMultipleObjects(count, handles, FALSE, INFINITE);
    if (r == WAIT_FAILED) {
      Sleep(kWaitRetryMs);
      continue;
    }
    const DWORD index = r - WAIT_OBJECT_0;
    if (index >= quit) break;
    {
      SoundLock lock;
      if (CS_IsSoundEngineReady()) {
        const int32_t channel = static_cast<int32_t>(index / 2);
        if (index % 2 == 0) {
          gSoundEngine->DSUpdateStream(channel);
        } else {
          gSoundEngine->DSSignalSoundDone(channel);
        }
      }
    }
    // A report waits until the lock is free, so that the GUI thread is not held by its box.
    ShowDeferredSoundReports();
  }
  return 0;
}

// ---------------------------------------------------------------- cached sounds

int DSoundDriver::RestartChannel(int32_t channel) {
  SoundChannel& ch = m_SoundChannels[channel];
  ch.buffer->SetCurrentPosition(0);
  ResetEvents(ch);
  if (FAILED(ch.buffer->Play(0, 0, 0))) {
    return ReportFailure(CS_ERR_GENERIC, "DSSignalSoundDone");
  }
  return 1;
}

bool DSoundDriver::DonePassed(int32_t channel) const {
  const SoundChannel& ch = m_SoundChannels[channel];
  if (ch.soundIndex < 0 || ch.soundIndex >= m_BankHeader.count) return true;
  const SoundBankEntry& e = m_BankHeader.entries[ch.soundIndex];
  // A stream sets no done position.
  if (e.streaming) return false;
  DWORD status = 0, play = 0;
  if (e.size < 0 || FAILED(ch.buffer->GetStatus(&status)) || !(status & DSBSTATUS_PLAYING))
    return true;
  if (FAILED(ch.buffer->GetCurrentPosition(&play, nullptr))) return true;
  return play >= DoneOffset(static_cast<DWORD>(e.size));
}

int DSoundDriver::DSSignalSoundDone(int32_t channel) {
  if (channel < 0 || channel >= m_ChannelCount) return 0;
  SoundChannel& ch = m_SoundChannels[channel];
  // The notice of a sound that has been stopped meanwhile.
  if (ch.playing != 1) return 0;
  // A notice the thread took for the sound before, which was stopped (and this one started)
  // while the notice waited for the lock.
  if (!DonePassed(channel)) return 0;
  if (ch.loops == -1) return RestartChannel(channel);
  if (--ch.loops == 0) {
    StopChannel(channel);
    if (ch.cacheIndex >= 0 && ch.cacheIndex < m_CacheCount) {
      m_CacheBuffers[ch.cacheIndex].useCount = 0;
      m_CacheBuffers[ch.cacheIndex].recentlyUsed = 0;
    }
    return 1;
  }
  return RestartChannel(channel);
}

// ---------------------------------------------------------------- streams

namespace {

// Reads the next bytes of the stream's data into the ring, counting them.
UINT ReadStream(WaveStreamInfo& w, uint8_t* part, DWORD bytes) {
  UINT got = 0;
  WavReadData(w.hWaveFile, bytes, part, &w.ckData, &got);
  w.dwDataBytes += got;
  return got;
}

// Fills the rest of a part, from `filled` on, with the data read again from its start. A stream
// whose data gives nothing after a rewind cannot fill anything: it ends there, with silence.
void ReadOnFromStart(WaveStreamInfo& w, uint8_t* part, DWORD filled, DWORD bytes) {
  while (filled < bytes) {
    UINT more = 0;
    if (WavSeekData(&w.hWaveFile, &w.ckData, &w.ckRiff) != 0 ||
        (more = ReadStream(w, part + filled, bytes - filled)) == 0) {
      w.bLoopStream = 0;
      w.bFoundEnd = 1;
      memset(part + filled, StreamSilence(w), bytes - filled);
      return;
    }
    filled += more;
  }
}

// Locks a part of a stream buffer, restoring a lost buffer once.
HRESULT LockPart(LPDIRECTSOUNDBUFFER buffer, DWORD offset, DWORD bytes, void** p1, DWORD* n1) {
  void* p2 = nullptr;
  DWORD n2 = 0;
  HRESULT hr = buffer->Lock(offset, bytes, p1, n1, &p2, &n2, 0);
  if (hr == DSERR_BUFFERLOST) {
    buffer->Restore();
    hr = buffer->Lock(offset, bytes, p1, n1, &p2, &n2, 0);
  }
  return hr;
}

}  // namespace

SoundHandle DSoundDriver::CS_PlayStreamingSound(int32_t soundIndex, int32_t channel,
                                                int32_t loops) {
  SoundChannel& ch = m_SoundChannels[channel];
  WaveStreamInfo& w = ch.m_wiWave;
  // A stream that was stopped from outside may still hold its file.
  CloseStream(channel);
  const DWORD q = w.dwQuarterSize;
  DSBPOSITIONNOTIFY quarters[4] = {};
  for (int k = 0; k < 4; ++k) {
    quarters[k].dwOffset = k < 3 ? (k + 1) * q : 4 * q - 1;
    quarters[k].hEventNotify = ch.positionEvent;
  }
  if (FAILED(ch.notify->SetNotificationPositions(4, quarters))) {
    DSReportError(3, "CS_PlaySound");
    return ReportFailure(CS_ERR_GENERIC, "CS_PlaySound");
  }
  char path[SOUND_PATH_BUFFER];
  snprintf(path, sizeof path, "%s", m_BankHeader.entries[soundIndex].name);
  DataPath(path, DATA_WAV);
  if (WavOpenRead(path, &w.hWaveFile, &w.pFormat, &w.ckRiff) != 0) {
    return ReportFailure(CS_ERR_GENERIC, "CS_PlayStreamingSound");
  }
  if (w.pFormat->wFormatTag != WAVE_FORMAT_PCM ||
      WavSeekData(&w.hWaveFile, &w.ckData, &w.ckRiff) != 0) {
    WavCloseRead(&w.hWaveFile, &w.pFormat);
    return ReportFailure(CS_ERR_GENERIC, "CS_PlayStreamingSound");
  }
  w.pStreamBuffer = ch.buffer;
  w.bFoundEnd = 0;
  w.dwNextWriteOffset = 0;
  w.bLoopStream = loops > 1 || loops == -1 ? 1 : 0;
  w.bStreamDone = 0;
  w.dwDataBytes = 0;
  bool ok = DSPrimeStream(channel) == 1;
  if (ok) {
    ch.buffer->SetCurrentPosition(0);
    ResetEvents(ch);
    ok = SUCCEEDED(ch.buffer->Play(0, 0, DSBPLAY_LOOPING));
  }
  if (!ok) {
    CloseStream(channel);
    return ReportFailure(CS_ERR_GENERIC, "CS_PlaySound");
  }
  ch.playing = 1;
  ch.loops = loops;
  return NextSoundHandle();
}

int DSoundDriver::DSPrimeStream(int32_t channel) {
  WaveStreamInfo& w = m_SoundChannels[channel].m_wiWave;
  void* part = nullptr;
  DWORD bytes = 0;
  if (FAILED(LockPart(w.pStreamBuffer, 0, w.dwBufferSize, &part, &bytes))) return 0;
  uint8_t* p = static_cast<uint8_t*>(part);
  const UINT got = ReadStream(w, p, bytes);
  if (got < bytes) {
    if (!w.bLoopStream) {
      if (got < w.dwQuarterSize) w.bFoundEnd = 1;
      memset(p + got, StreamSilence(w), bytes - got);
    } else {
      ReadOnFromStart(w, p, got, bytes);
    }
  }
  w.pStreamBuffer->Unlock(part, bytes, nullptr, 0);
  w.dwNextWriteOffset += bytes;
  if (w.dwNextWriteOffset >= w.dwBufferSize) w.dwNextWriteOffset -= w.dwBufferSize;
  w.dwPlayedBytes = 0;
  w.dwLastPlayPos = 0;
  return 1;
}

// 1 for a notice dealt with, the error of a lock that fails, 0 when the channel has no stream.
HRESULT DSoundDriver::DSUpdateStream(int32_t channel) {
  if (channel < 0 || channel >= m_ChannelCount) return 0;
  SoundChannel& ch = m_SoundChannels[channel];
  WaveStreamInfo& w = ch.m_wiWave;
  // The notice of a stream that has ended or been stopped meanwhile.
  if (!w.hWaveFile || w.bStreamDone || !w.pStreamBuffer) return 0;
  DWORD play = 0, write = 0;
  HRESULT hr = w.pStreamBuffer->GetCurrentPosition(&play, &write);
  if (FAILED(hr)) return hr;
  // The first notice of a stream comes once its play has passed the first quarter. One before
  // that was taken for the stream the channel played before, and waited for the lock while that
  // one was stopped and this one primed: it would refill the quarter now playing.
  if (w.dwPlayedBytes == 0 && w.dwLastPlayPos == 0 && play < w.dwQuarterSize) return 0;
  w.dwPlayedBytes +=
      play >= w.dwLastPlayPos ? play - w.dwLastPlayPos : w.dwBufferSize - w.dwLastPlayPos + play;
  w.dwLastPlayPos = play;

  // The end: the play position has passed the last byte of data that went into the ring. (The
  // size of the file's RIFF chunk less a quarter is no measure of that: it cut the end off a
  // stream by up to a quarter, and a file shorter than a quarter never ended.)
  if (w.bFoundEnd && !w.bLoopStream && w.dwPlayedBytes >= w.dwDataBytes) {
    StopChannel(channel);
    return 1;
  }
  void* part = nullptr;
  DWORD bytes = 0;
  if (!w.bFoundEnd) {
    hr = LockPart(w.pStreamBuffer, w.dwNextWriteOffset, w.dwQuarterSize, &part, &bytes);
    if (FAILED(hr)) return hr;
    uint8_t* p = static_cast<uint8_t*>(part);
    const UINT got = ReadStream(w, p, bytes);
    if (got < bytes) {
      if (!w.bLoopStream) {
        w.bFoundEnd = 1;
        memset(p + got, StreamSilence(w), bytes - got);
      } else {
        // One lap done: the last lap due plays to the end of the data.
        if (ch.loops > 0 && --ch.loops == 1) w.bLoopStream = 0;
        ReadOnFromStart(w, p, got, bytes);
      }
    }
    w.pStreamBuffer->Unlock(part, bytes, nullptr, 0);
    w.dwNextWriteOffset += bytes;
    if (w.dwNextWriteOffset >= w.dwBufferSize) w.dwNextWriteOffset -= w.dwBufferSize;
    return 1;
  }
  // The end of the data is in the buffer: silence where the next quarter would have gone.
  if (SUCCEEDED(LockPart(w.pStreamBuffer, w.dwNextWriteOffset, w.dwQuarterSize, &part, &bytes))) {
    memset(part, StreamSilence(w), bytes);
    w.pStreamBuffer->Unlock(part, bytes, nullptr, 0);
  }
  return 1;
}
