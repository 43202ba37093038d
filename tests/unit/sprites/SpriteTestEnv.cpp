#include "SpriteTestEnv.h"

#include "Machine.h"
#include "Testing.h"

#ifdef GWINGL_SPRITES_HOST_FILES
extern std::vector<std::string> gStubBoxes;
#endif

namespace spritetest {

TestFiles::TestFiles() {
  testsupport::WriteHostFile(machine_.path() + "/machine.ini",
                             "[drives]\nC = fixed " + drive_.path() + "\n");
#ifndef GWINGL_SPRITES_HOST_FILES
  w32::MachineUse(machine_.path());
#endif
}

std::string TestFiles::Write(const std::string& name, const std::string& bytes) {
  testsupport::WriteHostFile(HostPath(name), bytes);
  return Path(name);
}

std::string TestFiles::Path(const std::string& name) const {
#ifdef GWINGL_SPRITES_HOST_FILES
  return HostPath(name);
#else
  return "C:\\" + name;
#endif
}

std::vector<std::string> ShownBoxTexts() {
#ifdef GWINGL_SPRITES_HOST_FILES
  return gStubBoxes;
#else
  std::vector<std::string> v;
  for (const auto& b : w32::TestShownBoxes()) v.push_back(b.text);
  return v;
#endif
}

void ClearBoxes() {
#ifdef GWINGL_SPRITES_HOST_FILES
  gStubBoxes.clear();
#else
  w32::TestClearShownBoxes();
#endif
}

}  // namespace spritetest
