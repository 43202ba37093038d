#include "SpriteTestEnv.h"

#include "Machine.h"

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

}  // namespace spritetest
