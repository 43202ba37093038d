// A ".mnu" menu text through MenuLoadFile (with a fixed sprite bank and font), then the sweep.
#include <string>

#include "MenuFuzz.h"
#include "Src/menusys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  menufuzz::Prepare();
  menufuzz::RemoveMenuFile("f.MEN");
  menufuzz::PutMenuFile("f.mnu", std::string(reinterpret_cast<const char*>(data), size));
  if (MenuLoadFile("f.mnu")) {
    MenuBuildDrawStack();
    menufuzz::Frames(data, size);
    menufuzz::Sweep(data, size);
  }
  menufuzz::Finish();
  return 0;
}
