// The DirectSound driver: initialisation, the format table, cached bank sounds and WAVE files,
// stopping, volume, handles and MIDI. Streaming and the notification thread are in DSndThread.cpp.
#include "Core/sound/DSnd.h"

#include "Core/display/Port.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Log.h"
#include "Core/sound/Wave.h"

// A global rather than a member. ReleaseDevice clears it after the Release, so the destructor
// finds nothing left to release after a failed initialisation.
LPDIRECTSOUNDBUFFER gPrimaryBuffer = nullptr;

// Three sample rates by two sample sizes by mono or stereo give the twelve rows. DSoundFormatOf
// compares the whole flag, so a row is found only when its one bit stands alone.
const DSoundFormat DSoundFormatTable[DSOUND_FORMATS] = {
    {WAVE_FORMAT_1M08, 11025, 8, 1},  {WAVE_FORMAT_1S08, 11025, 8, 2},
    {WAVE_FORMAT_1M16, 11025, 16, 1}, {WAVE_FORMAT_1S16, 11025, 16, 2},
    {WAVE_FORMAT_2M08, 22050, 8, 1},  {WAVE_FORMAT_2S08, 22050, 8, 2},
    {WAVE_FORMAT_2M16, 22050, 16, 1}, {WAVE_FORMAT_2S16, 22050, 16, 2},
    {WAVE_FORMAT_4M08, 44100, 8, 1},  {WAVE_FORMAT_4S08, 44100, 8, 2},
    {WAVE_FORMAT_4M16, 44100, 16, 1}, {WAVE_FORMAT_4S16, 44100, 16, 2},
};

const DSoundFormat* DSoundFormatOf(int32_t flag) {
  // 4095 is the twelve format bits set together, which picks no single row, so it falls back to
  // the first format just as 0 does.
  if (flag == 0 || flag == 4095) flag = WAVE_FORMAT_1M08;
  for (const DSoundFormat& f : DSoundFormatTable) {
    if (f.flag == flag) return &f;
  }
  return nullptr;
}

void DSReportError(int32_t code, const char* name) {
  static const char* const texts[] = {
      "DS: DirectSoundCreate failed (%s)",
      "DS: CreateSoundBuffer failed (%s)",
      "DS: QueryInterface failed (%s)",
      "DS: SetNotificationPosition failed (%s)",
  };
  // The code indexes the texts, so one outside 0 to 3 is dropped without a trace.
  if (code < 0 || code > 3) return;
  char text[128];
  snprintf(text, sizeof text, texts[code], name);
  LogTrace(text, __FILE__, __LINE__);
}

namespace {

// Locks a region of a buffer, restoring a lost buffer once.
HRESULT LockRegion(LPDIRECTSOUNDBUFFER buffer, DWORD offset, DWORD bytes, void** p1, DWORD* n1,
                   void** p2, DWORD* n2) {
  *p1 = *p2 = nullptr;
  *n1 = *n2 = 0;
  HRESULT hr = buffer->Lock(offset, bytes, p1, n1, p2, n2, 0);
  // Restore brings back the buffer's memory but not its contents, which is enough here because the
  // callers write their sound into the region afterwards.
  if (hr == DSERR_BUFFERLOST) {
    buffer->Restore();
    hr = buffer->Lock(offset, bytes, p1, n1, p2, n2, 0);
  }
  return hr;
}

// Copies bytes into the one or two parts of a lock.
void CopyIntoLock(const uint8_t* source, DWORD bytes, void* p1, DWORD n1, void* p2, DWORD n2) {
  // A lock that runs over the buffer's end comes in two parts. With 1000 bytes, n1 of 600 and n2
  // of 400, 600 go to p1 and 400 to p2; whatever exceeds both parts is cut off.
  const DWORD first = bytes < n1 ? bytes : n1;
  memcpy(p1, source, first);
  if (p2 && bytes > first) memcpy(p2, source + first, bytes - first < n2 ? bytes - first : n2);
}

bool IsPlaying(LPDIRECTSOUNDBUFFER buffer) {
  DWORD status = 0;
  // A missing buffer or a failed status query counts as not playing.
  if (!buffer || FAILED(buffer->GetStatus(&status))) return false;
  return (status & DSBSTATUS_PLAYING) != 0;
}

// The events are auto-reset and stay signalled until a wait takes them, so a notice of the former
// sound would otherwise be charged to the next. A notice the thread has already taken cannot be
// called back here; DSSignalSoundDone and DSUpdateStream check for that.
void ResetEvents(const SoundChannel& ch) {
  if (ch.doneEvent) ResetEvent(ch.doneEvent);
  if (ch.positionEvent) ResetEvent(ch.positionEvent);
}

}  // namespace

