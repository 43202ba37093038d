// The modules LoadLibraryA can load: each is a table of exports, defined by the layer's folder
// that implements it.
#pragma once

#include "ModuleApi.h"

namespace w32 {

struct BuiltinExport {
  const char* name;
  FARPROC proc;
};

struct BuiltinModule {
  const char* name;  // upper case, with its extension: "DWSW32.DLL"
  const BuiltinExport* exports;
  int count;
};

}  // namespace w32
