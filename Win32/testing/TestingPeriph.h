// Test controls of the sound periphery: the built-in modules, file-mapping views, the DiamondWare
// stand-in's record of calls, and the simulated CD drive.
#pragma once

#include <string>
#include <vector>

#include "../WinTypes.h"

namespace w32 {

// ---- modules (LoadLibraryA)
// A hidden module does not load (ERROR_MOD_NOT_FOUND); a hidden export is not found
// (ERROR_PROC_NOT_FOUND). Names as LoadLibraryA takes them.
void TestHideModule(const std::string& name, bool hidden = true);
void TestHideExport(const std::string& module, const std::string& name, bool hidden = true);
void TestShowAllModules();
// The loads a module has now (0: not loaded).
int TestModuleLoads(const std::string& name);

// ---- file mapping
// Views mapped now (leak checks).
int TestMappedViewCount();

// ---- the DiamondWare stand-in (DWSW32.DLL)
// One call of the library, with the play record as the call left it.
struct TestDwsCall {
  std::string name;  // "dws_DPlay", ...
  DWORD flags = 0;
  const void* data = nullptr;
  WORD count = 0, after = 0, sound = 0, volume = 0, pitch = 0;
  WORD arg1 = 0, arg2 = 0;  // word arguments: dws_DDiscard's sound, dws_XDig's two volumes
  std::string path;         // dws_MPlay's file
  WORD music = 0;           // dws_MPlay's number of plays
  WORD result = 0;
  WORD error = 0;  // dws_ErrNo after the call
};
// From now on every call is recorded (on) or none (off); switching clears the record.
void TestDwsRecord(bool on);
// The calls recorded since recording began or the last take.
std::vector<TestDwsCall> TestDwsTakeCalls();
// Sounds the library holds now (playing, paused or waiting for another), and whether music plays.
int TestDwsSoundCount();
bool TestDwsMusicPlaying();

// ---- the CD drive ("cdaudio")
// The disc in the drive from now on: its track lengths in milliseconds (empty: no disc). Until a
// test sets one, the drive holds the disc machine.ini lists.
void TestCdInsertDisc(const std::vector<int>& trackMs);
void TestCdRemoveDisc();
// Opens or closes the drive's door as a user would; an open door stops a play.
void TestCdDoor(bool open);
// Back to machine.ini's disc with the door closed.
void TestCdReset();

}  // namespace w32
