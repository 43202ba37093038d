// The sound engine: its C interface, the engine's own part of the initialisation, playing bank
// sounds, the queue, the reports and the shutdown.
#include "Core/sound/Sounds.h"

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "Core/sound/DSnd.h"
#include "Core/sound/DWSSound.h"

// Everything between CS_InitSoundEngine, which makes the driver object, and CS_CloseSoundEngine,
// which deletes it, goes through this pointer: the other C entries take the sound lock, check the
// engine and forward the call. A bank sound takes a free channel and plays from the cache or as a
// stream; with no free channel it becomes a queue entry. Failures set gSoundLastError, whose text
// is shown at once or kept for the reporting thread. The shutdown gives up the lock while it waits
// for the notification thread, since that thread needs the same lock to finish.
SoundEngine* gSoundEngine = nullptr;
int32_t gSoundLastError = CS_ERR_UNDEFINED;

// Indexed by SoundErrorCode, so the order must follow the enum: code 7, CS_ERR_WAV_INDEX, picks
// the eighth text. Each text is itself the format given to snprintf with one string argument, so a
// second conversion in it would read an argument that is not there.
const char* const SoundErrorTexts[CS_ERR_COUNT] = {
    "CS: Undefined (%s).",
    "CS: Nothing wrong (%s).",
    "CS: Generic error (%s).",
    "CS: Invalid file name (%s).",
    "CS: Can't read header (%s).",
    "CS: Out of memory (%s).",
    "CS: Wav too large to fit into buffer (%s).",
    "CS: Invalid Wav index (%s).",
    "CS: Init sound failed (%s).",
    "CS: All channels are in use right now (%s).",
    "CS: Invalid sound ID (%s).",
    "CS: Invalid sound volume change (%s).",
    "CS: Sound engine not initialized yet (%s).",
    "CS: Sound priority is out of bounds (%s).",
    "CS: The word is not in the list (%s).",
};

// ---------------------------------------------------------------- the sound lock

namespace {

// Never destroyed: the program may end (CoreExit) from inside an entry that holds it.
std::recursive_mutex& LockMutex() {
  // Made on first use. C++ guards the initialisation of a function's static, so two threads that
  // lock for the first time together still get the same mutex.
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}
// Levels of the lock the calling thread holds.
thread_local int tLockDepth = 0;

// Reports made while deferral is on for the thread, waiting for ShowDeferredSoundReports.
thread_local bool tDeferReports = false;
// Filled by CS_ReportError and emptied by ShowDeferredSoundReports. It belongs to one thread, so
// it can be used after the sound lock is dropped.
thread_local std::vector<std::string> tDeferred;

}  // namespace

SoundLock::SoundLock() {
  LockMutex().lock();
  ++tLockDepth;
}

SoundLock::~SoundLock() {
  --tLockDepth;
  LockMutex().unlock();
}

// One unlock of a recursive mutex held twice leaves it held, so this unlocks once per level. At
// depth 2 it unlocks twice, leaves tLockDepth at 0 and returns 2; a thread that holds nothing gets
// 0.
int SoundLock::ReleaseAll() {
  const int depth = tLockDepth;
  for (int i = 0; i < depth; ++i) {
    --tLockDepth;
    LockMutex().unlock();
  }
  return depth;
}

// Takes the number ReleaseAll returned. The SoundLock objects still alive in the callers each
// unlock once when they end, so the same number of levels must be back by then. Engine state read
// before the release may have changed meanwhile.
void SoundLock::Reacquire(int depth) {
  for (int i = 0; i < depth; ++i) {
    LockMutex().lock();
    ++tLockDepth;
  }
}

void DeferSoundReports() { tDeferReports = true; }

// The list is swapped out first, so a report made while these are shown goes into the emptied
// tDeferred and not into the vector being walked. The texts appear in the order they were
// reported.
void ShowDeferredSoundReports() {
  std::vector<std::string> texts;
  texts.swap(tDeferred);
  for (const std::string& t : texts) LogErr(t.c_str(), __FILE__, __LINE__);
}

// ---------------------------------------------------------------- the engine object

SoundEngine::SoundEngine() = default;

// Runs after the driver's own destructor, when the driver part is gone. ReleaseEngine therefore
// works on the engine's members alone and calls no virtual operation.
SoundEngine::~SoundEngine() { ReleaseEngine(); }

