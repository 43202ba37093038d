// The sound engine: one global engine object behind the C entries, its bank of sounds, its
// channels, its buffer cache and its queue. The device work is done by a driver class derived from
// SoundEngine through a table of 31 operations (DSoundDriver in DSnd.h, DWSoundDriver in
// DWSSound.h).
//
// Sound numbers given to CS_PlaySound and returned by CS_FindSound count bank sounds from 1; every
// other operation takes the 0-based index. A SoundHandle is 1 to 255; 0 means nothing plays.
// Every entry returns 1 for success and 0 for failure unless it says otherwise, and gives its
// "not ready" value silently when no initialised engine exists. Failures are reported at once in a
// "LogErr" box with the text of the last-error code (CS_ReportError).
//
// Threads: the C entries run on the GUI thread and the DirectSound driver's notification thread
// calls back into the engine. Both hold the one sound lock (SoundLock) while they touch the engine.
#pragma once

#include <cstdint>

#include "Crt.h"
#include "DSound.h"
#include "DWS.h"
#include "MMSystem.h"
#include "Windows.h"

typedef int SoundHandle;

// ---------------------------------------------------------------- errors

enum SoundErrorCode : int32_t {
  CS_ERR_UNDEFINED = 0,
  CS_ERR_NONE = 1,
  CS_ERR_GENERIC = 2,
  CS_ERR_FILE_NAME = 3,
  CS_ERR_HEADER = 4,
  CS_ERR_MEMORY = 5,
  CS_ERR_WAV_TOO_LARGE = 6,
  CS_ERR_WAV_INDEX = 7,
  CS_ERR_INIT = 8,
  CS_ERR_CHANNELS_BUSY = 9,
  CS_ERR_SOUND_ID = 10,
  CS_ERR_VOLUME = 11,
  CS_ERR_NOT_INIT = 12,
  CS_ERR_PRIORITY = 13,
  CS_ERR_WORD = 14,
  CS_ERR_COUNT = 15
};

// The last-error code of the process; set before every report.
extern int32_t gSoundLastError;
// The report texts by code, each with one "%s" for the reporting operation or file.
extern const char* const SoundErrorTexts[CS_ERR_COUNT];

// ---------------------------------------------------------------- the bank file (".ds")

enum {
  SOUND_BANK_ENTRIES = 2048,
  SOUND_NAME_BYTES = 128,
  SOUND_ENTRY_BYTES = 140,
  SOUND_BANK_HEADER_BYTES = SOUND_BANK_ENTRIES * SOUND_ENTRY_BYTES + 8,  // 286728
  SOUND_PATH_BUFFER = 256,
  SOUND_CHANNELS_MAX = 9,  // the notification thread waits on 2 events a channel and one more
  SOUND_WORD_SLOTS = 32,
  SOUND_WORD_BYTES = 32
};

// One sound of the bank's directory, in file order: i32 size, i32 offset, 128 bytes of name,
// i32 streaming flag. A streamed sound is the WAVE file of that name in the Wav folder.
struct SoundBankEntry {
  int32_t size;
  int32_t offset;
  char name[SOUND_NAME_BYTES];
  int32_t streaming;
};
static_assert(sizeof(SoundBankEntry) == SOUND_ENTRY_BYTES);

// The first 286728 bytes of a bank: 2048 entries, the count of valid ones, a word not read.
struct SoundBankHeader {
  SoundBankEntry entries[SOUND_BANK_ENTRIES];
  int32_t count;
  int32_t unused;
};
static_assert(sizeof(SoundBankHeader) == SOUND_BANK_HEADER_BYTES);

// ---------------------------------------------------------------- engine records

// One cache buffer of buffer bytes.
struct CacheBuffer {
  int32_t useCount;      // -1 never used since initialisation; else the plays holding it
  int32_t recentlyUsed;  // the second chance of the sweep
  int32_t evictable;     // 0 while a sequence holds the buffer
  uint8_t* data;
};

