// kernel32's own view of its waitable objects; shared by Sync.cpp, Thread.cpp and Process.cpp.
//
// Every waitable object's state is guarded by one kernel lock, and every change of state wakes
// every waiter, which then looks again. Simple and obviously free of lost wake-ups; the engine has
// two threads at most.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "../WinTypes.h"
#include "Handles.h"

namespace w32::kernel {

std::mutex& Lock();
std::condition_variable& Changed();

struct ThreadObj;

// An object a thread can wait on. Ready/Take are called with the kernel lock held.
struct Waitable : Object {
  using Object::Object;
  // Whether a wait by thread `tid` would be satisfied now.
  virtual bool Ready(DWORD tid) const = 0;
  // Satisfies a wait: an auto-reset event resets, a semaphore counts down, a mutex is owned.
  // Returns true when that took an abandoned mutex.
  virtual bool Take(DWORD tid, ThreadObj* self) { return false; }
  // True while something outside the layer's threads (a started program) can still signal it.
  virtual bool External() const { return false; }
};

struct MutexObj;

// A thread started by CreateThread.
struct ThreadObj : Waitable {
  ThreadObj() : Waitable(ObjKind::Thread) {}
  DWORD tid = 0;
  bool started = false;  // left the CREATE_SUSPENDED gate
  bool ended = false;
  bool parked = false;   // waiting at the gate or in a suspension
  bool blocked = false;  // inside a wait (counted as unable to signal)
  DWORD suspendCount = 0;
  bool terminate = false;  // TerminateThread from another thread: end at the next wait
  DWORD exitCode = 0x103;  // STILL_ACTIVE
  int priority = 0;
  DWORD (*routine)(void*) = nullptr;
  void* param = nullptr;
  std::vector<std::weak_ptr<MutexObj>> owned;  // mutexes taken, abandoned when it ends
  bool Ready(DWORD) const override { return ended; }
};

// The thread object of the calling thread when CreateThread started it; null otherwise.
ThreadObj* CurrentThreadObj();
// With the kernel lock held: whether any thread that could signal is running (not waiting, not
// suspended): a started thread, or the process's main thread.
bool AnyThreadRunning();
// With the kernel lock held: whether a started thread other than the caller is running.
bool OtherStartedThreadRunning();
// With the kernel lock held: the calling thread enters / leaves a wait.
void EnterBlocked();
void LeaveBlocked();
// With the kernel lock held: parks the calling thread while it is suspended. Returns true when
// another thread asked it to end: the caller then tidies up, lets go of the lock and calls
// EndCurrentThread (TerminateThread's code is in the thread object). Called at every wait.
bool Checkpoint(std::unique_lock<std::mutex>& lk);
// The exit code TerminateThread asked for, for the calling thread.
DWORD TerminateCode();
// Ends the calling thread (a started one, or any other host thread).
[[noreturn]] void EndCurrentThread(DWORD code);

DWORD CurrentTid();
bool IsMainThread();

}  // namespace w32::kernel
