// Scripted input of the headless back end: the input lines of $GWINGL_SCRIPT become input events
// when the virtual clock reaches their time.
#include "HeadlessInput.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Headless.h"

namespace w32 {
namespace {

struct ScriptInput {
  std::mutex lock;
  bool loaded = false;  // the script file has been read (or a test set the entries)
  std::vector<ScriptedInput> entries;
  size_t next = 0;
};

ScriptInput& Input() {
  static ScriptInput* s = new ScriptInput;
  return *s;
}

struct NamedKey {
  const char* name;
  UINT vk;
};

const NamedKey kKeys[] = {
    {"BACK", 0x08},     {"TAB", 0x09},      {"RETURN", 0x0D},   {"SHIFT", 0x10},
    {"CONTROL", 0x11},  {"MENU", 0x12},     {"PAUSE", 0x13},    {"CAPITAL", 0x14},
    {"ESCAPE", 0x1B},   {"SPACE", 0x20},    {"PRIOR", 0x21},    {"NEXT", 0x22},
    {"END", 0x23},      {"HOME", 0x24},     {"LEFT", 0x25},     {"UP", 0x26},
    {"RIGHT", 0x27},    {"DOWN", 0x28},     {"INSERT", 0x2D},   {"DELETE", 0x2E},
    {"NUMPAD0", 0x60},  {"NUMPAD1", 0x61},  {"NUMPAD2", 0x62},  {"NUMPAD3", 0x63},
    {"NUMPAD4", 0x64},  {"NUMPAD5", 0x65},  {"NUMPAD6", 0x66},  {"NUMPAD7", 0x67},
    {"NUMPAD8", 0x68},  {"NUMPAD9", 0x69},  {"MULTIPLY", 0x6A}, {"ADD", 0x6B},
    {"SUBTRACT", 0x6D}, {"DECIMAL", 0x6E},  {"DIVIDE", 0x6F},   {"F1", 0x70},
    {"F2", 0x71},       {"F3", 0x72},       {"F4", 0x73},       {"F5", 0x74},
    {"F6", 0x75},       {"F7", 0x76},       {"F8", 0x77},       {"F9", 0x78},
    {"F10", 0x79},      {"F11", 0x7A},      {"F12", 0x7B},      {"NUMLOCK", 0x90},
    {"SCROLL", 0x91},
};

const char* const kVerbs[] = {"move",      "lbuttondown", "lbuttonup", "rbuttondown", "rbuttonup",
                              "mbuttondown", "mbuttonup", "click",     "keydown",     "keyup",
                              "key",       "char",        "text",      "close",       "focus",
                              "unfocus"};

bool ParseNumber(const std::string& s, long long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtoll(s.c_str(), &end, 0);
  return errno == 0 && end && *end == 0;
}

bool ParseKey(const std::string& s, UINT& vk) {
  if (s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0]))) {
    vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(s[0])));
    return true;
  }
  long long n;
  if (std::isdigit(static_cast<unsigned char>(s[0])) && ParseNumber(s, n)) {
    if (n < 1 || n > 254) return false;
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

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  std::string t;
  while (in >> t) {
    if (t[0] == '#') break;
    w.push_back(t);
  }
  return w;
}

// Splits off an "at N" or "after N" prefix; returns the index of the verb.
size_t VerbIndex(const std::vector<std::string>& w) {
  if (w.size() >= 2 && (w[0] == "at" || w[0] == "after")) return 2;
  return 0;
}

bool IsVerb(const std::string& v) {
  for (const char* k : kVerbs)
    if (v == k) return true;
  return false;
}

