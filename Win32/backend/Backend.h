// The one seam between the layer and the outside world. Two back ends implement it: headless
// (virtual clock, scripted input and answers, frame capture) and SDL2 (a real window, input and
// sound). Chosen once by GWINGL_BACKEND=sdl|headless (default: sdl when a display is available).
//
// Everything visible also goes to the effect log (Effects.h), whichever back end is in force.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "../WinTypes.h"

namespace w32 {

// An input event as the back end sees it, before it becomes a window message.
struct InputEvent {
  enum Type {
    MouseMove,
    ButtonDown,  // button: 0 left, 1 right, 2 middle
    ButtonUp,
    KeyDown,  // vk: Windows virtual-key code; repeat for auto-repeat
    KeyUp,
    Char,  // ch: the character typed (text input)
    Close,  // the user closed the window
    FocusGained,
    FocusLost,
  };
  Type type = MouseMove;
  int x = 0, y = 0;  // client coordinates of the emulated display (scale removed)
  int button = 0;
  UINT vk = 0;
  UINT ch = 0;
  bool repeat = false;
  bool alt = false, shift = false, ctrl = false;
};

// One presented frame: the 8-bit display and the system palette (r, g, b, flags per entry).
struct FrameView {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  const uint8_t (*palette)[4] = nullptr;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;

  // Time. Now() is the one clock (ms); the headless clock is virtual and moves only when the
  // program waits or polls. Idle() is called by a poll that found nothing to do.
  virtual uint32_t Now() = 0;
  virtual void Wait(uint32_t ms) = 0;
  virtual void Idle() = 0;

  // A modal message box; returns the ID of the button chosen (IDOK, IDYES, ...).
  virtual int MessageBox(const char* text, const char* caption, UINT type) = 0;

  // Input: the next pending event, if any.
  virtual bool PollEvent(InputEvent& ev) = 0;

  // The display: its mode changed (resize the window), or a frame is ready to be shown.
  virtual void DisplayModeChanged(int width, int height, int bits) = 0;
  virtual void Present(const FrameView& frame) = 0;
  virtual void SetTitle(const char* title) {}
  virtual void ShowSystemCursor(bool show) {}

  // Sound: an output stream of 16-bit interleaved stereo samples. The back end calls fill from
  // its own thread (SDL) or when the clock moves (headless, null sink). Returns false when no
  // device could be opened (the caller then keeps time without one).
  typedef void (*AudioFill)(void* user, int16_t* samples, int frames);
  virtual bool OpenAudio(int rate, AudioFill fill, void* user) { return false; }
  virtual void CloseAudio() {}
  // Whether fill runs on the program's own threads as its clock moves (headless) rather than on
  // a device's thread of its own.
  virtual bool AudioPulledByClock() const { return false; }
};

// The back end in force, made on first use from GWINGL_BACKEND.
Backend& TheBackend();
// Tests: replace the back end (null restores the default choice at next use).
void SetBackend(std::unique_ptr<Backend> backend);
// Makes a back end by name ("headless", "sdl"); null when it is not available.
std::unique_ptr<Backend> MakeBackend(const std::string& name);

}  // namespace w32
