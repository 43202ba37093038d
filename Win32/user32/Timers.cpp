// Timers. A timer is never queued: PeekMessageA makes its WM_TIMER when it is due and nothing
// else is waiting, and taking that message sets the next due time one period after the time it
// was taken, so a timer has at most one WM_TIMER pending and missed periods do not pile up.
#include <algorithm>

#include "../kernel32/Errors.h"
#include "UserInternal.h"
#include "WindowApi.h"

namespace w32::user {

// Picks the longest overdue timer of the thread that passes the filter; on a tie the earlier entry
// in the list wins. The caller must hold the lock, and gets a copy that stays valid when the list
// changes.
bool DueTimer(uint32_t thread, uintptr_t hwndFilter, bool any, uint32_t now, Timer& out) {
  const Timer* best = nullptr;
  for (const Timer& t : Windowing().timers) {
    if (t.thread != thread) continue;
    if (!any) {
      // A filter of -1 accepts only timers without a window; another handle accepts those of that
      // window and its descendants.
      if (hwndFilter == static_cast<uintptr_t>(-1)) {
        if (t.hwnd != 0) continue;
      } else if (!t.hwnd || !IsDescendant(t.hwnd, hwndFilter)) {
        continue;
      }
    }
    // The signed difference survives the wrap of the 32-bit clock: due 0xFFFFFFFE and now 5 give 7
    // ms late, not a huge time ahead.
    int32_t late = static_cast<int32_t>(now - t.due);
    if (late < 0) continue;
    if (!best || static_cast<int32_t>(best->due - t.due) > 0) best = &t;
  }
  if (!best) return false;
  out = *best;
  return true;
}

void RearmTimer(uintptr_t hwnd, UINT_PTR id, uint32_t thread, uint32_t now) {
  for (Timer& t : Windowing().timers)
    if (t.hwnd == hwnd && t.id == id && t.thread == thread) t.due = now + t.elapse;
}

uint32_t NextTimerDue(uint32_t thread, uint32_t now) {
  uint32_t next = kNothingDue;
  for (const Timer& t : Windowing().timers) {
    if (t.thread != thread) continue;
    const int32_t ahead = static_cast<int32_t>(t.due - now);
    // An overdue timer counts as 0, so the caller does not wait at all.
    const uint32_t in = ahead > 0 ? static_cast<uint32_t>(ahead) : 0;
    if (in < next) next = in;
  }
  return next;
}

void RemoveTimersOf(uintptr_t hwnd) {
  auto& v = Windowing().timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
          v.end());
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  uint32_t now = user::Now();
  Lock l(Windowing().lock);
  State& s = Windowing();
  if (s.failSetTimer > 0) {
    --s.failSetTimer;
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return 0;
  }
  uint32_t thread = ThisThread();
  if (hwnd) {
    auto w = Get(hwnd);
    if (!w || w->isDesktop) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->thread != thread) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  // The signed comparisons in DueTimer and NextTimerDue need periods below 2^31 ms.
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  uintptr_t h = FromHandle(hwnd);
  if (!h && id == 0) {
    // A thread timer without an id gets a new one.
    auto used = [&](UINT_PTR cand) {
      for (auto& t : s.timers)
        if (!t.hwnd && t.thread == thread && t.id == cand) return true;
      return false;
    };
    // Skips 0, which would read as failure, and ids that this thread's other windowless timers
    // hold.
    do {
      id = s.nextTimerId++;
      if (s.nextTimerId == 0) s.nextTimerId = 0x7F00;
    } while (id == 0 || used(id));
  }
  for (Timer& t : s.timers) {
    // Setting an existing timer again restarts its period in place, so there is one entry per
    // window, id and thread.
    if (t.hwnd == h && t.id == id && t.thread == thread) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = now + elapse;
      return h ? (id ? id : 1) : id;
    }
  }
  Timer t;
  t.hwnd = h;
  t.id = id;
  t.elapse = elapse;
  t.proc = proc;
  t.due = now + elapse;
  t.thread = thread;
  s.timers.push_back(t);
  // A window timer may have id 0; 1 is returned then, since 0 means failure. The stored id stays
  // 0, and KillTimer must be given that.
  return h ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  Lock l(Windowing().lock);
  auto& v = Windowing().timers;
  uint32_t thread = ThisThread();
  for (auto it = v.begin(); it != v.end(); ++it) {
    // A windowless timer can be removed only by the thread that set it.
    if (it->hwnd == FromHandle(hwnd) && it->id == id && (hwnd || it->thread == thread)) {
      v.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
