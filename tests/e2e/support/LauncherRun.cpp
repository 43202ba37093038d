/*
 * Spawns the launcher on a throwaway machine folder and turns what the run leaves on disk into an
 * Outcome. The Machine constructor fills the folder; Start writes the script and builds the
 * child's environment, and Wait reaps the process before it reads the log and looks for frames.
 * Script, log and frames folder are named after the run, so Start and Wait need the same name. The
 * log stays as raw lines that Effect searches on each request.
 */
#include "LauncherRun.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "gdi32/Screen.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

const char kDemoGameFolder[] = "sz:\"C:\\\\GullWing\\\\\\0\"";

// ---------------------------------------------------------------- the log

std::string Effect::Str(const std::string& key) const {
  // A text search, not a JSON parse: the colon and the opening quote must follow the key with no
  // space, and the first match in the line wins.
  const std::string tag = "\"" + key + "\":\"";
  size_t at = json.find(tag);
  if (at == std::string::npos) return "";
  std::string out;
  for (at += tag.size(); at < json.size() && json[at] != '"'; ++at) {
    if (json[at] != '\\' || at + 1 >= json.size()) {
      out += json[at];
      continue;
    }
    const char e = json[++at];
    if (e == 'n')
      out += '\n';
    else if (e == 'r')
      out += '\r';
    else if (e == 't')
      out += '\t';
    else if (e == 'u' && at + 4 < json.size()) {
      out += static_cast<char>(std::stoi(json.substr(at + 1, 4), nullptr, 16));
      at += 4;
    } else
      out += e;
  }
  return out;
}

long long Effect::Int(const std::string& key) const {
  // No opening quote in the tag, so a string field is found too and yields 0, not -1. A stored -1
  // looks the same as a missing field.
  const std::string tag = "\"" + key + "\":";
  const size_t at = json.find(tag);
  if (at == std::string::npos) return -1;
  return std::strtoll(json.c_str() + at + tag.size(), nullptr, 10);
}

std::vector<Effect> Outcome::Of(const std::string& kind) const {
  std::vector<Effect> out;
  for (const Effect& e : log)
    if (e.Is(kind)) out.push_back(e);
  return out;
}

std::vector<std::string> Outcome::Boxes() const {
  std::vector<std::string> out;
  for (const Effect& e : Of("box")) out.push_back(e.Str("text"));
  return out;
}

std::vector<std::string> Outcome::FrameHashes() const {
  std::vector<std::string> out;
  for (const Effect& e : Of("frame")) out.push_back(e.Str("hash"));
  return out;
}

int Outcome::Find(const std::string& kind, int from) const {
  for (int i = std::max(from, 0); i < static_cast<int>(log.size()); ++i)
    if (log[i].Is(kind)) return i;
  return -1;
}

std::string Outcome::Text() const {
  std::string out = "status " + std::to_string(status) + "\n";
  int frames = 0;
  for (const Effect& e : log) {
    // Frames and palettes in runs: a count, not each line.
    if (e.Is("frame") || e.Is("palette")) {
      ++frames;
      continue;
    }
    if (frames) out += "  (" + std::to_string(frames) + " frames and palettes)\n";
    frames = 0;
    out += "  " + e.json + "\n";
  }
  if (frames) out += "  (" + std::to_string(frames) + " frames and palettes)\n";
  return out;
}

