/*
 * Points the Win32 layer at a temporary machine folder whose ini maps drive C to a second one, so
 * that a file written on the host has a C: path, and passes on the texts of recorded message
 * boxes.
 */
#include "SpriteTestEnv.h"

#include "Machine.h"
#include "Testing.h"

namespace spritetest {

TestFiles::TestFiles() {
  testsupport::WriteHostFile(machine_.path() + "/machine.ini",
                             "[drives]\nC = fixed " + drive_.path() + "\n");
  w32::MachineUse(machine_.path());
}

std::string TestFiles::Write(const std::string& name, const std::string& bytes) {
  testsupport::WriteHostFile(HostPath(name), bytes);
  return Path(name);
}

std::string TestFiles::Path(const std::string& name) const { return "C:\\" + name; }

std::vector<std::string> ShownBoxTexts() {
  std::vector<std::string> v;
  for (const auto& b : w32::TestShownBoxes()) v.push_back(b.text);
  return v;
}

void ClearBoxes() { w32::TestClearShownBoxes(); }

}  // namespace spritetest
