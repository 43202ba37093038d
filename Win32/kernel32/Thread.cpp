// Threads started by CreateThread, and what the waits need to know about every thread.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "../testing/Faults.h"
#include "Errors.h"
#include "SyncApi.h"
#include "SyncInternal.h"

namespace w32::kernel {

struct MutexObj;
void AbandonMutexes(ThreadObj& t);  // Sync.cpp

namespace {

struct Threads {
  std::vector<ThreadObj*> live;  // started by CreateThread and not ended
  bool mainBlocked = false;
};

Threads& StartedThreads() {
  static Threads* t = new Threads;
  return *t;
}

thread_local ThreadObj* tSelf = nullptr;
thread_local std::shared_ptr<ThreadObj> tHold;  // keeps the object alive while the thread runs
thread_local int tPriority = THREAD_PRIORITY_NORMAL;  // threads the layer did not start

HANDLE const kCurrentThreadPseudo = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// With the lock held: the thread ends (its handle is signalled, its mutexes abandoned).
void FinishLocked(ThreadObj& t, DWORD code) {
  if (t.ended) return;
  t.ended = true;
  t.exitCode = code;
  AbandonMutexes(t);
  auto& live = StartedThreads().live;
  live.erase(std::remove(live.begin(), live.end(), &t), live.end());
  Changed().notify_all();
}

struct FinishGuard {
  ThreadObj* t;
  DWORD code = 0x103;
  ~FinishGuard() {
    // Also runs while ExitThread unwinds the thread.
    std::lock_guard<std::mutex> g(Lock());
    FinishLocked(*t, code);
  }
};

void* Trampoline(void* arg) {
  std::shared_ptr<ThreadObj>* held = static_cast<std::shared_ptr<ThreadObj>*>(arg);
  tHold = std::move(*held);
  delete held;
  ThreadObj* t = tHold.get();
  tSelf = t;
  FinishGuard guard{t};
  {
    std::unique_lock<std::mutex> lk(Lock());
    t->tid = CurrentTid();
    Changed().notify_all();
    while (t->suspendCount > 0 && !t->terminate) {
      t->parked = true;
      Changed().wait(lk);
    }
    t->parked = false;
    Changed().notify_all();
    if (t->terminate) {
      guard.code = t->exitCode;  // set by TerminateThread
      return nullptr;
    }
    t->started = true;
  }
  guard.code = t->routine(t->param);
  return nullptr;
}

std::shared_ptr<ThreadObj> ThreadOf(HANDLE h) {
  if (h == kCurrentThreadPseudo) return tHold;
  return std::dynamic_pointer_cast<ThreadObj>(HandleGet(FromHandle(h), ObjKind::Thread));
}

bool ValidPriority(int p) {
  return (p >= THREAD_PRIORITY_LOWEST && p <= THREAD_PRIORITY_HIGHEST) ||
         p == THREAD_PRIORITY_IDLE || p == THREAD_PRIORITY_TIME_CRITICAL;
}

}  // namespace

ThreadObj* CurrentThreadObj() { return tSelf; }

namespace {

// The kernel's id of the thread, asked once per thread (a system call each time else). A child
// made by fork asks again: its one thread has an id of its own.
thread_local pid_t tTid = 0;
const int kForgetTidInChild = pthread_atfork(nullptr, nullptr, [] { tTid = 0; });

pid_t Tid() {
  if (tTid == 0) tTid = static_cast<pid_t>(::syscall(SYS_gettid));
  return tTid;
}

}  // namespace

DWORD CurrentTid() { return static_cast<DWORD>(Tid()); }
bool IsMainThread() { return Tid() == ::getpid(); }

bool AnyThreadRunning() {
  Threads& th = StartedThreads();
  if (!th.mainBlocked) return true;
  for (ThreadObj* t : th.live)
    if (!t->ended && !t->blocked && !t->parked) return true;
  return false;
}

bool OtherStartedThreadRunning() {
  for (ThreadObj* t : StartedThreads().live)
    if (t != tSelf && !t->ended && !t->blocked && !t->parked) return true;
  return false;
}

void EnterBlocked() {
  if (tSelf)
    tSelf->blocked = true;
  else if (IsMainThread())
    StartedThreads().mainBlocked = true;
  Changed().notify_all();  // a waiter may now be the last one and move the clock
}

void LeaveBlocked() {
  if (tSelf)
    tSelf->blocked = false;
  else if (IsMainThread())
    StartedThreads().mainBlocked = false;
}

bool Checkpoint(std::unique_lock<std::mutex>& lk) {
  ThreadObj* t = tSelf;
  if (!t) return false;
  for (;;) {
    if (t->terminate) {
      t->parked = false;
      return true;
    }
    if (t->suspendCount == 0) break;
    t->parked = true;
    Changed().notify_all();
    Changed().wait(lk);
  }
  t->parked = false;
  return false;
}

DWORD TerminateCode() { return tSelf ? tSelf->exitCode : 0; }

void EndCurrentThread(DWORD code) {
  if (ThreadObj* t = tSelf) {
    std::lock_guard<std::mutex> g(Lock());
    FinishLocked(*t, code);
  }
  ::pthread_exit(nullptr);
}

}  // namespace w32::kernel

