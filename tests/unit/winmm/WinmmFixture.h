// A headless machine whose drive C: is a temporary folder, for mmio and MCI tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "MMSystem.h"
#include "Machine.h"
#include "Testing.h"
#include "Windows.h"
#include "support/Support.h"

namespace winmmtest {

class WinmmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::MachineUse(dir_.path());
    w32::TestUseHeadless();
    w32::TestResetCallFailures();
    w32::TestResetMci();
  }
  void TearDown() override {
    w32::TestResetCallFailures();
    w32::TestSetMmioBufferSize(0);
    EXPECT_EQ(w32::TestOpenMmioCount(), 0);
  }
  // Host path of a file on drive C:, and writing one there.
  std::string HostC(const std::string& rel) { return dir_.Sub("drive_c/" + rel); }
  void PutC(const std::string& rel, const std::string& bytes) {
    ASSERT_TRUE(testsupport::WriteHostFile(HostC(rel), bytes));
  }
  std::string GetC(const std::string& rel) { return testsupport::ReadHostFile(HostC(rel)); }

  testsupport::TempDir dir_;
};

// Big- and little-endian bytes of a 32-bit value, and a chunk (header, data and pad byte).
inline std::string Be32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
  return s;
}
inline std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}
inline std::string Chunk(const std::string& id, const std::string& data) {
  std::string c = id + Le32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() & 1) c += '\0';
  return c;
}

}  // namespace winmmtest