void SoundEngine::CS_ReportError(const char* name, int) {
  if (gSoundLastError < 0 || gSoundLastError >= CS_ERR_COUNT) return;
  // Room for the longest text with a whole path in place of the name.
  char text[128 + SOUND_PATH_BUFFER];
  snprintf(text, sizeof text, SoundErrorTexts[gSoundLastError], name ? name : "");
  // The finished text is kept, not the code, because gSoundLastError may hold another code by the
  // time it is shown.
  if (tDeferReports) {
    tDeferred.push_back(text);
    return;
  }
  LogErr(text, __FILE__, __LINE__);
}

// Static, so that CS_InitSoundEngine can report when no engine could be made. The code is stored
// first because CS_ReportError reads it from there. The 0 also serves as "no handle" for callers
// that return a SoundHandle.
int SoundEngine::ReportFailure(int32_t code, const char* name) {
  gSoundLastError = code;
  CS_ReportError(name, __LINE__);
  return 0;
}

namespace {

// A zero-filled block of count records of size bytes; null when the count is negative or the
// block would not fit the allocator's 32-bit size.
void* AllocRecords(int64_t count, size_t size) {
  // The product is taken in 64 bits so that a large count is seen and not wrapped: 200,000,000
  // records of 16 bytes are 3,200,000,000, above INT32_MAX, and give null, where 32 bits would
  // wrap to a negative size.
  if (count < 0 || count * static_cast<int64_t>(size) > INT32_MAX) return nullptr;
  return CORE_ALLOC_PTR(GMEM_ZEROINIT, static_cast<int32_t>(count * static_cast<int64_t>(size)));
}

}  // namespace

int SoundEngine::CS_InitSoundEngine(char* bankName, int32_t bufferBytes, int32_t cacheCount,
                                    int32_t channelCount, int32_t formatFlag, int32_t queueCapacity,
                                    HWND) {
  gSoundLastError = CS_ERR_NONE;
  m_CacheCount = cacheCount;
  m_BufferBytes = bufferBytes;
  m_ChannelCount = channelCount;
  m_FormatFlag = formatFlag;
  m_MIDIRepeat = 0;
  m_OverallVolume = 100;
  // The notification thread waits on two events a channel and its quit event.
  if (cacheCount < 1 || channelCount < 1 || channelCount > SOUND_CHANNELS_MAX) {
    return ReportFailure(CS_ERR_INIT, "CS_InitSoundEngine");
  }
  // Comes before the allocations because the sound map is sized by the bank's count.
  // ReadBankHeader reports its own failures and closes the file, so there is nothing to release
  // here.
  if (!ReadBankHeader(bankName)) return 0;

  // A failed block does not return at once. The remaining blocks are still requested, and one
  // ReleaseEngine call below frees those that were obtained.
  bool ok = true;
  m_SoundChannels = static_cast<SoundChannel*>(AllocRecords(channelCount, sizeof(SoundChannel)));
  if (m_SoundChannels) {
    for (int32_t c = 0; c < channelCount; ++c) {
      SoundChannel& ch = m_SoundChannels[c];
      // Index 0 is a real bank sound, so "none yet" needs -1. The handle is already 0, its "none"
      // value, from the zero fill.
      ch.soundIndex = -1;
      ch.m_wiWave.dwBufferSize = static_cast<DWORD>(bufferBytes);
      ch.m_wiWave.dwQuarterSize = static_cast<DWORD>(bufferBytes / 4);
    }
  } else {
    ok = false;
  }
  m_CacheBuffers = static_cast<CacheBuffer*>(AllocRecords(cacheCount, sizeof(CacheBuffer)));
  if (ok && m_CacheBuffers) {
    for (int32_t b = 0; b < cacheCount && ok; ++b) {
      CacheBuffer& cb = m_CacheBuffers[b];
      // GetCacheBuffer hands out buffers marked -1 before it starts to sweep, so a new engine
      // fills each buffer once before it evicts one.
      cb.useCount = -1;
      cb.recentlyUsed = 0;
      cb.evictable = 1;
      // The records are zero-filled, so when this fails part way the later data pointers are null
      // and FreeEngineBuffers skips them.
      cb.data = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, bufferBytes));
      if (!cb.data) ok = false;
    }
  } else {
    ok = false;
  }
  m_SoundMap = static_cast<int32_t*>(AllocRecords(m_BankHeader.count, sizeof(int32_t)));
  if (ok && m_SoundMap) {
    for (int32_t i = 0; i < m_BankHeader.count; ++i) m_SoundMap[i] = -1;
  } else {
    ok = false;
  }
  // A negative capacity also comes back as null and so ends as CS_ERR_MEMORY.
  m_Queue = static_cast<SoundQueueEntry*>(AllocRecords(queueCapacity, sizeof(SoundQueueEntry)));
  if (!m_Queue) ok = false;
  m_QueueCapacity = queueCapacity;
  m_QueueCount = 0;
  if (!ok) {
    ReleaseEngine();
    return ReportFailure(CS_ERR_MEMORY, "CS_InitSoundEngine");
  }
  // Set last, so Ready never accepts an engine whose blocks are incomplete.
  m_Initialised = 1;
  return 1;
}

