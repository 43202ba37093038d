// The headless script: its parser, and the script in force of one headless back end.
#include "Script.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "../../MsgBox.h"

namespace w32 {
namespace {

// The first unused answer for a text: a line naming a part of the text wins over the lines that
// answer in order. Marks it used; null when none answers.
template <class Answer>
const Answer* TakeAnswer(const std::vector<Answer>& answers, std::vector<bool>& used,
                         const std::string& text) {
  // Pass 0 tries the answers that name a part of the text, pass 1 those that name none. With "box
  // ok" followed by "box no "Quit"", a box saying "Quit now?" gets no although ok comes first, and
  // the next box gets ok.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < answers.size(); ++i) {
      if (used[i]) continue;
      const Answer& a = answers[i];
      bool match = pass == 0 ? !a.textPart.empty() && text.find(a.textPart) != std::string::npos
                             : a.textPart.empty();
      if (match) {
        // The flag shares its index with the answer, so both vectors must keep the same length.
        // The returned pointer points into the vector and holds only until that changes; the
        // callers read it under the script's lock.
        used[i] = true;
        return &a;
      }
    }
  }
  return nullptr;
}

// tolower is undefined for negative values other than EOF, hence the cast to unsigned char first.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The quoted flag outlives the quotes because the parser treats the two kinds differently: a
// quoted word cannot be a trigger or a verb, and "cancel" in quotes is a path.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits one line into words and quoted strings; stops at a '#' outside quotes.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& why) {
  size_t i = 0, n = line.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        char d = line[i];
        if (d == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          t.text += line[i + 1];
          i += 2;
        } else if (d == '"') {
          ++i;
          closed = true;
          break;
        } else {
          t.text += d;
          ++i;
        }
      }
      if (!closed) {
        why = "unterminated quoted string";
        return false;
      }
    } else {
      // A word also ends at a quote or a '#', so box"x" gives two tokens and a comment may follow
      // a word without a space.
      while (i < n && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#' &&
             line[i] != '"')
        t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return true;
}

