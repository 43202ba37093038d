// The table of DirectDraw result texts.
#include "Core/display/DDErr.h"

#include <cstring>

#include "Core/platform/Log.h"

namespace {

// Turns a DirectDraw result code into a readable sentence and shows it in a log box. A constant
// table pairs each code with its text; DDErrText searches it from the top, falls back to a fixed
// text when nothing matches, and copies what it found into the caller's buffer, cut to fit.
// DDErrReport does the same with a buffer of its own and passes the text to LogErr. The table is
// never written, so the calls share no changing state and need no order.
struct ErrRow {
  // The search key, compared for equality. E_FAIL and DDERR_GENERIC are the same value, so callers
  // that use E_FAIL for a null interface get the "Generic Failure!!!!!" row.
  HRESULT result;
  // Points at a string literal, which lives as long as the program and is not freed. Texts need
  // not be unique: DDERR_OUTOFMEMORY and DDERR_OUTOFVIDEOMEMORY have the same one, so the text
  // alone does not identify the code.
  const char* text;
};

// By code; every DirectDraw result the system defines for its first two versions.
const ErrRow kRows[] = {
    {DD_OK, "Direct Draw OK!"},
    {DDERR_UNSUPPORTED, "Action not supported."},
    {DDERR_GENERIC, "Generic Failure!!!!!"},
    {DDERR_OUTOFMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {DDERR_INVALIDPARAMS, "Invalid parameters!"},
    {DDERR_ALREADYINITIALIZED, "This object is already initialized!"},
    {DDERR_CANNOTATTACHSURFACE, "Unable to attach surface!"},
    {DDERR_CANNOTDETACHSURFACE, "Unable to detach surface!"},
    {DDERR_CURRENTLYNOTAVAIL, "Support is currently not available!"},
    {DDERR_EXCEPTION, "An exception was encountered while performing the operation!"},
    {DDERR_HEIGHTALIGN, "Height of rectangle is note properly aligned!"},
    {DDERR_INCOMPATIBLEPRIMARY, "Unable to match primary create\nrequest with current primary!"},
    {DDERR_INVALIDCAPS, "Invalid capabilities!"},
    {DDERR_INVALIDCLIPLIST, "Invalid clip list!"},
    {DDERR_INVALIDMODE, "Display mode not supported!"},
    {DDERR_INVALIDOBJECT, "Invalid DirectDraw object!"},
    {DDERR_INVALIDPIXELFORMAT, "Invalid pixel format!"},
    {DDERR_INVALIDRECT, "Invalid rectangle!"},
    {DDERR_LOCKEDSURFACES, "Surfaces are locked!"},
    {DDERR_NO3D, "No 3D hardware present!"},
    {DDERR_NOALPHAHW, "No alpha blending hardware present!"},
    {DDERR_NOCLIPLIST, "No clip list available!"},
    {DDERR_NOCOLORCONVHW, "No color conversion hardware present!"},
    {DDERR_NOCOOPERATIVELEVELSET, "No cooperative level has been set!"},
    {DDERR_NOCOLORKEY, "Surface has no color key!"},
    {DDERR_NOCOLORKEYHW, "No color key hardware present!"},
    {DDERR_NOEXCLUSIVEMODE, "Operation requires exclusive mode\nNot currently set to it!"},
    {DDERR_NOFLIPHW, "Flipping is not supported!\nBUY A GOOD GRAPHICS BOARD!"},
    {DDERR_NOGDI, "No GDI is present!"},
    {DDERR_NOMIRRORHW,
     "Operation could not be carried out\nbecause there is no hardware present\nor available."},
    {DDERR_NOTFOUND, "Requested item was not found!"},
    {DDERR_NOOVERLAYHW, "No overlay hardware present!"},
    {DDERR_NORASTEROPHW, "No raster operation hardware present!"},
    {DDERR_NOROTATIONHW, "No rotation hardware present!"},
    {DDERR_NOSTRETCHHW, "No stretching hardware present!"},
    {DDERR_NOT4BITCOLOR, "Surface is not 4-bit color palette!"},
    {DDERR_NOT4BITCOLORINDEX, "Surface is not 4-bit color index palette!"},
    {DDERR_NOT8BITCOLOR, "Surface is not 8-bit color!"},
    {DDERR_NOTEXTUREHW, "No texture mapping hardware present!"},
    {DDERR_NOVSYNCHW, "No vertical sync hardware present!"},
    {DDERR_NOZBUFFERHW, "No Z buffer hardware present!"},
    {DDERR_NOZOVERLAYHW, "Overlay surfaces cannot be Z layered!"},
    {DDERR_OUTOFCAPS, "The hardware needed is already allocated!"},
    {DDERR_OUTOFVIDEOMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {DDERR_OVERLAYCANTCLIP, "Hardware does not support clipped overlays!"},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, "Only one color key can be active on an overlay!"},
    {DDERR_PALETTEBUSY, "Palette is busy!"},
    {DDERR_COLORKEYNOTSET, "No source color key set!"},
    {DDERR_SURFACEALREADYATTACHED, "Surface is already attached!"},
    {DDERR_SURFACEALREADYDEPENDENT, "Surface is already dependent!"},
    {DDERR_SURFACEBUSY, "Surface is busy!"},
    {DDERR_SURFACEISOBSCURED, "Surface is obscured!"},
    {DDERR_SURFACELOST,
     "Access to this surface is being refused because the surface memory is gone. The "
     "DirectDrawSurface object representing this surface should have Restore called on it."},
    {DDERR_SURFACENOTATTACHED, "Surface is not attached!"},
    {DDERR_TOOBIGHEIGHT, "Height requested is too big!"},
    {DDERR_TOOBIGSIZE,
     "Size requested by DirectDraw is too large --\tthe individual height and width are OK."},
    {DDERR_TOOBIGWIDTH, "Width requested is too big!"},
    {DDERR_UNSUPPORTEDFORMAT, "Pixel format is not supported!"},
    {DDERR_UNSUPPORTEDMASK, "Bit mask is not supported!"},
    {DDERR_VERTICALBLANKINPROGRESS, "Vertical blank is in progress!"},
    {DDERR_WASSTILLDRAWING,
     "Informs DirectDraw that the previous Blt which is transfering information to or from this "
     "Surface is incomplete."},
    {DDERR_XALIGN, "Rectangle is not horizontally aligned!"},
    {DDERR_INVALIDDIRECTDRAWGUID, "Invalid DirectDraw driver GUID!"},
    {DDERR_DIRECTDRAWALREADYCREATED, "A DirectDraw object already exists for this driver!"},
    {DDERR_NODIRECTDRAWHW, "FATAL ERROR!\nNo Direct Draw Hardware Present!"},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "A primary surface already exists!"},
    {DDERR_NOEMULATION, "Software emulation is not available!"},
    {DDERR_REGIONTOOSMALL, "Region passed to GetClipList is too small!"},
    {DDERR_CLIPPERISUSINGHWND, "Clipper is using a window for its clip list!"},
    {DDERR_NOCLIPPERATTACHED, "No clipper is attached!"},
    {DDERR_NOHWND,
     "Clipper notification requires an HWND\nor no HWND has previously been set as\nthe "
     "CooperativeLevel HWND"},
    {DDERR_HWNDSUBCLASSED, "HWND used by DirDraw Cooperative\nLevel has been subclassed!"},
    {DDERR_HWNDALREADYSET, "Cooperative level window is already set!"},
    {DDERR_NOPALETTEATTACHED, "No palette is attached!"},
    {DDERR_NOPALETTEHW, "No 16 or 256 color palette hardware present!"},
    {DDERR_BLTFASTCANTCLIP, "BltFast cannot be used with a clipper attached!"},
    {DDERR_OVERLAYNOTVISIBLE, "Overlay is not visible!"},
    {DDERR_NOOVERLAYDEST,
     "Returned when GetOverlayPosition is\ncalled on an overlay that UpdateOverlay\nhas never been "
     "called on to\nestablish a destination."},
    {DDERR_INVALIDPOSITION, "Overlay position is not valid!"},
    {DDERR_NOTAOVERLAYSURFACE, "Surface is not an overlay!"},
    {DDERR_EXCLUSIVEMODEALREADYSET, "Exclusive mode is already set!"},
    {DDERR_NOTFLIPPABLE, "Surface cannot be flipped!"},
    {DDERR_CANTDUPLICATE, "Surface cannot be duplicated!"},
    {DDERR_NOTLOCKED, "Surface is not locked!"},
    {DDERR_CANTCREATEDC, "Unable to create a device context!"},
    {DDERR_NODC, "No device context exists for this surface!"},
    {DDERR_WRONGMODE, "Surface was made in another display mode!"},
    {DDERR_IMPLICITLYCREATED, "Surface was created implicitly and cannot be restored!"},
    {DDERR_NOTPALETTIZED, "Surface is not palette based!"},
};
// Stops the build when a row is added or dropped without changing this number. A new text longer
// than 164 characters also needs a larger DDERR_TEXT_BYTES, which is not checked here.
static_assert(sizeof kRows / sizeof kRows[0] == 89, "89 results");

const char kUnknown[] = "Unknown Error!";

}  // namespace

