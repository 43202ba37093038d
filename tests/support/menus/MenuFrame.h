// The menu frame driver: a headless screen of a given size (a main window with the engine's
// window procedure, its screen port and the WinG ports) and one MenuUpdate a step, as the
// launcher's loop makes it, after input sent through the window procedure. A step reports the
// current-item pair, what the update put on the screen and the sounds it started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/menusys.h"
#include "Testing.h"

namespace menuframe {

// Sounds the engine started (DirectSound buffers played), counted from the effect log: every
// CS_PlaySound that finds a channel plays one.
class SoundPlays {
 public:
  // Plays since the object was made or since the last Take.
  int Take();

 private:
  w32::EffectCapture capture_;
  size_t seen_ = 0;
};

// A sound bank of `count` short sounds in the launcher's 11025 Hz 8-bit mono format.
std::string SmallSoundBank(int count);

enum class Button { kNone, kLeftDown, kLeftUp, kRightDown, kRightUp };

// A counter the step leaves as it is.
constexpr int32_t kKeep = INT32_MIN;

struct Input {
  int16_t x = -1, y = -1;         // the mouse moves here first; -1, -1 leaves it where it is
  Button button = Button::kNone;  // then this button goes down or up where the mouse is
  uint8_t typed = 0;              // then a typed character (WM_CHAR)
  uint8_t key = 0;                // then a key (WM_KEYDOWN of this virtual key)
  int32_t menuTick = kKeep;       // the menu tick and hint countdown, set just before the update
  int32_t hintCountdown = kKeep;
};

struct Result {
  int16_t value = 0;  // MenuUpdate's result
  MenuPair pair = {0, 0};
  Rect16 shown = {0, 0, 0, 0};  // what the update wrote on the screen, (0, 0, 0, 0) nothing
  int sounds = 0;               // sounds started during the update
};

// Screen pixels of this colour count as not written by a step: fixtures draw with others.
constexpr uint8_t kUnshown = 254;

class Driver {
 public:
  // The ports are width by height; the previous ports, window and clip rectangle come back when
  // the driver goes.
  Driver(int width, int height);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // A sound engine over the bank (a file of the Sounds data folder), closed with the driver.
  bool StartSounds(const std::string& bank);

  Result Step(const Input& input);

  // What the screen shows after the steps so far, and the work port's pixels.
  uint8_t Screen(int x, int y) const { return screen_[(size_t)y * width_ + x]; }
  uint8_t Work(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }

  MenuPair pair = {0, 0};  // the caller's current item, kept from step to step
  bool hints = true;       // the PRISTINE port is the hint port (else no hints)
  bool clearKeys = true;   // the typed character and key code are cleared after each step
  bool trackShown = true;  // Result::shown and Screen() are kept (a full capture each step)

 private:
  void Send(unsigned message, uintptr_t wParam);
  // What the step wrote on the screen, taken into the kept screen.
  Rect16 Collect();

  int width_, height_;
  std::vector<uint8_t> screen_;
  SoundPlays* sounds_ = nullptr;
  bool engine_ = false;
  struct Saved;
  Saved* saved_;
};

}  // namespace menuframe
