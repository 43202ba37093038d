// The DirectDraw objects: COM life, cooperative levels, the making of surfaces, video memory, the
// primary as a view of the display, loss and restore, palettes, clippers and flip chains.
#include <string>

#include "DDrawFixture.h"

namespace ddtest {
namespace {

// Release returns the count that remains, so taking one reference and dropping it reads the count
// without changing it.
int Refs(IUnknown* u) {
  u->AddRef();
  return static_cast<int>(u->Release());
}

// Objects live by their reference counts; the DirectDraw object's surfaces outlive it only as
// interfaces that answer DDERR_INVALIDOBJECT.
TEST_F(DDrawTest, ObjectsLiveByTheirCountsAndGoWithTheLastRelease) {
  // A separate object, because the fixture's has already been initialised and given a level. The
  // calls below walk through the order an object insists on: Initialize once, then a level, then
  // surfaces.
  IDirectDraw2* fresh = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_ALL, IID_IDirectDraw2,
                             reinterpret_cast<void**>(&fresh)),
            S_OK);
  DDSURFACEDESC d = Desc();
  IDirectDrawSurface* out = nullptr;
  EXPECT_EQ(fresh->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DDERR_NOTINITIALIZED);
  EXPECT_EQ(fresh->Initialize(nullptr), DD_OK);
  EXPECT_EQ(fresh->Initialize(nullptr), DDERR_ALREADYINITIALIZED);
  // The description asks for nothing yet, but the missing cooperative level is what gets reported.
  EXPECT_EQ(fresh->CreateSurface(&d, &out, nullptr), DDERR_NOCOOPERATIVELEVELSET);
  IDirectDraw* first = nullptr;
  ASSERT_EQ(fresh->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&first)), S_OK);
  // Both interfaces belong to one object and share its count.
  EXPECT_EQ(Refs(fresh), 2);
  first->Release();
  fresh->Release();

  IDirectDrawSurface2* s = OffScreen(8, 8);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Refs(s), 1) << "the first version was let go";
  IDirectDrawClipper* clipper;
  ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
  EXPECT_EQ(s->SetClipper(clipper), DD_OK);
  EXPECT_EQ(Refs(clipper), 2) << "the surface holds the clipper";
  // The test's own reference is gone, yet the clipper stays alive through the surface's.
  clipper->Release();
  EXPECT_EQ(w32::TestDDrawLiveObjects().clippers, 1);

  dd_->Release();
  // Keeps TearDown from releasing the object a second time.
  dd_ = nullptr;
  EXPECT_EQ(w32::TestDDrawLiveObjects().directDraws, 0);
  // The surface can still be called safely through its interface, but it no longer does any work.
  EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_INVALIDOBJECT);
  EXPECT_EQ(s->Restore(), DDERR_INVALIDOBJECT);
  // The last reference frees the surface, and the clipper it was holding goes with it.
  s->Release();
  EXPECT_EQ(w32::TestDDrawLiveObjects().surfaces, 0);
  EXPECT_EQ(w32::TestDDrawLiveObjects().clippers, 0);
}

