/*
 * Stands in for the program around the menu code. The constructor saves the engine's globals, then
 * puts a window, a palette and ports of its own in their place; the destructor undoes this in
 * reverse and restores the bytes last. Step sends input through the window procedure, sets the
 * counters, paints the window in a marker colour and calls MenuUpdate once. Collect then reads the
 * screen back, and pixels that lost the marker are what the update drew. Because of the shared
 * globals, drivers that overlap must end in the reverse order of their creation.
 */
#include "support/menus/MenuFrame.h"

#include <algorithm>
#include <cstring>

#include "Core/display/Coregraf.h"
#include "Core/platform/AppHooks.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/CoreWndProc.h"
#include "Core/platform/Corerout.h"
#include "Core/sound/Sounds.h"
#include "SoundFiles.h"
#include "Windows.h"

namespace menuframe {

namespace {

const char kClass[] = "MenuFrameWindow";

// The engine's window procedure, but for the end of the window, where it would end the program.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) return 0;
  return CoreWndProc(window, message, wParam, lParam);
}

// Matches the text of a log line, so it depends on the exact spelling without spaces.
bool IsPlay(const std::string& line) {
  return line.find("\"api\":\"dsound\"") != std::string::npos &&
         line.find("\"action\":\"play\"") != std::string::npos;
}

}  // namespace

// seen_ remembers how many lines were read, so a play is counted by one call only.
int SoundPlays::Take() {
  const std::vector<std::string> lines = capture_.Of("sound");
  int plays = 0;
  for (size_t i = seen_; i < lines.size(); ++i) plays += IsPlay(lines[i]) ? 1 : 0;
  seen_ = lines.size();
  return plays;
}

// Names count from 1 and tones from 400 in steps of 100: three sounds are menu1, menu2 and menu3
// with 400, 500 and 600.
std::string SmallSoundBank(int count) {
  std::vector<gwtools::BankSound> sounds;
  for (int i = 0; i < count; ++i)
    sounds.push_back({"menu" + std::to_string(i + 1),
                      gwtools::ToneSamples(gwtools::Pcm11k8Mono(), 400.0 + 100 * i, 64)});
  return gwtools::MakeSoundBank(sounds);
}

// The engine's globals the driver replaces, kept as bytes and put back as they were.
struct Driver::Saved {
  struct Global {
    void* at;
    std::vector<uint8_t> bytes;
  };
  std::vector<Global> globals;
  HWND window = nullptr;

  // Copies raw bytes, so it suits plain data only, and must run before the global is changed.
  template <class T>
  void Keep(T& g) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&g);
    globals.push_back({&g, std::vector<uint8_t>(p, p + sizeof g)});
  }
  void PutBack() {
    for (const Global& g : globals) memcpy(g.at, g.bytes.data(), g.bytes.size());
  }
};

Driver::Driver(int width, int height)
    : width_(width), height_(height), screen_((size_t)width * height, 0), saved_(new Saved) {
  Saved& s = *saved_;
  for (Port* p : {&ScreenPort, &WorkPort, &PristinePort, &PicPort, &ButtonPort, &GeneralPort,
                  &ScreenBufferPort})
    s.Keep(*p);
  s.Keep(PortSizeTable);
  s.Keep(MainWindow);
  s.Keep(ScreenWidth);
  s.Keep(ScreenHeight);
  s.Keep(ScreenRect);
  s.Keep(gClipRect);
  s.Keep(WindowOrigin);
  s.Keep(UseDirDraw);
  s.Keep(ScreenPaletteHandle);

  WNDCLASSA wc{};
  wc.lpfnWndProc = FrameProc;
  wc.style = CS_OWNDC;
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  s.window = CreateWindowExA(0, kClass, "menus", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             nullptr, nullptr);
  ShowWindow(s.window, SW_SHOW);
  MainWindow = s.window;
  ScreenWidth = (int16_t)width;
  ScreenHeight = (int16_t)height;
  ScreenRect = {0, 0, (int16_t)width, (int16_t)height};
  WindowOrigin = {0, 0};
  // Set before the ports are made, since this driver works with the WinG ports.
  UseDirDraw = 0;
  ScreenPort = Port{};
  ScreenPort.surfaceIndex = -1;
  ScreenPort.font = -1;
  ScreenPort.dc = GetDC(s.window);
  ScreenPort.window = s.window;
  ScreenPort.width = (int16_t)width;
  ScreenPort.height = (int16_t)height;
  ScreenPort.rect = ScreenRect;

  // The earlier handle is already among the saved bytes; from here the variable holds the driver's
  // own palette, which the destructor deletes.
  ScreenPaletteHandle = nullptr;
  CreateGamePalette();
  SelectPalette(ScreenPort.dc, ScreenPaletteHandle, FALSE);
  RealizePalette(ScreenPort.dc);
  // All port sizes become the screen's before the ports are created.
  for (Rect16& r : PortSizeTable) r = ScreenRect;
  CreateWinGPorts();
  gClipRect = ScreenRect;
  // The window's first paint, so that no paint comes later in the middle of a step's wait.
  CoreWndProc(s.window, WM_PAINT, 0, 0);
}

