// comdlg32: the common open and save dialogs.
//
// The back end in force shows the dialog (headless: a scripted path or cancel, see the `file`
// verb of the headless script; SDL cancels it, having no dialog of its own). The path given is
// made full from the current directory (or lpstrInitialDir), checked on the machine's drives as
// the flags ask, and refused (the dialog asks again) when a check fails: OFN_PATHMUSTEXIST wants
// its folder to exist, OFN_FILEMUSTEXIST the file itself. A chosen path goes to lpstrFile with
// nFileOffset and nFileExtension, its last component to lpstrFileTitle; a cancelled dialog leaves
// the record as it was. Every answer goes to the effect log as "filedialog" with the dialog's
// title, filter pairs, flags and the answer.
#pragma once

#include "../WinTypes.h"

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_SHOWHELP 0x00000010u
#define OFN_NOVALIDATE 0x00000100u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_EXTENSIONDIFFERENT 0x00000400u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_NOREADONLYRETURN 0x00008000u
#define OFN_EXPLORER 0x00080000u

// CommDlgExtendedError results.
#define CDERR_STRUCTSIZE 0x0001u
#define CDERR_INITIALIZATION 0x0002u
#define FNERR_INVALIDFILENAME 0x3002u
#define FNERR_BUFFERTOOSMALL 0x3003u

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// lStructSize must be sizeof (OPENFILENAMEA): the 64-bit record, not the 32-bit 76 bytes.
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of description and pattern, each ended by '\0', then one more '\0'
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;  // in: the path the dialog starts with; out: the path chosen
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;  // null: "Open" or "Save As"
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;

// TRUE when a path was chosen. FALSE when the dialog was cancelled (CommDlgExtendedError 0), the
// record is bad (CDERR_STRUCTSIZE, CDERR_INITIALIZATION), or the chosen path does not fit
// nMaxFile (FNERR_BUFFERTOOSMALL: the first two bytes of lpstrFile then hold the size needed).
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
// Why the last dialog of this thread gave FALSE; 0 for a cancel.
DWORD CommDlgExtendedError();
