/*
 * Shows message boxes through the back end, answers string lookups from a registered table and
 * turns the beep into an effect log line. One DialogState, guarded by its own mutex, holds both
 * the string table and the history of shown boxes that the test functions copy out or clear.
 * Strings have to be registered before LoadStringA can find them.
 */
#include "Dialogs.h"

#include <map>
#include <mutex>
#include <string>

#include "../backend/Backend.h"
#include "../services/Effects.h"
#include "../testing/TestingSystem.h"

namespace {

struct DialogState {
  std::mutex lock;
  std::map<UINT, std::string> strings;
  std::vector<w32::ShownBox> shown;
};

// Allocated once and not deleted, so the state is still usable while other static objects are
// being destroyed at exit.
DialogState& Dialogs() {
  static DialogState* d = new DialogState;
  return *d;
}

}  // namespace

namespace w32 {

void RegisterStringTable(const std::vector<std::pair<UINT, const char*>>& strings) {
  DialogState& d = Dialogs();
  std::lock_guard<std::mutex> g(d.lock);
  d.strings.clear();
  // A null text is stored as "", and when an ID occurs twice the later pair wins.
  for (const auto& s : strings) d.strings[s.first] = s.second ? s.second : "";
}

std::vector<ShownBox> TestShownBoxes() {
  DialogState& d = Dialogs();
  std::lock_guard<std::mutex> g(d.lock);
  return d.shown;
}

void TestClearShownBoxes() {
  DialogState& d = Dialogs();
  std::lock_guard<std::mutex> g(d.lock);
  d.shown.clear();
}

}  // namespace w32

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const char* text = lpText ? lpText : "";
  const char* caption = lpCaption ? lpCaption : "Error";  // the caption Windows gives a null one
  w32::Backend& be = w32::TheBackend();
  const w32::BoxAnswer reply = be.MessageBox(text, caption, uType);
  const int answer = reply.button;
  const bool unexpected = reply.source == w32::BoxAnswer::Default;
  uint32_t now = 0;
  be.PeekClock(now);

  w32::Effect e("box");
  e.Str("caption", caption).Str("text", text).Int("style", uType).Int("answer", answer);
  if (unexpected) e.Bool("unexpected", true);
  e.Emit();

  w32::ShownBox shown;
  shown.text = text;
  shown.caption = caption;
  shown.style = uType;
  shown.answer = answer;
  shown.unexpected = unexpected;
  shown.time = now;
  DialogState& d = Dialogs();
  // The lock is taken only after the box has been answered, so other threads can load strings
  // while a box is up.
  std::lock_guard<std::mutex> g(d.lock);
  d.shown.push_back(std::move(shown));
  return answer;
}

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax <= 0) return 0;
  DialogState& d = Dialogs();
  std::lock_guard<std::mutex> g(d.lock);
  auto it = d.strings.find(uID);
  if (it == d.strings.end()) {
    lpBuffer[0] = '\0';
    return 0;
  }
  size_t n = it->second.size();
  // One place is kept for the terminator: "Hello" into a buffer of 4 gives "Hel" and returns 3.
  if (n > static_cast<size_t>(cchBufferMax - 1)) n = static_cast<size_t>(cchBufferMax - 1);
  it->second.copy(lpBuffer, n);
  lpBuffer[n] = '\0';
  return static_cast<int>(n);
}

BOOL MessageBeep(UINT uType) {
  w32::Effect("beep").Int("type", uType).Emit();
  return TRUE;
}
