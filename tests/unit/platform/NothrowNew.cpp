// Replaces the nothrow forms of operator new for the whole program; they forward to the ordinary
// forms, so every block is freed by the delete that matches it.
#include "NothrowNew.h"

#include <new>

namespace {

thread_local int tSkip = 0;
thread_local int tFail = 0;

bool FailThisOne() {
  if (tFail <= 0) return false;
  if (tSkip > 0) {
    --tSkip;
    return false;
  }
  --tFail;
  return true;
}

}  // namespace

namespace platformtest {

void FailNothrowNew(int count, int after) {
  tFail = count > 0 ? count : 0;
  tSkip = after > 0 ? after : 0;
}

}  // namespace platformtest

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (FailThisOne()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (FailThisOne()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
