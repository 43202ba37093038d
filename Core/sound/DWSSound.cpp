// The DiamondWare driver: the library loaded at its first call, its error texts, and the driver's
// operations over it.
#include "Core/sound/DWSSound.h"

#include <cctype>

#include "Core/platform/Log.h"

// ---------------------------------------------------------------- loading the library

namespace {

// Wraps the DiamondWare library in functions that load it on demand, then builds the sound driver
// on them. A play call takes a channel, fills that channel's playRecord and keeps the soundnum the
// library gives back as the sound's handle. Later calls find the channel again by that handle.
// Nothing signals a sound's end here: UpdateChannels asks the library and gives ended channels
// back. Cache buffers carry use counts and an eviction mark, so bank data stays in memory while
// the driver relies on it.
HMODULE gDWSModule = nullptr;

// Filled only while gDWSModule is set, so every use goes through DWSLoad first.
dws_FUNCTIONS gDWS{};

// Loads the library and looks up all its functions, at the first call and again at every call
// while that fails; a library without one of them is let go at once.
bool DWSLoad() {
  if (gDWSModule) return true;
  // Win32s: not Windows NT, and a major version below 4.
  const DWORD version = GetVersion();
  // GetVersion sets the top bit on systems other than NT and puts the major version in the lowest
  // byte. 0x80000A03 has the bit and major 3, so it picks DWSW32S.DLL; 0xC0000004 has the bit but
  // major 4, so it picks DWSW32.DLL.
  const bool win32s = (version & 0x80000000u) && LOBYTE(LOWORD(version)) < 4;
  HMODULE m = LoadLibraryA(win32s ? "DWSW32S.DLL" : "DWSW32.DLL");
  if (!m) return false;
  if (!dws_FindFunctions(m, gDWS)) {
    FreeLibrary(m);
    return false;
  }
  // Set only once every function is found, because a non-null module is what lets the wrappers
  // call through gDWS.
  gDWSModule = m;
  return true;
}

void DWSUnload() {
  if (!gDWSModule) return;
  FreeLibrary(gDWSModule);
  gDWSModule = nullptr;
  // The pointers led into the module just freed, so they are cleared with it.
  gDWS = dws_FUNCTIONS{};
}

}  // namespace

// Only looks, unlike the wrappers below, which load the library as a side effect.
bool DWSLoaded() { return gDWSModule != nullptr; }

// Without the library there is nobody to ask for a number, so a fixed one stands in and
// DWSReportError still has a text to trace.
WORD dws_ErrNo() { return DWSLoad() ? gDWS.ErrNo() : static_cast<WORD>(dws_NOTSUPPORTED); }
WORD dws_DetectHardWare(dws_DETECTRESULTS* d) { return DWSLoad() ? gDWS.DetectHardWare(d) : 0; }
WORD dws_Init(dws_DETECTRESULTS* d, dws_IDEAL* i) { return DWSLoad() ? gDWS.Init(d, i) : 0; }
WORD dws_Kill() {
  if (!DWSLoad()) return 0;
  // The answer is taken before the unload, since the function's code goes away with the module.
  // The unload follows whatever the answer is, and the next wrapper call loads the library afresh.
  const WORD r = gDWS.Kill();
  DWSUnload();
  return r;
}
WORD dws_XDig(WORD l, WORD r) { return DWSLoad() ? gDWS.XDig(l, r) : 0; }
WORD dws_DPlay(dws_DPLAY* p) { return DWSLoad() ? gDWS.DPlay(p) : 0; }
WORD dws_DSetInfo(dws_DPLAY* p, dws_DPLAY* q) { return DWSLoad() ? gDWS.DSetInfo(p, q) : 0; }
WORD dws_DGetInfo(dws_DPLAY* p, dws_DPLAY* q) { return DWSLoad() ? gDWS.DGetInfo(p, q) : 0; }
WORD dws_DGetRateFromDWD(const BYTE* d, WORD* r) {
  return DWSLoad() ? gDWS.DGetRateFromDWD(d, r) : 0;
}
WORD dws_DDiscard(WORD n) { return DWSLoad() ? gDWS.DDiscard(n) : 0; }
WORD dws_DDiscardAO(const BYTE* d) { return DWSLoad() ? gDWS.DDiscardAO(d) : 0; }
WORD dws_DClear() { return DWSLoad() ? gDWS.DClear() : 0; }
WORD dws_DPause() { return DWSLoad() ? gDWS.DPause() : 0; }
WORD dws_DUnPause() { return DWSLoad() ? gDWS.DUnPause() : 0; }
WORD dws_WAV2DWD(const BYTE* w, DWORD n, BYTE* d, DWORD* m) {
  return DWSLoad() ? gDWS.WAV2DWD(w, n, d, m) : 0;
}
WORD dws_MPlay(dws_MPLAY* s) { return DWSLoad() ? gDWS.MPlay(s) : 0; }
WORD dws_MSongStatus(WORD* s) { return DWSLoad() ? gDWS.MSongStatus(s) : 0; }
WORD dws_MClear() { return DWSLoad() ? gDWS.MClear() : 0; }
WORD dws_MPause() { return DWSLoad() ? gDWS.MPause() : 0; }
WORD dws_MUnPause() { return DWSLoad() ? gDWS.MUnPause() : 0; }
WORD dws_Update() { return DWSLoad() ? gDWS.Update() : 0; }