SoundHandle SoundEngine::CS_PlaySound(int32_t soundNumber, uint8_t priority, int32_t loops) {
  gSoundLastError = CS_ERR_NONE;
  if (m_Initialised != 1) {
    return ReportFailure(CS_ERR_NOT_INIT, "CS_PlaySound");
  }
  UpdateChannels();
  const int32_t i = soundNumber - 1;
  // Sound 1 is entry 0. In a bank of 10 sounds, number 0 gives -1 and number 11 gives 10, and both
  // are refused.
  if (i < 0 || i >= m_BankHeader.count) {
    return ReportFailure(CS_ERR_WAV_INDEX, "CS_PlaySound");
  }
  const int32_t c = FindFreeChannel();
  if (c == -1) {
    LogTrace("Queuing a sound!! (CS_PlaySound)", __FILE__, __LINE__);
    return CS_AddSoundToQ(i, priority, loops);
  }
  SoundChannel& ch = m_SoundChannels[c];
  SoundHandle h;
  if (m_BankHeader.entries[i].streaming) {
    h = CS_PlayStreamingSound(i, c, loops);
  } else {
    // The loader enters the buffer in m_SoundMap, so the map is read again only after it. The
    // generic report here replaces any code the loader set, and is the only report when the loader
    // failed silently, as it does when every buffer is held.
    if (m_SoundMap[i] == -1 && CS_LoadWavIntoBuffer(i) != 1) {
      return ReportFailure(CS_ERR_GENERIC, "CS_PlaySound");
    }
    ch.cacheIndex = m_SoundMap[i];
    h = PlayBuffer(i, c, ch.cacheIndex, loops);
  }
  // Stored even when it is 0, so that a failed start leaves the channel without a handle.
  ch.handle = h;
  if (h == 0) return 0;
  ch.priority = priority;
  ch.soundIndex = i;
  return h;
}

// Takes the 0-based index and does not check it. The handle is assigned now, so the caller can
// refer to the sound before it has a channel. New requests go at the end, which keeps the queue in
// order of arrival.
SoundHandle SoundEngine::CS_AddSoundToQ(int32_t soundIndex, uint8_t priority, int32_t loops) {
  if (!m_Queue || m_QueueCount >= m_QueueCapacity) {
    LogTrace("CS: Sound cannot be added.  Q is full (CS_AddSoundToQ)", __FILE__, __LINE__);
    return 0;
  }
  SoundQueueEntry& e = m_Queue[m_QueueCount];
  e.soundIndex = soundIndex;
  e.priority = priority;
  e.loops = loops;
  e.handle = NextSoundHandle();
  ++m_QueueCount;
  return e.handle;
}

int SoundEngine::CS_GetSoundFromQ(SoundQueueEntry* entry) {
  if (m_QueueCount <= 0 || !m_Queue) return 0;
  int32_t best = 0;
  for (int32_t k = 1; k < m_QueueCount; ++k) {
    // Only a strictly higher priority wins, so the earliest of equals is taken: priorities 3, 5, 5
    // give entry 1, and 3, 5 remain.
    if (m_Queue[k].priority > m_Queue[best].priority) best = k;
  }
  *entry = m_Queue[best];
  // Closes the gap by shifting instead of moving the last entry into it, since the order of
  // arrival decides between equal priorities.
  for (int32_t k = best; k + 1 < m_QueueCount; ++k) m_Queue[k] = m_Queue[k + 1];
  --m_QueueCount;
  return 1;
}

int32_t SoundEngine::ChannelOfHandle(SoundHandle handle) const {
  if (!m_SoundChannels) return -1;
  for (int32_t c = 0; c < m_ChannelCount; ++c) {
    if (m_SoundChannels[c].handle == handle) return c;
  }
  return -1;
}

int SoundEngine::CS_CloseSoundEngine() {
  if (m_Initialised != 1) {
    return ReportFailure(CS_ERR_NOT_INIT, "CS_PlaySound");
  }
  if (m_DriverKind == 1) {
    // The music and the mapped files go before the library does, so that nothing calls it
    // once it is unloaded.
    static_cast<DWSoundDriver*>(this)->DWSCloseLibrary();
  } else {
    CS_KillMIDI();
  }
  CS_KillAllSounds();
  if (m_BankFile) {
    crt::fclose(m_BankFile);
    m_BankFile = nullptr;
  }
  // From here the notification thread drops whatever it is woken for.
  m_Initialised = 0;
  EndNotifyThread();
  CloseEvents();
  // The buffers, channels and queue go with the object (the drivers release their device
  // objects through the channels first).
  return 1;
}