// Times are compared on the wrapping 32-bit clock, so one lies at most 2^31 - 1 ms (24 days) ahead.
bool ParseMs(const Token& t, uint32_t& ms) {
  // Ten digits are enough for the largest value allowed, 2147483647, and keep the sum below far
  // from overflowing 64 bits.
  if (t.quoted || t.text.empty() || t.text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : t.text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 0x7FFFFFFFull) return false;
  ms = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

// Accepts "yes", "IDYES" or "6" for the same button, in any case. 0 means the word is unknown,
// which works because the valid ids start at IDOK, which is 1.
int ScriptAnswerId(const std::string& word) {
  static const struct {
    const char* name;
    int id;
  } kNames[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};
  std::string w = Lower(word);
  if (w.size() > 2 && w.compare(0, 2, "id") == 0) w = w.substr(2);
  for (const auto& n : kNames)
    if (w == n.name) return n.id;
  uint32_t v = 0;
  Token t{w, false};
  if (ParseMs(t, v) && v >= IDOK && v <= IDNO) return static_cast<int>(v);
  return 0;
}

// The program is built in a local and moved to out only at the end, so a failure on any line
// leaves out unchanged.
bool ScriptParse(const std::string& text, ScriptProgram& out, std::string* error) {
  ScriptProgram prog;
  int lineNo = 0;
  size_t pos = 0;
  // The <= lets the last line be read when no newline ends it. Text that ends in a newline yields
  // one more empty line, which is skipped below.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    std::vector<Token> toks;
    std::string why;
    auto fail = [&](const std::string& msg) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + msg;
      return false;
    };
    if (!Tokenize(line, toks, why)) return fail(why);
    if (toks.empty()) continue;

    ScriptEntry e;
    e.line = lineNo;
    size_t i = 0;
    // A quoted first token becomes an empty string here, so it matches no trigger and is refused
    // below as a verb.
    std::string first = toks[0].quoted ? std::string() : Lower(toks[0].text);
    if (first == "at" || first == "after") {
      if (toks.size() < 2 || !ParseMs(toks[1], e.ms))
        return fail("'" + first + "' needs a time in milliseconds");
      e.trigger = first == "at" ? ScriptTrigger::At : ScriptTrigger::After;
      i = 2;
    } else if (first == "when") {
      // With fewer than three tokens this is empty, and the test below then fails before it reads
      // toks[2].
      const std::string what = toks.size() < 3 || toks[1].quoted ? "" : Lower(toks[1].text);
      if ((what != "box" && what != "file") || !toks[2].quoted)
        return fail("'when' needs: when box \"<text>\" or when file \"<path>\"");
      e.trigger = what == "box" ? ScriptTrigger::WhenBox : ScriptTrigger::WhenFile;
      e.boxText = toks[2].text;
      i = 3;
    }
    // Reached only after a trigger, since a line without tokens was skipped and i is otherwise 0.
    if (i >= toks.size()) return fail("a trigger needs a verb after it");
    if (toks[i].quoted) return fail("the verb must be a bare word");
    e.verb = Lower(toks[i].text);
    for (size_t k = i + 1; k < toks.size(); ++k) e.args.push_back(toks[k].text);

    // Box and file answers are kept apart from the timed input: they are used up when a box or
    // dialog asks, whatever the input queue is waiting for.
    if (e.verb == "box") {
      if (e.trigger != ScriptTrigger::None) return fail("'box' takes no trigger");
      if (e.args.empty() || e.args.size() > 2) return fail("'box' needs: box <answer> [\"text\"]");
      ScriptBoxAnswer b;
      b.line = lineNo;
      b.answer = ScriptAnswerId(e.args[0]);
      if (b.answer == 0) return fail("unknown box answer '" + e.args[0] + "'");
      if (e.args.size() == 2) {
        b.textPart = e.args[1];
        if (b.textPart.empty()) return fail("the text part of 'box' is empty");
      }
      prog.boxes.push_back(std::move(b));
    } else if (e.verb == "file") {
      if (e.trigger != ScriptTrigger::None) return fail("'file' takes no trigger");
      if (e.args.empty() || e.args.size() > 2)
        return fail("'file' needs: file <path>|cancel [\"title\"]");
      ScriptFileAnswer f;
      f.line = lineNo;
      // The arguments no longer know whether they were quoted, so this looks at the token behind
      // the first one: file cancel cancels the dialog, file "cancel" chooses a path of that name.
      f.cancel = !toks[i + 1].quoted && Lower(e.args[0]) == "cancel";
      if (!f.cancel) f.path = e.args[0];
      if (!f.cancel && f.path.empty()) return fail("the path of 'file' is empty");
      if (e.args.size() == 2) {
        f.textPart = e.args[1];
        if (f.textPart.empty()) return fail("the title part of 'file' is empty");
      }
      prog.files.push_back(std::move(f));
    } else {
      // Input verbs are not checked here; ScriptEntryToInput rejects unknown ones when the entry
      // is converted.
      prog.input.push_back(std::move(e));
    }
  }
  out = std::move(prog);
  return true;
}

// When the head entry fires, if that is known: sets `when` and returns true.
bool Script::HeadDue(uint32_t& when) const {
  if (input_.empty()) return false;
  const ScriptEntry& e = input_.front();
  switch (e.trigger) {
    // An entry without a trigger is due at the moment the one before it fired, or at the start if
    // it is the first.
    case ScriptTrigger::None: when = lastFired_; return true;
    case ScriptTrigger::At: {
      // Times after "at" count from the start of the script: with a start of 10000, "at 1200" is
      // due at 11200. If the previous entry fired at 11500, it is due at 11500 instead, so times
      // never run backwards.
      uint32_t at = start_ + e.ms;
      // Compare on the wrapping clock: "at" already passed means fire when armed.
      when = static_cast<int32_t>(at - lastFired_) > 0 ? at : lastFired_;
      return true;
    }
    case ScriptTrigger::After: when = lastFired_ + e.ms; return true;
    case ScriptTrigger::WhenBox:
      for (const BoxSeen& b : seen_) {
        // Boxes from before the last firing do not count, but one at that same time does, so
        // several "when box" entries in a row can fire on a single box.
        if (static_cast<int32_t>(b.time - lastFired_) >= 0 &&
            b.text.find(e.boxText) != std::string::npos) {
          when = b.time;
          return true;
        }
      }
      return false;
    case ScriptTrigger::WhenFile: return false;  // not known ahead: TakeDue looks for the file
  }
  return false;
}

