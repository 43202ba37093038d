// The Windows interfaces the engine calls: types, kernel, user, GDI, registry and profile
// functions, and the common file dialogs. Each family is declared by the folder that implements it.
#pragma once

#include "WinTypes.h"
#include "advapi32/Advapi32.h"
#include "comdlg32/Comdlg32.h"
#include "gdi32/Gdi32.h"
#include "kernel32/Kernel32.h"
#include "user32/User32.h"
