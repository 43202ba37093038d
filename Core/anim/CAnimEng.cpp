// The animation engine's C interface.
#include "Core/anim/CAnimEng.h"

#include "Core/platform/Corefile.h"

CAnimEngine* gAnimEngine = nullptr;
HANDLE gAnimIdxFile = INVALID_HANDLE_VALUE;

int AnimEngineDestroy() {
  if (!gAnimEngine) return 0;
  delete gAnimEngine;
  gAnimEngine = nullptr;
  if (gAnimIdxFile != INVALID_HANDLE_VALUE) {
    WinFileClose(gAnimIdxFile);
    gAnimIdxFile = INVALID_HANDLE_VALUE;
  }
  return 1;
}