// The pointer returned is the caller's own buffer, so the call can stand directly as an argument
// and no static storage is shared between calls.
char* DDErrText(HRESULT result, char* buffer, size_t size) {
  // With size 0 there is no room even for the terminator, and size - 1 below would wrap to the
  // largest size_t. A null buffer comes back as null.
  if (!buffer || size == 0) return buffer;
  const char* text = kUnknown;
  // A linear walk over at most 89 rows; DD_OK is the first and matches at once. The order of the
  // rows does not affect the result as long as no code occurs twice.
  for (const ErrRow& row : kRows)
    if (row.result == result) {
      text = row.text;
      break;
    }
  // Stops counting at size - 1, which leaves a byte for the terminator. With size 8 and "Unknown
  // Error!" n is 7, so the buffer gets "Unknown" and its last byte is 0; with size 1 n is 0 and
  // the buffer becomes an empty string.
  const size_t n = strnlen(text, size - 1);
  memcpy(buffer, text, n);
  buffer[n] = 0;
  return buffer;
}

// Does not test the result: DD_OK would bring up a box saying "Direct Draw OK!", so callers
// compare with DD_OK first.
void DDErrReport(const char* context, HRESULT result) {
  // 512 bytes exceed DDERR_TEXT_BYTES (165), so no text of the table is cut here.
  char text[512];
  DDErrText(result, text, sizeof text);
  LogErr(text, __FILE__, __LINE__);
}