// ---------------------------------------------------------------- error texts

bool DWSErrorText(WORD number, const char* note, char* out, size_t size) {
  // Each text is used as a format string with the note as its one argument, so a new entry needs
  // exactly one %s.
  static const struct {
    WORD number;
    const char* text;
  } kTexts[] = {
      {dws_EZERO, "dws_EZERO: %s"},
      {dws_NOTINITTED, "dws_NOTINITTED: %s"},
      {dws_ALREADYINITTED, "dws_ALREADYINITTED: %s"},
      {dws_NOTSUPPORTED, "dws_NOTSUPPORTED: %s"},
      {dws_INVALIDPOINTER, "dws_INVALIDPOINTER: %s"},
      {dws_RESOURCEINUSE, "dws_RESOURCEINUSE: %s"},
      {dws_MEMORYALLOCFAILED, "dws_MEMORYALLOCFAILED: %s"},
      {dws_SETEVENTFAILED, "dws_SETEVENTFAILED: %s"},
      {dws_BUSY, "dws_BUSY: %s"},
      {dws_Init_BUFTOOSMALL, "dws_Init_BUFTOOSMALL: %s"},
      {dws_D_NOTADWD, "dws_D_NOTADWD: %s"},
      {dws_D_NOTSUPPORTEDVER, "dws_D_NOTSUPPORTEDVER: %s"},
      {dws_D_BADDPLAY, "dws_D_BADDPLAY: %s"},
      {dws_DPlay_NOSPACEFORSOUND, "dws_DPlay_NOSPACEFORSOUND: %s"},
      {dws_WAV2DWD_UNSUPPORTEDFORMAT, "dws_WAV2DWD_UNSUPPORTEDFORMAT: %s"},
  };
  for (const auto& t : kTexts) {
    if (t.number != number) continue;
    // With a null buffer or size 0 the function only tells whether the number has a text. dws_BUSY
    // with the note "In dws_DPlay" gives "dws_BUSY: In dws_DPlay"; a null note leaves the part
    // after the colon empty.
    if (out && size > 0) snprintf(out, size, t.text, note ? note : "");
    return true;
  }
  return false;
}

// Asks for the error number itself, so it belongs right after the failed call, before another
// library call. A number without a text traces nothing.
void DWSReportError(const char* note) {
  char text[128];
  if (DWSErrorText(dws_ErrNo(), note, text, sizeof text)) LogTrace(text, __FILE__, __LINE__);
}

// ---------------------------------------------------------------- the driver

DWSoundDriver::DWSoundDriver() { m_DriverKind = 1; }

