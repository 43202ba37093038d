// The effect log: one JSON object a line for each visible effect of the program (boxes and their
// answers, frames presented, palette changes, sounds, registry writes, files created and deleted,
// processes started, display-mode changes, the exit status). Written to $GWINGL_LOG when it is set,
// whichever back end is in force; tests read it back, or capture it in process.
//
//   Effect("box").Str("caption", c).Str("text", t).Int("style", s).Int("answer", a).Emit();
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace w32 {

class Effect {
 public:
  explicit Effect(const char* kind);
  Effect& Str(const char* key, const std::string& value);
  Effect& Int(const char* key, long long value);
  Effect& Bool(const char* key, bool value);
  // A value that is already JSON (an array built with JsonQuote, say).
  Effect& Raw(const char* key, const std::string& json);
  // Writes the line to the log file and the test sink.
  void Emit();
  const std::string& Json() const { return json_; }

 private:
  std::string json_;
};

// Quotes and escapes a text for JSON.
std::string JsonQuote(const std::string& s);

// Tests: every emitted line also goes to this sink (null removes it).
void SetEffectSink(std::function<void(const std::string& line)> sink);
// Re-reads $GWINGL_LOG (after a test changed it); closes the previous file.
void EffectLogReopen();

}  // namespace w32
