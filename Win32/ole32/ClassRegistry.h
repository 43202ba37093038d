// ole32's table of the classes CoCreateInstance can make. A library of the layer registers each
// class it implements from a static initialiser in the file that defines the class's CLSID, so
// the class is there whenever a program names that CLSID; ole32 knows none of them itself.
#pragma once

#include "../Ole.h"

namespace w32::ole {

// Makes a new object and asks it for riid; on failure *ppv is null and the object is gone.
typedef HRESULT (*CreateObjectFn)(REFIID riid, void** ppv);

// Returns true, so it can initialise a namespace-scope constant. A second registration of a CLSID
// replaces the first.
bool RegisterComClass(REFCLSID clsid, CreateObjectFn create);

}  // namespace w32::ole
