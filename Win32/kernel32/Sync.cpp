// Mutexes, events, semaphores, waits, Sleep, CloseHandle and critical sections.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "../Machine.h"
#include "../backend/Backend.h"
#include "../testing/Faults.h"
#include "Errors.h"
#include "Settle.h"
#include "SyncApi.h"
#include "SyncInternal.h"

namespace w32::kernel {

std::mutex& Lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::condition_variable& Changed() {
  static std::condition_variable* c = new std::condition_variable;
  return *c;
}

namespace {

// Waiters on a virtual clock learn of every move of it: the listener is installed by the first
// wait that has a time limit on one.
void WakeWaiters() {
  std::lock_guard<std::mutex> g(Lock());
  Changed().notify_all();
}

void ListenToTheClock() {
  static std::once_flag once;
  std::call_once(once, [] { SetClockListener(&WakeWaiters); });
}

struct EventObj : Waitable {
  EventObj(bool manual, bool state) : Waitable(ObjKind::Event), manual(manual), state(state) {}
  bool manual, state;
  bool Ready(DWORD) const override { return state; }
  bool Take(DWORD, ThreadObj*) override {
    if (!manual) state = false;
    return false;
  }
};

struct SemaphoreObj : Waitable {
  SemaphoreObj(LONG count, LONG max) : Waitable(ObjKind::Semaphore), count(count), max(max) {}
  LONG count, max;
  bool Ready(DWORD) const override { return count > 0; }
  bool Take(DWORD, ThreadObj*) override {
    --count;
    return false;
  }
};

}  // namespace

struct MutexObj : Waitable, std::enable_shared_from_this<MutexObj> {
  MutexObj() : Waitable(ObjKind::Mutex) {}
  ~MutexObj() override {
    if (fd >= 0) ::close(fd);  // gives up this process's share of the named lock
  }
  DWORD owner = 0;
  DWORD count = 0;
  bool abandoned = false;
  int fd = -1;  // the lock file of a named mutex
  bool Ready(DWORD tid) const override { return owner == 0 || owner == tid; }
  bool Take(DWORD tid, ThreadObj* self) override {
    if (owner == tid) {
      ++count;
      return false;
    }
    owner = tid;
    count = 1;
    if (self) self->owned.push_back(weak_from_this());
    bool was = abandoned;
    abandoned = false;
    return was;
  }
};

void AbandonMutexes(ThreadObj& t) {
  for (auto& w : t.owned) {
    if (auto m = w.lock()) {
      if (m->owner == t.tid) {
        m->owner = 0;
        m->count = 0;
        m->abandoned = true;
      }
    }
  }
  t.owned.clear();
}

namespace {

// ---------------------------------------------------------------- waits

struct Waiter {
  std::vector<std::shared_ptr<Waitable>> objs;
  bool all = false;
  DWORD tid = 0;
  ThreadObj* self = nullptr;
  bool timed = false;  // has a time limit on the virtual clock
  uint32_t deadline = 0;
  DWORD result = WAIT_FAILED;  // set by PulseEvent on the waiter's behalf
  bool done = false;
};

std::vector<Waiter*>& Waiters() {
  static auto* v = new std::vector<Waiter*>;
  return *v;
}

// With the lock held: satisfies the wait now if it can.
bool TrySatisfy(Waiter& w, DWORD& result) {
  size_t n = w.objs.size();
  if (n == 0) return false;
  if (!w.all) {
    for (size_t i = 0; i < n; ++i) {
      if (w.objs[i]->Ready(w.tid)) {
        bool ab = w.objs[i]->Take(w.tid, w.self);
        result = (ab ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
        return true;
      }
    }
    return false;
  }
  for (auto& o : w.objs)
    if (!o->Ready(w.tid)) return false;
  DWORD firstAbandoned = WAIT_FAILED;
  for (size_t i = 0; i < n; ++i)
    if (w.objs[i]->Take(w.tid, w.self) && firstAbandoned == WAIT_FAILED)
      firstAbandoned = static_cast<DWORD>(i);
  result = firstAbandoned == WAIT_FAILED ? WAIT_OBJECT_0 : WAIT_ABANDONED_0 + firstAbandoned;
  return true;
}

bool Satisfiable(const Waiter& w);

// With the lock held: whether a thread other than w's has had its wait ended (satisfied, or
// pulsed) and has not run yet: it is about to, and may end w's wait.
bool OtherWaiterAboutToRun(const Waiter& w) {
  for (const Waiter* o : Waiters())
    if (o != &w && ((o->done && !(o->self && o->self->parked)) || Satisfiable(*o))) return true;
  return false;
}

// With the lock held: whether `w` has the earliest virtual time limit of the threads waiting.
bool EarliestDeadline(const Waiter& w) {
  for (const Waiter* o : Waiters()) {
    if (o == &w || !o->timed || o->done || (o->self && o->self->parked)) continue;
    if (static_cast<int32_t>(o->deadline - w.deadline) < 0) return false;
  }
  return true;
}

DWORD Wait(std::vector<std::shared_ptr<Waitable>> objs, bool all, DWORD ms) {
  // Choose the clock before taking the lock: the first use of the back end makes it.
  uint32_t vnow = 0;
  bool virt = ms != INFINITE && ms != 0 && TheBackend().PeekClock(vnow);
  if (virt) ListenToTheClock();
  auto realDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);

  Waiter w;
  w.objs = std::move(objs);
  w.all = all;
  w.tid = CurrentTid();
  w.self = CurrentThreadObj();
  bool external = false;
  for (auto& o : w.objs) external = external || o->External();
  std::unique_lock<std::mutex> lk(Lock());
  if (virt) {
    TheBackend().PeekClock(vnow);
    w.timed = !external;  // a started program runs on real time: wait for it for real
    w.deadline = vnow + ms;
  }
  Waiters().push_back(&w);
  EnterBlocked();
  DWORD result = WAIT_TIMEOUT;
  bool end = false;
  for (;;) {
    if ((end = Checkpoint(lk))) break;
    if (w.done) {
      result = w.result;
      break;
    }
    if (TrySatisfy(w, result)) break;
    if (ms == 0) {
      result = WAIT_TIMEOUT;
      break;
    }
    if (ms == INFINITE) {
      Changed().wait(lk);
      continue;
    }
    if (virt) {
      uint32_t now = 0;
      TheBackend().PeekClock(now);
      if (static_cast<int32_t>(now - w.deadline) >= 0) {
        result = WAIT_TIMEOUT;
        break;
      }
      if (external) {
        if (Changed().wait_until(lk, realDeadline) == std::cv_status::timeout &&
            !TrySatisfy(w, result)) {
          lk.unlock();
          TheBackend().AdvanceClockTo(w.deadline);
          lk.lock();
          result = WAIT_TIMEOUT;
          break;
        }
        continue;
      }
      if (!AnyThreadRunning() && !OtherWaiterAboutToRun(w) && EarliestDeadline(w)) {
        // Nobody else can end any wait: time passes at once, up to the earliest time limit.
        lk.unlock();
        TheBackend().AdvanceClockTo(w.deadline);
        lk.lock();
        continue;
      }
      Changed().wait(lk);
      continue;
    }
    if (Changed().wait_until(lk, realDeadline) == std::cv_status::timeout) {
      if (!TrySatisfy(w, result)) result = WAIT_TIMEOUT;
      break;
    }
  }
  w.done = true;
  auto& ws = Waiters();
  for (size_t i = 0; i < ws.size(); ++i)
    if (ws[i] == &w) {
      ws.erase(ws.begin() + static_cast<long>(i));
      break;
    }
  LeaveBlocked();
  if (end) {
    DWORD code = TerminateCode();
    lk.unlock();
    EndCurrentThread(code);
  }
  return result;
}

// With the lock held: whether a waiter that is not suspended waits on something ready for it.
bool Satisfiable(const Waiter& w) {
  if (w.done || (w.self && w.self->parked) || w.objs.empty()) return false;
  bool ready = w.all;
  for (auto& o : w.objs) {
    bool r = o->Ready(w.tid);
    if (w.all && !r) return false;
    if (!w.all && r) return true;
  }
  return ready;
}

// With the lock held: whether a started thread other than the caller waits on something that is
// ready for it (it is about to run).
bool OtherWaitSatisfiable() {
  ThreadObj* self = CurrentThreadObj();
  for (const Waiter* w : Waiters())
    if (w->self && w->self != self && Satisfiable(*w)) return true;
  return false;
}

std::shared_ptr<Waitable> WaitableOf(HANDLE h) {
  return std::dynamic_pointer_cast<Waitable>(HandleGet(FromHandle(h)));
}

template <class T>
std::shared_ptr<T> ObjOf(HANDLE h, ObjKind kind) {
  return std::dynamic_pointer_cast<T>(HandleGet(FromHandle(h), kind));
}

// ---------------------------------------------------------------- named mutexes

struct Names {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<MutexObj>> byName;
};

Names& MutexNames() {
  static Names* n = new Names;
  return *n;
}

// The lock file's name: the mutex name with every byte outside [A-Za-z0-9._-] written as %XX, so
// that distinct names (case included) never share a file.
std::string LockFileName(const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "mutex-";
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (out.size() > 200) {
    // Too long for a file name: a prefix and a hash of the whole name.
    uint64_t hsh = 1469598103934665603ull;
    for (unsigned char c : name) hsh = (hsh ^ c) * 1099511628211ull;
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hsh));
    out = out.substr(0, 180) + "~" + buf;
  }
  return out;
}

