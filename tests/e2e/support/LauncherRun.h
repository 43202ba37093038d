// Runs of the real GWingL program, headless, on a machine of its own: a temporary machine folder
// with the demo data as its drives (drive C a copy, so that a run may write it; drive D the demo's
// CD), the demo's registry key, a script, the effect log read back, and the frames captured.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/Support.h"
#include "tools/lib/DemoLayout.h"

namespace e2e {

// One line of the effect log.
struct Effect {
  std::string json;
  std::string Kind() const { return Str("effect"); }
  // A string field (JSON escapes undone) or a number field; "" and -1 when there is none.
  std::string Str(const std::string& key) const;
  long long Int(const std::string& key) const;
  bool Is(const std::string& kind) const { return Kind() == kind; }
};

struct Outcome {
  int status = -1;  // exit status; -1000 - signal for a killed run, -2000 for a time-out
  std::vector<Effect> log;
  std::string frames;  // the capture folder, when frames were kept
  std::vector<Effect> Of(const std::string& kind) const;
  // The texts of the boxes shown, in order.
  std::vector<std::string> Boxes() const;
  // The hashes of the frames presented, in order.
  std::vector<std::string> FrameHashes() const;
  // Index of the first line of a kind at or after `from`, or -1.
  int Find(const std::string& kind, int from = 0) const;
  // The log as text, for failure messages.
  std::string Text() const;
};

// The desktop's pixel at (x, y) of a captured frame, as red, green, blue.
struct Rgb {
  int r = 0, g = 0, b = 0;
};
// A captured frame, read from its PNG.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Rgb At(int x, int y) const;
};
bool ReadPicture(const std::string& path, Picture& out);
// Frame n (from 0; -1 the newest) that a capturing run kept.
bool Capture(const Outcome& run, int n, Picture& out);
// Warm (brass, fire) rather than cool (steel, sea): red well above blue.
inline bool Warm(Rgb c) { return c.r > c.b + 40; }

// The registry key of the demo with the GWDIR value given as a value line's data (for example
// sz:"C:\\GullWing\\\0"); an empty text leaves GWDIR out.
std::string DemoRegistry(const std::string& gwdirData);
// GWDIR's data as the demo has it.
extern const char kDemoGameFolder[];

class Machine {
 public:
  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const std::string& folder() const { return machine_; }
  // A host path below the root of drive C (the data root is "GullWing/").
  std::string C(const std::string& rel) const;
  // machine.ini with this desktop and window scale.
  void Configure(int width, int height, int scale = 1);
  // Runs from now on use the SDL back end on this X display (software rendering, no sound
  // device) in place of the headless one.
  void UseSdl(const std::string& display);
  // Drive D: a copy of the demo's CD that a test may change (D() gives its host paths; made once
  // and kept), or no disc in the drive; else the demo's CD itself.
  void CopyCd();
  std::string D(const std::string& rel) const;
  void EjectCd();
  void SetRegistry(const std::string& text);
  std::string Registry() const;
  // The lines the stand-in game program wrote.
  std::vector<std::string> StandInLines() const;

  // Starts GWingL with these arguments and script text; frames kept as PNGs when capture is set.
  pid_t Start(const std::vector<std::string>& args, const std::string& script, bool capture = false,
              const std::string& name = "run");
  // Waits for a started run (killed after the time limit) and reads its log.
  Outcome Wait(pid_t pid, const std::string& name = "run", int seconds = 120);
  Outcome RunToEnd(const std::vector<std::string>& args, const std::string& script,
                   bool capture = false, const std::string& name = "run");
  // Lines of a run's log so far (for a run still going).
  std::vector<Effect> LogSoFar(const std::string& name = "run") const;
  // Where a run started with capture keeps its frames.
  std::string FramesFolder(const std::string& name) const { return dir_.Sub("frames-" + name); }
  // A path for a file that a script waits for ("when file").
  std::string Signal(const std::string& name) const { return dir_.Sub("signal-" + name); }

 private:
  testsupport::TempDir dir_;
  std::string machine_;
  std::string cd_;  // the host folder of drive D; empty: no disc
  int width_ = 640, height_ = 480, scale_ = 1;
  std::vector<std::string> env_;  // in place of the inherited variables of the same names
};

// The demo's screen places, as the scripts click them.
std::string ClickAt(const demo::Box& box);

}  // namespace e2e