DSoundDriver::DSoundDriver() {
  m_DriverKind = 0;
  // NextSoundHandle counts up before it returns, so the first handle issued is 2.
  m_HandleCounter = 1;
}

DSoundDriver::~DSoundDriver() {
  // The thread goes first, because it works on the channel buffers that ReleaseDevice is about to
  // release.
  EndNotifyThread();
  ReleaseDevice();
}

// ---------------------------------------------------------------- initialisation and release

int DSoundDriver::CS_InitSoundEngine(char* bankName, int32_t bufferBytes, int32_t cacheCount,
                                     int32_t channelCount, int32_t formatFlag,
                                     int32_t queueCapacity, HWND window) {
  // The base class goes first: the code below relies on the channel array, channel count, buffer
  // size and format flag being in place.
  if (!SoundEngine::CS_InitSoundEngine(bankName, bufferBytes, cacheCount, channelCount, formatFlag,
                                       queueCapacity, window)) {
    return 0;
  }
  // Only negative results are failures; S_FALSE, given when COM is already initialised on this
  // thread, passes.
  if (CoInitialize(nullptr) < 0) {
    LogErr("Failed to init COM library", __FILE__, __LINE__);
    return FailInit();
  }
  const HRESULT created =
      CoCreateInstance(CLSID_DirectSound, nullptr,
                       CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                       IID_IDirectSound, reinterpret_cast<void**>(&m_DirectSound));
  if (FAILED(created) || !m_DirectSound) {
    m_DirectSound = nullptr;
    MessageBoxA(GetActiveWindow(), "Failed to CoCreateInstance!", "DirDraw", MB_ICONERROR);
    return FailInit();
  }
  // An object made through CoCreateInstance has to be initialised before its other methods work;
  // null selects the default sound device.
  m_DirectSound->Initialize(nullptr);
  // Priority level is what allows the SetFormat call on the primary buffer at the end of this
  // method.
  if (FAILED(m_DirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
    DSReportError(0, "CS_InitSoundEngine");
    ReportFailure(CS_ERR_GENERIC, "CS_InitSoundEngine");
    return FailInit();
  }
  // A flag outside the table names no format the buffers could be made in.
  const DSoundFormat* format = DSoundFormatOf(m_FormatFlag);
  if (!format) {
    ReportFailure(CS_ERR_INIT, "CS_InitSoundEngine");
    return FailInit();
  }

  // A primary buffer must be described with no size and no format, which the zeroed structure
  // provides.
  DSBUFFERDESC primary{};
  primary.dwSize = sizeof primary;
  primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
  if (FAILED(m_DirectSound->CreateSoundBuffer(&primary, &gPrimaryBuffer, nullptr)) ||
      !gPrimaryBuffer) {
    gPrimaryBuffer = nullptr;
    LogErr("Failed to create Primary Buffer", __FILE__, __LINE__);
    CoreExit();
  }
  // Keeping the primary buffer running keeps the mixer going between sounds, instead of stopping
  // and starting it around each one.
  gPrimaryBuffer->Play(0, 0, DSBPLAY_LOOPING);

  m_ChannelFormat.wf.wFormatTag = WAVE_FORMAT_PCM;
  m_ChannelFormat.wf.nChannels = format->channels;
  m_ChannelFormat.wf.nSamplesPerSec = format->samplesPerSec;
  // Bytes per sample frame: 16-bit stereo gives 2 * 16 / 8 = 4, and at 22050 Hz the next line
  // makes that 88200 bytes a second.
  m_ChannelFormat.wf.nBlockAlign = static_cast<WORD>(format->channels * format->bitsPerSample / 8);
  m_ChannelFormat.wf.nAvgBytesPerSec = format->samplesPerSec * m_ChannelFormat.wf.nBlockAlign;
  m_ChannelFormat.wBitsPerSample = format->bitsPerSample;
  // The same format in the larger structure that buffer creation takes; its cbSize stays 0, as PCM
  // has no extra data.
  WAVEFORMATEX wfx{};
  wfx.wFormatTag = m_ChannelFormat.wf.wFormatTag;
  wfx.nChannels = m_ChannelFormat.wf.nChannels;
  wfx.nSamplesPerSec = m_ChannelFormat.wf.nSamplesPerSec;
  wfx.nAvgBytesPerSec = m_ChannelFormat.wf.nAvgBytesPerSec;
  wfx.nBlockAlign = m_ChannelFormat.wf.nBlockAlign;
  wfx.wBitsPerSample = m_ChannelFormat.wBitsPerSample;

  for (int32_t c = 0; c < m_ChannelCount; ++c) {
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    // The volume flag is needed by SetVolume and GetVolume, and the position-notify flag by the
    // IDirectSoundNotify query below. GETCURRENTPOSITION2 asks for the more accurate play
    // position, which DonePassed and DSUpdateStream compare with byte offsets.
    desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                   DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = static_cast<DWORD>(m_BufferBytes);
    desc.lpwfxFormat = &wfx;
    SoundChannel& ch = m_SoundChannels[c];
    if (FAILED(m_DirectSound->CreateSoundBuffer(&desc, &ch.buffer, nullptr)) || !ch.buffer) {
      ch.buffer = nullptr;
      DSReportError(1, "CS_InitsoundEngine");
      ReportFailure(CS_ERR_INIT, "CS_InitSoundEngine");
      return FailInit();
    }
  }

  // Without its events and its thread no sound would ever be told it has ended.
  bool made = true;
  for (int32_t c = 0; c < m_ChannelCount; ++c) {
    SoundChannel& ch = m_SoundChannels[c];
    // Auto-reset and unsignalled at first: one wake of the notification thread uses up one signal.
    ch.positionEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ch.doneEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    made = made && ch.positionEvent && ch.doneEvent;
  }
  m_QuitEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // The thread copies the event handles once when it starts, so they must exist before it is
  // created.
  if (made && m_QuitEvent)
    m_Thread = CreateThread(nullptr, 0, SoundNotifyThread, nullptr, 0, &m_ThreadId);
  if (!m_Thread) {
    ReportFailure(CS_ERR_INIT, "CS_InitSoundEngine");
    return FailInit();
  }

  for (int32_t c = 0; c < m_ChannelCount; ++c) {
    SoundChannel& ch = m_SoundChannels[c];
    if (ch.buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&ch.notify)) <
            0 ||
        !ch.notify) {
      ch.notify = nullptr;
      DSReportError(2, "CS_InitSoundEngine");
      ReportFailure(CS_ERR_INIT, "CS_InitSoundEngine");
      return FailInit();
    }
  }

  // 16-bit mono at 22050 Hz: 2 bytes a frame, hence 44100 bytes a second. A refusal is only
  // logged, and initialisation still succeeds.
  WAVEFORMATEX mix{};
  mix.wFormatTag = WAVE_FORMAT_PCM;
  mix.nChannels = 1;
  mix.nSamplesPerSec = 22050;
  mix.nAvgBytesPerSec = 44100;
  mix.nBlockAlign = 2;
  mix.wBitsPerSample = 16;
  if (FAILED(gPrimaryBuffer->SetFormat(&mix)))
    LogErr("Will Have Static dude..", __FILE__, __LINE__);

  gSoundLastError = CS_ERR_NONE;
  return 1;
}

