// The headless back end: a virtual clock that moves only when the program waits or polls, input
// and message-box answers read from $GWINGL_SCRIPT, frames kept for capture and logged with their
// hash. A run is deterministic and never waits for real time.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "../Backend.h"

namespace w32 {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;
  const char* Name() const override { return "headless"; }

  // --- time, boxes, script (HeadlessCore.cpp)
  uint32_t Now() override;
  void Wait(uint32_t ms) override;
  void Idle() override;
  int MessageBox(const char* text, const char* caption, UINT type) override;

  // --- input (HeadlessInput.cpp)
  bool PollEvent(InputEvent& ev) override;

  // --- screen (HeadlessScreen.cpp)
  void DisplayModeChanged(int width, int height, int bits) override;
  void Present(const FrameView& frame) override;

  // --- sound (HeadlessCore.cpp): a null sink that keeps time with the clock
  bool OpenAudio(int rate, AudioFill fill, void* user) override;
  void CloseAudio() override;
  bool AudioPulledByClock() const override { return true; }

 private:
  // Each source file keeps its own state in a struct it defines.
  struct CoreState;
  struct InputState;
  struct ScreenState;
  CoreState* core_;
  InputState* input_;
  ScreenState* screen_;
  friend struct HeadlessAccess;

  // Made and freed by the file that owns each state.
  static InputState* NewInputState();
  static void FreeInputState(InputState* s);
  static ScreenState* NewScreenState();
  static void FreeScreenState(ScreenState* s);
};

}  // namespace w32