// Waiting with the lock held would deadlock, each thread waiting for the other. The handle is
// nulled at the end, so the later call from ReleaseEngine does nothing.
void SoundEngine::EndNotifyThread() {
  if (!m_Thread) return;
  SetEvent(m_QuitEvent);
  // The thread takes the lock for each wake's work: let it finish without it.
  const int depth = SoundLock::ReleaseAll();
  WaitForSingleObject(m_Thread, INFINITE);
  SoundLock::Reacquire(depth);
  CloseHandle(m_Thread);
  m_Thread = nullptr;
}

void SoundEngine::CloseEvents() {
  // After a failed initialisation the channel block can be null although m_ChannelCount is already
  // set.
  if (m_SoundChannels) {
    for (int32_t c = 0; c < m_ChannelCount; ++c) {
      SoundChannel& ch = m_SoundChannels[c];
      if (ch.positionEvent) CloseHandle(ch.positionEvent);
      if (ch.doneEvent) CloseHandle(ch.doneEvent);
      ch.positionEvent = nullptr;
      ch.doneEvent = nullptr;
    }
  }
  if (m_QuitEvent) CloseHandle(m_QuitEvent);
  m_QuitEvent = nullptr;
}

// The thread ends first because it uses the channels and waits on their events. The events are
// closed before FreeEngineBuffers because their handles are stored in the channel records.
// Pointers are nulled as they are freed, so the destructor can repeat the call after a failed
// initialisation.
void SoundEngine::ReleaseEngine() {
  EndNotifyThread();
  CloseEvents();
  if (m_BankFile) {
    crt::fclose(m_BankFile);
    m_BankFile = nullptr;
  }
  FreeEngineBuffers();
  if (m_Queue) CORE_FREE_PTR(m_Queue);
  m_Queue = nullptr;
  m_QueueCount = 0;
}

// ---------------------------------------------------------------- the C entries

namespace {

// Call with the lock held. An engine whose initialisation failed stays in gSoundEngine, so the
// pointer alone does not mean it can play.
bool Ready() { return gSoundEngine && gSoundEngine->m_Initialised == 1; }

// The MIDI file's path as CS_PlayMIDI resolves it.
char gMIDIPath[SOUND_PATH_BUFFER];

}  // namespace

int CS_InitSoundEngine(char* bankName, int32_t bufferBytes, int32_t cacheCount,
                       int32_t channelCount, int32_t formatFlag, int32_t queueCapacity, HWND window,
                       int32_t driver) {
  SoundLock lock;
  SoundEngine* engine;
  if (driver == 0) {
    engine = new (std::nothrow) DSoundDriver;
  } else if (driver == 1) {
    engine = new (std::nothrow) DWSoundDriver;
    window = nullptr;
  } else {
    return 0;
  }
  // Stored before the initialisation runs and kept if that fails, so CS_CloseSoundEngine can still
  // delete the object.
  gSoundEngine = engine;
  if (!engine) {
    return SoundEngine::ReportFailure(CS_ERR_MEMORY, "CS_InitSoundEngine");
  }
  return engine->CS_InitSoundEngine(bankName, bufferBytes, cacheCount, channelCount, formatFlag,
                                    queueCapacity, window);
}

int CS_CloseSoundEngine() {
  SoundLock lock;
  if (!gSoundEngine) return 1;
  SoundEngine* engine = gSoundEngine;
  const int result = engine->CS_CloseSoundEngine();
  // Cleared first, so that the notification thread, should it still wake, sees no engine.
  gSoundEngine = nullptr;
  delete engine;
  return result;
}

int CS_IsSoundEngineReady() {
  SoundLock lock;
  return Ready() ? 1 : 0;
}

SoundHandle CS_PlaySound(int32_t soundNumber, uint8_t priority, int32_t loops) {
  SoundLock lock;
  return Ready() ? gSoundEngine->CS_PlaySound(soundNumber, priority, loops) : 0;
}

SoundHandle CS_PlaySoundFile(const char* path, uint8_t priority, int32_t loops) {
  SoundLock lock;
  return Ready() ? gSoundEngine->CS_PlaySoundFile(path, priority, loops) : 0;
}