// Usable at any stage of initialisation, since ReleaseDevice tests each pointer before releasing
// it. The 0 lets callers return this call directly.
int DSoundDriver::FailInit() {
  m_Initialised = 0;
  DSReleaseAll();
  return 0;
}

void DSoundDriver::DSReleaseAll() {
  // The order matters: the thread uses the buffers, and ReleaseDevice walks the channel array, so
  // the engine's own memory goes last.
  EndNotifyThread();
  ReleaseDevice();
  ReleaseEngine();
}

// Pointers are nulled as they are released, so a second call does no harm. The DirectSound object
// goes last, after the buffers made from it.
void DSoundDriver::ReleaseDevice() {
  if (m_SoundChannels) {
    for (int32_t c = 0; c < m_ChannelCount; ++c) {
      SoundChannel& ch = m_SoundChannels[c];
      CloseStream(c);
      if (ch.notify) ch.notify->Release();
      ch.notify = nullptr;
      if (ch.buffer) {
        ch.buffer->Stop();
        ch.buffer->Release();
      }
      ch.buffer = nullptr;
      // This is a plain copy of the channel's buffer pointer without a reference of its own, so it
      // must be cleared together with it.
      ch.m_wiWave.pStreamBuffer = nullptr;
    }
  }
  if (gPrimaryBuffer) gPrimaryBuffer->Release();
  gPrimaryBuffer = nullptr;
  if (m_DirectSound) m_DirectSound->Release();
  m_DirectSound = nullptr;
}

