// The worker thread: an application callback run periodically on a thread of its own (call, then
// sleep for the interval, for as long as the thread lives), and a counting semaphore in the same
// record by which the callback and the GUI thread take turns on shared data. The facility itself
// takes the semaphore nowhere: callers and callback lock around their shared data by convention.
#pragma once

#include <cstdint>

#include "Windows.h"

struct WorkThread;
typedef void (*WorkThreadCallback)(WorkThread* record);

// Owned by the caller, who keeps it alive while the thread runs.
struct WorkThread {
  int32_t Reserved;             // left alone
  WorkThreadCallback Callback;  // may be null: the thread then only sleeps
  uintptr_t UserValue;          // for the callback's use
  HANDLE Thread;
  HANDLE Semaphore;
  DWORD ThreadID;
  DWORD Interval;                // milliseconds slept after each call of the callback
  int32_t Priority;              // the last set through WorkThreadSetPriority (0 after start)
  SECURITY_ATTRIBUTES Security;  // no descriptor, handles inheritable; for semaphore and thread
};

// Stores the CreateThread flags for later starts (CREATE_SUSPENDED starts the thread suspended)
// and returns them.
DWORD WorkThreadSetCreateFlags(DWORD flags);
// Fills the record, makes the semaphore (count 1 of at most 10) and the thread, and raises it to
// THREAD_PRIORITY_HIGHEST before the callback first runs. 1; or 0 with nothing left running or
// open when any step fails.
int32_t WorkThreadStart(WorkThread* record, WorkThreadCallback callback, uintptr_t userValue,
                        DWORD interval);
// The thread's body: forever, the callback (when not null), then Sleep for the interval.
DWORD WINAPI WorkThreadProc(LPVOID record);
// Ends the thread and waits for it, then closes the semaphore; 1. The record may be freed on
// return; the thread handle stays open. Called by the callback itself, it closes the semaphore
// and ends the thread there (it does not return).
int32_t WorkThreadStop(WorkThread* record);
// Takes the semaphore, waiting as long as it takes; 1 unless the wait fails.
int32_t WorkThreadLock(WorkThread* record);
// Gives it back by 1; 1/0.
int32_t WorkThreadUnlock(WorkThread* record);
// SuspendThread / ResumeThread of the worker (it stops at its next wait or Sleep); 1/0.
int32_t WorkThreadSuspend(WorkThread* record);
int32_t WorkThreadResume(WorkThread* record);
// Sets the thread's priority; the record keeps it when that works. Returns the priority recorded
// before the call (0 after start, not the priority the thread starts with).
int32_t WorkThreadSetPriority(WorkThread* record, int32_t priority);
// The thread's priority as GetThreadPriority gives it.
int32_t WorkThreadGetPriority(WorkThread* record);
