// The SDL2 back end: a window of the emulated display times the machine's scale, the 8-bit frame
// converted through the system palette into one streaming texture at present time and scaled by
// the renderer (SDL's software renderer where there is no GPU), input, message boxes, the
// monotonic clock and an audio device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../Backend.h"
#include "SdlXWait.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace w32 {

class SdlBackend : public Backend {
 public:
  // Null when SDL's video cannot start or the window cannot be made.
  static std::unique_ptr<SdlBackend> Create();
  ~SdlBackend() override;
  const char* Name() const override { return "sdl"; }

  uint32_t Now() override;
  void Wait(uint32_t ms) override;
  void Idle() override;
  void IdleFor(uint32_t ms) override;
  void Wake() override;
  BoxAnswer MessageBox(const char* text, const char* caption, UINT type) override;
  bool PollEvent(InputEvent& ev) override;
  void DisplayModeChanged(int width, int height, int bits) override;
  void Present(const FrameView& frame) override;
  void SetTitle(const char* title) override;
  void ShowSystemCursor(bool show) override;
  bool OpenAudio(int rate, AudioFill fill, void* user) override;
  void CloseAudio() override;

  // The emulated display's point under a point of the window (the scale and border removed).
  void WindowToDisplay(int wx, int wy, int& x, int& y) const;
  int Scale() const { return scale_; }
  SDL_Window* Window() const { return window_; }
  // Draws the last presented frame again and reads the window's pixels back (r, g, b rows).
  bool ReadBack(std::vector<uint8_t>& rgb, int& width, int& height);
  // Frames converted and shown: a present of what the window already shows does not count.
  int FramesShown() const { return framesShown_; }

  // SDL's key and text input to an InputEvent; false for events that are not input.
  bool Translate(const SDL_Event& e, InputEvent& ev) const;

  // Whether an idle wait polls the X connection itself (SDL's x11 video) rather than waiting in
  // SDL. WaitInSdl gives that up for SDL's own wait (tests; not while another thread may Wake).
  bool WaitsOnX() const { return xwait_.IsOpen(); }
  void WaitInSdl() {
    xwait_.Close();
    pump_ = true;
  }
  // How the last idle wait on X ended (tests).
  SdlXWait::Result LastWait() const { return lastWait_; }

 private:
  SdlBackend() = default;
  // The texture for frames of the display's size at that whole scale.
  bool MakeTexture(int scale);
  // The largest whole scale at which the display fits the window.
  int FitScale() const;
  void Draw();
  // Draw, then the frame to the window: SDL talks to the server outside its pump.
  void Show();
  // Runs SDL's pump: what the window system sent becomes SDL's events.
  void Pump();
  // Whether a pass over SDL's queue must run the pump before it takes events.
  bool PumpDue();
  static void AudioThunk(void* self, uint8_t* stream, int len);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool software_ = false;  // SDL's software renderer
  int textureScale_ = 1;
  int width_ = 640, height_ = 480;
  int scale_ = 1;
  uint32_t audio_ = 0;
  AudioFill fill_ = nullptr;
  void* user_ = nullptr;
  std::vector<uint8_t> pendingText_;  // characters of a text event not handed out yet
  // The frame the texture holds (rows packed; empty when none) and the colours it was converted
  // with, so that an unchanged frame is not converted and shown again.
  std::vector<uint8_t> shown_;
  uint8_t shownPalette_[256][4] = {};
  uint32_t lut_[256] = {};
  int framesShown_ = 0;
  // Input events handed out, and both counts at the last IdleFor (see there).
  int eventsGiven_ = 0;
  int idleFrames_ = 0, idleEvents_ = 0;
  uint32_t wakeEvent_ = 0;  // SDL's event type of Wake
  // The idle wait on the X connection, when there is one, and when a pass over SDL's queue runs
  // SDL's pump first (see PumpDue). pump_: input may have come (the connection was readable, a
  // wake, a signal, a busy program). xTouched_: SDL talked to the server outside its pump (a
  // present waits for a reply, and may read events meanwhile; requests may wait to be sent).
  // watched_: the last wait ran out at watchedAt_ with nothing arriving. inPass_: the pass has
  // looked already. lastPump_: SDL's clock at the last pump.
  SdlXWait xwait_;
  bool pump_ = true;
  bool xTouched_ = false;
  bool watched_ = false;
  bool inPass_ = false;
  uint32_t watchedAt_ = 0;
  SdlXWait::Result lastWait_ = SdlXWait::Timeout;
  uint32_t lastPump_ = 0;
};

// Windows virtual-key code of an SDL key; 0 when it has none.
UINT SdlKeyToVk(int sdlKeycode, int scancode);

}  // namespace w32