// ---------------------------------------------------------------- playing

uint8_t DSoundDriver::SilenceByte() const { return m_ChannelFormat.wBitsPerSample == 8 ? 0x80 : 0; }

DWORD DSoundDriver::DoneOffset(DWORD size) const {
  // The end of a sound as long as the buffer is its last byte: a position must lie inside it.
  const DWORD bytes = static_cast<DWORD>(m_BufferBytes);
  // With a buffer of 1000 bytes, a sound of 400 is done at offset 400, the first byte of silence,
  // while sizes of 1000 or 1200 both give 999.
  return size >= bytes && bytes > 0 ? bytes - 1 : size;
}

// Plays a cached bank sound once, without the looping flag; repeats come from DSSignalSoundDone,
// which restarts the buffer at each done notice. The indexes are used unchecked, so the caller
// must pass valid ones.
SoundHandle DSoundDriver::PlayBuffer(int32_t soundIndex, int32_t channel, int32_t cacheIndex,
                                     int32_t loops) {
  SoundChannel& ch = m_SoundChannels[channel];
  const DWORD size = static_cast<DWORD>(m_BankHeader.entries[soundIndex].size);
  const DWORD bytes = static_cast<DWORD>(m_BufferBytes);
  // The whole buffer: the sound, then silence to its end.
  void *p1, *p2;
  DWORD n1, n2;
  if (FAILED(LockRegion(ch.buffer, 0, bytes, &p1, &n1, &p2, &n2))) {
    DSReportError(3, "CS_PlaySound");
    return ReportFailure(CS_ERR_GENERIC, "CS_PlaySound");
  }
  // Silence goes in first because the play runs on past the sound until the done notice is
  // handled, and the remains of a longer earlier sound would be heard there.
  memset(p1, SilenceByte(), n1);
  if (p2) memset(p2, SilenceByte(), n2);
  CopyIntoLock(m_CacheBuffers[cacheIndex].data, size, p1, n1, p2, n2);
  if (FAILED(ch.buffer->Unlock(p1, n1, p2, n2))) {
    DSReportError(3, "CS_PlaySound");
    return ReportFailure(CS_ERR_GENERIC, "CS_PlaySound");
  }
  ch.buffer->SetCurrentPosition(0);
  // This replaces whatever positions the channel had, such as the four quarters of a stream.
  // DirectSound accepts positions only while the buffer is stopped, so it has to come before Play.
  DSBPOSITIONNOTIFY done{};
  done.dwOffset = DoneOffset(size);
  done.hEventNotify = ch.doneEvent;
  ch.notify->SetNotificationPositions(1, &done);
  ResetEvents(ch);
  if (FAILED(ch.buffer->Play(0, 0, 0))) {
    return ReportFailure(CS_ERR_GENERIC, "CS_PlaySound");
  }
  // DSSignalSoundDone ignores a channel whose playing is not 1, and counts loops down: 3 means two
  // restarts and a stop at the third notice, -1 restarts for ever.
  ch.playing = 1;
  ch.loops = loops;
  CacheBuffer& cb = m_CacheBuffers[m_SoundMap[soundIndex]];
  ++cb.useCount;
  cb.recentlyUsed = 1;
  return NextSoundHandle();
}