DWSoundDriver::~DWSoundDriver() {
  if (m_SoundChannels) {
    for (int32_t c = 0; c < m_ChannelCount; ++c) DWSUnmapChannelFile(c);
  }
  // The test matters because dws_Kill would otherwise load the library just to shut it down.
  if (DWSLoaded()) dws_Kill();
}

// Undoes a base engine that started when the library then refused. The error is traced first,
// while it is still the library's last one, and m_Initialised at 0 makes later calls fail with
// CS_ERR_NOT_INIT.
int DWSoundDriver::FailInit(const char* note) {
  DWSReportError(note);
  m_Initialised = 0;
  ReleaseEngine();
  return ReportFailure(CS_ERR_INIT, "CS_InitSoundEngine");
}

int DWSoundDriver::CS_InitSoundEngine(char* bankName, int32_t bufferBytes, int32_t cacheCount,
                                      int32_t channelCount, int32_t formatFlag,
                                      int32_t queueCapacity, HWND) {
  // The base engine goes first because m_FormatFlag and m_ChannelCount are read from it below. The
  // window is not used by this driver, so null is passed on.
  if (!SoundEngine::CS_InitSoundEngine(bankName, bufferBytes, cacheCount, channelCount, formatFlag,
                                       queueCapacity, nullptr)) {
    return 0;
  }
  // Fills m_Detect, which dws_Init takes as input, so the two calls cannot change places.
  if (!dws_DetectHardWare(&m_Detect)) return FailInit("DetectHardware failed");
  m_Ideal = dws_IDEAL{};
  m_Ideal.flags = 0;
  m_Ideal.mixBits = 16;
  m_Ideal.formatFlag = static_cast<uint32_t>(m_FormatFlag);
  // One library voice for each engine channel.
  m_Ideal.voices = static_cast<uint16_t>(m_ChannelCount);
  if (!dws_Init(&m_Detect, &m_Ideal)) return FailInit("dws_Init failed");
  return 1;
}

void DWSoundDriver::DWSCloseLibrary() {
  CS_KillMIDI();
  if (m_SoundChannels) {
    for (int32_t c = 0; c < m_ChannelCount; ++c) DWSUnmapChannelFile(c);
  }
  // Must come last: dws_Kill unloads the library, and any wrapper called after it would load it
  // again.
  dws_Kill();
}

// The channel must be in range and m_SoundChannels allocated; neither is checked. The fields are
// nulled at the end, so a second call on the same channel closes nothing twice.
int DWSoundDriver::DWSUnmapChannelFile(int32_t channel) {
  SoundChannel& ch = m_SoundChannels[channel];
  if (ch.view) UnmapViewOfFile(ch.view);
  if (ch.mapping) CloseHandle(ch.mapping);
  if (ch.file && ch.file != INVALID_HANDLE_VALUE) CloseHandle(ch.file);
  ch.view = nullptr;
  ch.mapping = nullptr;
  ch.file = nullptr;
  return 1;
}

// Clearing the handle is what makes the channel free for FindFreeChannel. A set file marks a sound
// from CS_PlaySoundFile, which has no cache buffer; otherwise the bank sound's buffer loses one
// user.
void DWSoundDriver::ReleaseChannel(int32_t channel) {
  SoundChannel& ch = m_SoundChannels[channel];
  ch.handle = 0;
  if (ch.file) {
    DWSUnmapChannelFile(channel);
    return;
  }
  // A count already at 0 is not lowered: -1 would mark the buffer as never used.
  if (ch.soundIndex >= 0 && ch.soundIndex < m_BankHeader.count) {
    // The map gives -1 for a sound that is not cached, so the buffer index is checked before use.
    const int32_t b = m_SoundMap[ch.soundIndex];
    if (b >= 0 && b < m_CacheCount && m_CacheBuffers[b].useCount > 0) --m_CacheBuffers[b].useCount;
  }
}

