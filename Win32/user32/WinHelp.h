// user32: WinHelpA. There is no help viewer on this machine: each call goes to the effect log as
// "winhelp" with its file, command and data (the window-position record of HELP_SETWINPOS field
// by field, the text of the commands that take one) and succeeds.
#pragma once

#include "../WinTypes.h"

#define HELP_CONTEXT 0x0001u
#define HELP_QUIT 0x0002u
#define HELP_CONTENTS 0x0003u
#define HELP_INDEX 0x0003u
#define HELP_HELPONHELP 0x0004u
#define HELP_SETCONTENTS 0x0005u
#define HELP_CONTEXTPOPUP 0x0008u
#define HELP_FORCEFILE 0x0009u
#define HELP_KEY 0x0101u
#define HELP_COMMAND 0x0102u
#define HELP_PARTIALKEY 0x0105u
#define HELP_MULTIKEY 0x0201u
#define HELP_SETWINPOS 0x0203u
#define HELP_FINDER 0x000Bu

// Where HELP_SETWINPOS puts a help window: rgchMember names the window ("" the main one).
struct HELPWININFOA {
  int wStructSize;
  int x;
  int y;
  int dx;
  int dy;
  int wMax;  // SW_ show state
  CHAR rgchMember[2];
};
static_assert(sizeof(HELPWININFOA) == 28, "HELPWININFOA is 28 bytes");
typedef HELPWININFOA* LPHELPWININFOA;

BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
