// The simulated CD drive: the disc's track geometry and the MSF and TMSF time formats.
#include "../Machine.h"
#include "MciInternal.h"

namespace w32::winmm {

namespace {
// Works out positions on a disc that is given as a list of track lengths in milliseconds.
// Milliseconds are the common unit: CdFromFormat turns a packed position into them and CdToFormat
// packs them again, both leaning on the track functions. Those take the list as an argument, so
// the drive's state is read in CdTracks.
constexpr uint32_t kFramesPerSecond = 75;
}  // namespace

CdDrive& TheCdDrive() {
  static CdDrive* d = new CdDrive;
  return *d;
}

std::vector<uint32_t> CdTracks() {
  const CdDrive& d = TheCdDrive();
  // An overridden drive with an empty list means no disc, so it must not fall back to the
  // machine's tracks.
  if (d.overridden) return d.tracks;
  std::vector<uint32_t> out;
  // A negative length becomes 0 instead of wrapping to a huge one, and keeps its entry so that
  // later track numbers do not shift.
  for (int t : Machine().cdTracks) out.push_back(t > 0 ? static_cast<uint32_t>(t) : 0);
  return out;
}

uint32_t CdLength(const std::vector<uint32_t>& tracks) {
  uint32_t total = 0;
  for (uint32_t t : tracks) total += t;
  return total;
}

uint32_t CdTrackStart(const std::vector<uint32_t>& tracks, int track) {
  uint32_t at = 0;
  for (int i = 1; i < track && i <= static_cast<int>(tracks.size()); ++i) at += tracks[i - 1];
  return at;
}

int CdTrackAt(const std::vector<uint32_t>& tracks, uint32_t ms) {
  uint32_t at = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    // With tracks of 1000 and 2000 ms, 999 is in track 1 and 1000 already in track 2.
    if (ms < at + tracks[i]) return static_cast<int>(i) + 1;
    at += tracks[i];
  }
  return static_cast<int>(tracks.size());
}

bool CdFromFormat(DWORD format, const std::vector<uint32_t>& tracks, DWORD value, uint32_t& ms) {
  switch (format) {
    case MCI_FORMAT_TMSF: {
      const int track = MCI_TMSF_TRACK(value);
      if (track < 1 || track > static_cast<int>(tracks.size())) return false;
      // The division rounds down: frame 74 adds 986 ms.
      ms = CdTrackStart(tracks, track) + MCI_TMSF_MINUTE(value) * 60000u +
           MCI_TMSF_SECOND(value) * 1000u + MCI_TMSF_FRAME(value) * 1000u / kFramesPerSecond;
      return true;
    }
    case MCI_FORMAT_MSF:
      ms = MCI_MSF_MINUTE(value) * 60000u + MCI_MSF_SECOND(value) * 1000u +
           MCI_MSF_FRAME(value) * 1000u / kFramesPerSecond;
      return true;
    default: ms = value; return true;
  }
}

namespace {
DWORD Msf(uint32_t ms) {
  return MCI_MAKE_MSF(ms / 60000u, (ms / 1000u) % 60u, (ms % 1000u) * kFramesPerSecond / 1000u);
}
}  // namespace

DWORD CdToFormat(DWORD format, const std::vector<uint32_t>& tracks, uint32_t ms) {
  switch (format) {
    case MCI_FORMAT_TMSF: {
      const int track = CdTrackAt(tracks, ms);
      const uint32_t in = ms - CdTrackStart(tracks, track);
      return MCI_MAKE_TMSF(track, in / 60000u, (in / 1000u) % 60u,
                           (in % 1000u) * kFramesPerSecond / 1000u);
    }
    case MCI_FORMAT_MSF: return Msf(ms);
    default: return ms;
  }
}

DWORD CdLengthToFormat(DWORD format, uint32_t ms) {
  return format == MCI_FORMAT_MILLISECONDS ? ms : Msf(ms);
}

}  // namespace w32::winmm