// Starts the script afresh: all answers become unused, and the boxes seen so far are forgotten so
// they cannot fire the new entries.
void Script::Load(const ScriptProgram& program, uint32_t start) {
  std::lock_guard<std::mutex> g(lock_);
  boxes_ = program.boxes;
  boxUsed_.assign(boxes_.size(), false);
  files_ = program.files;
  fileUsed_.assign(files_.size(), false);
  input_.assign(program.input.begin(), program.input.end());
  start_ = start;
  lastFired_ = start;
  seen_.clear();
}

// Only the input changes. Box and file answers stay, and "at" still counts from the original
// start, while entries with "after" or no trigger count from now.
void Script::ReplaceInput(const std::vector<ScriptEntry>& input, uint32_t now) {
  std::lock_guard<std::mutex> g(lock_);
  input_.assign(input.begin(), input.end());
  lastFired_ = now;
}

// Takes entries strictly from the front, so one that is not yet due holds back everything behind
// it.
std::vector<ScriptEntry> Script::TakeDue(uint32_t now) {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<ScriptEntry> due;
  uint32_t when = 0;
  for (;;) {
    // The entry fires once the path exists; nobody knows when it appeared, so the current time is
    // used.
    if (!input_.empty() && input_.front().trigger == ScriptTrigger::WhenFile) {
      if (::access(input_.front().boxText.c_str(), F_OK) != 0) break;
      when = now;
    } else if (!HeadDue(when) || static_cast<int32_t>(now - when) < 0) {
      break;
    }
    ScriptEntry e = std::move(input_.front());
    input_.pop_front();
    e.due = when;
    // Records the due time rather than the time of the poll, so delays do not drift. After an
    // entry due at 11300, "after 50" is due at 11350; a first poll at 11400 returns both.
    lastFired_ = when;
    due.push_back(std::move(e));
  }
  return due;
}

// Counts entries still waiting for a box or a file as well, not just those with a known time.
size_t Script::PendingInput() {
  std::lock_guard<std::mutex> g(lock_);
  return input_.size();
}

// False when the queue is empty or its head waits for a box not yet seen or for a file. The time
// may already have passed.
bool Script::NextDue(uint32_t& when) {
  std::lock_guard<std::mutex> g(lock_);
  return HeadDue(when);
}

// Both vectors grow together to keep their indexes matched. An empty textPart makes this an answer
// given in order, after those already queued.
void Script::QueueBoxAnswer(int answer, const std::string& textPart) {
  std::lock_guard<std::mutex> g(lock_);
  ScriptBoxAnswer b;
  b.answer = answer;
  b.textPart = textPart;
  boxes_.push_back(std::move(b));
  boxUsed_.push_back(false);
}

bool Script::AnswerBox(const char* text, uint32_t now, int* answer) {
  std::lock_guard<std::mutex> g(lock_);
  std::string t = text ? text : "";
  // The box is recorded before an answer is sought, so "when box" fires even for a box the script
  // does not answer.
  seen_.push_back({t, now});
  const ScriptBoxAnswer* b = TakeAnswer(boxes_, boxUsed_, t);
  if (!b) return false;
  *answer = b->answer;
  return true;
}

// Matches by title with the same rules as boxes, but records nothing for "when box". When no
// answer is left, cancel and path stay untouched.
bool Script::AnswerFileDialog(const std::string& title, bool* cancel, std::string* path) {
  std::lock_guard<std::mutex> g(lock_);
  const ScriptFileAnswer* f = TakeAnswer(files_, fileUsed_, title);
  if (!f) return false;
  *cancel = f->cancel;
  *path = f->path;
  return true;
}

}  // namespace w32
