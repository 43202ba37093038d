// Any text read as a headless script ($GWINGL_SCRIPT) parses without fault: a refused text names a
// line that is in it; a parsed one hands out its input in order, each entry once, and its entries
// become input events or a described refusal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/headless/HeadlessInput.h"
#include "backend/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  w32::ScriptProgram program;
  std::string error;
  if (!w32::ScriptParse(text, program, &error)) {
    if (error.compare(0, 5, "line ") != 0 || std::atoi(error.c_str() + 5) < 1 ||
        std::atoi(error.c_str() + 5) > lines)
      std::abort();
    return 0;
  }
  for (const w32::ScriptEntry& e : program.input) {
    if (e.line < 1 || e.line > lines || e.verb.empty()) std::abort();
    for (char c : e.verb)
      if (c >= 'A' && c <= 'Z') std::abort();
    std::vector<w32::InputEvent> events;
    std::string why;
    if (!w32::ScriptEntryToInput(e, events, &why) && (why.empty() || !events.empty())) std::abort();
  }
  for (const w32::ScriptBoxAnswer& b : program.boxes)
    if (b.answer < 1 || b.answer > 7) std::abort();
  for (const w32::ScriptFileAnswer& f : program.files)
    if (f.line < 1 || f.line > lines || f.cancel != f.path.empty()) std::abort();

  // The script in force: its entries come out in their order, at times that never go back.
  w32::Script script;
  const uint32_t start = 0xFFFFF000u;  // the clock wraps during the run
  script.Load(program, start);
  size_t taken = 0;
  int lastLine = 0;
  uint32_t lastDue = start;
  for (uint32_t step = 0; step < 64 && script.PendingInput() > 0; ++step) {
    const uint32_t now = start + step * 997;
    int answer = 0;
    if (step % 8 == 3) script.AnswerBox(text.c_str() + (step % (text.size() + 1)), now, &answer);
    for (const w32::ScriptEntry& e : script.TakeDue(now)) {
      if (e.line <= lastLine || static_cast<int32_t>(e.due - lastDue) < 0 ||
          static_cast<int32_t>(now - e.due) < 0)
        std::abort();
      lastLine = e.line;
      lastDue = e.due;
      ++taken;
    }
  }
  if (taken + script.PendingInput() != program.input.size()) std::abort();
  // Each file line answers one dialog at most.
  size_t answered = 0;
  for (size_t i = 0; i <= program.files.size(); ++i) {
    bool cancel = false;
    std::string path;
    answered += script.AnswerFileDialog(text.substr(i % (text.size() + 1), 8), &cancel, &path);
  }
  if (answered > program.files.size()) std::abort();
  return 0;
}
