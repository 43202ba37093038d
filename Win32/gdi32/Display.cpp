// The device capabilities of the emulated display, and its display settings: the modes the
// machine lists, the current mode and the change of mode.
#include <cstring>
#include <mutex>

#include "../Machine.h"
#include "../testing/TestingScreen.h"
#include "../user32/UserShared.h"
#include "GdiInternal.h"
#include "Screen.h"

namespace w32::gdi {
namespace {

// Answers capability and mode queries from the emulated screen's current mode, and validates and
// applies mode changes. A change passes through flag checks, a merge with the current mode and a
// lookup in the machine's list before the screen is switched and the windows are told. The state
// shared between calls is the saved registry mode and a forced result for tests, both guarded by
// one non-recursive mutex that is held only for short reads and writes.
struct DisplayState {
  std::mutex lock;
  bool haveRegistry = false;  // a CDS_UPDATEREGISTRY change replaced the desktop mode
  DisplayModeInfo registry;
  LONG forced = 0;
  int forcedCount = 0;
};

// Allocated once and never destroyed, so it stays usable while other statics are being torn down
// at exit.
DisplayState& DisplaySettings() {
  static auto* d = new DisplayState;
  return *d;
}

// Returns a copy taken under the lock. The lock is not recursive, so a caller must not already
// hold it.
DisplayModeInfo RegistryMode() {
  std::lock_guard<std::mutex> g(DisplaySettings().lock);
  if (DisplaySettings().haveRegistry) return DisplaySettings().registry;
  return Machine().desktop;
}

// The desktop mode counts as listed even when the machine's list leaves it out. Size and depth
// must all match exactly.
bool Listed(const DisplayModeInfo& m) {
  for (const DisplayModeInfo& l : Machine().modes)
    if (l.width == m.width && l.height == m.height && l.bits == m.bits) return true;
  const DisplayModeInfo& d = Machine().desktop;
  return d.width == m.width && d.height == m.height && d.bits == m.bits;
}

// Fields outside dmFields, such as the position and dmDriverVersion, keep the caller's values. The
// name is zeroed first, so the 7 copied characters end in a terminator.
void FillDevMode(DEVMODEA& dm, const DisplayModeInfo& m) {
  std::memset(dm.dmDeviceName, 0, sizeof dm.dmDeviceName);
  std::memcpy(dm.dmDeviceName, "DISPLAY", 7);
  dm.dmSpecVersion = 0x0401;
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmDriverExtra = 0;
  dm.dmFields =
      DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
  dm.dmBitsPerPel = static_cast<DWORD>(m.bits);
  dm.dmPelsWidth = static_cast<DWORD>(m.width);
  dm.dmPelsHeight = static_cast<DWORD>(m.height);
  dm.dmDisplayFlags = 0;
  dm.dmDisplayFrequency = 60;
}

}  // namespace

// Forgets the saved mode and any forced result, but does not switch the screen itself.
void ResetDisplay() {
  std::lock_guard<std::mutex> g(DisplaySettings().lock);
  DisplaySettings().haveRegistry = false;
  DisplaySettings().forced = 0;
  DisplaySettings().forcedCount = 0;
}

}  // namespace w32::gdi

namespace w32 {

// The next count calls of ChangeDisplaySettingsA return result without doing anything else. A zero
// or negative count cancels the forcing.
void TestForceDisplayChange(LONG result, int count) {
  std::lock_guard<std::mutex> g(gdi::DisplaySettings().lock);
  gdi::DisplaySettings().forced = result;
  gdi::DisplaySettings().forcedCount = count > 0 ? count : 0;
}

}  // namespace w32

using namespace w32;
using namespace w32::gdi;

// The DC is only checked for validity: the answers depend on the screen mode, so a memory DC
// reports the same values as a window DC.
int GetDeviceCaps(HDC hdc, int index) {
  if (!GetDCObject(hdc)) return 0;
  int w, h, bits;
  ScreenGetMode(w, h, bits);
  const bool pal = bits == 8;
  switch (index) {
    case DRIVERVERSION: return 0x0400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Integer division rounds down: a width of 640 gives 640 * 254 / 960 = 169.
    case HORZSIZE: return w * 254 / 960;  // millimetres at 96 dots an inch
    case VERTSIZE: return h * 254 / 960;
    case HORZRES:
    case DESKTOPHORZRES: return w;
    case VERTRES:
    case DESKTOPVERTRES: return h;
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return pal ? 20 : -1;
    case CURVECAPS: return 0;
    case LINECAPS: return 0;
    case POLYGONALCAPS: return 0;
    case TEXTCAPS: return 0;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             (pal ? RC_PALETTE : 0);
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return pal ? 256 : 0;
    case NUMRESERVED: return pal ? 20 : 0;
    case COLORRES: return pal ? 18 : 0;
    case VREFRESH: return 60;
    default: return 0;
  }
}