// The streaming state of a channel.
struct WaveStreamInfo {
  WAVEFORMATEX* pFormat;              // owned; freed by WavCloseRead
  HMMIO hWaveFile;                    // null when closed
  MMCKINFO ckData;                    // its size counts down the bytes not yet read
  MMCKINFO ckRiff;                    // as read
  LPDIRECTSOUNDBUFFER pStreamBuffer;  // the channel's buffer
  DWORD dwBufferSize;
  DWORD dwQuarterSize;
  DWORD dwNextWriteOffset;  // the quarter to fill next; below dwBufferSize
  DWORD dwPlayedBytes;      // passed by the play position since the start
  DWORD dwLastPlayPos;      // the play position at the previous notice
  BOOL bStreamDone;         // ended, file closed
  BOOL bLoopStream;         // the end of the data continues at its start
  BOOL bFoundEnd;           // the end of the data is in the buffer
  DWORD dwDataBytes;        // data read into the buffer since the start; the end comes after them
};

struct SoundChannel {
  dws_DPLAY playRecord;  // the DiamondWare driver's record of the channel's sound
  int32_t soundIndex;    // the 0-based bank sound played last; -1 until one has played
  SoundHandle handle;    // 0 when none
  uint8_t priority;
  void* view;  // the memory-mapped WAVE file of a DiamondWare channel
  HANDLE file;
  HANDLE mapping;
  LPDIRECTSOUNDBUFFER buffer;
  int32_t cacheIndex;    // the cache buffer whose sound the channel plays
  HANDLE positionEvent;  // each quarter of a stream
  HANDLE doneEvent;      // the end of a cached sound
  LPDIRECTSOUNDNOTIFY notify;
  int32_t loops;    // plays still due; -1 for ever
  int32_t playing;  // 1 while a bank sound or a stream plays
  WaveStreamInfo m_wiWave;
};

struct SoundQueueEntry {
  int32_t soundIndex;
  SoundHandle handle;
  uint8_t priority;
  int32_t loops;
};

struct SoundWord {
  int32_t soundIndex;
  char word[SOUND_WORD_BYTES];
};

// ---------------------------------------------------------------- the engine

class SoundEngine {
 public:
  SoundEngine();
  // Frees whatever the engine still holds (the shutdown leaves the buffers to it).
  virtual ~SoundEngine();
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  // The driver table. The first operation's body here is the engine's own part of the
  // initialisation, which every driver runs first: the settings, the bank's directory, the
  // channels, the cache, the map and the queue. 1 / 0 (reported).
  virtual int CS_InitSoundEngine(char* bankName, int32_t bufferBytes, int32_t cacheCount,
                                 int32_t channelCount, int32_t formatFlag, int32_t queueCapacity,
                                 HWND window);
  virtual SoundHandle PlayBuffer(int32_t soundIndex, int32_t channel, int32_t cacheIndex,
                                 int32_t loops) = 0;
  virtual SoundHandle CS_PlayStreamingSound(int32_t soundIndex, int32_t channel, int32_t loops) = 0;
  virtual void UpdateChannels() = 0;
  virtual int32_t FindFreeChannel() = 0;
  virtual SoundHandle CS_PlaySoundFile(const char* path, uint8_t priority, int32_t loops) = 0;
  virtual int CS_KillPlayingSound(SoundHandle handle) = 0;
  virtual int CS_KillAllSounds() = 0;
  virtual int CS_ChangeOverallVolume(int32_t volume, int32_t second) = 0;
  virtual int CS_SetSoundVolume(SoundHandle handle, int32_t volume) = 0;
  virtual int CS_SetSoundRVolume(SoundHandle handle, int32_t volume) = 0;
  virtual int CS_SetSoundLVolume(SoundHandle handle, int32_t volume) = 0;
  virtual int CS_SetSoundPitch(SoundHandle handle, int32_t pitch) = 0;
  virtual int CS_GetSoundRVolume(SoundHandle handle) = 0;
  virtual int CS_GetSoundLVolume(SoundHandle handle) = 0;
  virtual int CS_GetSoundPitch(SoundHandle handle) = 0;
  virtual int CS_UnPauseAllSounds() = 0;
  virtual int CS_PauseAllSounds() = 0;
  virtual int CS_PlayMIDI(const char* fullPath, int32_t numTimes) = 0;
  virtual int CS_KillMIDI() = 0;
  virtual int CS_PauseMIDI() = 0;
  virtual int CS_UnPauseMIDI() = 0;
  virtual int CS_SetMIDIVolume(int32_t volume) = 0;
  virtual int CS_SequenceSounds(const int32_t* sounds, int32_t count, uint8_t priority) = 0;
  virtual int CS_RegisterSoundString(const char* word, int32_t soundIndex) = 0;
  virtual int CS_PlayString(const char* text) = 0;
  virtual int CS_IsSoundDone(SoundHandle handle) = 0;
  virtual int CS_MIDINotify() = 0;
  virtual int DSSignalSoundDone(int32_t channel) = 0;
  virtual HRESULT DSUpdateStream(int32_t channel) = 0;
  virtual SoundHandle NextSoundHandle() = 0;