int CS_KillPlayingSound(SoundHandle handle) {
  SoundLock lock;
  return Ready() ? gSoundEngine->CS_KillPlayingSound(handle) : 0;
}

int CS_KillAllSounds() {
  SoundLock lock;
  return Ready() ? gSoundEngine->CS_KillAllSounds() : 0;
}

int CS_ChangeOverallVolume(int32_t volume, int32_t second) {
  SoundLock lock;
  return Ready() ? gSoundEngine->CS_ChangeOverallVolume(volume, second) : 0;
}

int CS_GetOverallVolume() {
  SoundLock lock;
  // 0 can also be the real volume; CS_IsSoundEngineReady tells the two apart.
  return Ready() ? gSoundEngine->m_OverallVolume : 0;
}

int CS_IsSoundDone(SoundHandle handle) {
  SoundLock lock;
  // Answers 1 when not ready, so a caller that polls for the end of a sound does not wait for
  // ever.
  return Ready() ? gSoundEngine->CS_IsSoundDone(handle) : 1;
}

int CS_FindSound(char* name) {
  SoundLock lock;
  return Ready() ? gSoundEngine->CS_FindSound(name) : 0;
}

int CS_PlayMIDI(const char* name, int32_t numTimes) {
  SoundLock lock;
  if (!Ready()) return 0;
  // The path is built in this shared buffer, which the lock guards. A name longer than 255
  // characters is cut, and a null name becomes an empty one.
  snprintf(gMIDIPath, sizeof gMIDIPath, "%s", name ? name : "");
  ChangeExtension(gMIDIPath, ".MID");
  if (DataPath(gMIDIPath, DATA_MIDI) == 0) return 0;
  return gSoundEngine->CS_PlayMIDI(gMIDIPath, numTimes);
}

int CS_KillMIDI() {
  SoundLock lock;
  return Ready() ? gSoundEngine->CS_KillMIDI() : 0;
}

int CS_PauseMIDI() {
  SoundLock lock;
  return Ready() ? gSoundEngine->CS_PauseMIDI() : 0;
}

int CS_UnPauseMIDI() {
  SoundLock lock;
  return Ready() ? gSoundEngine->CS_UnPauseMIDI() : 0;
}

int CS_SetMIDIVolume(int32_t volume) {
  SoundLock lock;
  if (!Ready() || volume < 0 || volume > 100) return 0;
  gSoundEngine->CS_SetMIDIVolume(volume);
  return 1;
}

// The entries below need an engine but leave the initialised flag to the driver.

int CS_SetSoundVolume(SoundHandle handle, int32_t volume) {
  SoundLock lock;
  // These calls also reach an engine whose initialisation failed, so a driver must expect a null
  // channel block here, as ChannelOfHandle does.
  return gSoundEngine ? gSoundEngine->CS_SetSoundVolume(handle, volume) : 0;
}

int CS_SetSoundRVolume(SoundHandle handle, int32_t volume) {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_SetSoundRVolume(handle, volume) : 0;
}

int CS_SetSoundLVolume(SoundHandle handle, int32_t volume) {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_SetSoundLVolume(handle, volume) : 0;
}

int CS_SetSoundPitch(SoundHandle handle, int32_t pitch) {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_SetSoundPitch(handle, pitch) : 0;
}

int CS_GetSoundRVolume(SoundHandle handle) {
  SoundLock lock;
  // In DirectSound's scale 0 is full volume, so this 0 does not by itself show that the engine is
  // missing.
  return gSoundEngine ? gSoundEngine->CS_GetSoundRVolume(handle) : 0;
}

int CS_GetSoundLVolume(SoundHandle handle) {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_GetSoundLVolume(handle) : 0;
}

int CS_GetSoundPitch(SoundHandle handle) {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_GetSoundPitch(handle) : 0;
}

int CS_UnPauseAllSounds() {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_UnPauseAllSounds() : 0;
}

int CS_PauseAllSounds() {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_PauseAllSounds() : 0;
}

int CS_SequenceSounds(const int32_t* sounds, int32_t count, uint8_t priority) {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_SequenceSounds(sounds, count, priority) : 0;
}

int CS_RegisterSoundString(const char* word, int32_t soundIndex) {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_RegisterSoundString(word, soundIndex) : 0;
}

int CS_PlayString(const char* text) {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_PlayString(text) : 0;
}

int CS_MIDINotify() {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->CS_MIDINotify() : 0;
}

int CS_IsMIDIPaused() {
  SoundLock lock;
  return gSoundEngine ? gSoundEngine->m_MIDIPaused : 0;
}
