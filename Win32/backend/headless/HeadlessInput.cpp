// Scripted input of the headless back end: the script's input entries, handed out when due,
// become input events.
#include "HeadlessInput.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "../../services/Effects.h"
#include "Headless.h"

namespace w32 {
namespace {

// Turns script entries into input events and hands them out one at a time. PollEvent takes the
// entries that are due on the virtual clock, ScriptEntryToInput checks each one's verb and
// arguments and expands it into events, and the ready queue holds those events until polls fetch
// them. LoadScript runs the same conversion in advance, so replacement input with a bad entry is
// refused before it takes effect.
struct NamedKey {
  const char* name;
  UINT vk;
};

// Names are stored without the VK_ prefix, which ParseKey strips before the lookup.
const NamedKey kKeys[] = {
    {"BACK", 0x08},     {"TAB", 0x09},     {"RETURN", 0x0D},   {"SHIFT", 0x10},   {"CONTROL", 0x11},
    {"MENU", 0x12},     {"PAUSE", 0x13},   {"CAPITAL", 0x14},  {"ESCAPE", 0x1B},  {"SPACE", 0x20},
    {"PRIOR", 0x21},    {"NEXT", 0x22},    {"END", 0x23},      {"HOME", 0x24},    {"LEFT", 0x25},
    {"UP", 0x26},       {"RIGHT", 0x27},   {"DOWN", 0x28},     {"INSERT", 0x2D},  {"DELETE", 0x2E},
    {"NUMPAD0", 0x60},  {"NUMPAD1", 0x61}, {"NUMPAD2", 0x62},  {"NUMPAD3", 0x63}, {"NUMPAD4", 0x64},
    {"NUMPAD5", 0x65},  {"NUMPAD6", 0x66}, {"NUMPAD7", 0x67},  {"NUMPAD8", 0x68}, {"NUMPAD9", 0x69},
    {"MULTIPLY", 0x6A}, {"ADD", 0x6B},     {"SUBTRACT", 0x6D}, {"DECIMAL", 0x6E}, {"DIVIDE", 0x6F},
    {"F1", 0x70},       {"F2", 0x71},      {"F3", 0x72},       {"F4", 0x73},      {"F5", 0x74},
    {"F6", 0x75},       {"F7", 0x76},      {"F8", 0x77},       {"F9", 0x78},      {"F10", 0x79},
    {"F11", 0x7A},      {"F12", 0x7B},     {"NUMLOCK", 0x90},  {"SCROLL", 0x91},
};

// Base 0 lets strtoll read 27, 0x1B and octal 033 as the same value. errno is cleared first
// because strtoll sets it only on overflow, and the check of *end rejects trailing text such as
// "12x".
bool ParseNumber(const std::string& s, long long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtoll(s.c_str(), &end, 0);
  return errno == 0 && end && *end == 0;
}

// A single letter or digit stands for its own key, so "7" gives 0x37 and "a" gives 0x41; only
// longer text starting with a digit is read as a key code, such as "27" or "0x7".
bool ParseKey(const std::string& s, UINT& vk) {
  if (s.empty()) return false;
  if (s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0]))) {
    vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(s[0])));
    return true;
  }
  long long n;
  if (std::isdigit(static_cast<unsigned char>(s[0]))) {
    if (!ParseNumber(s, n) || n < 1 || n > 254) return false;
    vk = static_cast<UINT>(n);
    return true;
  }
  std::string name = s;
  if (name.size() > 3 && strncasecmp(name.c_str(), "VK_", 3) == 0) name = name.substr(3);
  for (const NamedKey& k : kKeys) {
    if (strcasecmp(k.name, name.c_str()) == 0) {
      vk = k.vk;
      return true;
    }
  }
  return false;
}

bool ParsePoint(const std::vector<std::string>& a, InputEvent& ev) {
  long long x, y;
  if (a.size() != 2 || !ParseNumber(a[0], x) || !ParseNumber(a[1], y)) return false;
  // Each coordinate must fit a signed 16-bit value, which is what a Win32 mouse message can carry.
  // ev is written only once both have passed.
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
  ev.x = static_cast<int>(x);
  ev.y = static_cast<int>(y);
  return true;
}

// The button and direction of lbuttondown, rbuttonup, ...; false for other verbs.
bool ButtonVerb(const std::string& verb, int& button, bool& down) {
  // The row is the button number stored in the event, and the column is 0 for up and 1 for down.
  static const char* const kNames[3][2] = {
      {"lbuttonup", "lbuttondown"}, {"rbuttonup", "rbuttondown"}, {"mbuttonup", "mbuttondown"}};
  for (int b = 0; b < 3; ++b)
    for (int d = 0; d < 2; ++d)
      if (verb == kNames[b][d]) {
        button = b;
        down = d == 1;
        return true;
      }
  return false;
}

}  // namespace