using namespace w32::kernel;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID param,
                    DWORD flags, LPDWORD threadId) {
  long injected;
  if (w32::InjectedFailure("CreateThread", &injected)) {
    SetLastError(static_cast<DWORD>(injected));
    return nullptr;
  }
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto t = std::make_shared<ThreadObj>();
  t->routine = start;
  t->param = param;
  if (flags & CREATE_SUSPENDED) {
    t->suspendCount = 1;
    t->parked = true;
  }
  uintptr_t h = w32::HandleAdd(t);
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> g(Lock());
    StartedThreads().live.push_back(t.get());
  }
  // The stack size asked for is a 32-bit program's; the host default is used instead.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t pt;
  auto* held = new std::shared_ptr<ThreadObj>(t);
  int rc = pthread_create(&pt, &attr, Trampoline, held);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete held;
    {
      std::lock_guard<std::mutex> g(Lock());
      auto& live = StartedThreads().live;
      live.erase(std::remove(live.begin(), live.end(), t.get()), live.end());
    }
    w32::HandleRemove(h);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::unique_lock<std::mutex> lk(Lock());
  Changed().wait(lk, [&] { return t->tid != 0; });
  if (threadId) *threadId = t->tid;
  return w32::ToHandle(h);
}

DWORD ResumeThread(HANDLE hThread) {
  auto t = ThreadOf(hThread);
  if (!t) {
    if (w32::HandleGet(w32::FromHandle(hThread), w32::ObjKind::Thread)) return 0;  // a program's
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::lock_guard<std::mutex> g(Lock());
  DWORD prev = t->suspendCount;
  if (prev > 0 && --t->suspendCount == 0) {
    // Runnable from now on, though it has not woken yet: a wait that looks for running threads
    // must not take it for suspended.
    t->parked = false;
    Changed().notify_all();
  }
  return prev;
}

DWORD SuspendThread(HANDLE hThread) {
  auto t = ThreadOf(hThread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::unique_lock<std::mutex> lk(Lock());
  if (t->ended) {
    SetLastError(ERROR_ACCESS_DENIED);
    return static_cast<DWORD>(-1);
  }
  DWORD prev = t->suspendCount++;
  // Another thread stops at its next wait; the calling thread stops here.
  if (t.get() == CurrentThreadObj()) {
    EnterBlocked();
    bool end = Checkpoint(lk);
    LeaveBlocked();
    if (end) {
      DWORD code = TerminateCode();
      lk.unlock();
      EndCurrentThread(code);
    }
  }
  return prev;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
  long injected;
  if (w32::InjectedFailure("SetThreadPriority", &injected)) {
    SetLastError(static_cast<DWORD>(injected));
    return FALSE;
  }
  if (!ValidPriority(nPriority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hThread == kCurrentThreadPseudo && !CurrentThreadObj()) {
    tPriority = nPriority;
    return TRUE;
  }
  auto t = ThreadOf(hThread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(Lock());
  t->priority = nPriority;
  return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
  if (hThread == kCurrentThreadPseudo && !CurrentThreadObj()) return tPriority;
  auto t = ThreadOf(hThread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  std::lock_guard<std::mutex> g(Lock());
  return t->priority;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto o = std::dynamic_pointer_cast<Waitable>(
      w32::HandleGet(w32::FromHandle(hThread), w32::ObjKind::Thread));
  if (hThread == kCurrentThreadPseudo) o = tHold;
  if (!o || !lpExitCode) {
    SetLastError(o ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(Lock());
  if (auto t = std::dynamic_pointer_cast<ThreadObj>(o))
    *lpExitCode = t->ended ? t->exitCode : STILL_ACTIVE;
  else
    *lpExitCode = o->Ready(0) ? 0 : STILL_ACTIVE;  // a started program's main thread
  return TRUE;
}

void ExitThread(DWORD dwExitCode) { EndCurrentThread(dwExitCode); }

BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode) {
  auto t = ThreadOf(hThread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (t.get() == CurrentThreadObj()) EndCurrentThread(dwExitCode);
  std::lock_guard<std::mutex> g(Lock());
  if (t->ended) return TRUE;
  // The code is read by the ending thread itself: keep it in the object until then.
  t->terminate = true;
  t->exitCode = dwExitCode;
  Changed().notify_all();
  return TRUE;
}

HANDLE GetCurrentThread() { return kCurrentThreadPseudo; }
DWORD GetCurrentThreadId() { return CurrentTid(); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
