// The SDL2 back end.
#include "SdlBackend.h"

#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <cstring>

#include "../../Machine.h"
#include "../../MsgBox.h"

namespace w32 {

std::unique_ptr<Backend> MakeSdlBackend() { return SdlBackend::Create(); }

namespace {

// The longest idle wait, and the longest time without a pump of SDL's events.
constexpr uint32_t kLongestIdle = 50;

// A GPU the renderer could use: a DRM device node. Without one SDL's accelerated renderers run on
// Mesa's software OpenGL, which starts a thread for every core and costs more than SDL's own
// software renderer.
bool HaveGpu() {
  DIR* dir = opendir("/dev/dri");
  if (!dir) return false;
  bool found = false;
  while (dirent* e = readdir(dir))
    if (std::strncmp(e->d_name, "render", 6) == 0 || std::strncmp(e->d_name, "card", 4) == 0)
      found = true;
  closedir(dir);
  return found;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without a GPU the window's framebuffer is plain memory, drawn by the software renderer.
  const bool gpu = HaveGpu();
  if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return nullptr;
  std::unique_ptr<SdlBackend> b(new SdlBackend);
  b->wakeEvent_ = SDL_RegisterEvents(1);
  // The window starts at the desktop mode; a change of mode or a frame of another size resizes it.
  const MachineConfig& m = Machine();
  if (m.desktop.width > 0 && m.desktop.height > 0 && m.desktop.width <= 8192 &&
      m.desktop.height <= 8192) {
    b->width_ = m.desktop.width;
    b->height_ = m.desktop.height;
  }
  b->scale_ = std::clamp(Machine().scale, 1, 8);
  b->window_ = SDL_CreateWindow("GWingL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                b->width_ * b->scale_, b->height_ * b->scale_, SDL_WINDOW_SHOWN);
  if (!b->window_) return nullptr;
  b->xwait_.Open(b->window_);  // else idle waits are SDL's
  if (gpu)
    b->renderer_ =
        SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!b->renderer_) return nullptr;
  SDL_RendererInfo info;
  b->software_ =
      SDL_GetRendererInfo(b->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (!b->MakeTexture(1)) return nullptr;
  SDL_StartTextInput();
  SDL_SetRenderDrawColor(b->renderer_, 0, 0, 0, 255);
  SDL_RenderClear(b->renderer_);
  SDL_RenderPresent(b->renderer_);
  return b;
}

SdlBackend::~SdlBackend() {
  CloseAudio();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::MakeTexture(int scale) {
  if (texture_) SDL_DestroyTexture(texture_);
  // The window's own 32-bit layout where it has one (the copy to it is then a plain copy); the
  // texture is drawn opaque, with its alpha byte (0xFF) ignored.
  const Uint32 window =
      window_ ? SDL_GetWindowPixelFormat(window_) : Uint32(SDL_PIXELFORMAT_UNKNOWN);
  const Uint32 format =
      window == SDL_PIXELFORMAT_RGB888 ? window : Uint32(SDL_PIXELFORMAT_ARGB8888);
  texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width_ * scale,
                               height_ * scale);
  if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  textureScale_ = scale;
  shown_.clear();  // the texture holds no frame yet
  return texture_ != nullptr;
}

int SdlBackend::FitScale() const {
  int ow = width_ * scale_, oh = height_ * scale_;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  return std::max(1, std::min(ow / std::max(1, width_), oh / std::max(1, height_)));
}

uint32_t SdlBackend::Now() { return SDL_GetTicks(); }
void SdlBackend::Wait(uint32_t ms) { SDL_Delay(ms); }
// A poll that found nothing gives the processor back for a moment instead of spinning.
void SdlBackend::Idle() { SDL_Delay(1); }

// A program that showed a new frame or took input since it last idled may be pacing itself by
// the clock (a movie, a fade): it keeps the short rest of a busy loop. One that did neither
// waits for input, a wake or the next thing due, so that an idle program wakes no more often
// than its timers ask, and at least every kLongestIdle ms for the clock-paced loops of a program
// without timers.
//
// On X the wait is a poll() of the connection: it starts only with nothing left to take or send
// (SDL's queue and Xlib's empty; after SDL talked to the server outside its pump, a pump first,
// which also sends what Xlib holds), and what ends it says whether the next pass needs the pump.
void SdlBackend::IdleFor(uint32_t ms) {
  const bool busy = framesShown_ != idleFrames_ || eventsGiven_ != idleEvents_;
  idleFrames_ = framesShown_;
  idleEvents_ = eventsGiven_;
  if (busy || ms == 0) {
    Idle();
    pump_ = true;
    return;
  }
  const int timeout = static_cast<int>(std::min(ms, kLongestIdle));
  if (!xwait_.IsOpen()) {
    SDL_WaitEventTimeout(nullptr, timeout);
    return;
  }
  if (xTouched_) Pump();
  if (xwait_.Pending()) {  // what Xlib holds becomes SDL's events only in a pump
    lastWait_ = SdlXWait::Input;
    pump_ = true;
    return;
  }
  lastWait_ = xwait_.Wait(timeout);
  watched_ = lastWait_ == SdlXWait::Timeout;
  pump_ = pump_ || !watched_;
  watchedAt_ = SDL_GetTicks();
}

void SdlBackend::Wake() {
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
  xwait_.Wake();
}

void SdlBackend::Pump() {
  SDL_PumpEvents();
  pump_ = xTouched_ = watched_ = false;
  lastPump_ = SDL_GetTicks();
}

// Without the X wait, every pass. With it, when input may have come: a wake, SDL talked to the
// server outside its pump, kLongestIdle ms since the last, or the connection is readable. Within
// a millisecond of a wait that ran out with nothing arriving the passes do not look: what came
// since is seen by the next wait, which then ends at once.
bool SdlBackend::PumpDue() {
  const uint32_t now = SDL_GetTicks();
  if (!xwait_.IsOpen() || pump_ || xTouched_ || now - lastPump_ >= kLongestIdle) return true;
  if (watched_ && now - watchedAt_ <= 1) return false;
  watched_ = false;
  return xwait_.Readable();
}

BoxAnswer SdlBackend::MessageBox(const char* text, const char* caption, UINT type) {
  struct Button {
    int id;
    const char* label;
  };
  static const Button kOk[] = {{IDOK, "OK"}};
  static const Button kOkCancel[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
  static const Button kAbort[] = {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
  static const Button kYesNoCancel[] = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
  static const Button kYesNo[] = {{IDYES, "Yes"}, {IDNO, "No"}};
  static const Button kRetryCancel[] = {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
  const Button* set = kOk;
  int n = 1;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: set = kOkCancel, n = 2; break;
    case MB_ABORTRETRYIGNORE: set = kAbort, n = 3; break;
    case MB_YESNOCANCEL: set = kYesNoCancel, n = 3; break;
    case MB_YESNO: set = kYesNo, n = 2; break;
    case MB_RETRYCANCEL: set = kRetryCancel, n = 2; break;
    default: break;
  }
  int def = 0;
  if ((type & MB_DEFMASK) == MB_DEFBUTTON2) def = 1;
  if ((type & MB_DEFMASK) == MB_DEFBUTTON3) def = 2;
  if (def >= n) def = 0;
  SDL_MessageBoxButtonData buttons[3];
  bool hasCancel = false;
  for (int i = 0; i < n; ++i) hasCancel = hasCancel || set[i].id == IDCANCEL;
  for (int i = 0; i < n; ++i) {
    buttons[i].flags = 0;
    if (i == def) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape picks Cancel where there is one, and the only button of an OK box.
    if (set[i].id == IDCANCEL || (n == 1 && !hasCancel))
      buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[i].buttonid = set[i].id;
    buttons[i].text = set[i].label;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  xTouched_ = true;
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = window_;
  data.title = caption ? caption : "";
  data.message = text ? text : "";
  data.numbuttons = n;
  data.buttons = buttons;
  int chosen = -1;
  BoxAnswer a;
  a.button = (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen < 0) ? set[def].id : chosen;
  return a;
}

void SdlBackend::WindowToDisplay(int wx, int wy, int& x, int& y) const {
  int ww = width_ * scale_, wh = height_ * scale_;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  // The frame is drawn at the largest whole scale that fits, centred.
  int s = std::max(1, std::min(ww / std::max(1, width_), wh / std::max(1, height_)));
  int ox = (ww - width_ * s) / 2, oy = (wh - height_ * s) / 2;
  x = std::clamp((wx - ox) / s, 0, width_ - 1);
  y = std::clamp((wy - oy) / s, 0, height_ - 1);
  if (wx < ox) x = 0;
  if (wy < oy) y = 0;
}

bool SdlBackend::Translate(const SDL_Event& e, InputEvent& ev) const {
  ev = InputEvent{};
  const SDL_Keymod mod = SDL_GetModState();
  ev.shift = (mod & KMOD_SHIFT) != 0;
  ev.ctrl = (mod & KMOD_CTRL) != 0;
  ev.alt = (mod & KMOD_ALT) != 0;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      ev.type = InputEvent::MouseMove;
      WindowToDisplay(e.motion.x, e.motion.y, ev.x, ev.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: ev.button = 0; break;
        case SDL_BUTTON_RIGHT: ev.button = 1; break;
        case SDL_BUTTON_MIDDLE: ev.button = 2; break;
        default: return false;
      }
      ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp;
      WindowToDisplay(e.button.x, e.button.y, ev.x, ev.y);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT vk = SdlKeyToVk(e.key.keysym.sym, e.key.keysym.scancode);
      if (!vk) return false;
      ev.type = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
      ev.vk = vk;
      ev.repeat = e.key.repeat != 0;
      ev.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      ev.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      ev.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      return true;
    }
    case SDL_QUIT: ev.type = InputEvent::Close; return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = InputEvent::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = InputEvent::FocusLost; return true;
        default: return false;
      }
    default: return false;
  }
}

// A pass over SDL's queue runs SDL's pump at its first look where one is due, then takes what the
// queue holds, to the end.
bool SdlBackend::PollEvent(InputEvent& ev) {
  if (!inPass_ && PumpDue()) Pump();
  inPass_ = true;
  for (;;) {
    if (!pendingText_.empty()) {
      ev = InputEvent{};
      ev.type = InputEvent::Char;
      ev.ch = pendingText_.front();
      pendingText_.erase(pendingText_.begin());
      ++eventsGiven_;
      return true;
    }
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
      inPass_ = false;  // the pass is over
      return false;
    }
    if (e.type == wakeEvent_) continue;  // its work was to end a wait
    if (e.type == SDL_TEXTINPUT) {
      // UTF-8 to the Latin-1 characters a Windows ANSI program can take; others are dropped.
      const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
      for (size_t i = 0; s[i];) {
        unsigned c = s[i];
        if (c < 0x80) {
          pendingText_.push_back(static_cast<uint8_t>(c));
          ++i;
        } else if ((c & 0xE0) == 0xC0 && (s[i + 1] & 0xC0) == 0x80) {
          unsigned cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
          if (cp >= 0xA0 && cp <= 0xFF) pendingText_.push_back(static_cast<uint8_t>(cp));
          i += 2;
        } else {
          ++i;
          while (s[i] && (s[i] & 0xC0) == 0x80) ++i;
        }
      }
      continue;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      // The window system lost what the window showed: the frame again, as a present only shows
      // a frame that changed.
      if (renderer_) Show();
      continue;
    }
    if (Translate(e, ev)) {
      ++eventsGiven_;
      return true;
    }
  }
}

void SdlBackend::DisplayModeChanged(int width, int height, int bits) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  xTouched_ = true;
  SDL_SetWindowSize(window_, width * scale_, height * scale_);
  MakeTexture(1);
}

// The frame at the largest whole scale that fits the window, centred on black: the renderer
// scales the texture (where it is not at that scale already), and only the border around it is
// cleared.
void SdlBackend::Draw() {
  if (!renderer_) return;
  int ow, oh;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (!texture_ || shown_.empty()) {
    SDL_RenderClear(renderer_);
    return;
  }
  const int s = FitScale();
  const SDL_Rect dst{(ow - width_ * s) / 2, (oh - height_ * s) / 2, width_ * s, height_ * s};
  const SDL_Rect border[4] = {{0, 0, ow, dst.y},
                              {0, dst.y + dst.h, ow, oh - dst.y - dst.h},
                              {0, dst.y, dst.x, dst.h},
                              {dst.x + dst.w, dst.y, ow - dst.x - dst.w, dst.h}};
  for (const SDL_Rect& r : border)
    if (r.w > 0 && r.h > 0) SDL_RenderFillRect(renderer_, &r);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

void SdlBackend::Show() {
  Draw();
  SDL_RenderPresent(renderer_);
  xTouched_ = true;
}

namespace {

// One row of the frame through the colour table into s rows of 32-bit pixels, pitch bytes
// apart, each pixel taken s times across.
void ConvertRow(uint8_t* dst, int pitch, const uint8_t* src, int n, int s, const uint32_t* lut) {
  uint32_t* a = reinterpret_cast<uint32_t*>(dst);
  if (s == 1) {
    for (int x = 0; x < n; ++x) a[x] = lut[src[x]];
    return;
  }
  if (s == 2) {
    uint32_t* b = reinterpret_cast<uint32_t*>(dst + pitch);
    for (int x = 0; x < n; ++x) {
      const uint64_t v = lut[src[x]] * 0x100000001ull;
      std::memcpy(a + 2 * x, &v, 8);
      std::memcpy(b + 2 * x, &v, 8);
    }
    return;
  }
  for (int x = 0; x < n; ++x)
    for (int i = 0; i < s; ++i) a[x * s + i] = lut[src[x]];
  for (int i = 1; i < s; ++i)
    std::memcpy(dst + static_cast<size_t>(i) * pitch, dst, static_cast<size_t>(n) * s * 4);
}

}  // namespace

void SdlBackend::Present(const FrameView& frame) {
  if (!frame.pixels || !frame.palette || frame.width <= 0 || frame.height <= 0) return;
  if (frame.width != width_ || frame.height != height_)
    DisplayModeChanged(frame.width, frame.height, 8);
  // The software renderer's own scaling costs several times the conversion: there the texture
  // is made at the window's scale, and the conversion takes each pixel that many times.
  if (software_ && FitScale() != textureScale_) MakeTexture(FitScale());
  if (!texture_) return;
  // A frame the window already shows, pixels and colours alike, is not shown again.
  const size_t rowBytes = static_cast<size_t>(frame.width);
  const size_t size = rowBytes * frame.height;
  const bool samePalette = std::memcmp(shownPalette_, frame.palette, sizeof shownPalette_) == 0;
  bool same = shown_.size() == size && samePalette;
  for (int y = 0; same && y < frame.height; ++y)
    same = std::memcmp(shown_.data() + y * rowBytes,
                       frame.pixels + static_cast<size_t>(y) * frame.pitch, rowBytes) == 0;
  if (same) return;
  if (shown_.empty() || !samePalette) {
    for (int i = 0; i < 256; ++i)
      lut_[i] = 0xFF000000u | (uint32_t(frame.palette[i][0]) << 16) |
                (uint32_t(frame.palette[i][1]) << 8) | frame.palette[i][2];
    std::memcpy(shownPalette_, frame.palette, sizeof shownPalette_);
  }
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &locked, &pitch) != 0) return;
  shown_.resize(size);
  const int s = textureScale_;
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* src = frame.pixels + static_cast<size_t>(y) * frame.pitch;
    std::memcpy(shown_.data() + y * rowBytes, src, rowBytes);
    ConvertRow(static_cast<uint8_t*>(locked) + static_cast<size_t>(y) * s * pitch, pitch, src,
               frame.width, s, lut_);
  }
  SDL_UnlockTexture(texture_);
  Show();
  ++framesShown_;
}

