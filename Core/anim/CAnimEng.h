// The animation engine's C interface: the single engine and its open animation index.
#pragma once

#include <cstdint>

#include "Windows.h"

// The engine with all its animated objects.
class CAnimEngine {
 public:
  virtual ~CAnimEngine() {}
};

// The one engine; null when there is none.
extern CAnimEngine* gAnimEngine;
// The open ".IDX" animation index (a WinFileOpen handle); INVALID_HANDLE_VALUE when none.
extern HANDLE gAnimIdxFile;

// No engine: 0 and nothing else. Otherwise deletes the engine, clears gAnimEngine, closes the
// index and gives 1.
int AnimEngineDestroy();