// Nothing to poll: the notification thread keeps the channels up to date through DSSignalSoundDone
// and DSUpdateStream.
void DSoundDriver::UpdateChannels() {}

// More than a query: the loop has no early exit, so it lowers the cache use count for every idle
// channel it passes, never below 0, and returns the highest idle one. With 0 and 2 idle the result
// is 2; with none it is -1.
int32_t DSoundDriver::FindFreeChannel() {
  int32_t found = -1;
  for (int32_t c = 0; c < m_ChannelCount; ++c) {
    SoundChannel& ch = m_SoundChannels[c];
    if (IsPlaying(ch.buffer)) continue;
    found = c;
    if (ch.cacheIndex >= 0 && ch.cacheIndex < m_CacheCount &&
        m_CacheBuffers[ch.cacheIndex].useCount > 0) {
      --m_CacheBuffers[ch.cacheIndex].useCount;
    }
  }
  return found;
}

// The loop count is ignored and the file plays once. A channel is sought before the file is
// loaded, so a busy engine does no file work and only sets the error code.
SoundHandle DSoundDriver::CS_PlaySoundFile(const char* path, uint8_t priority, int32_t) {
  gSoundLastError = CS_ERR_NONE;
  if (m_Initialised != 1) {
    return ReportFailure(CS_ERR_NOT_INIT, "CS_PlaySound");
  }
  UpdateChannels();
  const int32_t c = FindFreeChannel();
  if (c == -1) {
    gSoundLastError = CS_ERR_CHANNELS_BUSY;
    return 0;
  }
  if (CS_LoadWavFileIntoBuffer(path) != 1) {
    return ReportFailure(CS_ERR_GENERIC, "CS_PlaySound buffer");
  }
  SoundChannel& ch = m_SoundChannels[c];
  // m_LastFileBuffer and m_LastFileSize belong to the latest load, so the play has to follow it
  // before another file is loaded.
  ch.cacheIndex = m_LastFileBuffer;
  const SoundHandle h = DSPlayFileBuffer(c, m_LastFileBuffer);
  ch.handle = h;
  if (h == 0) return 0;
  ch.priority = priority;
  return h;
}

SoundHandle DSoundDriver::DSPlayFileBuffer(int32_t channel, int32_t cacheIndex) {
  SoundChannel& ch = m_SoundChannels[channel];
  const DWORD size = static_cast<DWORD>(m_LastFileSize);
  // A 4000-byte file in a 10000-byte buffer starts at 6000, so the non-looping play stops by
  // itself at the buffer's end and needs no done notice. The size must not exceed the buffer, as
  // the subtraction is unsigned.
  const DWORD start = static_cast<DWORD>(m_BufferBytes) - size;
  void *p1, *p2;
  DWORD n1, n2;
  bool ok = SUCCEEDED(LockRegion(ch.buffer, start, size, &p1, &n1, &p2, &n2));
  if (ok) {
    CopyIntoLock(m_CacheBuffers[cacheIndex].data, size, p1, n1, p2, n2);
    ok = SUCCEEDED(ch.buffer->Unlock(p1, n1, p2, n2));
  }
  if (ok) {
    // The positions of an earlier bank sound or stream on the channel would act on this one.
    ch.notify->SetNotificationPositions(0, nullptr);
    ResetEvents(ch);
    ch.buffer->SetCurrentPosition(start);
    ok = SUCCEEDED(ch.buffer->Play(0, 0, 0));
  }
  if (!ok) {
    return ReportFailure(CS_ERR_GENERIC, "CS_PlaySound");
  }
  CacheBuffer& cb = m_CacheBuffers[cacheIndex];
  ++cb.useCount;
  cb.recentlyUsed = 1;
  return NextSoundHandle();
}