// The restore has to come last: the lines before it read the driver's own palette handle and
// device context from the globals.
Driver::~Driver() {
  if (engine_) CS_CloseSoundEngine();
  delete sounds_;
  ReleaseWinGPorts();
  if (ScreenPaletteHandle) DeleteObject(ScreenPaletteHandle);
  ReleaseDC(saved_->window, ScreenPort.dc);
  DestroyWindow(saved_->window);
  saved_->PutBack();
  delete saved_;
}

bool Driver::StartSounds(const std::string& bank) {
  // The engine gets a writable copy of the name, cut to 255 characters if it is longer.
  char name[256];
  snprintf(name, sizeof name, "%s", bank.c_str());
  engine_ = CS_InitSoundEngine(name, 4096, 2, 7, 1, 10, MainWindow, 0) == 1;
  if (engine_ && !sounds_) sounds_ = new SoundPlays;
  return engine_;
}

uint8_t Driver::Work(int x, int y) const { return PortGetPixel(&WorkPort, (int16_t)x, (int16_t)y); }

// The position comes from MouseState, moved by the window's origin; typed characters and keys
// carry it as well.
void Driver::Send(unsigned message, uintptr_t wParam) {
  const LPARAM at = MAKELPARAM(MouseState.x + WindowOrigin.x, MouseState.y + WindowOrigin.y);
  CoreWndProc(MainWindow, message, wParam, at);
}

Result Driver::Step(const Input& in) {
  // Only the pair -1, -1 means no move; -1 in one coordinate alone is sent as a position.
  if (in.x != -1 || in.y != -1) {
    const WPARAM held = (MouseState.left ? MK_LBUTTON : 0) | (MouseState.right ? MK_RBUTTON : 0);
    CoreWndProc(MainWindow, WM_MOUSEMOVE, held,
                MAKELPARAM(in.x + WindowOrigin.x, in.y + WindowOrigin.y));
  }
  switch (in.button) {
    case Button::kLeftDown: Send(WM_LBUTTONDOWN, MK_LBUTTON); break;
    case Button::kLeftUp: Send(WM_LBUTTONUP, 0); break;
    case Button::kRightDown: Send(WM_RBUTTONDOWN, MK_RBUTTON); break;
    case Button::kRightUp: Send(WM_RBUTTONUP, 0); break;
    case Button::kNone: break;
  }
  if (in.typed) Send(WM_CHAR, in.typed);
  if (in.key) Send(WM_KEYDOWN, in.key);
  // Set after the messages, so that handling them cannot change the values the update starts with.
  if (in.menuTick != kKeep) CountdownCounters[COUNTER_CARET] = in.menuTick;
  if (in.hintCountdown != kKeep) CountdownCounters[COUNTER_HINT] = in.hintCountdown;

  // The screen in a colour no fixture draws with, so that what the update writes shows.
  if (trackShown) {
    // The high byte 1 makes this a palette index instead of an RGB colour, so the fill writes
    // index 254 itself.
    HBRUSH unshown = CreateSolidBrush(0x01000000u | kUnshown);
    const RECT all = {0, 0, width_, height_};
    FillRect(ScreenPort.dc, &all, unshown);
    DeleteObject(unshown);
  }
  // Throws away plays caused by the input, leaving those of the update to be counted.
  if (sounds_) sounds_->Take();

  Result r;
  r.value = MenuUpdate(&WorkPort, &ScreenPort, hints ? &PristinePort : nullptr, nullptr, &pair.menu,
                       &pair.item);
  // Copied after the call, which may change the pair through the pointers.
  r.pair = pair;
  if (sounds_) r.sounds = sounds_->Take();

  if (trackShown) r.shown = Collect();
  if (clearKeys) {
    TypedChar = 0;
    KeyCode = 0;
  }
  return r;
}

// Returns the smallest rectangle around the written pixels, with right and bottom exclusive: a
// single pixel at (5, 7) gives (5, 7, 6, 8). Unwritten pixels can lie inside it.
Rect16 Driver::Collect() {
  const w32::TestFrame frame = w32::TestCaptureScreen();
  int left = width_, top = height_, right = 0, bottom = 0;
  for (int y = 0; y < height_ && y < frame.height; ++y) {
    for (int x = 0; x < width_ && x < frame.width; ++x) {
      const uint8_t p = frame.At(x, y);
      // Skipped pixels keep their value from earlier steps in screen_.
      if (p == kUnshown) continue;
      screen_[(size_t)y * width_ + x] = p;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  // A written pixel makes right at least 1, so 0 means that nothing was drawn.
  if (right == 0) return {0, 0, 0, 0};
  return {(int16_t)left, (int16_t)top, (int16_t)right, (int16_t)bottom};
}

}  // namespace menuframe