BOOL EnumDisplaySettingsA(LPCSTR device, DWORD modeNum, DEVMODEA* dm) {
  if (!dm || (device && *device && std::strcmp(device, "DISPLAY") != 0 &&
              std::strcmp(device, "\\\\.\\DISPLAY1") != 0))
    return FALSE;
  DisplayModeInfo m;
  // The two special values are the largest DWORDs, so they must be handled before the range check,
  // which would refuse them.
  if (modeNum == ENUM_CURRENT_SETTINGS) {
    ScreenGetMode(m.width, m.height, m.bits);
  } else if (modeNum == ENUM_REGISTRY_SETTINGS) {
    m = RegistryMode();
  } else {
    const std::vector<DisplayModeInfo>& modes = Machine().modes;
    if (modeNum >= modes.size()) return FALSE;
    m = modes[modeNum];
  }
  FillDevMode(*dm, m);
  return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* dm, DWORD flags) {
  {
    // A forced result comes before all validation, even of bad flags. The inner scope releases the
    // lock before RegistryMode takes it again below, which would otherwise deadlock.
    std::lock_guard<std::mutex> g(DisplaySettings().lock);
    if (DisplaySettings().forcedCount > 0) {
      --DisplaySettings().forcedCount;
      return DisplaySettings().forced;
    }
  }
  const DWORD known = CDS_UPDATEREGISTRY | CDS_TEST | CDS_FULLSCREEN | CDS_GLOBAL |
                      CDS_SET_PRIMARY | CDS_NORESET | CDS_RESET;
  if (flags & ~known) return DISP_CHANGE_BADFLAGS;
  const bool update = (flags & CDS_UPDATEREGISTRY) != 0;
  // Both flags qualify a registry update, so they are refused without one.
  if ((flags & (CDS_GLOBAL | CDS_NORESET)) && !update) return DISP_CHANGE_BADFLAGS;

  int cw, ch, cb;
  ScreenGetMode(cw, ch, cb);
  // Starting from the current mode lets a record name only what changes: at 640x480x16, a record
  // with just DM_BITSPERPEL set to 8 asks for 640x480x8.
  DisplayModeInfo want{cw, ch, cb};
  if (!dm) {
    want = RegistryMode();
  } else {
    if (dm->dmFields & DM_PELSWIDTH) want.width = static_cast<int>(dm->dmPelsWidth);
    if (dm->dmFields & DM_PELSHEIGHT) want.height = static_cast<int>(dm->dmPelsHeight);
    if (dm->dmFields & DM_BITSPERPEL) want.bits = static_cast<int>(dm->dmBitsPerPel);
    // Rates 0 and 1 pass as the default and 60 is the one rate offered, so a request for 75 is a
    // bad mode.
    if ((dm->dmFields & DM_DISPLAYFREQUENCY) && dm->dmDisplayFrequency > 1 &&
        dm->dmDisplayFrequency != 60)
      return DISP_CHANGE_BADMODE;
    if (dm->dmPelsWidth > 0x7FFFFFFF || dm->dmPelsHeight > 0x7FFFFFFF) return DISP_CHANGE_BADMODE;
    if (!Listed(want)) return DISP_CHANGE_BADMODE;
  }
  // A test gets the full validation above but leaves both the saved mode and the screen alone.
  if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
  if (update) {
    std::lock_guard<std::mutex> g(DisplaySettings().lock);
    DisplaySettings().haveRegistry = true;
    DisplaySettings().registry = want;
  }
  // The mode is now saved, so a later call with a null record picks it up through RegistryMode.
  if (flags & CDS_NORESET) return DISP_CHANGE_SUCCESSFUL;  // takes effect at the next change
  if (want.width == cw && want.height == ch && want.bits == cb) return DISP_CHANGE_SUCCESSFUL;
  // The screen changes before the windows are told, so code reacting to the notice reads the new
  // mode. The settings lock is not held here, so that code may call back into these functions.
  ScreenSetMode(want.width, want.height, want.bits);
  WindowsDisplayModeChanged(want.width, want.height, want.bits);
  return DISP_CHANGE_SUCCESSFUL;
}