void DWSoundDriver::UpdateChannels() {
  for (int32_t c = 0; c < m_ChannelCount; ++c) {
    SoundChannel& ch = m_SoundChannels[c];
    ch.playRecord.flags = dws_DINFO_STATUS;
    // The record goes in with the sound's number and comes back with 0 once that sound is over.
    // For a channel with handle 7 the library is asked about 7; a 0 in return releases the
    // channel, a 7 leaves it alone.
    ch.playRecord.soundnum = LOWORD(ch.handle);
    dws_DGetInfo(&ch.playRecord, nullptr);
    // The handle test keeps channels that were already free from being released again, which would
    // lower a buffer's use count a second time.
    if (ch.playRecord.soundnum == 0 && ch.handle != 0) ReleaseChannel(c);
  }
}

// Gives the lowest free channel, or -1 when all are taken. Handles of ended sounds stay set until
// UpdateChannels runs, so callers run that first.
int32_t DWSoundDriver::FindFreeChannel() {
  for (int32_t c = 0; c < m_ChannelCount; ++c) {
    if (m_SoundChannels[c].handle == 0) return c;
  }
  return -1;
}

SoundHandle DWSoundDriver::PlayBuffer(int32_t soundIndex, int32_t channel, int32_t cacheIndex,
                                      int32_t loops) {
  SoundChannel& ch = m_SoundChannels[channel];
  ch.playRecord.flags = dws_DPLAY_COUNTED;
  ch.playRecord.snd = m_CacheBuffers[cacheIndex].data;
  ch.playRecord.count = static_cast<uint16_t>(loops);
  // The channel's handle is set only after this succeeds, so a failed play leaves the channel
  // free.
  if (!dws_DPlay(&ch.playRecord)) {
    DWSReportError("In dws_DPlay");
    return ReportFailure(CS_ERR_GENERIC, "CS_PlaySound");
  }
  ch.handle = ch.playRecord.soundnum;
  // The map is used unchecked, so the sound must already have a cache buffer. ReleaseChannel later
  // lowers this count through ch.soundIndex, which is not set here.
  CacheBuffer& cb = m_CacheBuffers[m_SoundMap[soundIndex]];
  ++cb.useCount;
  cb.recentlyUsed = 1;
  return ch.playRecord.soundnum;
}

SoundHandle DWSoundDriver::CS_PlaySoundFile(const char* path, uint8_t priority, int32_t loops) {
  gSoundLastError = CS_ERR_NONE;
  // Opened only to see that the file can be read, so a bad path is reported as such even when
  // every channel is busy.
  HANDLE probe = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    return ReportFailure(CS_ERR_FILE_NAME, path);
  }
  CloseHandle(probe);
  // Gives back channels whose sounds have ended, so that the search below can find them.
  UpdateChannels();
  const int32_t c = FindFreeChannel();
  if (c == -1) {
    gSoundLastError = CS_ERR_CHANNELS_BUSY;
    return 0;
  }
  DWSUnmapChannelFile(c);
  SoundChannel& ch = m_SoundChannels[c];
  // Share mode 0 keeps others from opening, and so from changing, the file while the channel holds
  // it.
  ch.file =
      CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileA fails with INVALID_HANDLE_VALUE, not null. Turning it into null lets the tests
  // below and in ReleaseChannel treat any non-null file as open.
  if (ch.file == INVALID_HANDLE_VALUE) ch.file = nullptr;
  // An empty file cannot be mapped, so it ends in the failure branch below like one that did not
  // open.
  if (ch.file) ch.mapping = CreateFileMappingA(ch.file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (ch.mapping) ch.view = MapViewOfFile(ch.mapping, FILE_MAP_READ, 0, 0, 0);
  // A file that cannot be read whole from memory is not played, and not reported as a success.
  if (!ch.view) {
    // Closes whatever part of the file, mapping and view was obtained; the handle is still 0, so
    // the channel stays free.
    DWSUnmapChannelFile(c);
    return ReportFailure(CS_ERR_FILE_NAME, path);
  }
  ch.playRecord.flags = dws_DPLAY_COUNTED;
  // The record points into the mapped view, so the mapping has to stay until the sound is over;
  // ReleaseChannel takes it down.
  ch.playRecord.snd = ch.view;
  ch.playRecord.count = static_cast<uint16_t>(loops);
  ch.priority = priority;
  if (!dws_DPlay(&ch.playRecord)) {
    DWSReportError("In dws_DPlay");
    DWSUnmapChannelFile(c);
    return ReportFailure(CS_ERR_GENERIC, path);
  }
  ch.handle = ch.playRecord.soundnum;
  return ch.handle;
}

