/*
 * Tests events, semaphores, mutexes, threads and critical sections under the headless backend.
 * Time there is virtual: a wait or Sleep that nothing ends sooner moves the clock to its limit, so
 * results can be compared to the millisecond. Thread procedures get a pointer to a struct on the
 * test's stack, through which handles go in and results come back. Tests therefore wait for their
 * threads to end before they return.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Machine.h"
#include "Testing.h"
#include "kernel32/Kernel32.h"
#include "support/Support.h"

namespace {

// Installs the headless backend, and with it the virtual clock, before each test.
class Sync : public ::testing::Test {
 protected:
  void SetUp() override { w32::TestUseHeadless(); }
};

// Closes the handles it was given when the test leaves its scope, also when an ASSERT returns
// early.
struct Closer {
  std::vector<HANDLE> hs;
  ~Closer() {
    for (HANDLE h : hs) CloseHandle(h);
  }
  // Passes the handle through, so that creating and registering fit in one expression.
  HANDLE operator()(HANDLE h) {
    hs.push_back(h);
    return h;
  }
};

TEST_F(Sync, WaitAnyLowestSignalledIndexWinsAndOnlyItIsConsumed) {
  Closer c;
  HANDLE ev[3];
  // Auto-reset events, initially unset: a successful wait resets the event it took.
  for (HANDLE& e : ev) e = c(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  ASSERT_TRUE(SetEvent(ev[2]));
  ASSERT_TRUE(SetEvent(ev[1]));
  // Event 2 was set first, but the lowest index wins, not the earliest signal.
  EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(ev[1], 0), WAIT_TIMEOUT);   // consumed
  EXPECT_EQ(WaitForSingleObject(ev[2], 0), WAIT_OBJECT_0);  // untouched until now
  EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_TIMEOUT);
}

TEST_F(Sync, WaitAllTakesEveryObjectOnlyWhenAllAreSignalled) {
  Closer c;
  // The semaphore is available but the event is not, so the wait for both fails and must leave the
  // semaphore's count at 1.
  HANDLE hs[2] = {c(CreateSemaphoreA(nullptr, 1, 5, nullptr)),
                  c(CreateEventA(nullptr, FALSE, FALSE, nullptr))};
  EXPECT_EQ(WaitForMultipleObjects(2, hs, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(hs[0], 0),
            WAIT_OBJECT_0);  // semaphore not taken by the failed wait
  // Gives back the count that the single wait above took, so both objects are signalled for the
  // next wait.
  ASSERT_TRUE(ReleaseSemaphore(hs[0], 1, nullptr));
  ASSERT_TRUE(SetEvent(hs[1]));
  EXPECT_EQ(WaitForMultipleObjects(2, hs, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(hs[0], 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(hs[1], 0), WAIT_TIMEOUT);
  // A wait for all refuses a list that names one object twice.
  HANDLE same[2] = {hs[0], hs[0]};
  EXPECT_EQ(WaitForMultipleObjects(2, same, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Sync, ObjectStatesAfterWaits) {
  Closer c;
  HANDLE manual = c(CreateEventA(nullptr, TRUE, TRUE, nullptr));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  ASSERT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(PulseEvent(manual));  // nobody waits: stays reset
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

  HANDLE sem = c(CreateSemaphoreA(nullptr, 1, 2, nullptr));
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
  LONG prev = -1;
  // Raises the count from 0 to its maximum of 2 and reports the count before the release. One more
  // would make 3 and is refused, as is a release of zero.
  EXPECT_TRUE(ReleaseSemaphore(sem, 2, &prev));
  EXPECT_EQ(prev, 0);
  EXPECT_FALSE(ReleaseSemaphore(sem, 1, nullptr));  // beyond the maximum
  EXPECT_FALSE(ReleaseSemaphore(sem, 0, nullptr));
  // The initial count may not exceed the maximum.
  EXPECT_EQ(CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);

  // Created as owned, then waited for once more: two levels of ownership, so two releases succeed
  // and the third finds no owner.
  HANDLE mtx = c(CreateMutexA(nullptr, TRUE, nullptr));
  EXPECT_EQ(WaitForSingleObject(mtx, 0), WAIT_OBJECT_0);  // recursive for its owner
  EXPECT_TRUE(ReleaseMutex(mtx));
  EXPECT_TRUE(ReleaseMutex(mtx));
  EXPECT_FALSE(ReleaseMutex(mtx));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
}

TEST_F(Sync, BadHandles) {
  HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(CloseHandle(ev));
  // Cleared so that the error read below is known to come from closing a handle twice.
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(ev));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetEvent(ev));
  EXPECT_EQ(WaitForMultipleObjects(0, &ev, FALSE, 0), WAIT_FAILED);
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  EXPECT_FALSE(SetEvent(sem));  // a handle of another kind
  CloseHandle(sem);
}

TEST_F(Sync, TimeoutsOnTheVirtualClockPassAtOnce) {
  Closer c;
  HANDLE ev = c(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  // Reading the clock this way does not advance it, which is what makes the exact sums below
  // possible.
  uint32_t t0 = w32::TestClockNow();
  EXPECT_EQ(WaitForSingleObject(ev, 5000), WAIT_TIMEOUT);
  EXPECT_EQ(w32::TestClockNow(), t0 + 5000);
  Sleep(250);
  EXPECT_EQ(w32::TestClockNow(), t0 + 5250);
  // A zero timeout polls the event and leaves the clock where it is.
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  EXPECT_EQ(w32::TestClockNow(), t0 + 5250);
}

// A thread that sleeps on the virtual clock, then signals.
struct SleepThenSet {
  DWORD ms;
  HANDLE ev;
  uint32_t wokeAt = 0;
};

DWORD WINAPI SleepThenSetProc(LPVOID p) {
  auto* s = static_cast<SleepThenSet*>(p);
  Sleep(s->ms);
  // Stored before the event is set, so a thread released by that event can read it without a lock.
  s->wokeAt = w32::TestClockNow();
  SetEvent(s->ev);
  return 0;
}

TEST_F(Sync, WaitWithTimeLimitIsEndedByAThreadOnTheVirtualClock) {
  Closer c;
  SleepThenSet s{100, c(CreateEventA(nullptr, FALSE, FALSE, nullptr))};
  uint32_t t0 = w32::TestClockNow();
  HANDLE th = c(CreateThread(nullptr, 0, SleepThenSetProc, &s, 0, nullptr));
  ASSERT_NE(th, nullptr);
  // The thread's 100 ms are the earliest time limit: the clock moves there and the event comes.
  EXPECT_EQ(WaitForSingleObject(s.ev, 1000), WAIT_OBJECT_0);
  EXPECT_EQ(s.wokeAt, t0 + 100);
  // Ends the thread's use of s and its event before the test moves on.
  EXPECT_EQ(WaitForSingleObject(th, INFINITE), WAIT_OBJECT_0);

  // The other way round: the thread's 2000 ms are later than the wait's 300 ms.
  SleepThenSet late{2000, c(CreateEventA(nullptr, FALSE, FALSE, nullptr))};
  uint32_t t1 = w32::TestClockNow();
  HANDLE th2 = c(CreateThread(nullptr, 0, SleepThenSetProc, &late, 0, nullptr));
  // The clock stops at 300, with 1700 ms of the thread's sleep still to go. The endless wait below
  // lets it run on to 2000.
  EXPECT_EQ(WaitForSingleObject(late.ev, 300), WAIT_TIMEOUT);
  EXPECT_EQ(w32::TestClockNow(), t1 + 300);
  EXPECT_EQ(WaitForSingleObject(th2, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(late.wokeAt, t1 + 2000);
}

// A nonzero code makes the thread leave through ExitThread; with 0 it would return 5. The code is
// set before the thread is created.
struct Counter {
  HANDLE ev;
  std::atomic<int> runs{0};
  DWORD code = 0;
};

DWORD WINAPI WaitThenExit(LPVOID p) {
  auto* c = static_cast<Counter*>(p);
  c->runs++;
  WaitForSingleObject(c->ev, INFINITE);
  if (c->code) ExitThread(c->code);
  return 5;
}

TEST_F(Sync, SuspendedThreadRunsOnlyWhenResumedAndSignalsItsEnd) {
  Closer c;
  Counter k{c(CreateEventA(nullptr, TRUE, FALSE, nullptr))};
  k.code = 42;
  DWORD tid = 0;
  // Starts with a suspend count of 1, so the procedure has not been entered and runs stays at 0
  // through the sleep below.
  HANDLE th = c(CreateThread(nullptr, 8192, WaitThenExit, &k, CREATE_SUSPENDED, &tid));
  ASSERT_NE(th, nullptr);
  EXPECT_NE(tid, 0u);
  EXPECT_NE(tid, GetCurrentThreadId());
  Sleep(50);
  EXPECT_EQ(k.runs.load(), 0);
  // Both calls return the count from before the change: suspending goes from 1 to 2 and resuming
  // from 2 back to 1, so the thread still does not run.
  EXPECT_EQ(SuspendThread(th), 1u);
  EXPECT_EQ(ResumeThread(th), 2u);
  Sleep(50);
  EXPECT_EQ(k.runs.load(), 0);

  EXPECT_EQ(GetThreadPriority(th), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(th, THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetThreadPriority(th), THREAD_PRIORITY_HIGHEST);
  EXPECT_FALSE(SetThreadPriority(th, 7));

  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(th, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(th, 0), WAIT_TIMEOUT);
  // Takes the count from 1 to 0, and now the thread starts.
  EXPECT_EQ(ResumeThread(th), 1u);
  SetEvent(k.ev);
  EXPECT_EQ(WaitForSingleObject(th, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(k.runs.load(), 1);
  EXPECT_TRUE(GetExitCodeThread(th, &code));
  EXPECT_EQ(code, 42u);  // through ExitThread
}

// Has no way out of its loop, so it ends only by being terminated.
DWORD WINAPI SleepForever(LPVOID p) {
  auto* runs = static_cast<std::atomic<int>*>(p);
  for (;;) {
    (*runs)++;
    Sleep(10);
  }
}

TEST_F(Sync, TerminateThreadEndsASleepingThreadWithTheGivenCode) {
  Closer c;
  std::atomic<int> runs{0};
  HANDLE th = c(CreateThread(nullptr, 0, SleepForever, &runs, 0, nullptr));
  // The loop counts at about 0, 10, 20 and 30 ms; asking for three leaves room for a late start.
  Sleep(35);
  EXPECT_GE(runs.load(), 3);
  EXPECT_TRUE(TerminateThread(th, 9));
  // Waits for the end before runs, which the thread writes to, goes out of scope.
  EXPECT_EQ(WaitForSingleObject(th, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(th, &code));
  EXPECT_EQ(code, 9u);
}

struct MutexTaker {
  HANDLE mtx;
};

// Ends while it still owns the mutex, on purpose.
DWORD WINAPI TakeAndLeave(LPVOID p) {
  WaitForSingleObject(static_cast<MutexTaker*>(p)->mtx, INFINITE);
  return 0;
}

TEST_F(Sync, MutexOfAnEndedThreadIsAbandoned) {
  Closer c;
  MutexTaker t{c(CreateMutexA(nullptr, FALSE, nullptr))};
  HANDLE th = c(CreateThread(nullptr, 0, TakeAndLeave, &t, 0, nullptr));
  EXPECT_EQ(WaitForSingleObject(th, INFINITE), WAIT_OBJECT_0);
  // An abandoned mutex still passes to the waiter, so the release below succeeds, and the next
  // wait is an ordinary one again.
  EXPECT_EQ(WaitForSingleObject(t.mtx, 0), WAIT_ABANDONED_0);
  EXPECT_TRUE(ReleaseMutex(t.mtx));
  EXPECT_EQ(WaitForSingleObject(t.mtx, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(t.mtx));
}

struct PulseWaiter {
  HANDLE ev;
  DWORD result = 0;
};

DWORD WINAPI WaitOnEvent(LPVOID p) {
  auto* w = static_cast<PulseWaiter*>(p);
  w->result = WaitForSingleObject(w->ev, INFINITE);
  return 0;
}

TEST_F(Sync, PulseEventReleasesTheThreadsWaitingNow) {
  Closer c;
  // The results start as WAIT_FAILED because the default 0 equals WAIT_OBJECT_0 and would pass
  // even if the wait had never returned. Both threads share one manual-reset event, so a single
  // pulse can free them both.
  PulseWaiter a{c(CreateEventA(nullptr, TRUE, FALSE, nullptr)), WAIT_FAILED};
  PulseWaiter b{a.ev, WAIT_FAILED};
  HANDLE ta = c(CreateThread(nullptr, 0, WaitOnEvent, &a, 0, nullptr));
  HANDLE tb = c(CreateThread(nullptr, 0, WaitOnEvent, &b, 0, nullptr));
  Sleep(1);  // returns once both threads wait: nobody else could end the sleep early
  ASSERT_TRUE(PulseEvent(a.ev));
  HANDLE both[2] = {ta, tb};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(a.result, WAIT_OBJECT_0);
  EXPECT_EQ(b.result, WAIT_OBJECT_0);
  // The pulse leaves the event unset, so a wait that comes later gets nothing.
  EXPECT_EQ(WaitForSingleObject(a.ev, 0), WAIT_TIMEOUT);
}

TEST_F(Sync, CriticalSectionIsRecursive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  // One level from Enter and one from TryEnter by the same thread; two leaves are needed before
  // the section has no owner.
  EXPECT_EQ(cs.RecursionCount, 2);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(cs.OwningThread, 0u);
  DeleteCriticalSection(&cs);
}

TEST_F(Sync, UnnamedAndNamedMutexesInOneProcess) {
  testsupport::TempDir dir;
  w32::MachineUse(dir.path());
  Closer c;
  // An old error is planted to show that creating a new name resets it to 0; callers tell a new
  // mutex from an existing one by this value.
  SetLastError(ERROR_ALREADY_EXISTS);
  HANDLE a = c(CreateMutexA(nullptr, FALSE, "GWingL unit mutex"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE b = c(CreateMutexA(nullptr, FALSE, "GWingL unit mutex"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Each call gives a handle of its own, even though both stand for the same mutex.
  EXPECT_NE(a, b);
  HANDLE other = c(CreateMutexA(nullptr, FALSE, "gwingl unit mutex"));  // names keep their case
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE opened = c(OpenMutexA(SYNCHRONIZE, FALSE, "GWingL unit mutex"));
  EXPECT_NE(opened, nullptr);
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "no such mutex"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  (void)other;
}

}  // namespace