Rgb Picture::At(int x, int y) const {
  // Three bytes a pixel, rows without padding: at width 640, pixel (2, 1) starts at (640 + 2) * 3
  // = 1926. The caller keeps x and y inside the picture.
  const size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool ReadPicture(const std::string& path, Picture& out) {
  return w32::ReadPngRgb(path, out.rgb, out.width, out.height);
}

bool Capture(const Outcome& run, int n, Picture& out) {
  if (run.frames.empty()) return false;
  // The newest number comes from the log, not the folder: five frame lines give 4, hence
  // frame000004.png.
  if (n < 0) n = static_cast<int>(run.Of("frame").size()) - 1;
  char name[32];
  std::snprintf(name, sizeof name, "/frame%06d.png", n);
  return ReadPicture(run.frames + name, out);
}

// ---------------------------------------------------------------- the machine

std::string DemoRegistry(const std::string& gwdirData) {
  std::string text =
      "[HKEY_LOCAL_MACHINE\\Software\\Korvid_Interactive\\GullWing]\n"
      "\"PALFILE\"=sz:\"C:\\\\GullWing\\\\GWing.pal\\0\"\n"
      "\"HWebPath\"=sz:\"D:\\0\"\n"
      "\"SFXPATH\"=sz:\"D:\\0\"\n";
  // The data goes in as it is, so it must bring its own type and quotes, as kDemoGameFolder does.
  if (!gwdirData.empty()) text += "\"GWDIR\"=" + gwdirData + "\n";
  return text;
}

// Both members build on dir_, which therefore has to stay declared before them. Drive D starts as
// the demo's own folder, not a copy.
Machine::Machine() : machine_(dir_.Sub("machine")), cd_(std::string(GWINGL_DEMO_DIR) + "/d") {
  fs::create_directories(machine_);
  fs::copy(fs::path(GWINGL_DEMO_DIR) / "c", dir_.Sub("c"), fs::copy_options::recursive);
  // A run of scripts/run on the demo's own drive may have left its res.txt there.
  fs::remove(dir_.Sub("c/GullWing/res.txt"));
  Configure(640, 480);
  SetRegistry(testsupport::ReadHostFile(std::string(GWINGL_DEMO_DIR) + "/registry.reg"));
}

std::string Machine::C(const std::string& rel) const { return dir_.Sub("c/" + rel); }

void Machine::Configure(int width, int height, int scale) {
  width_ = width;
  height_ = height;
  scale_ = scale;
  // The whole file is rewritten from the fields each time, so CopyCd and EjectCd only set cd_ and
  // call this again with the kept size and scale. An empty cd_ leaves nothing after "cdrom".
  testsupport::WriteHostFile(
      machine_ + "/machine.ini",
      "[drives]\nC = fixed " + dir_.Sub("c") + "\nD = cdrom " + cd_ +
          "\n[display]\ndesktop = " + std::to_string(width) + "x" + std::to_string(height) +
          "x8\nmodes = 640x480x8 800x600x8 1024x768x8\nscale = " + std::to_string(scale) +
          "\n"
          "[system]\nplatform = 9x\n");
}

void Machine::CopyCd() {
  if (!fs::exists(dir_.Sub("d")))
    fs::copy(fs::path(GWINGL_DEMO_DIR) / "d", dir_.Sub("d"), fs::copy_options::recursive);
  cd_ = dir_.Sub("d");
  Configure(width_, height_, scale_);
}

// Call CopyCd first: Sub creates parent folders, so an earlier call here would create "d", and
// CopyCd copies only when that is absent.
std::string Machine::D(const std::string& rel) const { return dir_.Sub("d/" + rel); }

void Machine::EjectCd() {
  cd_.clear();
  Configure(width_, height_, scale_);
}

void Machine::UseSdl(const std::string& display) {
  env_ = {"GWINGL_BACKEND=sdl", "DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
          "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"};
}

void Machine::SetRegistry(const std::string& text) {
  testsupport::WriteHostFile(machine_ + "/registry.reg", text);
}

std::string Machine::Registry() const {
  return testsupport::ReadHostFile(machine_ + "/registry.reg");
}

std::vector<std::string> Machine::StandInLines() const {
  std::vector<std::string> out;
  // One log serves all runs of this machine, and Start does not remove it between them.
  const std::string text = testsupport::ReadHostFile(dir_.Sub("standin.log"));
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) break;
    out.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

pid_t Machine::Start(const std::vector<std::string>& args, const std::string& script, bool capture,
                     const std::string& name) {
  const std::string scriptPath = dir_.Sub(name + ".script");
  testsupport::WriteHostFile(scriptPath, script);
  // A name may be used again; without this, a launcher that wrote no log would be judged by the
  // earlier run's lines.
  fs::remove(dir_.Sub(name + ".log"));
  std::vector<std::string> env = {
      "GWINGL_MACHINE=" + machine_, "GWINGL_BACKEND=headless", "GWINGL_SCRIPT=" + scriptPath,
      "GWINGL_LOG=" + dir_.Sub(name + ".log"), "GWINGL_STANDIN_LOG=" + dir_.Sub("standin.log")};
  if (capture) {
    fs::remove_all(FramesFolder(name));
    fs::create_directories(FramesFolder(name));
    env.push_back("GWINGL_CAPTURE=" + FramesFolder(name));
  }
  // An entry of env_ takes the place of a default with the same name, else it is added: after
  // UseSdl, GWINGL_BACKEND=sdl replaces headless and DISPLAY is new. Keeping the "=" in the
  // compared prefix stops a match with a longer name.
  for (const std::string& v : env_) {
    const std::string name = v.substr(0, v.find('=') + 1);
    for (std::string& had : env)
      if (had.rfind(name, 0) == 0) had = v;
    if (std::find(env.begin(), env.end(), v) == env.end()) env.push_back(v);
  }
  // GWINGL_ variables of the test's own environment are dropped, so only those set above reach the
  // launcher; names in env_ are skipped so that none appears twice.
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool replaced = v.rfind("GWINGL_", 0) == 0;
    for (const std::string& mine : env_)
      replaced = replaced || v.rfind(mine.substr(0, mine.find('=') + 1), 0) == 0;
    if (!replaced) env.push_back(v);
  }
  std::vector<std::string> argv = {GWINGL_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  // These arrays point into the strings of argv and env, so both lists must be complete by now,
  // and stay alive through the spawn.
  std::vector<char*> a, e;
  for (auto& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  for (auto& s : env) e.push_back(s.data());
  e.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, GWINGL_PROGRAM, nullptr, nullptr, a.data(), e.data()) != 0) return -1;
  return pid;
}

std::vector<Effect> Machine::LogSoFar(const std::string& name) const {
  std::vector<Effect> out;
  const std::string text = testsupport::ReadHostFile(dir_.Sub(name + ".log"));
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) break;  // a line still being written
    out.push_back({text.substr(at, nl - at)});
    at = nl + 1;
  }
  return out;
}

Outcome Machine::Wait(pid_t pid, const std::string& name, int seconds) {
  Outcome run;
  // A failed Start gives -1, which waitpid would take as any child; the Outcome keeps its default
  // status of -1.
  if (pid <= 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int st = 0;
  pid_t r = 0;
  while ((r = waitpid(pid, &st, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (r == 0) {
    // The blocking wait after the kill reaps the child, so the log has stopped growing when it is
    // read below.
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
    run.status = -2000;
  } else if (WIFEXITED(st)) {
    run.status = WEXITSTATUS(st);
  } else {
    // Signal 11, for example, gives -1011, apart from every exit status and from the time-out.
    run.status = -1000 - (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
  }
  run.log = LogSoFar(name);
  if (fs::exists(FramesFolder(name))) run.frames = FramesFolder(name);
  return run;
}

Outcome Machine::RunToEnd(const std::vector<std::string>& args, const std::string& script,
                          bool capture, const std::string& name) {
  return Wait(Start(args, script, capture, name), name);
}

std::string ClickAt(const demo::Box& box) {
  return std::to_string(box.CentreX()) + " " + std::to_string(box.CentreY());
}

}  // namespace e2e