bool ParseLine(const std::vector<std::string>& w, uint32_t& clock, int lineNo,
               std::vector<ScriptedInput>& out, std::string& err) {
  size_t vi = VerbIndex(w);
  if (vi == 2) {
    long long t;
    if (!ParseNumber(w[1], t) || t < 0 || t > 0xFFFFFFFFll) {
      err = "bad time \"" + w[1] + "\"";
      return false;
    }
    clock = (w[0] == "at") ? static_cast<uint32_t>(t) : clock + static_cast<uint32_t>(t);
  }
  const std::string& verb = w[vi];
  std::vector<std::string> a(w.begin() + vi + 1, w.end());
  auto add = [&](InputEvent ev) {
    ScriptedInput e;
    e.due = clock;
    e.ev = ev;
    e.line = lineNo;
    out.push_back(e);
  };
  auto point = [&](InputEvent& ev) {
    long long x, y;
    if (a.size() != 2 || !ParseNumber(a[0], x) || !ParseNumber(a[1], y) || x < -32768 ||
        x > 32767 || y < -32768 || y > 32767) {
      err = verb + " needs X Y";
      return false;
    }
    ev.x = static_cast<int>(x);
    ev.y = static_cast<int>(y);
    return true;
  };
  InputEvent ev;
  if (verb == "move") {
    ev.type = InputEvent::MouseMove;
    if (!point(ev)) return false;
    add(ev);
    return true;
  }
  if (verb == "click" || verb.size() > 6) {
    int button = -1;
    bool down = false, both = verb == "click";
    if (both) {
      button = 0;
    } else if (verb.compare(1, std::string::npos, "buttondown") == 0 ||
               verb.compare(1, std::string::npos, "buttonup") == 0) {
      button = verb[0] == 'l' ? 0 : verb[0] == 'r' ? 1 : verb[0] == 'm' ? 2 : -1;
      down = verb.compare(1, std::string::npos, "buttondown") == 0;
    }
    if (button >= 0) {
      ev.button = button;
      if (!point(ev)) return false;
      ev.type = (both || down) ? InputEvent::ButtonDown : InputEvent::ButtonUp;
      add(ev);
      if (both) {
        ev.type = InputEvent::ButtonUp;
        add(ev);
      }
      return true;
    }
  }
  if (verb == "key" || verb == "keydown" || verb == "keyup") {
    if (a.empty() || !ParseKey(a[0], ev.vk)) {
      err = verb + " needs a key";
      return false;
    }
    for (size_t i = 1; i < a.size(); ++i) {
      if (a[i] == "alt") ev.alt = true;
      else if (a[i] == "shift") ev.shift = true;
      else if (a[i] == "ctrl") ev.ctrl = true;
      else {
        err = "unknown modifier \"" + a[i] + "\"";
        return false;
      }
    }
    if (verb != "keyup") {
      ev.type = InputEvent::KeyDown;
      add(ev);
    }
    if (verb != "keydown") {
      ev.type = InputEvent::KeyUp;
      add(ev);
    }
    return true;
  }
  if (verb == "char") {
    long long n;
    if (a.size() != 1) {
      err = "char needs one character";
      return false;
    }
    if (a[0].size() == 1) n = static_cast<unsigned char>(a[0][0]);
    else if (!ParseNumber(a[0], n) || n < 1 || n > 255) {
      err = "bad character \"" + a[0] + "\"";
      return false;
    }
    ev.type = InputEvent::Char;
    ev.ch = static_cast<UINT>(n);
    add(ev);
    return true;
  }
  if (verb == "text") {
    if (a.size() != 1) {
      err = "text needs one word";
      return false;
    }
    ev.type = InputEvent::Char;
    for (unsigned char c : a[0]) {
      ev.ch = c;
      add(ev);
    }
    return true;
  }
  if (!a.empty() && (verb == "close" || verb == "focus" || verb == "unfocus")) {
    err = verb + " takes no arguments";
    return false;
  }
  if (verb == "close") ev.type = InputEvent::Close;
  else if (verb == "focus") ev.type = InputEvent::FocusGained;
  else if (verb == "unfocus") ev.type = InputEvent::FocusLost;
  else {
    err = "unknown verb \"" + verb + "\"";
    return false;
  }
  add(ev);
  return true;
}

void LoadFromEnvironmentLocked(ScriptInput& s) {
  s.loaded = true;
  const char* path = std::getenv("GWINGL_SCRIPT");
  if (!path || !*path) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::stringstream buf;
  buf << in.rdbuf();
  std::vector<ScriptedInput> entries;
  std::string err;
  if (!ParseInputScript(buf.str(), entries, &err)) {
    // A bad script must not run on silently with part of its input.
    std::fprintf(stderr, "GWINGL_SCRIPT: %s\n", err.c_str());
    std::exit(2);
  }
  s.entries = std::move(entries);
  s.next = 0;
}

}  // namespace

bool IsInputLine(const std::string& line) {
  auto w = Words(line);
  size_t vi = VerbIndex(w);
  return vi < w.size() && IsVerb(w[vi]);
}

bool ParseInputScript(const std::string& text, std::vector<ScriptedInput>& out, std::string* error) {
  out.clear();
  std::istringstream in(text);
  std::string line;
  uint32_t clock = 0;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto w = Words(line);
    size_t vi = VerbIndex(w);
    if (vi >= w.size() || !IsVerb(w[vi])) continue;
    std::string err;
    if (!ParseLine(w, clock, lineNo, out, err)) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + err;
      out.clear();
      return false;
    }
  }
  return true;
}

void HeadlessSetInput(std::vector<ScriptedInput> entries) {
  ScriptInput& s = Input();
  std::lock_guard<std::mutex> g(s.lock);
  s.loaded = true;
  s.entries = std::move(entries);
  s.next = 0;
}

size_t HeadlessPendingInput() {
  ScriptInput& s = Input();
  std::lock_guard<std::mutex> g(s.lock);
  return s.entries.size() - s.next;
}

struct HeadlessBackend::InputState {};

HeadlessBackend::InputState* HeadlessBackend::NewInputState() {
  // A new headless back end reads the script afresh on its first poll.
  ScriptInput& s = Input();
  std::lock_guard<std::mutex> g(s.lock);
  s.loaded = false;
  s.entries.clear();
  s.next = 0;
  return new InputState;
}

void HeadlessBackend::FreeInputState(InputState* s) { delete s; }

bool HeadlessBackend::PollEvent(InputEvent& ev) {
  ScriptInput& s = Input();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.loaded) LoadFromEnvironmentLocked(s);
    if (s.next >= s.entries.size()) return false;
  }
  uint32_t now = Now();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.next >= s.entries.size() || static_cast<int32_t>(now - s.entries[s.next].due) < 0)
    return false;
  ev = s.entries[s.next++].ev;
  return true;
}

}  // namespace w32
