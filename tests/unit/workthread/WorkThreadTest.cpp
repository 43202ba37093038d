// The worker thread on the virtual clock: its calls, the semaphore, suspension, the ways it is
// stopped, priorities, and a start that fails part way.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Core/platform/CoreThread.h"
#include "Testing.h"
#include "kernel32/Handles.h"

namespace {

// Atomic because the worker thread adds to it while the main thread reads it.
std::atomic<int> gCalls{0};

void Count(WorkThread*) { ++gCalls; }

// Gives each test a zeroed record and a count of 0. A test that starts the thread must also see it
// stopped and its handle closed, normally through StopAndClose.
class Worker : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::TestUseHeadless();
    gCalls = 0;
    // The creation flags are kept outside the record and would carry over to the next test, so
    // they are cleared before and after each one.
    WorkThreadSetCreateFlags(0);
    record_ = std::make_unique<WorkThread>();
    *record_ = WorkThread{};
  }
  void TearDown() override {
    WorkThreadSetCreateFlags(0);
    w32::TestResetCallFailures();
  }
  // Stops the thread, checks that it ended, and closes the handle WorkThreadStop leaves open.
  void StopAndClose() {
    // Kept in a local so that the checks after the stop do not depend on what it leaves in the
    // record.
    HANDLE thread = record_->Thread;
    ASSERT_EQ(WorkThreadStop(record_.get()), 1);
    EXPECT_EQ(record_->Semaphore, nullptr);
    // A timeout of 0 does not wait: the thread must already have ended when WorkThreadStop
    // returns.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
  }

  std::unique_ptr<WorkThread> record_;
};

TEST_F(Worker, CallsTheCallbackOncePerInterval) {
  ASSERT_EQ(WorkThreadStart(record_.get(), Count, 0, 10), 1);
  EXPECT_EQ(record_->Security.nLength, sizeof(SECURITY_ATTRIBUTES));
  EXPECT_EQ(record_->Security.lpSecurityDescriptor, nullptr);
  EXPECT_TRUE(record_->Security.bInheritHandle);
  EXPECT_NE(record_->ThreadID, 0u);
  Sleep(100);
  // Copied once so that both bounds judge the same value. 100 ms at 10 ms each is about ten calls,
  // with some room for the start and the edges.
  const int calls = gCalls;
  EXPECT_GE(calls, 9);
  EXPECT_LE(calls, 12);
  StopAndClose();
  // Ended: no call after the stop.
  const int after = gCalls;
  Sleep(100);
  EXPECT_EQ(gCalls, after);
}

TEST_F(Worker, AnIntervalOf0CallsInATightLoopThatYields) {
  ASSERT_EQ(WorkThreadStart(record_.get(), Count, 0, 0), 1);
  // Each Sleep (0) of the worker is a poll of the virtual clock, so the main thread's time passes.
  Sleep(50);
  // An interval of 10 would give about five calls in this time, so 40 shows that there is no pause
  // between them.
  EXPECT_GE(gCalls, 40);
  StopAndClose();
}

TEST_F(Worker, ANullCallbackOnlySleeps) {
  ASSERT_EQ(WorkThreadStart(record_.get(), nullptr, 0, 10), 1);
  Sleep(50);
  StopAndClose();
}

TEST_F(Worker, TheUserValueIsPointerSized) {
  // Static because a lambda that captures nothing is needed to convert to the plain callback
  // pointer.
  static std::atomic<uintptr_t> seen{0};
  seen = 0;
  int anchor = 0;
  auto note = [](WorkThread* r) { seen = r->UserValue; };
  // Where pointers have 64 bits, the address shows a value cut to 32 bits, and 0xFFFFFFFF shows
  // one widened with its sign. The second round also starts a record that has been stopped before.
  const uintptr_t values[] = {reinterpret_cast<uintptr_t>(&anchor), 0xFFFFFFFFu};
  for (uintptr_t value : values) {
    ASSERT_EQ(WorkThreadStart(record_.get(), note, value, 5), 1);
    Sleep(20);
    StopAndClose();
    EXPECT_EQ(seen.load(), value);
  }
}