int DWSoundDriver::CS_KillPlayingSound(SoundHandle handle) {
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, "CS_KillPlayingSound");
  const int32_t c = ChannelOfHandle(handle);
  if (c == -1) return ReportFailure(CS_ERR_GENERIC, "CS_KillPlayingSound");
  SoundChannel& ch = m_SoundChannels[c];
  ch.playRecord.flags = dws_DPLAY_ONCE;
  // The sound is stopped before ReleaseChannel, which may unmap the very memory it plays from.
  // When this fails the channel is kept as it was.
  if (!dws_DDiscard(LOWORD(handle))) {
    DWSReportError("dwsDDiscard in CS_KillPlayingSound");
    return ReportFailure(CS_ERR_GENERIC, "CS_KillPlayingSound");
  }
  ReleaseChannel(c);
  return 1;
}

int DWSoundDriver::CS_ChangeOverallVolume(int32_t volume, int32_t second) {
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, "");
  // Left takes the first value and right the second, each cut to its low 16 bits, so 65537 would
  // arrive as 1.
  if (!dws_XDig(LOWORD(volume), LOWORD(second))) {
    DWSReportError("dws_XDig failed in CS_ChangeOverallVolume");
    return ReportFailure(CS_ERR_GENERIC, "CS_ChangeOverallVolume");
  }
  return 1;
}

// The record has a single volume field for both sides; the flags tell the library which side it is
// meant for.
int DWSoundDriver::SetVolume(SoundHandle handle, int32_t volume, DWORD flags, const char* name) {
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, name);
  const int32_t c = ChannelOfHandle(handle);
  if (c == -1) return ReportFailure(CS_ERR_SOUND_ID, name);
  dws_DPLAY& rec = m_SoundChannels[c].playRecord;
  rec.flags = flags;
  // -1 is replaced by 256 before the cast, which would otherwise turn it into 65535; 128 passes
  // through as 128.
  rec.volume = static_cast<uint16_t>(volume == -1 ? 256 : volume);
  if (!dws_DSetInfo(&rec, nullptr)) return ReportFailure(CS_ERR_VOLUME, name);
  return 1;
}

int DWSoundDriver::CS_SetSoundLVolume(SoundHandle handle, int32_t volume) {
  return SetVolume(handle, volume, dws_DSET_LVOLUME, "CS_SetSoundLVolume");
}

int DWSoundDriver::CS_SetSoundRVolume(SoundHandle handle, int32_t volume) {
  return SetVolume(handle, volume, dws_DSET_RVOLUME, "CS_SetSoundRVolume");
}

int DWSoundDriver::CS_SetSoundPitch(SoundHandle handle, int32_t pitch) {
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, "CS_SetSoundPitch");
  const int32_t c = ChannelOfHandle(handle);
  if (c == -1) return ReportFailure(CS_ERR_GENERIC, "CS_SetSoundPitch");
  dws_DPLAY& rec = m_SoundChannels[c].playRecord;
  rec.flags = dws_DSET_PITCH;
  // Cut to 16 bits with no special value, unlike the volume, where -1 is replaced.
  rec.pitch = static_cast<uint16_t>(pitch);
  if (!dws_DSetInfo(&rec, nullptr)) {
    DWSReportError("dwsDSetSoundPitch in CS_SetSoundPitch");
    return ReportFailure(CS_ERR_GENERIC, "CS_SetSoundPitch");
  }
  return 1;
}