// ---------------------------------------------------------------- stopping

void DSoundDriver::CloseStream(int32_t channel) {
  WaveStreamInfo& w = m_SoundChannels[channel].m_wiWave;
  // A channel without an open stream is left untouched, so this may be called for cached sounds
  // too.
  if (!w.hWaveFile && !w.pFormat) return;
  WavCloseRead(&w.hWaveFile, &w.pFormat);
  // Makes DSUpdateStream ignore a quarter notice that is still on its way.
  w.bStreamDone = 1;
}

void DSoundDriver::StopChannel(int32_t channel) {
  SoundChannel& ch = m_SoundChannels[channel];
  // The buffer stops before the events are reset; the other way round, a position passed in
  // between would leave a fresh signal behind. Cache use counts are left to the callers.
  if (ch.buffer) ch.buffer->Stop();
  ResetEvents(ch);
  ch.playing = 0;
  CloseStream(channel);
}

int DSoundDriver::CS_KillPlayingSound(SoundHandle handle) {
  const int32_t c = ChannelOfHandle(handle);
  if (c == -1) return 0;
  SoundChannel& ch = m_SoundChannels[c];
  // A sound that has already ended gives 0, the same as an unknown handle.
  if (!IsPlaying(ch.buffer)) return 0;
  StopChannel(c);
  // A streamed sound plays from its file and holds no cache buffer, so only a cached one gives its
  // buffer back.
  if (ch.soundIndex >= 0 && ch.soundIndex < m_BankHeader.count &&
      !m_BankHeader.entries[ch.soundIndex].streaming && ch.cacheIndex >= 0 &&
      ch.cacheIndex < m_CacheCount) {
    m_CacheBuffers[ch.cacheIndex].useCount = 0;
    m_CacheBuffers[ch.cacheIndex].recentlyUsed = 0;
  }
  return 1;
}

// The null checks let this run on an engine that has no channels or cache yet; without channels it
// counts as success.
int DSoundDriver::CS_KillAllSounds() {
  if (!m_SoundChannels) return 1;
  for (int32_t c = 0; c < m_ChannelCount; ++c) {
    SoundChannel& ch = m_SoundChannels[c];
    if (m_CacheBuffers && ch.cacheIndex >= 0 && ch.cacheIndex < m_CacheCount) {
      m_CacheBuffers[ch.cacheIndex].useCount = 0;
    }
    StopChannel(c);
    if (ch.buffer) ch.buffer->SetCurrentPosition(0);
  }
  return 1;
}

// ---------------------------------------------------------------- volume

int DSoundDriver::CS_ChangeOverallVolume(int32_t volume, int32_t) {
  m_OverallVolume = volume;
  for (int32_t c = 0; c < m_ChannelCount; ++c) {
    // Maps 0 to 100 onto hundredths of a decibel: 0 gives -5000, 50 gives -2500 and 100 gives 0,
    // which is full volume. It overwrites volumes set for single sounds by CS_SetSoundVolume.
    if (m_SoundChannels[c].buffer) m_SoundChannels[c].buffer->SetVolume(volume * 50 - 5000);
  }
  return 1;
}

