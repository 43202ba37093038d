// The layer's side of injected call failures (TestingFaults.h): a call asks whether it is to fail.
#pragma once

namespace w32 {

// True when a failure is armed for `call` and due now; *result then holds the result to give.
// Costs one atomic load while no failure is armed.
bool InjectedFailure(const char* call, long* result);

}  // namespace w32
