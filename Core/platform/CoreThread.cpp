// The worker thread.
#include "Core/platform/CoreThread.h"

namespace {

DWORD gCreateFlags = 0;

// Ends a started thread and waits for it to be gone.
void EndAndWait(HANDLE thread) {
  TerminateThread(thread, 0);
  WaitForSingleObject(thread, INFINITE);
}

}  // namespace

DWORD WorkThreadSetCreateFlags(DWORD flags) {
  gCreateFlags = flags;
  return gCreateFlags;
}

int32_t WorkThreadStart(WorkThread* record, WorkThreadCallback callback, uintptr_t userValue,
                        DWORD interval) {
  if (!record) return 0;
  record->Callback = callback;
  record->UserValue = userValue;
  record->Interval = interval;
  record->Priority = 0;
  record->Thread = nullptr;
  record->Semaphore = nullptr;
  record->ThreadID = 0;
  record->Security.nLength = sizeof(SECURITY_ATTRIBUTES);
  record->Security.lpSecurityDescriptor = nullptr;
  record->Security.bInheritHandle = TRUE;

  record->Semaphore = CreateSemaphoreA(&record->Security, 1, 10, nullptr);
  if (!record->Semaphore) return 0;
  // The thread is held at its start until its handle and ID are in the record and it runs at the
  // highest priority, so the callback never sees a record half filled, and a failure below
  // leaves nothing that ever ran.
  HANDLE thread = CreateThread(&record->Security, 8192, WorkThreadProc, record,
                               gCreateFlags | CREATE_SUSPENDED, &record->ThreadID);
  bool ok = thread != nullptr;
  if (ok) {
    record->Thread = thread;
    ok = SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST) != FALSE;
  }
  if (ok && !(gCreateFlags & CREATE_SUSPENDED)) ok = ResumeThread(thread) != static_cast<DWORD>(-1);
  if (ok) return 1;
  if (thread) {
    EndAndWait(thread);
    CloseHandle(thread);
  }
  CloseHandle(record->Semaphore);
  record->Semaphore = nullptr;
  record->Thread = nullptr;
  record->ThreadID = 0;
  return 0;
}

DWORD WINAPI WorkThreadProc(LPVOID param) {
  WorkThread* record = static_cast<WorkThread*>(param);
  for (;;) {
    if (record->Callback) record->Callback(record);
    Sleep(record->Interval);
  }
}

int32_t WorkThreadStop(WorkThread* record) {
  if (!record) return 0;
  if (record->Thread && GetCurrentThreadId() == record->ThreadID) {
    // From the callback: nothing can wait for this thread here, so it lets go of the semaphore
    // and ends itself.
    CloseHandle(record->Semaphore);
    record->Semaphore = nullptr;
    TerminateThread(record->Thread, 0);
  }
  // The thread is gone before its semaphore closes: it never uses a closed (or reused) handle.
  if (record->Thread) EndAndWait(record->Thread);
  if (record->Semaphore) CloseHandle(record->Semaphore);
  record->Semaphore = nullptr;
  return 1;
}

int32_t WorkThreadLock(WorkThread* record) {
  return WaitForSingleObject(record->Semaphore, INFINITE) != WAIT_FAILED ? 1 : 0;
}

int32_t WorkThreadUnlock(WorkThread* record) {
  return ReleaseSemaphore(record->Semaphore, 1, nullptr) ? 1 : 0;
}

int32_t WorkThreadSuspend(WorkThread* record) {
  return SuspendThread(record->Thread) != static_cast<DWORD>(-1) ? 1 : 0;
}

int32_t WorkThreadResume(WorkThread* record) {
  return ResumeThread(record->Thread) != static_cast<DWORD>(-1) ? 1 : 0;
}

int32_t WorkThreadSetPriority(WorkThread* record, int32_t priority) {
  const int32_t before = record->Priority;
  if (SetThreadPriority(record->Thread, priority)) record->Priority = priority;
  return before;
}

int32_t WorkThreadGetPriority(WorkThread* record) { return GetThreadPriority(record->Thread); }