int DSoundDriver::CS_SetSoundVolume(SoundHandle handle, int32_t volume) {
  if (m_Initialised != 1) {
    return ReportFailure(CS_ERR_NOT_INIT, "CS_SetSoundVolume");
  }
  // DirectSound takes nothing above 0, and an unclamped 120 would come out as 1000.
  if (volume < 0) volume = 0;
  if (volume > 100) volume = 100;
  const int32_t c = ChannelOfHandle(handle);
  if (c == -1) {
    return ReportFailure(CS_ERR_SOUND_ID, "CS_SetSoundVolume");
  }
  if (SUCCEEDED(m_SoundChannels[c].buffer->SetVolume(volume * 50 - 5000))) return 1;
  return ReportFailure(CS_ERR_VOLUME, "CS_SetSoundVolume");
}

int DSoundDriver::DSGetVolume(SoundHandle handle, const char* name) {
  if (m_Initialised != 1) {
    return ReportFailure(CS_ERR_NOT_INIT, name);
  }
  const int32_t c = ChannelOfHandle(handle);
  if (c == -1) {
    return ReportFailure(CS_ERR_SOUND_ID, name);
  }
  LONG volume = 0;
  // The value is DirectSound's own and is not turned back into 0 to 100: a volume set to 80 reads
  // as -1000.
  if (SUCCEEDED(m_SoundChannels[c].buffer->GetVolume(&volume))) return volume;
  return ReportFailure(CS_ERR_GENERIC, name);
}

// Right and left give the same figure, since the buffer has one volume; only the name used in
// error reports differs.
int DSoundDriver::CS_GetSoundRVolume(SoundHandle handle) {
  return DSGetVolume(handle, "CS_GetSoundRVolume");
}
int DSoundDriver::CS_GetSoundLVolume(SoundHandle handle) {
  return DSGetVolume(handle, "CS_GetSoundLVolume");
}

// Operations this driver does not offer.
int DSoundDriver::CS_SetSoundRVolume(SoundHandle, int32_t) { return 0; }
int DSoundDriver::CS_SetSoundLVolume(SoundHandle, int32_t) { return 0; }
int DSoundDriver::CS_SetSoundPitch(SoundHandle, int32_t) { return 0; }
int DSoundDriver::CS_GetSoundPitch(SoundHandle) { return 0; }
int DSoundDriver::CS_UnPauseAllSounds() { return 0; }
int DSoundDriver::CS_PauseAllSounds() { return 0; }
int DSoundDriver::CS_SequenceSounds(const int32_t*, int32_t, uint8_t) { return 0; }
int DSoundDriver::CS_RegisterSoundString(const char*, int32_t) { return 0; }
int DSoundDriver::CS_PlayString(const char*) { return 0; }

// ---------------------------------------------------------------- handles

int DSoundDriver::CS_IsSoundDone(SoundHandle handle) {
  const int32_t c = ChannelOfHandle(handle);
  // A handle that no channel holds any more counts as done, because its channel may have gone to
  // another sound.
  return c == -1 || m_SoundChannels[c].playing != 1 ? 1 : 0;
}

SoundHandle DSoundDriver::NextSoundHandle() {
  // Handles run from 1 to 255 and then start again at 1, so 0 stays free to mean failure.
  if (++m_HandleCounter > 255) m_HandleCounter = 1;
  return m_HandleCounter;
}

// ---------------------------------------------------------------- MIDI

void DSoundDriver::MIDIClose() {
  MCI_GENERIC_PARMS close{};
  mciSendCommandA(m_MIDIDevice, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close));
  m_MIDIDevice = 0;
}

