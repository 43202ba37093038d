// An Xvfb of the test program's own, on a display number it picks itself (-displayfd), started
// on first use and ended with the program. Tests that need X skip when it cannot start, except
// under CI=true, where a missing server is a broken machine (scripts/setup installs it): they fail.
#pragma once

#include <string>

// In a test's SetUp or body: skips the test, or fails it under CI=true, when `available` is false;
// `why` says what is missing.
#define GWINGL_NEED_XVFB(available, why)                    \
  do {                                                      \
    if (!(available)) {                                     \
      if (::testsupport::Xvfb::Required()) FAIL() << (why); \
      GTEST_SKIP() << (why);                                \
    }                                                       \
  } while (0)

namespace testsupport {

class Xvfb {
 public:
  // The one server of this program, started with a screen of the given size on first use.
  static Xvfb& Get(const char* screen = "1280x1024x24");
  // Whether a test may not do without the server: CI=true in the environment.
  static bool Required();
  bool ok() const { return display_ >= 0; }
  // Why the server is not there (empty when it is).
  const std::string& why() const { return why_; }
  // The display name, ":N".
  std::string name() const { return ":" + std::to_string(display_); }
  ~Xvfb();

 private:
  explicit Xvfb(const char* screen);
  int pid_ = -1;
  int display_ = -1;
  std::string why_;
};

}  // namespace testsupport
