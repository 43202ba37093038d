// A machine folder whose drive C holds the input written as one file.
#pragma once

#include <string>

#include "Machine.h"
#include "support/Support.h"

inline const std::string& FuzzDrive() {
  static testsupport::TempDir machine;
  static testsupport::TempDir drive;
  static bool ready = [] {
    testsupport::WriteHostFile(machine.path() + "/machine.ini",
                               "[drives]\nC = fixed " + drive.path() + "\n");
    w32::MachineUse(machine.path());
    return true;
  }();
  (void)ready;
  return drive.path();
}