  // Plays bank sound n (1-based) on a free channel, or queues it when none is free.
  SoundHandle CS_PlaySound(int32_t soundNumber, uint8_t priority, int32_t loops);
  // Queues a request with a new handle; 0 when the queue is full.
  SoundHandle CS_AddSoundToQ(int32_t soundIndex, uint8_t priority, int32_t loops);
  // Takes out the queued request of the highest priority (the first of equals); 0 when empty.
  int CS_GetSoundFromQ(SoundQueueEntry* entry);
  // Shows the text of gSoundLastError with the name in a "LogErr" box; a code without a text
  // shows nothing. On the notification thread the box waits until the thread drops the lock.
  static void CS_ReportError(const char* name, int line);
  // Sets the last-error code and reports it with the name; 0, the failure result of the callers.
  static int ReportFailure(int32_t code, const char* name);
  // The shutdown: stops every sound and MIDI, closes the bank, ends the notification thread and
  // closes the events. 0 (reported) when the engine is not initialised.
  int CS_CloseSoundEngine();

  // The bank and the cache.
  int CS_FindSound(char* name);
  int CS_LoadWavIntoBuffer(int32_t soundIndex);
  int CS_LoadWavFileIntoBuffer(const char* path);
  // The cache buffer to fill next; -1 when every buffer is held.
  int32_t GetCacheBuffer();
  void FreeEngineBuffers();
  // The first channel holding the handle, or -1.
  int32_t ChannelOfHandle(SoundHandle handle) const;

  // Everything the engine part made, released (each part once): the notification thread ended,
  // the events closed, the bank closed, the buffers, map, channels and queue freed.
  void ReleaseEngine();
  // Signals the quit event and waits for the notification thread to end, with the sound lock
  // released meanwhile; then closes the thread's handle.
  void EndNotifyThread();

  crt::FILE* m_BankFile = nullptr;
  SoundBankHeader m_BankHeader{};
  SoundChannel* m_SoundChannels = nullptr;
  CacheBuffer* m_CacheBuffers = nullptr;
  int32_t* m_SoundMap = nullptr;  // cache index of each bank sound, -1 when not cached
  SoundQueueEntry* m_Queue = nullptr;
  int32_t m_LastFileBuffer = 0;
  int32_t m_LastFileSize = 0;
  int32_t m_CacheCount = 0;
  int32_t m_BufferBytes = 0;
  int32_t m_ChannelCount = 0;
  int32_t m_FormatFlag = 0;
  int32_t m_Initialised = 0;
  int32_t m_QueueCapacity = 0;
  int32_t m_QueueCount = 0;
  SoundWord m_Words[SOUND_WORD_SLOTS]{};
  int32_t m_WordCount = 0;
  int32_t m_DriverKind = 0;  // 0 DirectSound, 1 DiamondWare
  int32_t m_MIDIRepeat = 0;  // -1 for ever, else the replays still due
  int32_t m_MIDIPaused = 0;
  HANDLE m_QuitEvent = nullptr;
  HANDLE m_Thread = nullptr;
  int32_t m_OverallVolume = 0;

 private:
  // Closes every channel's events and the quit event.
  void CloseEvents();
  int ReadBankHeader(char* bankName);
};

// The one engine object; null when there is none.
extern SoundEngine* gSoundEngine;
// The cache index at which the next sweep starts; kept for the whole program.
extern int32_t gCacheSweepCursor;

// ---------------------------------------------------------------- the sound lock

// The one lock of the engine, recursive: every C entry holds it for its whole body, the
// notification thread around each wake's work.
class SoundLock {
 public:
  SoundLock();
  ~SoundLock();
  SoundLock(const SoundLock&) = delete;
  SoundLock& operator=(const SoundLock&) = delete;
  // Releases every level the calling thread holds; the count goes back to Reacquire.
  static int ReleaseAll();
  static void Reacquire(int depth);
};