// MCI_PLAY with its notice to the main window; the device is closed when the play is refused.
int DSoundDriver::MIDIPlay(DWORD flags, DWORD from) {
  MCI_PLAY_PARMS play{};
  // The window gets the MCI notice when the play ends. The start position counts only when the
  // flags include MCI_FROM; without it the play goes on from where the device stands.
  play.dwCallback = reinterpret_cast<DWORD_PTR>(ScreenPort.window);
  play.dwFrom = from;
  if (mciSendCommandA(m_MIDIDevice, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
    MIDIClose();
    return 0;
  }
  return 1;
}

int DSoundDriver::CS_PlayMIDI(const char* fullPath, int32_t numTimes) {
  // A number of plays is -1 (for ever) or above 0.
  if (numTimes == 0 || numTimes < -1) return 0;
  // The file playing before would play on, and its end would count for the new one's plays.
  if (m_MIDIDevice != 0) MIDIClose();
  // Counts the plays still due after the first: 3 plays leave 2 repeats, and -1 is kept as the
  // mark for endless.
  m_MIDIRepeat = numTimes == -1 ? -1 : numTimes - 1;
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "sequencer";
  open.lpstrElementName = fullPath;
  if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                      reinterpret_cast<DWORD_PTR>(&open)) != 0) {
    return 0;
  }
  m_MIDIDevice = open.wDeviceID;
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_SEQ_STATUS_PORT;
  if (mciSendCommandA(m_MIDIDevice, MCI_STATUS, MCI_STATUS_ITEM,
                      reinterpret_cast<DWORD_PTR>(&status)) != 0) {
    MIDIClose();
    return 0;
  }
  // The output whose volume CS_SetMIDIVolume sets.
  m_MIDIPort = static_cast<DWORD>(status.dwReturn);
  if (!MIDIPlay(MCI_NOTIFY, 0)) return 0;
  // While MIDI is paused a new file is started and stopped at once, so it stays silent until
  // CS_UnPauseMIDI.
  if (m_MIDIPaused) CS_PauseMIDI();
  return 1;
}

int DSoundDriver::CS_KillMIDI() {
  // This closes every MCI device the program has open, not just the sequencer. The pause flag is
  // kept and applies to the next file.
  const int result = mciSendStringA("close all", nullptr, 0, nullptr) == 0 ? 1 : 0;
  m_MIDIDevice = 0;
  return result;
}

int DSoundDriver::CS_PauseMIDI() {
  MCI_GENERIC_PARMS stop{};
  // MCI_STOP leaves the position where it is, which is what lets CS_UnPauseMIDI carry on from
  // there.
  if (mciSendCommandA(m_MIDIDevice, MCI_STOP, 0, reinterpret_cast<DWORD_PTR>(&stop)) != 0) {
    MIDIClose();
    return 0;
  }
  m_MIDIPaused = 1;
  return 1;
}

int DSoundDriver::CS_UnPauseMIDI() {
  // No MCI_FROM, so the music goes on where it stopped. If the play is refused, the device is
  // closed and the pause flag stays set.
  if (!MIDIPlay(MCI_NOTIFY, 0)) return 0;
  m_MIDIPaused = 0;
  return 1;
}

// Handles the end of one play. The position is then at the end of the file, so a repeat needs
// MCI_FROM with 0. A file asked for 3 times is replayed at the first two notices and closed at the
// third.
int DSoundDriver::CS_MIDINotify() {
  if (m_MIDIRepeat == -1) return MIDIPlay(MCI_NOTIFY | MCI_FROM, 0);
  if (m_MIDIRepeat > 0) {
    --m_MIDIRepeat;
    return MIDIPlay(MCI_NOTIFY | MCI_FROM, 0);
  }
  MIDIClose();
  return 1;
}

int DSoundDriver::CS_SetMIDIVolume(int32_t volume) {
  // 100 gives 65500, just under the 16-bit maximum of 65535. The volume must lie in 0 to 100: 101
  // would already spill into the upper word.
  const DWORD v = static_cast<DWORD>(volume * 655);
  const HMIDIOUT out = reinterpret_cast<HMIDIOUT>(static_cast<UINT_PTR>(m_MIDIPort));
  // The low word is the left channel and the high word the right, so both get the same level.
  return midiOutSetVolume(out, v | v << 16) == MMSYSERR_NOERROR ? 1 : 0;
}
