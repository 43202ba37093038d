/*
 * Checks the handle table: adding gives a nonzero number, lookup can demand a kind, and removal
 * frees the number for reuse.
 */
#include <gtest/gtest.h>

#include "kernel32/Handles.h"

namespace {

// Reports its destruction through a flag that must outlive it.
struct Thing : w32::Object {
  explicit Thing(bool* dead) : Object(w32::ObjKind::Other), dead_(dead) {}
  ~Thing() override { *dead_ = true; }
  bool* dead_;
};

TEST(Handles, NeverZeroReusedLowestFirstAndKindChecked) {
  bool deadA = false, deadB = false;
  uintptr_t a = w32::HandleAdd(std::make_shared<Thing>(&deadA));
  uintptr_t b = w32::HandleAdd(std::make_shared<Thing>(&deadB));
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_NE(w32::HandleGet(a, w32::ObjKind::Other), nullptr);
  EXPECT_EQ(w32::HandleGet(a, w32::ObjKind::File), nullptr);
  EXPECT_EQ(w32::HandleGet(0), nullptr);

  EXPECT_TRUE(w32::HandleRemove(a));
  // The table held the last reference.
  EXPECT_TRUE(deadA);
  EXPECT_FALSE(w32::HandleRemove(a));
  EXPECT_EQ(w32::HandleGet(a), nullptr);
  bool deadC = false;
  // The new object gets the freed number while b is still taken.
  EXPECT_EQ(w32::HandleAdd(std::make_shared<Thing>(&deadC)), a);
  EXPECT_TRUE(w32::HandleRemove(a));
  EXPECT_TRUE(w32::HandleRemove(b));
  EXPECT_TRUE(deadB);
}

}  // namespace