TEST_F(DDrawTest, CooperativeLevels) {
  HWND w = Window(0, 0, 640, 480);
  // Exclusive and full screen are accepted when they come together and with a window; either one
  // alone, or the pair without a window, is refused.
  const struct {
    bool window;
    DWORD flags;
    HRESULT want;
  } cases[] = {
      {false, DDSCL_NORMAL, DD_OK},
      {true, DDSCL_NORMAL, DD_OK},
      {true, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DD_OK},
      {true, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT, DD_OK},
      {false, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
      {true, DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
      {true, DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
      {true, DDSCL_NORMAL | DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
      {true, 0, DDERR_INVALIDPARAMS},
      {true, DDSCL_NORMAL | 0x100, DDERR_INVALIDPARAMS},
  };
  // The rows run on one object and their order counts. The last accepted row leaves it in
  // exclusive mode and the refused rows after it must not change that, because the check on the
  // second object relies on it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(dd_->SetCooperativeLevel(c.window ? w : nullptr, c.flags), c.want);
  }
  // One object holds exclusive mode at a time.
  IDirectDraw* other;
  // DirectDrawCreate returns an object that needs no Initialize call, unlike CoCreateInstance.
  ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
  EXPECT_EQ(other->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
            DDERR_EXCLUSIVEMODEALREADYSET);
  // A normal level is accepted while another object is exclusive, but it gives no right to change
  // the display mode.
  ASSERT_EQ(other->SetCooperativeLevel(w, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(other->SetDisplayMode(800, 600, 8), DDERR_NOEXCLUSIVEMODE);
  // Going back to normal gives up exclusive mode, and the second object can then take it.
  EXPECT_EQ(dd_->SetCooperativeLevel(w, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(other->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // Released while it still holds exclusive mode; TearDown expects it to be gone.
  other->Release();
}

TEST_F(DDrawTest, CreateSurfaceRefusals) {
  auto offscreen = [](DWORD w, DWORD h, DWORD caps) {
    DDSURFACEDESC d = Desc();
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddsCaps.dwCaps = caps;
    return d;
  };
  DDSURFACEDESC small32 = offscreen(8, 8, DDSCAPS_OFFSCREENPLAIN);
  // Differs from the size of the record in this build, so the call is refused before its otherwise
  // good contents matter.
  small32.dwSize = 108;
  DDSURFACEDESC second = Desc();
  second.dwFlags = DDSD_CAPS;
  second.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  DDSURFACEDESC chain = second;
  chain.dwFlags |= DDSD_BACKBUFFERCOUNT;
  chain.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  chain.dwBackBufferCount = 1;
  DDSURFACEDESC noHeight = offscreen(8, 8, DDSCAPS_OFFSCREENPLAIN);
  // The height field still holds 8. Clearing the flag alone must make it count as missing.
  noHeight.dwFlags &= ~DDSD_HEIGHT;
  {
    IDirectDrawSurface* out;
    // Asked for before any primary exists, so the refusal can be about the mode and not about a
    // second primary.
    EXPECT_EQ(dd_->CreateSurface(&chain, &out, nullptr), DDERR_NOEXCLUSIVEMODE)
        << "a flip chain in normal mode";
  }
  // Must exist before the table runs, since one row expects a second primary to be refused.
  IDirectDrawSurface2* primary = Primary();
  ASSERT_NE(primary, nullptr);
  DDSURFACEDESC wrongFormat = offscreen(8, 8, DDSCAPS_OFFSCREENPLAIN);
  wrongFormat.dwFlags |= DDSD_PIXELFORMAT;
  wrongFormat.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  wrongFormat.ddpfPixelFormat.dwFlags = DDPF_RGB;
  wrongFormat.ddpfPixelFormat.dwRGBBitCount = 16;
  // The sizes are picked to fail on one limit each. 1024 x 1024 needs all 1048576 bytes of video
  // memory, of which the display already uses 307200. 20000 x 1 is small but too wide. 16384 x
  // 16384 passes the width check and fails on its 268435456 bytes.
  const struct {
    const char* name;
    DDSURFACEDESC desc;
    HRESULT want;
  } cases[] = {
      {"the 32-bit record size", small32, DDERR_INVALIDPARAMS},
      {"a second primary", second, DDERR_PRIMARYSURFACEALREADYEXISTS},
      {"no height", noHeight, DDERR_INVALIDPARAMS},
      {"both memories", offscreen(8, 8, DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY),
       DDERR_INVALIDCAPS},
      {"more video memory than there is", offscreen(1024, 1024, DDSCAPS_VIDEOMEMORY),
       DDERR_OUTOFVIDEOMEMORY},
      {"too wide", offscreen(20000, 1, DDSCAPS_SYSTEMMEMORY), DDERR_TOOBIGWIDTH},
      {"too big", offscreen(16384, 16384, DDSCAPS_SYSTEMMEMORY), DDERR_TOOBIGSIZE},
      {"not 8 bits", wrongFormat, DDERR_INVALIDPIXELFORMAT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DDSURFACEDESC d = c.desc;
    // Starts as a pointer that is not null, so the check below proves that a refusal writes null
    // to it.
    IDirectDrawSurface* out = reinterpret_cast<IDirectDrawSurface*>(1);
    EXPECT_EQ(dd_->CreateSurface(&d, &out, nullptr), c.want);
    EXPECT_EQ(out, nullptr);
  }
  // A failure injected by name.
  w32::TestFailCall("IDirectDraw::CreateSurface", DDERR_OUTOFMEMORY);
  EXPECT_EQ(OffScreen(8, 8), nullptr);
  EXPECT_EQ(w32::TestInjectedFailures("IDirectDraw::CreateSurface"), 1);
  // The primary alone: none of the refused calls left a surface behind.
  EXPECT_EQ(w32::TestDDrawLiveObjects().surfaces, 1);
  primary->Release();
}

// 1 MiB of video memory at 640 x 480: the display takes 307200 bytes, the rest holds off-screen
// surfaces until it no longer fits them; then they go to system memory.
TEST_F(DDrawTest, VideoMemoryComesFromTheMachineAndFillsUp) {
  DDSCAPS caps{DDSCAPS_PRIMARYSURFACE};
  DWORD total = 0, free = 0;
  ASSERT_EQ(dd_->GetAvailableVidMem(&caps, &total, &free), DD_OK);
  EXPECT_EQ(total, 1048576u);
  // The display's 307200 bytes are taken even though no primary surface has been made, which
  // leaves 741376.
  EXPECT_EQ(free, 1048576u - 307200u);
  std::vector<IDirectDrawSurface2*> made;
  std::vector<DWORD> placed;
  for (int i = 0; i < 3; ++i) {
    // Neither memory is named, so the placement is up to DirectDraw. Two surfaces of 307200 bytes
    // fit into 741376; the 126976 left over cannot hold the third.
    made.push_back(OffScreen(640, 480, 0));
    DDSCAPS got{};
    made.back()->GetCaps(&got);
    placed.push_back(got.dwCaps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY));
  }
  EXPECT_EQ(placed,
            (std::vector<DWORD>{DDSCAPS_VIDEOMEMORY, DDSCAPS_VIDEOMEMORY, DDSCAPS_SYSTEMMEMORY}));
  ASSERT_EQ(dd_->GetAvailableVidMem(&caps, &total, &free), DD_OK);
  // The three shares are the display and two surfaces; the third surface takes nothing from video
  // memory.
  EXPECT_EQ(free, 1048576u - 3 * 307200u);
  DDSCAPS system{DDSCAPS_SYSTEMMEMORY};
  EXPECT_EQ(dd_->GetAvailableVidMem(&system, &total, &free), DDERR_INVALIDCAPS);
  for (auto* s : made) s->Release();
  ASSERT_EQ(dd_->GetAvailableVidMem(&caps, &total, &free), DD_OK);
  // Releasing the surfaces gives their video memory back.
  EXPECT_EQ(free, 1048576u - 307200u);
}

// The primary's pixels are the display's frame, rows the display's width apart; an off-screen
// surface's rows are its width apart. One lock at a time.
TEST_F(DDrawTest, LocksGiveRowsAsFarApartAsTheSurfaceIsWide) {
  IDirectDrawSurface2* primary = Primary();
  IDirectDrawSurface2* s = OffScreen(100, 50);
  DDSURFACEDESC d = Desc();
  RECT r{10, 20, 30, 40};
  // The lock covers a rectangle of 20 x 20, but the width and pitch it reports are those of the
  // whole surface.
  ASSERT_EQ(primary->Lock(&r, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(d.lPitch, 640);
  EXPECT_EQ(d.dwWidth, 640u);
  // The pointer is to the rectangle's top left pixel, (10, 20). Two rows down and three to the
  // right is (13, 22) on the display.
  static_cast<uint8_t*>(d.lpSurface)[d.lPitch * 2 + 3] = 77;
  DDSURFACEDESC again = Desc();
  EXPECT_EQ(primary->Lock(nullptr, &again, 0, nullptr), DDERR_SURFACEBUSY);
  // A pointer other than the one Lock gave is refused and the lock stays held, which is why the
  // next Unlock still succeeds. After that, a null pointer finds nothing to unlock.
  EXPECT_EQ(primary->Unlock(reinterpret_cast<uint8_t*>(d.lpSurface) + 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(primary->Unlock(d.lpSurface), DD_OK);
  EXPECT_EQ(primary->Unlock(nullptr), DDERR_NOTLOCKED);
  // What was written through the lock is on the display without any further call.
  EXPECT_EQ(w32::TestCaptureScreen().At(13, 22), 77);
  ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
  // Not rounded up to a multiple of 8 or 16.
  EXPECT_EQ(d.lPitch, 100);
  EXPECT_EQ(w32::TestDDrawLockedSurfaces(), 1);
  EXPECT_EQ(w32::TestDDrawLockCalls(s), 1);
  s->Unlock(nullptr);
  // Ends at column 101 where the surface has 100, so the lock is refused and needs no Unlock.
  RECT outside{90, 0, 101, 1};
  EXPECT_EQ(s->Lock(&outside, &d, 0, nullptr), DDERR_INVALIDRECT);
  s->Release();
  primary->Release();
}

// A change of display mode loses the primary and the video-memory surfaces, never one in system
// memory; the primary's Restore views the new mode.
TEST_F(DDrawTest, AModeChangeLosesThePrimaryAndVideoMemoryOnly) {
  HWND w = Window(0, 0, 640, 480);
  // Changing the display mode needs exclusive mode, and that needs the window.
  ASSERT_EQ(dd_->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  IDirectDrawSurface2* primary = Primary();
  IDirectDrawSurface2* system = OffScreen(16, 16, DDSCAPS_SYSTEMMEMORY);
  IDirectDrawSurface2* video = OffScreen(16, 16, DDSCAPS_VIDEOMEMORY);
  ASSERT_EQ(dd_->SetDisplayMode(800, 600, 8, 0, 0), DD_OK);
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK);
  RECT r{0, 0, 16, 16};
  // A lost surface stops a Blt on either side: here it is the destination, in the next call the
  // source.
  EXPECT_EQ(primary->Blt(&r, system, &r, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(system->Blt(&r, video, &r, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
  // Fails one call. The first Restore meets it and the second does the real work.
  w32::TestFailCall("IDirectDrawSurface::Restore", DDERR_GENERIC);
  EXPECT_EQ(primary->Restore(), DDERR_GENERIC);
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST) << "a failed restore leaves it lost";
  EXPECT_EQ(primary->Restore(), DD_OK);
  DDSURFACEDESC d = Desc();
  ASSERT_EQ(primary->GetSurfaceDesc(&d), DD_OK);
  // The restored primary has the new mode's size, not the 640 x 480 it was made with.
  EXPECT_EQ(d.dwWidth, 800u);
  EXPECT_EQ(d.dwHeight, 600u);
  EXPECT_EQ(primary->Blt(&r, system, &r, DDBLT_WAIT, nullptr), DD_OK);
  // This mode is not in the list the fixture writes to machine.ini.
  EXPECT_EQ(dd_->SetDisplayMode(1280, 1024, 8, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(dd_->RestoreDisplayMode(), DD_OK);
  int mw, mh, bits;
  w32::ScreenGetMode(mw, mh, bits);
  EXPECT_EQ(mw, 640);
  // The video-memory surface was never restored; a lost surface is released like any other.
  for (auto* s : {primary, system, video}) s->Release();
}

// A palette on the primary drives the system palette (0 and 255 only with DDPCAPS_ALLOW256);
// one on no primary changes only itself.
TEST_F(DDrawTest, APaletteDrivesTheSystemPaletteOnlyFromThePrimary) {
  IDirectDrawSurface2* primary = Primary();
  PALETTEENTRY entries[256];
  // Red is the index and green its complement, so entry 7 has red 7 and entry 254 has green 1.
  // Each checked value tells which entry it came from.
  for (int i = 0; i < 256; ++i) entries[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), 9, 0};
  const struct {
    DWORD caps;
    bool ends;  // entries 0 and 255 reach the system palette
  } cases[] = {{DDPCAPS_8BIT, false}, {DDPCAPS_8BIT | DDPCAPS_ALLOW256, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caps);
    // Both rounds must start from the same system palette, so the screen is reset before the
    // comparison copy is taken.
    w32::TestResetScreen();
    const w32::TestFrame before = w32::TestCaptureScreen();
    IDirectDrawPalette* pal;
    ASSERT_EQ(dd_->CreatePalette(c.caps, entries, &pal, nullptr), DD_OK);
    PALETTEENTRY one{1, 2, 3, 0};
    // The palette is on no surface yet, so changing entry 100 must leave the system palette as it
    // was.
    EXPECT_EQ(pal->SetEntries(0, 100, 1, &one), DD_OK);
    EXPECT_EQ(std::memcmp(w32::TestCaptureScreen().palette, before.palette, sizeof before.palette),
              0);
    // Attaching sends the palette's present entries, including the change made to entry 100
    // beforehand.
    ASSERT_EQ(primary->SetPalette(pal), DD_OK);
    w32::TestFrame now = w32::TestCaptureScreen();
    EXPECT_EQ(now.palette[100][0], 1);
    EXPECT_EQ(now.palette[7][0], 7);
    EXPECT_EQ(now.palette[254][1], 1);
    // In the palette, entry 0 has green 255 and entry 255 has red 255. Both must show on the
    // display exactly when the case allows all 256 entries.
    EXPECT_EQ(now.palette[0][1] == 255 && now.palette[255][0] == 255, c.ends);
    // 250 + 6 = 256 just fits; 250 + 7 = 257 runs past the end and is refused.
    EXPECT_EQ(pal->SetEntries(0, 250, 6, entries + 250), DD_OK);
    EXPECT_EQ(pal->SetEntries(0, 250, 7, entries + 250), DDERR_INVALIDPARAMS);
    one = PALETTEENTRY{5, 5, 5, 0};
    // While attached, a change goes through to the display at once.
    EXPECT_EQ(pal->SetEntries(0, 50, 1, &one), DD_OK);
    EXPECT_EQ(w32::TestCaptureScreen().palette[50][0], 5);
    // Detaching leaves the colours on the display as they are. The next change to entry 50 reaches
    // the palette alone, which then holds 6 while the display keeps 5.
    ASSERT_EQ(primary->SetPalette(nullptr), DD_OK);
    one = PALETTEENTRY{6, 6, 6, 0};
    EXPECT_EQ(pal->SetEntries(0, 50, 1, &one), DD_OK);
    EXPECT_EQ(w32::TestCaptureScreen().palette[50][0], 5) << "taken off the primary";
    PALETTEENTRY back;
    EXPECT_EQ(pal->GetEntries(0, 50, 1, &back), DD_OK);
    EXPECT_EQ(back.peRed, 6);
    pal->Release();
  }
  IDirectDrawPalette* pal;
  EXPECT_EQ(dd_->CreatePalette(DDPCAPS_4BIT, entries, &pal, nullptr), DDERR_UNSUPPORTED);
  primary->Release();
}

// A clipper with a window gives the visible part of its client area on the display.
TEST_F(DDrawTest, AClipperFollowsItsWindow) {
  // Reaches to (700, 500), beyond the 640 x 480 display, so its visible part has to be cut.
  HWND w = Window(500, 400, 200, 100);
  IDirectDrawClipper* c;
  // Made without a DirectDraw object. Until it has a window or a list it has nothing to report.
  ASSERT_EQ(DirectDrawCreateClipper(0, &c, nullptr), DD_OK);
  DWORD size = 0;
  EXPECT_EQ(c->GetClipList(nullptr, nullptr, &size), DDERR_NOCLIPLIST);
  ASSERT_EQ(c->SetHWnd(0, w), DD_OK);
  // With no buffer the call just gives the bytes needed, here a header and one rectangle.
  ASSERT_EQ(c->GetClipList(nullptr, nullptr, &size), DD_OK);
  EXPECT_EQ(size, sizeof(RGNDATAHEADER) + sizeof(RECT));
  std::vector<uint8_t> buffer(size);
  auto* rgn = reinterpret_cast<RGNDATA*>(buffer.data());
  DWORD tooSmall = size - 1;
  // One byte short is refused outright, not answered with part of the list.
  EXPECT_EQ(c->GetClipList(nullptr, rgn, &tooSmall), DDERR_REGIONTOOSMALL);
  ASSERT_EQ(c->GetClipList(nullptr, rgn, &size), DD_OK);
  ASSERT_EQ(rgn->rdh.nCount, 1u);
  RECT got;
  // Buffer is declared as bytes, so the rectangle is copied out and not read through a cast
  // pointer.
  std::memcpy(&got, rgn->Buffer, sizeof got);
  EXPECT_EQ(got.left, 500);
  EXPECT_EQ(got.top, 400);
  EXPECT_EQ(got.right, 640) << "cut to the display";
  EXPECT_EQ(got.bottom, 480);
  // Starts as TRUE, so the FALSE expected below must really have been written by the call.
  BOOL changed = TRUE;
  EXPECT_EQ(c->IsClipListChanged(&changed), DD_OK);
  EXPECT_FALSE(changed);
  // Hiding the window changes the visible area, which the clipper reports although nothing was set
  // on it.
  ShowWindow(w, SW_HIDE);
  EXPECT_EQ(c->IsClipListChanged(&changed), DD_OK);
  EXPECT_TRUE(changed);
  ASSERT_EQ(c->GetClipList(nullptr, rgn, &size), DD_OK);
  EXPECT_EQ(rgn->rdh.nCount, 0u) << "nothing of a hidden window is visible";
  // A clipper with a window takes its list from there, so a list of one's own is refused.
  EXPECT_EQ(c->SetClipList(rgn, 0), DDERR_CLIPPERISUSINGHWND);
  c->Release();
}

// A flip chain in exclusive mode: Flip shows the back buffer and gives it what was on screen.
TEST_F(DDrawTest, FlipExchangesTheDisplayWithTheBackBuffer) {
  HWND w = Window(0, 0, 640, 480);
  // The chain below can be made in exclusive mode alone; in normal mode it is refused.
  ASSERT_EQ(dd_->SetCooperativeLevel(w, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT),
            DD_OK);
  DDSURFACEDESC d = Desc();
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 1;
  IDirectDrawSurface2* primary = Make(d);
  ASSERT_NE(primary, nullptr);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface2* back = nullptr;
  // The caller gets a reference of its own to the back buffer and has to release it, as the end of
  // the test does.
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  // The back buffer gets 5 and the display 9, so after the exchange each colour shows where its
  // pixels went.
  fx.dwFillColor = 5;
  ASSERT_EQ(
      back->Blt(nullptr, static_cast<IDirectDrawSurface2*>(nullptr), nullptr, DDBLT_COLORFILL, &fx),
      DD_OK);
  fx.dwFillColor = 9;
  ASSERT_EQ(primary->Blt(nullptr, static_cast<IDirectDrawSurface2*>(nullptr), nullptr,
                         DDBLT_COLORFILL, &fx),
            DD_OK);
  // Queued after both fills, since they do not wait and would have met the busy answer themselves.
  // The first Flip gets it and changes nothing; the second goes through.
  w32::TestDDrawStillDrawing(1);
  EXPECT_EQ(primary->Flip(static_cast<IDirectDrawSurface2*>(nullptr), 0), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(primary->Flip(static_cast<IDirectDrawSurface2*>(nullptr), 0), DD_OK);
  EXPECT_EQ(w32::TestCaptureScreen().At(320, 240), 5);
  // Pixel 1000 is row 1, column 360 at a width of 640. The back interface still means the back
  // buffer, which now holds the old display.
  EXPECT_EQ(Pixels(back)[1000], 9);
  // Flip belongs to the front of the chain; the back buffer refuses it.
  EXPECT_EQ(back->Flip(static_cast<IDirectDrawSurface2*>(nullptr), 0), DDERR_NOTFLIPPABLE);
  EXPECT_EQ(dd_->FlipToGDISurface(), DD_OK);
  back->Release();
  primary->Release();
}

}  // namespace
}  // namespace ddtest
