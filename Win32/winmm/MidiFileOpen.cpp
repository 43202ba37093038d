// Reading a MIDI file named by a Windows path, for the sequencer and the DiamondWare stand-in's
// music.
#include <vector>

#include "../kernel32/FileApi.h"
#include "../kernel32/SyncApi.h"
#include "MidiFile.h"

namespace w32::winmm {

MidiOpen MidiFileOpen(const char* path, MidiInfo& out) {
  if (!path || !*path) return MidiOpen::NotFound;
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return MidiOpen::NotFound;
  DWORD size = GetFileSize(f, nullptr);
  constexpr DWORD kMaxMidi = 64u << 20;
  if (size == INVALID_FILE_SIZE || size > kMaxMidi) {
    CloseHandle(f);
    return MidiOpen::Invalid;
  }
  std::vector<uint8_t> bytes(size);
  DWORD got = 0;
  BOOL ok = size == 0 || ReadFile(f, bytes.data(), size, &got, nullptr);
  CloseHandle(f);
  if (!ok || got != size) return MidiOpen::Invalid;
  return MidiFileRead(bytes.data(), bytes.size(), out) ? MidiOpen::Ok : MidiOpen::Invalid;
}

}  // namespace w32::winmm