bool ScriptEntryToInput(const ScriptEntry& entry, std::vector<InputEvent>& out,
                        std::string* error) {
  out.clear();
  const std::string& verb = entry.verb;
  const std::vector<std::string>& a = entry.args;
  auto fail = [&](const std::string& e) {
    out.clear();
    if (error) *error = "line " + std::to_string(entry.line) + ": " + e;
    return false;
  };
  InputEvent ev;
  int button = 0;
  bool down = false;
  if (verb == "move" || verb == "mouse") {
    ev.type = InputEvent::MouseMove;
    if (!ParsePoint(a, ev)) return fail(verb + " needs X Y");
    out.push_back(ev);
    return true;
  }
  // For "click" the test stops before ButtonVerb runs, so the button is set by hand below and the
  // entry begins with a press.
  if (verb == "click" || ButtonVerb(verb, button, down)) {
    bool both = verb == "click";
    if (both) button = 0;
    ev.button = button;
    if (!ParsePoint(a, ev)) return fail(verb + " needs X Y");
    ev.type = (both || down) ? InputEvent::ButtonDown : InputEvent::ButtonUp;
    out.push_back(ev);
    if (both) {
      // push_back stored a copy, so changing the type here leaves the queued press alone and adds
      // a release at the same point.
      ev.type = InputEvent::ButtonUp;
      out.push_back(ev);
    }
    return true;
  }
  if (verb == "key" || verb == "keydown" || verb == "keyup") {
    if (a.empty() || !ParseKey(a[0], ev.vk)) return fail(verb + " needs a key");
    // Modifiers only set flags on the key's own events: "key F4 alt" gives a down and an up of
    // 0x73, both with alt set, and no events for the Alt key.
    for (size_t i = 1; i < a.size(); ++i) {
      if (strcasecmp(a[i].c_str(), "alt") == 0)
        ev.alt = true;
      else if (strcasecmp(a[i].c_str(), "shift") == 0)
        ev.shift = true;
      else if (strcasecmp(a[i].c_str(), "ctrl") == 0)
        ev.ctrl = true;
      else
        return fail("unknown modifier \"" + a[i] + "\"");
    }
    if (verb != "keyup") {
      ev.type = InputEvent::KeyDown;
      out.push_back(ev);
    }
    if (verb != "keydown") {
      ev.type = InputEvent::KeyUp;
      out.push_back(ev);
    }
    return true;
  }
  if (verb == "char") {
    long long n = 0;
    if (a.size() != 1) return fail("char needs one character");
    // One character stands for itself even when it is a digit: "char 7" types the character 7
    // (code 55), while "char 65" types A.
    if (a[0].size() == 1)
      n = static_cast<unsigned char>(a[0][0]);
    else if (!ParseNumber(a[0], n) || n < 1 || n > 255)
      return fail("bad character \"" + a[0] + "\"");
    ev.type = InputEvent::Char;
    ev.ch = static_cast<UINT>(n);
    out.push_back(ev);
    return true;
  }
  if (verb == "text") {
    if (a.size() != 1 || a[0].empty()) return fail("text needs one word");
    ev.type = InputEvent::Char;
    // Reading the bytes as unsigned keeps those above 127 in the range 128 to 255 instead of
    // sign-extending them.
    for (unsigned char c : a[0]) {
      ev.ch = c;
      out.push_back(ev);
    }
    return true;
  }
  if (verb == "close")
    ev.type = InputEvent::Close;
  else if (verb == "focus")
    ev.type = InputEvent::FocusGained;
  else if (verb == "unfocus")
    ev.type = InputEvent::FocusLost;
  else
    return fail("unknown verb \"" + verb + "\"");
  if (!a.empty()) return fail(verb + " takes no arguments");
  out.push_back(ev);
  return true;
}

struct HeadlessBackend::InputState {
  std::deque<InputEvent> ready;  // events of entries already taken from the script
};

// InputState is a complete type only in this file, so it has to be created and deleted here for
// its members to be destroyed.
HeadlessBackend::InputState* HeadlessBackend::NewInputState() { return new InputState; }
void HeadlessBackend::FreeInputState(InputState* s) { delete s; }

bool HeadlessBackend::PollEvent(InputEvent& ev) {
  if (input_->ready.empty()) {
    // Returning before Now() keeps polls from moving the clock once the script has no input left.
    if (script_.PendingInput() == 0) return false;
    // Now() moves the clock by one quantum, so a program that does nothing but poll still reaches
    // the time of the next entry.
    for (const ScriptEntry& e : script_.TakeDue(Now())) {
      std::vector<InputEvent> evs;
      std::string err;
      if (!ScriptEntryToInput(e, evs, &err)) {
        std::fprintf(stderr, "GWINGL_SCRIPT: %s\n", err.c_str());
        Effect("script").Str("error", err).Emit();
        // The bad entry has already left the script, so it is reported once and the entries after
        // it still run.
        continue;
      }
      input_->ready.insert(input_->ready.end(), evs.begin(), evs.end());
    }
    if (input_->ready.empty()) return false;
  }
  ev = input_->ready.front();
  input_->ready.pop_front();
  return true;
}

}  // namespace w32