int DWSoundDriver::GetInfo(SoundHandle handle, DWORD flags, const char* name,
                           const char* missingName) {
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, name);
  const int32_t c = ChannelOfHandle(handle);
  if (c == -1) return ReportFailure(CS_ERR_GENERIC, missingName);
  dws_DPLAY& rec = m_SoundChannels[c].playRecord;
  rec.flags = flags;
  if (!dws_DGetInfo(&rec, nullptr)) return ReportFailure(CS_ERR_GENERIC, name);
  // The library writes its answer into the channel's own record. Every flag but the pitch one
  // reads the volume field, so a new kind of query needs its own branch here.
  return flags == dws_DINFO_PITCH ? rec.pitch : rec.volume;
}

int DWSoundDriver::CS_GetSoundLVolume(SoundHandle handle) {
  return GetInfo(handle, dws_DINFO_LVOLUME, "CS_GetSoundLVolume", "CS_GetSoundLVolume");
}

int DWSoundDriver::CS_GetSoundRVolume(SoundHandle handle) {
  return GetInfo(handle, dws_DINFO_RVOLUME, "CS_GetSoundRVolume", "CS_GetSoundRVolume");
}

int DWSoundDriver::CS_GetSoundPitch(SoundHandle handle) {
  return GetInfo(handle, dws_DINFO_PITCH, "CS_GetSoundPitch", "");
}

int DWSoundDriver::PauseAll(bool pause) {
  const char* name = pause ? "CS_PauseAllSounds" : "CS_UnPauseAllSounds";
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, name);
  if (!(pause ? dws_DPause() : dws_DUnPause())) {
    DWSReportError(pause ? "dwsDPause failed in CS_PauseAllSounds"
                         : "dwsDUnPause failed in CS_UnPauseAllSounds");
    return ReportFailure(CS_ERR_GENERIC, name);
  }
  // Changed only once the library has agreed, because CS_SequenceSounds relies on it to refuse to
  // wait on paused sounds.
  m_SoundsPaused = pause ? 1 : 0;
  return 1;
}

int DWSoundDriver::CS_PauseAllSounds() { return PauseAll(true); }
int DWSoundDriver::CS_UnPauseAllSounds() { return PauseAll(false); }

int DWSoundDriver::CS_PlayMIDI(const char* fullPath, int32_t numTimes) {
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, "CS_PlayMIDI");
  // Keeps the caller's pointer, not a copy of the path.
  m_Music.path = fullPath;
  m_Music.count = static_cast<uint16_t>(numTimes);
  if (!dws_MPlay(&m_Music)) return ReportFailure(CS_ERR_GENERIC, "CS_PlayMIDI");
  return 1;
}

// Does not test m_Initialised, unlike CS_PlayMIDI, so it reaches the library, loading it if
// needed, even when the engine is not initialised.
int DWSoundDriver::CS_KillMIDI() {
  gSoundLastError = CS_ERR_NONE;
  if (!dws_MClear()) {
    DWSReportError("dws_MClear During Kill");
    return ReportFailure(CS_ERR_GENERIC, "CS_KillMIDI");
  }
  return 1;
}

namespace {

// The cache buffer of a bank sound kept from eviction (0) or given back to it (1).
void SetEvictable(SoundEngine& e, int32_t soundIndex, int32_t evictable) {
  // The index must be within the bank; a sound that is not cached maps to -1 and is skipped.
  const int32_t b = e.m_SoundMap[soundIndex];
  if (b >= 0 && b < e.m_CacheCount) e.m_CacheBuffers[b].evictable = evictable;
}

// Loads a bank sound when it is not cached; its cache buffer's data, or null.
uint8_t* CachedData(SoundEngine& e, int32_t soundIndex) {
  if (e.m_SoundMap[soundIndex] == -1 && e.CS_LoadWavIntoBuffer(soundIndex) != 1) return nullptr;
  // Read again because a load just above may have given the sound its buffer.
  const int32_t b = e.m_SoundMap[soundIndex];
  return b >= 0 && b < e.m_CacheCount ? e.m_CacheBuffers[b].data : nullptr;
}

}  // namespace

