// The MCI stand-ins' shared parts: the simulated CD drive (its disc's tracks, its door) and the
// time formats of positions on it.
#pragma once

#include <cstdint>
#include <vector>

#include "../MMSystem.h"

namespace w32::winmm {

// The drive's state, guarded by the MCI lock.
struct CdDrive {
  bool overridden = false;       // a test put a disc in (or took it out) since the reset
  std::vector<uint32_t> tracks;  // the disc a test put in: track lengths, ms
  bool doorOpen = false;
};
CdDrive& TheCdDrive();

// The disc in the drive: the test's, else machine.ini's. Empty: no disc.
std::vector<uint32_t> CdTracks();

// Positions on a disc of those tracks, in milliseconds from its start.
uint32_t CdLength(const std::vector<uint32_t>& tracks);
// The start of a track (1-based); the disc's length past the last one.
uint32_t CdTrackStart(const std::vector<uint32_t>& tracks, int track);
// The track at a position; the last one at or past the end, 0 without tracks.
int CdTrackAt(const std::vector<uint32_t>& tracks, uint32_t ms);

// A position in a CD time format to milliseconds; false for a track the disc does not have.
bool CdFromFormat(DWORD format, const std::vector<uint32_t>& tracks, DWORD value, uint32_t& ms);
// Milliseconds to a CD time format (TMSF gives the track and the time within it).
DWORD CdToFormat(DWORD format, const std::vector<uint32_t>& tracks, uint32_t ms);
// A length in a CD time format: TMSF gives it as MSF, a length having no track.
DWORD CdLengthToFormat(DWORD format, uint32_t ms);

}  // namespace w32::winmm