// From now on the calling thread's reports wait, instead of being shown while it holds the lock,
// until it calls ShowDeferredSoundReports (the notification thread, after each wake's work).
void DeferSoundReports();
void ShowDeferredSoundReports();

// ---------------------------------------------------------------- the C entries

// Driver 0 DirectSound, 1 DiamondWare (given no window); any other driver gives 0 and makes
// nothing. The bank is looked up in the Sounds data folder and its full path replaces the name in
// the caller's buffer (256 bytes).
// Buffer bytes is the size of every cache and channel buffer; the format flag is a WAVE_FORMAT_*
// capability bit naming the channel format. 1 when the engine is ready.
int CS_InitSoundEngine(char* bankName, int32_t bufferBytes, int32_t cacheCount,
                       int32_t channelCount, int32_t formatFlag, int32_t queueCapacity, HWND window,
                       int32_t driver);
// No engine: 1 and nothing else. Otherwise the shutdown, the object deleted, gSoundEngine null, and
// the shutdown's result.
int CS_CloseSoundEngine();
// 1 when the engine exists and is initialised, else 0.
int CS_IsSoundEngineReady();

// Plays bank sound n (1-based); loops is the number of plays, -1 for ever. The handle, or 0. With
// every channel busy the request is queued and its handle returned.
SoundHandle CS_PlaySound(int32_t soundNumber, uint8_t priority, int32_t loops);
// Plays a whole WAVE file (in the channel format) once. The handle, or 0 (also when every channel
// is busy).
SoundHandle CS_PlaySoundFile(const char* path, uint8_t priority, int32_t loops);
int CS_KillPlayingSound(SoundHandle handle);
int CS_KillAllSounds();
// Overall volume 0..100 for every channel; the second value is not used.
int CS_ChangeOverallVolume(int32_t volume, int32_t second);
// The overall volume; 0 when not ready.
int CS_GetOverallVolume();
// 1 when no channel plays the handle any more; also 1 when not ready.
int CS_IsSoundDone(SoundHandle handle);
// The 1-based number of the bank sound of that name (compared without regard to case; the name
// and the entries compared are upper-cased in place), or 0.
int CS_FindSound(char* name);

// Volume 0..100 of one sound (values outside are clamped); 0 when there is no engine.
int CS_SetSoundVolume(SoundHandle handle, int32_t volume);
int CS_SetSoundRVolume(SoundHandle handle, int32_t volume);
int CS_SetSoundLVolume(SoundHandle handle, int32_t volume);
int CS_SetSoundPitch(SoundHandle handle, int32_t pitch);
// The sound's volume as the driver gives it (DirectSound: hundredths of a decibel); 0 when there
// is no engine.
int CS_GetSoundRVolume(SoundHandle handle);
int CS_GetSoundLVolume(SoundHandle handle);
int CS_GetSoundPitch(SoundHandle handle);
int CS_UnPauseAllSounds();
int CS_PauseAllSounds();
// Plays count bank sounds (0-based indexes) one after the other, without gaps (DiamondWare).
int CS_SequenceSounds(const int32_t* sounds, int32_t count, uint8_t priority);
// Word table of the spoken strings: a word (at most 31 characters) and the 0-based sound that
// says it; 32 words at most. A sentence of registered words separated by blanks plays as one
// sequence (DiamondWare).
int CS_RegisterSoundString(const char* word, int32_t soundIndex);
int CS_PlayString(const char* text);

// Plays the MIDI file of that bare name (".MID" in the Midi data folder) numTimes times, -1 for
// ever. 0 when the file is not found or the device refuses.
int CS_PlayMIDI(const char* name, int32_t numTimes);
int CS_KillMIDI();
int CS_PauseMIDI();
int CS_UnPauseMIDI();
// 0 for a volume outside 0..100; otherwise 1, whatever the device says.
int CS_SetMIDIVolume(int32_t volume);
// The driver's MIDI-notify operation; 0 when there is no engine.
int CS_MIDINotify();
// The MIDI paused flag; 0 when there is no engine.
int CS_IsMIDIPaused();
