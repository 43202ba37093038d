// DirectDraw clippers (a window's visible client area or a list of rectangles) and palettes (256
// entries; the one attached to the primary drives the system palette).
#include <cstring>

#include "../gdi32/Screen.h"
#include "../user32/UserShared.h"
#include "Objects.h"

namespace w32::ddraw {

// ---------------------------------------------------------------- clipper

Clipper::Clipper() { ++gClipperCount; }
Clipper::~Clipper() { --gClipperCount; }

HRESULT Clipper::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The result pointer is cleared before this test, so a refused interface leaves the caller with
  // null.
  if (riid != IID_IUnknown && riid != IID_IDirectDrawClipper) return E_NOINTERFACE;
  *ppv = static_cast<IDirectDrawClipper*>(this);
  AddRef();
  return S_OK;
}

ULONG Clipper::AddRef() { return ++refs_; }

// The new count is held in a local because refs_ no longer exists once the object has deleted
// itself.
ULONG Clipper::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// A window takes precedence over a stored list. False means there is neither; true with an empty
// list means there is clipping and nothing is visible, as for a hidden window. Callers must keep
// the two apart.
bool Clipper::CurrentList(std::vector<RECT>& out) const {
  out.clear();
  if (hwnd_) {
    // The client area as much of it as is on the display; nothing while the window is hidden.
    RECT client;
    if (!WindowScreenRect(hwnd_, client) || !WindowIsShown(hwnd_)) return true;
    int w, h, bits;
    ScreenGetMode(w, h, bits);
    // On a 640 by 480 display a client area of (-10, 20, 700, 400) becomes (0, 20, 640, 400).
    RECT r{client.left > 0 ? client.left : 0, client.top > 0 ? client.top : 0,
           client.right < w ? client.right : w, client.bottom < h ? client.bottom : h};
    if (r.left < r.right && r.top < r.bottom) out.push_back(r);
    return true;
  }
  if (!haveList_) return false;
  out = list_;
  return true;
}

namespace {

// Compares bytes in order, so the same area cut into other rectangles, or listed in another order,
// counts as different. Empty lists skip memcmp, as their data() may be null.
bool SameList(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(RECT)) == 0);
}

}  // namespace

// A null list asks only for the size. A buffer that is too small also gets the size needed, and
// nothing is written to it.
HRESULT Clipper::GetClipList(LPRECT rect, LPRGNDATA list, LPDWORD size) {
  HRESULT hr;
  if (Injected("IDirectDrawClipper::GetClipList", hr)) return hr;
  if (!size) return DDERR_INVALIDPARAMS;
  std::vector<RECT> now;
  if (!CurrentList(now)) return DDERR_NOCLIPLIST;
  std::vector<RECT> given;
  for (const RECT& r : now) {
    RECT c = r;
    if (rect) {
      c.left = r.left > rect->left ? r.left : rect->left;
      c.top = r.top > rect->top ? r.top : rect->top;
      c.right = r.right < rect->right ? r.right : rect->right;
      c.bottom = r.bottom < rect->bottom ? r.bottom : rect->bottom;
      // Rectangles wholly outside the caller's area are left out here, so they do not add to the
      // size needed either.
      if (c.left >= c.right || c.top >= c.bottom) continue;
    }
    given.push_back(c);
  }
  const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + given.size() * sizeof(RECT));
  if (!list) {
    *size = needed;
    return DD_OK;
  }
  if (*size < needed) {
    *size = needed;
    return DDERR_REGIONTOOSMALL;
  }
  RGNDATAHEADER& h = list->rdh;
  h.dwSize = sizeof(RGNDATAHEADER);
  h.iType = RDH_RECTANGLES;
  h.nCount = static_cast<DWORD>(given.size());
  h.nRgnSize = static_cast<DWORD>(given.size() * sizeof(RECT));
  h.rcBound = RECT{0, 0, 0, 0};
  for (size_t i = 0; i < given.size(); ++i) {
    const RECT& r = given[i];
    RECT& b = h.rcBound;
    // The bound starts from the first rectangle, not from the zeros, which would pull it to the
    // origin: (10, 10, 20, 20) and (30, 5, 40, 15) give (10, 5, 40, 20). With no rectangles it
    // stays zero.
    if (i == 0) b = r;
    if (r.left < b.left) b.left = r.left;
    if (r.top < b.top) b.top = r.top;
    if (r.right > b.right) b.right = r.right;
    if (r.bottom > b.bottom) b.bottom = r.bottom;
  }
  if (!given.empty()) std::memcpy(list->Buffer, given.data(), given.size() * sizeof(RECT));
  // Remembers the whole list, not the part cut to rect, because IsClipListChanged compares against
  // the uncut one. Size queries and failed calls do not get here, so they do not count as a read.
  lastRead_ = now;
  return DD_OK;
}

HRESULT Clipper::IsClipListChanged(BOOL* changed) {
  HRESULT hr;
  if (Injected("IDirectDrawClipper::IsClipListChanged", hr)) return hr;
  if (!changed) return DDERR_INVALIDPARAMS;
  std::vector<RECT> now;
  // With neither window nor list, now stays empty and is compared as such. The answer does not
  // update lastRead_, so a change is reported until GetClipList has fetched the list.
  CurrentList(now);
  *changed = SameList(now, lastRead_) ? FALSE : TRUE;
  return DD_OK;
}