// Mutex names may carry the "Global\" or "Local\" prefix; there is one namespace here. Returns
// false for a name Windows refuses.
bool NormaliseName(const char* lpName, std::string& name) {
  name = lpName;
  for (const char* p : {"Global\\", "Local\\"}) {
    size_t n = std::strlen(p);
    if (name.compare(0, n, p) == 0) {
      name = name.substr(n);
      break;
    }
  }
  if (name.size() > MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  if (name.find('\\') != std::string::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

bool FlockRetrying(int fd, int op) {
  for (;;) {
    if (::flock(fd, op) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Takes this process's share of the named lock. `create`: make the file when missing. Sets
// *existed when another process already held it. Returns the descriptor, or -1 (last error set).
int TakeNamedLock(const std::string& name, bool create, bool* existed) {
  std::string dir = MachineLocksDir();
  ::mkdir(dir.c_str(), 0755);
  std::string path = dir + "/" + LockFileName(name);
  int fd = ::open(path.c_str(), (create ? O_CREAT : 0) | O_RDWR | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return -1;
  }
  // Every holder keeps a shared lock. Whether there is one is tested with an exclusive lock, under
  // a guard lock so that two processes never test and take at the same moment.
  std::string guardPath = path + ".guard";
  int guard = ::open(guardPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (guard < 0) {
    SetLastErrorFromErrno(errno);
    ::close(fd);
    return -1;
  }
  // A lock that cannot be taken is a failure, never a mutex nobody else holds.
  if (!FlockRetrying(guard, LOCK_EX)) {
    SetLastErrorFromErrno(errno);
    ::close(guard);
    ::close(fd);
    return -1;
  }
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  *existed = held;
  bool shared = FlockRetrying(fd, LOCK_SH);
  int err = errno;
  ::close(guard);
  if (!shared) {
    SetLastErrorFromErrno(err);
    ::close(fd);
    return -1;
  }
  return fd;
}

std::shared_ptr<MutexObj> NewMutex(BOOL initialOwner) {
  auto m = std::make_shared<MutexObj>();
  if (initialOwner) {
    m->owner = CurrentTid();
    m->count = 1;
    if (ThreadObj* self = CurrentThreadObj()) self->owned.push_back(m);
  }
  return m;
}

HANDLE AddOrFail(std::shared_ptr<Object> obj) {
  uintptr_t h = HandleAdd(std::move(obj));
  if (!h) {
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return nullptr;
  }
  return ToHandle(h);
}

}  // namespace
}  // namespace w32::kernel

namespace w32 {

void SettleStartedThreads(uint32_t realLimitMs) {
  using namespace w32::kernel;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realLimitMs);
  std::unique_lock<std::mutex> lk(Lock());
  while (OtherStartedThreadRunning() || OtherWaitSatisfiable()) {
    if (Changed().wait_until(lk, deadline) == std::cv_status::timeout) return;
  }
}

}  // namespace w32

using namespace w32::kernel;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
  if (!lpName || !*lpName) {
    HANDLE h = AddOrFail(NewMutex(bInitialOwner));
    if (h) SetLastError(ERROR_SUCCESS);
    return h;
  }
  std::string name;
  if (!NormaliseName(lpName, name)) return nullptr;
  Names& n = MutexNames();
  std::lock_guard<std::mutex> g(n.lock);
  auto it = n.byName.find(name);
  if (it != n.byName.end()) {
    if (auto m = it->second.lock()) {
      HANDLE h = AddOrFail(m);
      if (h) SetLastError(ERROR_ALREADY_EXISTS);  // the initial owner flag is ignored then
      return h;
    }
  }
  bool existed = false;
  int fd = TakeNamedLock(name, true, &existed);
  if (fd < 0) return nullptr;
  auto m = NewMutex(bInitialOwner && !existed);
  m->fd = fd;
  HANDLE h = AddOrFail(m);
  if (!h) return nullptr;
  n.byName[name] = m;
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR lpName) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string name;
  if (!NormaliseName(lpName, name)) return nullptr;
  Names& n = MutexNames();
  std::lock_guard<std::mutex> g(n.lock);
  auto it = n.byName.find(name);
  if (it != n.byName.end())
    if (auto m = it->second.lock()) return AddOrFail(m);
  bool existed = false;
  int fd = TakeNamedLock(name, false, &existed);
  if (fd < 0 || !existed) {
    if (fd >= 0) ::close(fd);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto m = NewMutex(FALSE);
  m->fd = fd;
  HANDLE h = AddOrFail(m);
  if (h) n.byName[name] = m;
  return h;
}

BOOL ReleaseMutex(HANDLE hMutex) {
  auto m = ObjOf<MutexObj>(hMutex, w32::ObjKind::Mutex);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(Lock());
  if (m->owner != CurrentTid() || m->count == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--m->count == 0) {
    m->owner = 0;
    Changed().notify_all();
  }
  return TRUE;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
  HANDLE h = AddOrFail(std::make_shared<EventObj>(bManualReset != 0, bInitialState != 0));
  if (h) SetLastError(ERROR_SUCCESS);
  return h;
}

namespace {
template <class Fn>
BOOL OnEvent(HANDLE hEvent, Fn fn) {
  auto e = ObjOf<EventObj>(hEvent, w32::ObjKind::Event);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(Lock());
  fn(*e);
  Changed().notify_all();
  return TRUE;
}
}  // namespace

BOOL SetEvent(HANDLE hEvent) {
  return OnEvent(hEvent, [](EventObj& e) { e.state = true; });
}

BOOL ResetEvent(HANDLE hEvent) {
  return OnEvent(hEvent, [](EventObj& e) { e.state = false; });
}

BOOL PulseEvent(HANDLE hEvent) {
  return OnEvent(hEvent, [](EventObj& e) {
    // The threads waiting on it now are served (one of them for an auto-reset event), in the order
    // they began to wait; then it is left not signalled.
    e.state = true;
    for (Waiter* w : Waiters()) {
      if (w->done || (w->self && w->self->parked)) continue;
      bool mine = false;
      for (auto& o : w->objs) mine = mine || o.get() == &e;
      if (!mine) continue;
      DWORD r;
      if (TrySatisfy(*w, r)) {
        w->done = true;
        w->result = r;
        if (!e.manual) break;
      }
      if (!e.state) break;
    }
    e.state = false;
  });
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCSTR) {
  long injected;
  if (w32::InjectedFailure("CreateSemaphoreA", &injected)) {
    SetLastError(static_cast<DWORD>(injected));
    return nullptr;
  }
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE h = AddOrFail(std::make_shared<SemaphoreObj>(lInitialCount, lMaximumCount));
  if (h) SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  auto s = ObjOf<SemaphoreObj>(hSemaphore, w32::ObjKind::Semaphore);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(Lock());
  if (lReleaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lReleaseCount > s->max - s->count) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (lpPreviousCount) *lpPreviousCount = s->count;
  s->count += lReleaseCount;
  Changed().notify_all();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> objs;
  for (DWORD i = 0; i < nCount; ++i) {
    auto o = WaitableOf(lpHandles[i]);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    if (bWaitAll)
      for (auto& p : objs)
        if (p == o) {
          SetLastError(ERROR_INVALID_PARAMETER);  // the same object twice in a wait for all
          return WAIT_FAILED;
        }
    objs.push_back(std::move(o));
  }
  return Wait(std::move(objs), bWaitAll != 0, dwMilliseconds);
}

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    {
      std::unique_lock<std::mutex> lk(Lock());
      if (Checkpoint(lk)) {
        DWORD code = TerminateCode();
        lk.unlock();
        EndCurrentThread(code);
      }
    }
    // A yield; on a virtual clock a poll (Idle moves it by its step), so that a loop of Sleep (0)
    // still sees time pass.
    w32::Backend& clock = w32::TheBackend();
    uint32_t now;
    if (clock.PeekClock(now)) clock.Idle();
    std::this_thread::yield();
    return;
  }
  Wait({}, false, dwMilliseconds);
}

BOOL CloseHandle(HANDLE hObject) {
  uintptr_t v = w32::FromHandle(hObject);
  // The pseudo handles of the current process and thread need no closing.
  if (hObject == INVALID_HANDLE_VALUE || v == static_cast<uintptr_t>(-2)) return TRUE;
  if (!w32::HandleRemove(v)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// ---------------------------------------------------------------- critical sections

namespace {
struct CsImpl {
  std::recursive_mutex m;
};
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  cs->impl = new CsImpl;
  cs->LockCount = -1;
  cs->RecursionCount = 0;
  cs->OwningThread = 0;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs || !cs->impl) return;
  static_cast<CsImpl*>(cs->impl)->m.lock();
  cs->OwningThread = CurrentTid();
  ++cs->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs || !cs->impl || !static_cast<CsImpl*>(cs->impl)->m.try_lock()) return FALSE;
  cs->OwningThread = CurrentTid();
  ++cs->RecursionCount;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs || !cs->impl || cs->OwningThread != CurrentTid()) return;
  if (--cs->RecursionCount == 0) cs->OwningThread = 0;
  static_cast<CsImpl*>(cs->impl)->m.unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs || !cs->impl) return;
  delete static_cast<CsImpl*>(cs->impl);
  cs->impl = nullptr;
}
