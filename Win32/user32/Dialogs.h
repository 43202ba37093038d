// user32: message boxes, string resources and the beep.
//
// MessageBoxA is modal: the back end in force shows it (a real box under SDL, a scripted answer
// when headless) and every box goes to the effect log with its caption, text, style and answer.
// String resources come from a table the application registers at start-up, since a Linux
// program carries no resource section.
#pragma once

#include <utility>
#include <vector>

#include "../WinTypes.h"

// Buttons (low 4 bits of the style)
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
// Icons
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L
// Default button and modality
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// Results
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// Copies string resource uID into lpBuffer (at most cchBufferMax - 1 characters and a terminator);
// returns the characters copied, 0 when there is no such string (the buffer then holds "").
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
BOOL MessageBeep(UINT uType);

namespace w32 {
// The application's string resources: (ID, text) pairs; replaces any earlier table.
void RegisterStringTable(const std::vector<std::pair<UINT, const char*>>& strings);

// The first button of a box style: what Enter picks in a box nobody answers.
int FirstButtonOf(UINT style);
}  // namespace w32