// Starts the first sound, chains each next one behind it, and blocks the caller in between. For
// the sounds 4, 7, 2 it plays 4, queues 7, waits for 4 to end, queues 2 behind 7 and returns
// without waiting further. Two sounds are never waited for.
int DWSoundDriver::CS_SequenceSounds(const int32_t* sounds, int32_t count, uint8_t) {
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, "CS_SequenceSounds");
  gSoundLastError = CS_ERR_NONE;
  if (!sounds || count < 2) return ReportFailure(CS_ERR_GENERIC, "CS_SequenceSounds");
  for (int32_t k = 0; k < count; ++k) {
    // The whole list is checked before anything plays, so a bad index late in it cannot leave a
    // sequence half played.
    if (sounds[k] < 0 || sounds[k] >= m_BankHeader.count)
      return ReportFailure(CS_ERR_GENERIC, "CS_SequenceSounds");
  }
  // With every sound held by a pause the first would never end.
  if (m_SoundsPaused) return ReportFailure(CS_ERR_GENERIC, "CS_SequenceSounds");
  UpdateChannels();
  const int32_t k = FindFreeChannel();
  if (k == -1) {
    gSoundLastError = CS_ERR_CHANNELS_BUSY;
    return 0;
  }
  SoundChannel& ch = m_SoundChannels[k];

  uint8_t* data = CachedData(*this, sounds[0]);
  if (!data) return ReportFailure(CS_ERR_GENERIC, "CS_SequenceSounds");
  // Loading the next sound may need a cache buffer; the mark keeps this one, which is playing,
  // from being chosen.
  SetEvictable(*this, sounds[0], 0);
  dws_DPLAY a{};
  a.flags = dws_DPLAY_ONCE;
  a.snd = data;
  if (!dws_DPlay(&a)) {
    SetEvictable(*this, sounds[0], 1);
    return ReportFailure(CS_ERR_GENERIC, "CS_SequenceSounds");
  }
  for (int32_t j = 0; j + 1 < count; ++j) {
    const int32_t now = sounds[j], next = sounds[j + 1];
    uint8_t* nextData = CachedData(*this, next);
    if (!nextData) {
      SetEvictable(*this, now, 1);
      return ReportFailure(CS_ERR_GENERIC, "CS_SequenceSounds");
    }
    dws_DPLAY b{};
    b.flags = dws_DPLAY_AFTER;
    b.snd = nextData;
    // Ties the new sound to the number the library gave the previous one, so the library itself
    // starts it at that sound's end.
    b.after = a.soundnum;
    if (!dws_DPlay(&b)) {
      SetEvictable(*this, now, 1);
      SetEvictable(*this, next, 1);
      return ReportFailure(CS_ERR_GENERIC, "CS_SequenceSounds");
    }
    // The mark moves from this sound to the next, in this order for the sake of repeats. In 5, 5,
    // 8 both are the same buffer at first, and setting 0 last keeps it in the cache; the other way
    // round it would be left evictable.
    SetEvictable(*this, now, 1);
    SetEvictable(*this, next, 0);
    // Waiting here keeps at most two sounds of the list with the library at once. The last pair
    // needs no wait, as nothing is left to queue.
    if (j + 1 != count - 1) {
      // Sound j's end, looked for on the clock; the channel shows the sound meanwhile.
      for (;;) {
        a.flags = dws_DINFO_STATUS;
        const WORD ok = dws_DGetInfo(&a, nullptr);
        ch.playRecord = a;
        // Shows the channel as taken while the sound plays. The last pass stores 0, which frees
        // the channel again.
        ch.handle = a.soundnum;
        if (!ok) {
          SetEvictable(*this, now, 1);
          SetEvictable(*this, next, 1);
          return ReportFailure(CS_ERR_GENERIC, "CS_SequenceSounds");
        }
        if (a.soundnum == 0) break;
        Sleep(DWS_SEQUENCE_POLL_MS);
      }
    }
    // The sound just queued becomes the one that the next is chained to and waited for.
    a = b;
  }
  SetEvictable(*this, sounds[count - 1], 1);
  return 1;
}