bool SdlBackend::ReadBack(std::vector<uint8_t>& rgb, int& width, int& height) {
  if (!renderer_) return false;
  Draw();
  int ow, oh;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return false;
  std::vector<uint8_t> px(static_cast<size_t>(ow) * oh * 3);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, px.data(), ow * 3) != 0)
    return false;
  SDL_RenderPresent(renderer_);
  xTouched_ = true;
  rgb.swap(px);
  width = ow;
  height = oh;
  return true;
}

void SdlBackend::SetTitle(const char* title) {
  if (window_) SDL_SetWindowTitle(window_, title ? title : "");
  xTouched_ = true;
}

void SdlBackend::ShowSystemCursor(bool show) {
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  xTouched_ = true;
}

// SDL's audio thread: 16-bit stereo frames of 4 bytes.
void SdlBackend::AudioThunk(void* self, uint8_t* stream, int len) {
  auto* b = static_cast<SdlBackend*>(self);
  std::memset(stream, 0, static_cast<size_t>(len));
  if (b->fill_) b->fill_(b->user_, reinterpret_cast<int16_t*>(stream), len / 4);
}

bool SdlBackend::OpenAudio(int rate, AudioFill fill, void* user) {
  CloseAudio();
  if (!fill || rate <= 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  fill_ = fill;  // no device runs yet
  user_ = user;
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms at 44.1 kHz: a sound starts soon after it is played
  want.callback = AudioThunk;
  want.userdata = this;
  // SDL converts to what the device takes: the fill always sees 16-bit stereo at `rate`.
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio_ == 0) {
    fill_ = nullptr;
    user_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(audio_, 0);
  return true;
}

void SdlBackend::CloseAudio() {
  if (audio_ == 0) return;
  SDL_CloseAudioDevice(audio_);  // waits for a running callback
  audio_ = 0;
  fill_ = nullptr;
  user_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace w32
