// Test controls for windows, messages and input.
#pragma once

#include <string>
#include <vector>

#include "../WinTypes.h"
#include "../backend/Backend.h"

namespace w32 {

// Input events injected here reach the message pump ahead of the back end's own events, whichever
// back end is in force: the next PeekMessageA that finds nothing queued turns them into messages.
void TestInjectInput(const InputEvent& ev);
// Shorthands for the common events (x, y in screen coordinates; button 0 left, 1 right, 2 middle).
void TestInjectMouseMove(int x, int y);
void TestInjectButton(int button, bool down, int x, int y);
void TestInjectKey(UINT vk, bool down, bool alt = false, bool shift = false, bool ctrl = false);
void TestInjectChar(UINT ch);
// Injected events not yet taken by the pump.
size_t TestPendingInput();

// A copy of the calling thread's queue of posted messages, oldest first (WM_PAINT and WM_TIMER
// are made on demand and never appear here; nor does WM_QUIT).
std::vector<MSG> TestQueuedMessages();

// The next `count` calls of SetTimer / CreateWindowExA fail (0 / null, as when Windows runs out
// of timers or of memory). 0 turns the failure off.
void TestFailSetTimer(int count);
void TestFailCreateWindow(int count);

// Forgets every window, class, timer, posted message, capture, focus, cursor and key state, without
// calling any window procedure: each test starts from a machine with no windows.
void TestResetWindows();

// Replaces the script's input sequence by the input lines of this script text (the verbs of
// backend/headless/HeadlessInput.h, the triggers of backend/headless/Script.h), armed from the
// clock's present time; box answers are kept. False, with the first bad line described in *error,
// when a line is not valid; the input then stays as it was.
bool TestSetInputScript(const std::string& text, std::string* error = nullptr);

}  // namespace w32
