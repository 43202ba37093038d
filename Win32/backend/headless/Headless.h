// The headless back end: a virtual clock that moves only when the program waits or polls, input
// and message-box answers read from $GWINGL_SCRIPT, frames kept for capture and logged with their
// hash. A run is deterministic and never waits for real time.
#pragma once

#include <cstdint>
#include <string>

#include "../Backend.h"
#include "Script.h"

namespace w32 {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;
  const char* Name() const override { return "headless"; }

  // --- time, boxes, script and sound (HeadlessBackend.cpp)
  uint32_t Now() override;
  void Wait(uint32_t ms) override;
  void Idle() override;
  bool PeekClock(uint32_t& now) override;
  void AdvanceClockTo(uint32_t target) override;
  void SetClock(uint32_t ms) override;
  BoxAnswer MessageBox(const char* text, const char* caption, UINT type) override;
  FileDialogAnswer FileDialog(const FileDialogRequest& request) override;
  bool LoadScript(const std::string& text, ScriptPart part, std::string* error) override;
  bool QueueBoxAnswer(int answer, const std::string& textPart) override;
  // A null sink that keeps time with the clock.
  bool OpenAudio(int rate, AudioFill fill, void* user) override;
  void CloseAudio() override;
  bool AudioPulledByClock() const override { return true; }

  // --- input (HeadlessInput.cpp)
  bool PollEvent(InputEvent& ev) override;

  // --- screen (HeadlessScreen.cpp)
  void DisplayModeChanged(int width, int height, int bits) override;
  void Present(const FrameView& frame) override;
  bool LastPresentedFrame(FrameCopy& out) override;
  int PresentedFrameCount() override;

 private:
  // Each source file keeps its own state in a struct it defines.
  struct ClockState;
  struct InputState;
  struct ScreenState;
  ClockState* clock_;
  InputState* input_;
  ScreenState* screen_;
  Script script_;

  // Made and freed by the file that owns each state.
  static InputState* NewInputState();
  static void FreeInputState(InputState* s);
  static ScreenState* NewScreenState();
  static void FreeScreenState(ScreenState* s);

  void Advance(uint32_t ms);
  void FeedAudio();
  void LoadScriptFromEnvironment();
};

}  // namespace w32
