// user32: message boxes, string resources and the beep.
//
// MessageBoxA is modal: the back end in force shows it (a real box under SDL, a scripted answer
// when headless) and every box goes to the effect log with its caption, text, style and answer.
// String resources come from a table the application registers at start-up, since a Linux
// program carries no resource section.
#pragma once

#include <utility>
#include <vector>

#include "../MsgBox.h"
#include "../WinTypes.h"

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// Copies string resource uID into lpBuffer (at most cchBufferMax - 1 characters and a terminator);
// returns the characters copied, 0 when there is no such string (the buffer then holds "").
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
BOOL MessageBeep(UINT uType);

namespace w32 {
// The application's string resources: (ID, text) pairs; replaces any earlier table.
void RegisterStringTable(const std::vector<std::pair<UINT, const char*>>& strings);
}  // namespace w32