HRESULT Clipper::SetClipList(LPRGNDATA list, DWORD flags) {
  HRESULT hr;
  if (Injected("IDirectDrawClipper::SetClipList", hr)) return hr;
  if (flags) return DDERR_INVALIDPARAMS;
  if (hwnd_) return DDERR_CLIPPERISUSINGHWND;
  if (!list) {
    haveList_ = false;
    list_.clear();
    return DD_OK;
  }
  const RGNDATAHEADER& h = list->rdh;
  constexpr DWORD kMaxRects = 1 << 16;
  // The count is bounded before it sizes the vector and the copy below.
  if (h.dwSize != sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES || h.nCount > kMaxRects)
    return DDERR_INVALIDCLIPLIST;
  std::vector<RECT> rects(h.nCount);
  if (h.nCount) std::memcpy(rects.data(), list->Buffer, h.nCount * sizeof(RECT));
  // Works on the copy, so a refused list leaves the old one in force. Only reversed edges are
  // refused; a rectangle of zero width or height passes.
  for (const RECT& r : rects)
    if (r.left > r.right || r.top > r.bottom) return DDERR_INVALIDCLIPLIST;
  list_ = std::move(rects);
  haveList_ = true;
  return DD_OK;
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND hwnd) {
  HRESULT hr;
  if (Injected("IDirectDrawClipper::SetHWnd", hr)) return hr;
  if (flags) return DDERR_INVALIDPARAMS;
  if (hwnd && !WindowIsValid(hwnd)) return DDERR_INVALIDPARAMS;
  // A null window detaches the clipper. list_ is not touched, so a list set before the window
  // applies again.
  hwnd_ = hwnd;
  return DD_OK;
}

HRESULT Clipper::GetHWnd(HWND* hwnd) {
  HRESULT hr;
  if (Injected("IDirectDrawClipper::GetHWnd", hr)) return hr;
  if (!hwnd) return DDERR_INVALIDPARAMS;
  *hwnd = hwnd_;
  return DD_OK;
}

HRESULT Clipper::Initialize(LPDIRECTDRAW, DWORD) { return DDERR_ALREADYINITIALIZED; }

// ---------------------------------------------------------------- palette

Palette::Palette(DWORD caps, const PALETTEENTRY* entries) : caps_(caps) {
  ++gPaletteCount;
  // Copies the full table, so the caller must supply all 256 entries.
  std::memcpy(entries_, entries, sizeof entries_);
}

Palette::~Palette() { --gPaletteCount; }

HRESULT Palette::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IDirectDrawPalette) return E_NOINTERFACE;
  *ppv = static_cast<IDirectDrawPalette*>(this);
  AddRef();
  return S_OK;
}

ULONG Palette::AddRef() { return ++refs_; }

ULONG Palette::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The primary bit is worked out from primaries_ at each call, so it comes and goes as the palette
// is attached and detached.
HRESULT Palette::GetCaps(LPDWORD caps) {
  HRESULT hr;
  if (Injected("IDirectDrawPalette::GetCaps", hr)) return hr;
  if (!caps) return DDERR_INVALIDPARAMS;
  *caps = caps_ | (primaries_ > 0 ? DDPCAPS_PRIMARYSURFACE : 0);
  return DD_OK;
}

namespace {

// Subtracting avoids the wrap that start + count could have: start 1 with count 0xFFFFFFFF would
// add up to 0. Start 250 allows 6 entries, and start 256 allows only a count of 0.
bool RangeOk(DWORD start, DWORD count) { return start <= 256 && count <= 256 - start; }

}  // namespace

// Gives the entries as they were set, including the first and last, even when Drive holds those
// two back from the system palette.
HRESULT Palette::GetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) {
  HRESULT hr;
  if (Injected("IDirectDrawPalette::GetEntries", hr)) return hr;
  if (flags || !entries || !RangeOk(start, count)) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, entries_ + start, count * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT Palette::SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) {
  HRESULT hr;
  if (Injected("IDirectDrawPalette::SetEntries", hr)) return hr;
  if (flags || !entries || !RangeOk(start, count)) return DDERR_INVALIDPARAMS;
  std::memcpy(entries_ + start, entries, count * sizeof(PALETTEENTRY));
  // Only the changed range goes to the screen. While no primary uses the palette the entries are
  // just stored, and AttachedToPrimary sends them later.
  if (primaries_ > 0) Drive(static_cast<int>(start), static_cast<int>(count));
  return DD_OK;
}

HRESULT Palette::Initialize(LPDIRECTDRAW, DWORD, LPPALETTEENTRY) {
  return DDERR_ALREADYINITIALIZED;
}

// Counts attachments, so every call with true needs one with false. Attaching sends the whole
// table; detaching leaves the system palette as it is.
void Palette::AttachedToPrimary(bool on) {
  primaries_ += on ? 1 : -1;
  if (on) Drive(0, 256);
}

void Palette::Drive(int first, int count) const {
  int lo = first, hi = first + count;
  // Without DDPCAPS_ALLOW256 the system keeps black and white at both ends.
  if (!(caps_ & DDPCAPS_ALLOW256)) {
    // hi is exclusive, so a full update of 0 to 255 is narrowed to 1 to 254.
    if (lo < 1) lo = 1;
    if (hi > 255) hi = 255;
  }
  // Setting entry 0 alone gives lo 1 and hi 1, which leaves nothing to send.
  if (lo >= hi) return;
  uint8_t rgbx[256][4];
  for (int i = lo; i < hi; ++i) {
    rgbx[i][0] = entries_[i].peRed;
    rgbx[i][1] = entries_[i].peGreen;
    rgbx[i][2] = entries_[i].peBlue;
    rgbx[i][3] = entries_[i].peFlags;
  }
  // Rows are filled at their own palette index, and those outside lo to hi - 1 are uninitialised,
  // so the pointer must start at row lo.
  ScreenSetPalette(lo, hi - lo, rgbx + lo);
}

}  // namespace w32::ddraw
