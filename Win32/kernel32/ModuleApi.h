// kernel32: modules. LoadLibraryA loads only the layer's own built-in modules (a library the
// program expects beside it, written here in its place), never a library of the host: a name is
// looked up among them by its base name, without regard to case, with ".DLL" added when it has no
// extension. Loads are counted: the first load gives the module a handle, each FreeLibrary
// undoes one load, and the last one unloads it. GetProcAddress finds an export by its exact name,
// or by its ordinal (its 1-based place in the module's list).
#pragma once

#include "../WinTypes.h"

#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126L
#endif
#ifndef ERROR_PROC_NOT_FOUND
#define ERROR_PROC_NOT_FOUND 127L
#endif

typedef INT_PTR(WINAPI* FARPROC)();

// Null with ERROR_MOD_NOT_FOUND for a name that is no built-in module.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
// FALSE with ERROR_INVALID_HANDLE for a handle that names no loaded module.
BOOL FreeLibrary(HMODULE hLibModule);
// Null with ERROR_PROC_NOT_FOUND when the module has no such export.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
