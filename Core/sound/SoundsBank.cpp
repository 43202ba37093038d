// The sound bank and the buffer cache: the bank's directory, the lookup by name, the two loaders
// and the choice of the buffer to fill.
#include <memory>
#include <new>

#include "Core/platform/Corefile.h"
#include "Core/platform/Log.h"
#include "Core/sound/Sounds.h"
#include "Core/sound/Wave.h"

int32_t gCacheSweepCursor = 0;

namespace {

int32_t ReadLe32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// Resolves the bank in the Sounds folder, opens it and reads its directory; the file stays open.
int SoundEngine::ReadBankHeader(char* bankName) {
  DataPath(bankName, DATA_SOUNDS);
  m_BankFile = crt::fopen(bankName, "rb");
  if (!m_BankFile) {
    return ReportFailure(CS_ERR_FILE_NAME, bankName);
  }
  std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[SOUND_BANK_HEADER_BYTES]);
  if (!raw) {
    crt::fclose(m_BankFile);
    m_BankFile = nullptr;
    return ReportFailure(CS_ERR_MEMORY, "CS_InitSoundEngine");
  }
  bool ok =
      crt::fread(raw.get(), 1, SOUND_BANK_HEADER_BYTES, m_BankFile) == SOUND_BANK_HEADER_BYTES;
  if (ok) {
    const uint8_t* p = raw.get();
    for (SoundBankEntry& e : m_BankHeader.entries) {
      e.size = ReadLe32(p);
      e.offset = ReadLe32(p + 4);
      memcpy(e.name, p + 8, SOUND_NAME_BYTES);
      e.name[SOUND_NAME_BYTES - 1] = 0;
      e.streaming = ReadLe32(p + 136);
      p += SOUND_ENTRY_BYTES;
    }
    m_BankHeader.count = ReadLe32(p);
    m_BankHeader.unused = ReadLe32(p + 4);
    // The directory has room for 2048 sounds; any other count is not a bank.
    ok = m_BankHeader.count >= 0 && m_BankHeader.count <= SOUND_BANK_ENTRIES;
  }
  if (!ok) {
    m_BankHeader.count = 0;
    crt::fclose(m_BankFile);
    m_BankFile = nullptr;
    return ReportFailure(CS_ERR_HEADER, bankName);
  }
  return 1;
}

int SoundEngine::CS_FindSound(char* name) {
  for (int32_t i = 0; i < m_BankHeader.count; ++i) {
    _strupr(m_BankHeader.entries[i].name);
    _strupr(name);
    if (strcmp(m_BankHeader.entries[i].name, name) == 0) return i + 1;
  }
  return 0;
}

int SoundEngine::CS_LoadWavIntoBuffer(int32_t soundIndex) {
  gSoundLastError = CS_ERR_NONE;
  if (soundIndex < 0 || soundIndex >= m_BankHeader.count) {
    return ReportFailure(CS_ERR_WAV_INDEX, "CS_LoadWavIntoBuffer");
  }
  const SoundBankEntry& e = m_BankHeader.entries[soundIndex];
  if (e.size < 0 || e.offset < 0) {
    return ReportFailure(CS_ERR_WAV_INDEX, "CS_LoadWavIntoBuffer");
  }
  if (e.size > m_BufferBytes) {
    return ReportFailure(CS_ERR_WAV_TOO_LARGE, "CS_LoadWavIntoBuffer");
  }
  const int32_t b = GetCacheBuffer();
  if (b < 0) return 0;
  // A sound whose data the bank does not hold whole is not played: the buffer would hold the
  // rest of what it held before.
  if (crt::fseek(m_BankFile, e.offset, SEEK_SET) != 0) return 0;
  if (crt::fread(m_CacheBuffers[b].data, 1, static_cast<size_t>(e.size), m_BankFile) !=
      static_cast<size_t>(e.size)) {
    return 0;
  }
  m_SoundMap[soundIndex] = b;
  return 1;
}

int SoundEngine::CS_LoadWavFileIntoBuffer(const char* path) {
  crt::FILE* f = crt::fopen(path, "rb");
  if (!f) return 0;
  crt::fseek(f, 0, SEEK_END);
  const long length = crt::ftell(f);
  if (length > m_BufferBytes) {
    crt::fclose(f);
    return ReportFailure(CS_ERR_WAV_TOO_LARGE, "CS_LoadWavIntoBuffer");
  }
  crt::fseek(f, 0, SEEK_SET);
  const int32_t b = GetCacheBuffer();
  if (b < 0) {
    crt::fclose(f);
    return 0;
  }
  DWORD size = 0;
  WAVEFORMATEX* format = nullptr;
  BYTE* data = nullptr;
  if (WavLoadFile(path, &size, nullptr, &format, &data) != 0) {
    crt::fclose(f);
    return 0;
  }
  // Both blocks of the loader are the caller's to free.
  GlobalFree(format);
  if (size >= static_cast<DWORD>(m_BufferBytes)) {
    GlobalFree(data);
    crt::fclose(f);
    return 0;
  }
  memcpy(m_CacheBuffers[b].data, data, size);
  m_LastFileSize = static_cast<int32_t>(size);
  GlobalFree(data);
  m_LastFileBuffer = b;
  crt::fclose(f);
  return 1;
}

int32_t SoundEngine::GetCacheBuffer() {
  int32_t chosen = -1;
  for (int32_t b = 0; b < m_CacheCount; ++b) {
    if (m_CacheBuffers[b].useCount == -1) {
      m_CacheBuffers[b].useCount = 0;
      chosen = b;
      break;
    }
  }
  if (chosen < 0) {
    if (gCacheSweepCursor < 0 || gCacheSweepCursor >= m_CacheCount) gCacheSweepCursor = 0;
    // Two rounds visit every buffer once with its second chance and once without; a buffer that
    // qualifies is found by then, so a cache whose buffers are all held gives none.
    for (int32_t step = 0; step < 2 * m_CacheCount; ++step) {
      CacheBuffer& cb = m_CacheBuffers[gCacheSweepCursor];
      if (cb.evictable != 0 && cb.useCount <= 0) {
        if (cb.recentlyUsed == 0) {
          chosen = gCacheSweepCursor;
          break;
        }
        cb.recentlyUsed = 0;
      }
      if (++gCacheSweepCursor >= m_CacheCount) gCacheSweepCursor = 0;
    }
    if (chosen < 0) return -1;
  }
  for (int32_t i = 0; i < m_BankHeader.count; ++i) {
    if (m_SoundMap[i] == chosen) m_SoundMap[i] = -1;
  }
  return chosen;
}

void SoundEngine::FreeEngineBuffers() {
  if (m_CacheBuffers) {
    for (int32_t b = 0; b < m_CacheCount; ++b) {
      if (m_CacheBuffers[b].data) CORE_FREE_PTR(m_CacheBuffers[b].data);
    }
    CORE_FREE_PTR(m_CacheBuffers);
    m_CacheBuffers = nullptr;
  }
  if (m_SoundChannels) CORE_FREE_PTR(m_SoundChannels);
  m_SoundChannels = nullptr;
  if (m_SoundMap) CORE_FREE_PTR(m_SoundMap);
  m_SoundMap = nullptr;
}
