// Profile strings: INI files read and written a key at a time.
//
// A bare file name ("GWINGL.INI", "system.ini") is a file of the machine's Windows folder, never a
// real system file; a name with a folder goes through the path mapping. A null file name is
// WIN.INI. Section and key names match without regard to case; a value is read without the blanks
// around it and without one pair of quotes around it. Each write rewrites the file whole,
// atomically.
#pragma once

#include "../WinTypes.h"

// Copies the value (or the default, when the key is missing) truncated to nSize - 1 characters and
// returns the characters copied. With a null key: the section's key names, with a null section:
// the section names, each ended by a NUL and the list by a second one; a list cut short returns
// nSize - 2.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                               LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// The value as a number (decimal, or hex after 0x, with an optional sign); nDefault when missing.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);
// Sets a key; a null value deletes the key, a null key the whole section. All three null only
// flushes (there is no cache) and returns FALSE, as Windows does.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName);

// The same on WIN.INI.
DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                        LPSTR lpReturnedString, DWORD nSize);
UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