TEST_F(Worker, ASecondLockWaitsForAnUnlock) {
  static std::atomic<bool> unlocked{false};
  unlocked = false;
  auto unlockLater = [](WorkThread* r) {
    // Unlocks only once. Further unlocks from later callbacks would add to the count that the loop
    // of ten below relies on.
    if (unlocked) return;
    Sleep(20);  // can pass only once the main thread waits
    unlocked = true;
    WorkThreadUnlock(r);
  };
  ASSERT_EQ(WorkThreadStart(record_.get(), unlockLater, 0, 10), 1);
  // The first lock passes at once, as the semaphore starts with one free place; the second has to
  // wait for the worker's unlock.
  ASSERT_EQ(WorkThreadLock(record_.get()), 1);
  EXPECT_FALSE(unlocked);
  ASSERT_EQ(WorkThreadLock(record_.get()), 1);
  EXPECT_TRUE(unlocked);
  // Unlocks are counted up to 10.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(WorkThreadUnlock(record_.get()), 1) << i;
  // The two locks left the count at 0, so ten unlocks fill it and the eleventh is refused.
  EXPECT_EQ(WorkThreadUnlock(record_.get()), 0);
  StopAndClose();
}

TEST_F(Worker, SuspendAndResume) {
  ASSERT_EQ(WorkThreadStart(record_.get(), Count, 0, 10), 1);
  Sleep(30);
  ASSERT_EQ(WorkThreadSuspend(record_.get()), 1);
  const int atSuspend = gCalls;
  Sleep(200);
  // A callback already due may still run before the suspension takes hold, hence the one extra
  // call.
  EXPECT_LE(gCalls, atSuspend + 1);  // it stops at its next Sleep
  const int suspended = gCalls;
  ASSERT_EQ(WorkThreadResume(record_.get()), 1);
  Sleep(100);
  EXPECT_GE(gCalls, suspended + 8);
  // Stopped while suspended, too.
  ASSERT_EQ(WorkThreadSuspend(record_.get()), 1);
  StopAndClose();
}

TEST_F(Worker, StartedSuspendedByTheCreationFlags) {
  // The return value is the flags now set, not the earlier ones, which SetUp made 0.
  EXPECT_EQ(WorkThreadSetCreateFlags(CREATE_SUSPENDED), static_cast<DWORD>(CREATE_SUSPENDED));
  ASSERT_EQ(WorkThreadStart(record_.get(), Count, 0, 10), 1);
  Sleep(100);
  EXPECT_EQ(gCalls, 0);
  // The priority is set by the start itself, before the thread has run at all.
  EXPECT_EQ(WorkThreadGetPriority(record_.get()), THREAD_PRIORITY_HIGHEST);
  ASSERT_EQ(WorkThreadResume(record_.get()), 1);
  Sleep(100);
  EXPECT_GE(gCalls, 9);
  StopAndClose();
}

