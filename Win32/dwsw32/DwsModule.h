// The DiamondWare stand-in as a built-in module: its exports under both of its names.
#pragma once

#include "../kernel32/BuiltinModules.h"

namespace w32::dwsw32 {

extern const BuiltinModule kModule;        // "DWSW32.DLL"
extern const BuiltinModule kModuleWin32s;  // "DWSW32S.DLL"

}  // namespace w32::dwsw32
