// Helpers shared by the test programs.
#pragma once

#include <string>

namespace testsupport {

// A fresh temporary folder, removed with everything in it when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + rel, creating the parent folders of rel.
  std::string Sub(const std::string& rel) const;

 private:
  std::string path_;
};

// Every test program's temporary folders lie under one root, gwingl-test-<pid>-XXXXXX in the
// temporary folder, removed when the program exits. Removes the roots in `folder` whose programs
// have ended without removing theirs (a crash, a time-out, a kill); the first TempDir of a program
// does this in the temporary folder.
void RemoveRootsOfEndedRuns(const std::string& folder);

// Writes bytes to a host file, creating its parent folders. Returns false on failure.
bool WriteHostFile(const std::string& path, const std::string& bytes);
// Reads a whole host file; empty when it cannot be read.
std::string ReadHostFile(const std::string& path);

}  // namespace testsupport
