// Failures of new (std::nothrow) in this test program: the engine's allocations that report a
// failure take that form.
#pragma once

namespace platformtest {

// The next `count` nothrow allocations of this thread (scalar or array) give null, after `after`
// more that succeed. FailNothrowNew (0) turns it off.
void FailNothrowNew(int count, int after = 0);

}  // namespace platformtest