TEST_F(Worker, StopEndsTheThreadInsideItsCallback) {
  static HANDLE entered, never;
  static std::atomic<bool> returned{false};
  // Manual-reset events: entered stays set after the wait, so each case has to reset it first.
  // never is not set by anyone, so a callback waiting for it can only end with its thread.
  entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  returned = false;
  struct Case {
    const char* name;
    WorkThreadCallback callback;
  };
  const Case cases[] = {
      {"waiting in the callback",
       [](WorkThread*) {
         SetEvent(entered);
         WaitForSingleObject(never, INFINITE);
         returned = true;
       }},
      {"holding the semaphore",
       [](WorkThread* r) {
         // The worker keeps the semaphore, so a stop that waited for it would hang here.
         WorkThreadLock(r);
         SetEvent(entered);
         Sleep(1000000);
         returned = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEvent(entered);
    record_ = std::make_unique<WorkThread>();
    ASSERT_EQ(WorkThreadStart(record_.get(), c.callback, 0, 10), 1);
    ASSERT_EQ(WaitForSingleObject(entered, INFINITE), WAIT_OBJECT_0);
    // Read before the stop, which sets the field to null.
    const HANDLE semaphore = record_->Semaphore;
    StopAndClose();
    EXPECT_FALSE(CloseHandle(semaphore));  // already closed
    // The thread is gone: the record may go at once (the sanitizer sees any later use).
    record_.reset();
    // Neither callback got past its wait, so the thread was ended from outside.
    EXPECT_FALSE(returned);
  }
  CloseHandle(entered);
  CloseHandle(never);
}

// WorkThreadStop called on the worker's own thread closes the semaphore and ends the thread
// without returning. The thread handle stays open, so the test waits on it and closes it directly;
// StopAndClose would stop a second time.
TEST_F(Worker, StopFromTheCallbackItself) {
  static std::atomic<bool> returned{false};
  returned = false;
  auto stopSelf = [](WorkThread* r) {
    WorkThreadStop(r);
    returned = true;
  };
  ASSERT_EQ(WorkThreadStart(record_.get(), stopSelf, 0, 10), 1);
  const HANDLE semaphore = record_->Semaphore;
  ASSERT_EQ(WaitForSingleObject(record_->Thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_FALSE(returned);
  EXPECT_EQ(record_->Semaphore, nullptr);
  EXPECT_FALSE(CloseHandle(semaphore));
  // Starts as 1 so that the 0 checked below must come from GetExitCodeThread.
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeThread(record_->Thread, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(CloseHandle(record_->Thread));
}

TEST_F(Worker, PrioritiesAreRecordedAndReportedFromTheLastSet) {
  ASSERT_EQ(WorkThreadStart(record_.get(), Count, 0, 10), 1);
  EXPECT_EQ(WorkThreadGetPriority(record_.get()), THREAD_PRIORITY_HIGHEST);
  // Returns the priority recorded before. The start's THREAD_PRIORITY_HIGHEST is not recorded, so
  // the first call gives 0.
  EXPECT_EQ(WorkThreadSetPriority(record_.get(), THREAD_PRIORITY_LOWEST), 0);
  EXPECT_EQ(WorkThreadGetPriority(record_.get()), THREAD_PRIORITY_LOWEST);
  EXPECT_EQ(WorkThreadSetPriority(record_.get(), THREAD_PRIORITY_NORMAL), THREAD_PRIORITY_LOWEST);
  // A priority the system refuses is not recorded.
  EXPECT_EQ(WorkThreadSetPriority(record_.get(), 99), THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(record_->Priority, THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(WorkThreadGetPriority(record_.get()), THREAD_PRIORITY_NORMAL);
  StopAndClose();
}

TEST_F(Worker, AFailedStartLeavesNothingRunningOrOpen) {
  // Each call fails at a different stage of the start. With SetThreadPriority the thread already
  // exists and has to be removed again along with the semaphore.
  for (const char* call : {"CreateSemaphoreA", "CreateThread", "SetThreadPriority"}) {
    SCOPED_TRACE(call);
    gCalls = 0;
    const size_t handles = w32::HandleCount();
    w32::TestFailCall(call, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(WorkThreadStart(record_.get(), Count, 0, 10), 0);
    // Proves that the start really reached the injected failure and did not fail for another
    // reason.
    EXPECT_EQ(w32::TestInjectedFailures(call), 1);
    EXPECT_EQ(w32::HandleCount(), handles);
    EXPECT_EQ(record_->Thread, nullptr);
    EXPECT_EQ(record_->Semaphore, nullptr);
    // Gives a thread left behind by mistake the time to call Count.
    Sleep(100);
    EXPECT_EQ(gCalls, 0);  // the callback never ran
    w32::TestResetCallFailures();
  }
}

}  // namespace
