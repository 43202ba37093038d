/*
 * Builds one JSON object as text and sends it as a line to a log file, an in-process sink, or
 * both. An Effect starts an open object, its setters append members in call order, and Emit closes
 * a copy of the text and delivers it. All effects share one process-wide log state behind a mutex.
 * The file is opened by the first Emit, and again by the first one after EffectLogReopen.
 */
#include "Effects.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "HostFile.h"

namespace w32 {
namespace {

struct EffectLog {
  std::mutex lock;
  // Records the attempt, not its success: after a failed open or an unset variable, fd stays -1
  // and nothing is retried until EffectLogReopen.
  bool opened = false;
  int fd = -1;
  std::function<void(const std::string&)> sink;
};

EffectLog& TheLog() {
  static EffectLog* log = new EffectLog;
  return *log;
}

void OpenLocked(EffectLog& log) {
  if (log.opened) return;
  log.opened = true;
  const char* path = std::getenv("GWINGL_LOG");
  if (!path || !*path) return;
  log.fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  // A log that cannot be written must not pass unnoticed; the run goes on without it.
  if (log.fd < 0) std::fprintf(stderr, "GWINGL_LOG %s: %s\n", path, std::strerror(errno));
}

}  // namespace

std::string JsonQuote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          // Texts are single-byte Windows text; keep every byte recoverable.
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// The object stays open until Emit, and because it already has a member, each setter can begin
// with a comma.
Effect::Effect(const char* kind) : json_("{\"effect\":" + JsonQuote(kind)) {}

Effect& Effect::Str(const char* key, const std::string& value) {
  json_ += "," + JsonQuote(key) + ":" + JsonQuote(value);
  return *this;
}

Effect& Effect::Int(const char* key, long long value) {
  json_ += "," + JsonQuote(key) + ":" + std::to_string(value);
  return *this;
}

// The text goes in unchecked, so malformed JSON here spoils the whole line.
Effect& Effect::Raw(const char* key, const std::string& json) {
  json_ += "," + JsonQuote(key) + ":" + json;
  return *this;
}

Effect& Effect::Bool(const char* key, bool value) {
  json_ += "," + JsonQuote(key) + (value ? ":true" : ":false");
  return *this;
}

void Effect::Emit() {
  EffectLog& log = TheLog();
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> g(log.lock);
    OpenLocked(log);
    // The sink is copied under the lock but called after it is released. The mutex is not
    // recursive, so a sink that emits or changes the sink would otherwise deadlock.
    sink = log.sink;
    if (log.fd < 0 && !sink) return;
  }
  std::string line = json_ + "}";
  {
    std::lock_guard<std::mutex> g(log.lock);
    // Checked again, since EffectLogReopen may have closed the file between the two locked
    // sections.
    if (log.fd >= 0) {
      std::string withNl = line + "\n";
      host::WriteFull(log.fd, withNl.data(), withNl.size());
    }
  }
  if (sink) sink(line);
}

void SetEffectSink(std::function<void(const std::string& line)> sink) {
  EffectLog& log = TheLog();
  std::lock_guard<std::mutex> g(log.lock);
  log.sink = std::move(sink);
}

void EffectLogReopen() {
  EffectLog& log = TheLog();
  std::lock_guard<std::mutex> g(log.lock);
  if (log.fd >= 0) ::close(log.fd);
  log.fd = -1;
  log.opened = false;
}

}  // namespace w32
