// A test application for the engine: the configuration block and every hook, steerable by tests.
// Each hook counts its calls and gives the result set here, or runs the body a test installs.
#pragma once

#include <cstdint>
#include <functional>

#include "Windows.h"

namespace testapp {

struct Calls {
  int earlyInit = 0, registerClass = 0, createWindow = 0, afterCreateWindow = 0;
  int getAccelerators = 0, main = 0, windowMessageFilter = 0, pausedMessageFilter = 0, exit = 0;
};

struct Results {
  int32_t earlyInit = 1, registerClass = 1, afterCreateWindow = 1, main = 0, exit = 0;
  HACCEL accelerators = nullptr;
  int32_t windowMessageFilter = 0;
  int32_t filterUseDefault =
      0;  // written through the use-default pointer when the filter takes a message
  LRESULT filterResult = 0;  // written through the result pointer likewise
  int32_t pausedMessageFilter = 0;
};

// Bodies that replace the plain result when set.
struct Bodies {
  std::function<int32_t()> main;
  std::function<int32_t()> pausedMessageFilter;
  std::function<int32_t()> exit;
  // Run first thing in the hook of that name (the hook's result stays the plain one).
  std::function<void()> onEarlyInit;
  std::function<void()> onRegisterClass;
  std::function<void()> onCreateWindow;
  std::function<void()> onAfterCreateWindow;
  std::function<void()> onGetAccelerators;
  // Replaces the window the create-window hook makes (for a hook that fails: return null).
  std::function<HWND(HINSTANCE, int, int)> createWindow;
};

extern Calls calls;
extern Results results;
extern Bodies bodies;
// Called with every message the window filter sees.
extern std::function<void(HWND, UINT, WPARAM, LPARAM)> onWindowMessage;

// Back to the defaults above; the block keeps its values.
void Reset();

}  // namespace testapp
