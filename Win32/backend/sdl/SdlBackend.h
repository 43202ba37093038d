// The SDL2 back end: a window of the emulated display times the machine's scale, the 8-bit frame
// converted through the system palette at present time, input, message boxes, the monotonic
// clock and an audio device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../Backend.h"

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

  // SDL's key and text input to an InputEvent; false for events that are not input.
  bool Translate(const SDL_Event& e, InputEvent& ev) const;

 private:
  SdlBackend() = default;
  bool MakeTexture();
  void Draw();
  static void AudioThunk(void* self, uint8_t* stream, int len);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 640, height_ = 480;
  int scale_ = 1;
  uint32_t audio_ = 0;
  AudioFill fill_ = nullptr;
  void* user_ = nullptr;
  std::vector<uint8_t> pendingText_;
  // The last presented frame, converted, so the window can be drawn again when exposed.
  std::vector<uint32_t> argb_;
  int lastWidth_ = 0, lastHeight_ = 0;  // characters of a text event not handed out yet
};

// Windows virtual-key code of an SDL key; 0 when it has none.
UINT SdlKeyToVk(int sdlKeycode, int scancode);

}  // namespace w32