int DWSoundDriver::CS_RegisterSoundString(const char* word, int32_t soundIndex) {
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, "CS_RegisterSoundString");
  if (!word) return ReportFailure(CS_ERR_GENERIC, "CS_RegisterSoundString");
  for (int32_t w = 0; w < m_WordCount; ++w) {
    // The comparison is exact, case included, and a word already registered keeps its first sound.
    if (strcmp(m_Words[w].word, word) == 0)
      return ReportFailure(CS_ERR_GENERIC, "CS_RegisterSoundString");
  }
  if (soundIndex < 0 || soundIndex >= m_BankHeader.count) {
    return ReportFailure(CS_ERR_WAV_INDEX, "CS_RegisterSoundString");
  }
  // The table has room for 32 words.
  if (m_WordCount >= SOUND_WORD_SLOTS)
    return ReportFailure(CS_ERR_GENERIC, "CS_RegisterSoundString");
  // m_WordCount is both the number of words and the next free slot, so it is raised only after the
  // entry is filled.
  SoundWord& entry = m_Words[m_WordCount];
  snprintf(entry.word, sizeof entry.word, "%s", word);
  entry.soundIndex = soundIndex;
  ++m_WordCount;
  return 1;
}

// Splits the text at white space and turns each word into its registered sound. One unknown or
// overlong word fails the whole call, and nothing is played until every word is found.
int DWSoundDriver::CS_PlayString(const char* text) {
  if (m_Initialised != 1) return ReportFailure(CS_ERR_NOT_INIT, "CS_PlayString");
  int32_t list[SOUND_WORD_SLOTS];
  int32_t words = 0;
  const char* p = text ? text : "";
  for (;;) {
    while (*p && isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && !isspace(static_cast<unsigned char>(*p))) ++p;
    const size_t length = static_cast<size_t>(p - start);
    // Strictly shorter than the buffer, which leaves room for the ending 0 written below.
    if (length >= SOUND_WORD_BYTES) return ReportFailure(CS_ERR_GENERIC, "CS_PlayString");
    // A sentence of more words than the table holds is not played in part.
    if (words >= SOUND_WORD_SLOTS) return ReportFailure(CS_ERR_GENERIC, "CS_PlayString");
    char word[SOUND_WORD_BYTES];
    memcpy(word, start, length);
    word[length] = 0;
    int32_t found = -1;
    // Registered indexes are 0 or more, so a negative value can stand for "not found yet" and also
    // ends the search at the first match.
    for (int32_t w = 0; w < m_WordCount && found < 0; ++w) {
      if (strcmp(m_Words[w].word, word) == 0) found = m_Words[w].soundIndex;
    }
    if (found < 0) return ReportFailure(CS_ERR_WORD, "CS_PlayString");
    list[words++] = found;
  }
  // Blocks as CS_SequenceSounds does, so a long sentence holds the caller until its last two
  // sounds are queued.
  CS_SequenceSounds(list, words, 0);
  return 1;
}

// Operations this driver does not offer, or leaves to the library.
SoundHandle DWSoundDriver::CS_PlayStreamingSound(int32_t, int32_t, int32_t) { return 0; }
int DWSoundDriver::CS_KillAllSounds() { return 0; }
// Answers success although nothing changes; in this driver volume is set by side, with
// CS_SetSoundLVolume and CS_SetSoundRVolume.
int DWSoundDriver::CS_SetSoundVolume(SoundHandle, int32_t) { return 1; }
int DWSoundDriver::CS_PauseMIDI() { return 0; }
int DWSoundDriver::CS_UnPauseMIDI() { return 0; }
int DWSoundDriver::CS_SetMIDIVolume(int32_t) { return 0; }
// Gives 0 whatever the handle, so it cannot be used to wait for a sound's end; UpdateChannels is
// what notices that.
int DWSoundDriver::CS_IsSoundDone(SoundHandle) { return 0; }
int DWSoundDriver::CS_MIDINotify() { return 0; }
int DWSoundDriver::DSSignalSoundDone(int32_t) { return 0; }
HRESULT DWSoundDriver::DSUpdateStream(int32_t) { return 0; }
// Handles come from the soundnum the library assigns at each play, so the driver makes none of its
// own.
SoundHandle DWSoundDriver::NextSoundHandle() { return 0; }
