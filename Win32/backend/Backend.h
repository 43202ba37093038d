// The one seam between the layer and the outside world. Two back ends implement it: headless
// (virtual clock, scripted input and answers, frames kept for capture) and SDL2 (a real window,
// input and sound). Chosen once by GWINGL_BACKEND=sdl|headless (default: sdl when a display is
// available).
//
// The layer reaches a back end only through this interface: what it needs of one (a clock that
// may be virtual, whether a box was answered by a script, the frames kept) is asked here, and a
// back end that has no such thing gives the neutral answer of the default.
//
// Everything visible also goes to the effect log (services/Effects.h), whichever back end is in
// force.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../WinTypes.h"

namespace w32 {

// An input event as the back end sees it, before it becomes a window message. Key presses come
// as KeyDown with the Windows virtual-key code and typed text as Char; a back end may report both
// for one key (as SDL does): a Char right after the KeyDown that TranslateMessage turns into the
// same character is dropped, so the character is not doubled.
struct InputEvent {
  enum Type {
    MouseMove,
    ButtonDown,  // button: 0 left, 1 right, 2 middle
    ButtonUp,
    KeyDown,  // vk: Windows virtual-key code; repeat for auto-repeat
    KeyUp,
    Char,   // ch: the character typed (text input)
    Close,  // the user closed the window
    FocusGained,
    FocusLost,
  };
  Type type = MouseMove;
  int x = 0, y = 0;  // client coordinates of the emulated display (scale removed)
  int button = 0;
  UINT vk = 0;
  UINT ch = 0;
  bool repeat = false;
  bool alt = false, shift = false, ctrl = false;
};

// One presented frame: the 8-bit display and the system palette (r, g, b, flags per entry).
struct FrameView {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  const uint8_t (*palette)[4] = nullptr;
};

// The hash logged for a frame: XXH3 (64 bits) of the rows, width bytes each from the top, then of
// the 256 r, g, b of the palette. A palette's hash is that of a frame without pixels.
uint64_t FrameHash(const FrameView& frame);
uint64_t PaletteHash(const uint8_t (*palette)[4]);
std::string HashText(uint64_t hash);  // 16 lower-case hex digits

// A copy of a presented frame, rows packed (width bytes each).
struct FrameCopy {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t palette[256][4] = {};
};

// The answer to a message box and who gave it.
struct BoxAnswer {
  enum Source {
    User,     // a person chose it
    Script,   // a script line answered it
    Default,  // nobody could: the first button of its style was taken
  };
  int button = 0;  // IDOK, IDYES, ...
  Source source = User;
};

// A common file dialog (open or save) as the back end is asked to show it.
struct FileDialogRequest {
  bool save = false;
  std::string title;  // as shown: the caller's, else "Open" or "Save As"
  std::string file;   // the path it starts with
  std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
  UINT flags = 0;                                            // OFN_...
};

// The answer to a file dialog and who gave it. The caller checks the path (OFN_FILEMUSTEXIST, ...)
// and asks again when it refuses it.
struct FileDialogAnswer {
  bool chosen = false;  // false: cancelled
  std::string path;     // a Windows path as typed, possibly relative
  BoxAnswer::Source source = BoxAnswer::Default;
};

// Which part of a script a load replaces.
enum class ScriptPart {
  Whole,  // box answers and input; the run starts now
  Input,  // the input sequence only, armed from now; box answers are kept
};

// No time limit: IdleFor when nothing is due.
constexpr uint32_t kNothingDue = 0xFFFFFFFFu;

// The value a virtual clock starts at.
constexpr uint32_t kVirtualClockStart = 10000;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;

  // Time. Now() is the one clock (ms). Idle() is called by a poll that found nothing to do.
  virtual uint32_t Now() = 0;
  virtual void Wait(uint32_t ms) = 0;
  virtual void Idle() = 0;
  // A poll of a thread's message queue that found nothing, with nothing due for that thread for
  // `ms` milliseconds (kNothingDue: nothing at all) but input: a back end on a real clock may wait
  // for input up to then instead of idling once; it returns at the first input event or Wake.
  virtual void IdleFor(uint32_t ms) { Idle(); }
  // Ends an IdleFor early. Callable from any thread: a message was posted to the thread that
  // idles.
  virtual void Wake() {}

  // A virtual clock (headless) moves only when the program waits or polls, so a wait that nobody
  // else can end moves it instead of waiting. PeekClock reads it without moving it and is false
  // for a real clock; AdvanceClockTo moves it forward to `target` when it is behind (never call
  // it with a lock held that an audio fill or a clock listener could take); SetClock sets it
  // (tests; it may go back). On a real clock the last two do nothing.
  virtual bool PeekClock(uint32_t& now) { return false; }
  virtual void AdvanceClockTo(uint32_t target) {}
  virtual void SetClock(uint32_t ms) {}

  // A modal message box.
  virtual BoxAnswer MessageBox(const char* text, const char* caption, UINT type) = 0;
  // A modal file dialog. A back end that cannot ask anyone cancels it (source Default).
  virtual FileDialogAnswer FileDialog(const FileDialogRequest& request) {
    return FileDialogAnswer();
  }

  // Scripted runs (the headless back end; see headless/Script.h): replaces the script in force
  // with this text, or queues one box answer (for the next box, or for the first whose text
  // contains textPart). False, with the first bad line described in *error, when the text is not
  // a valid script or the back end takes none; the script then stays as it was.
  virtual bool LoadScript(const std::string& text, ScriptPart part, std::string* error) {
    if (error) *error = std::string(Name()) + " back end takes no script";
    return false;
  }
  virtual bool QueueBoxAnswer(int answer, const std::string& textPart) { return false; }

  // Input: the next pending event, if any.
  virtual bool PollEvent(InputEvent& ev) = 0;

  // The display: its mode changed (resize the window), or a frame is ready to be shown.
  virtual void DisplayModeChanged(int width, int height, int bits) = 0;
  virtual void Present(const FrameView& frame) = 0;
  virtual void SetTitle(const char* title) {}
  virtual void ShowSystemCursor(bool show) {}

  // A back end that keeps what it was handed (headless): the last frame presented, and how many
  // were presented since it was made. False and 0 for one that keeps nothing or got nothing.
  virtual bool LastPresentedFrame(FrameCopy& out) { return false; }
  virtual int PresentedFrameCount() { return 0; }

  // Sound: an output stream of 16-bit interleaved stereo samples. The back end calls fill from
  // its own thread (SDL), or as its virtual clock moves when the program waits or idles
  // (headless: a null sink that keeps time). Returns false when no device could be opened (the
  // caller then keeps time without one).
  typedef void (*AudioFill)(void* user, int16_t* samples, int frames);
  virtual bool OpenAudio(int rate, AudioFill fill, void* user) { return false; }
  virtual void CloseAudio() {}
  // Whether fill runs on the program's own threads as its clock moves (headless) rather than on
  // a device's thread of its own.
  virtual bool AudioPulledByClock() const { return false; }
};

// The back end in force, made on first use from GWINGL_BACKEND.
Backend& TheBackend();
// Tests: replace the back end (null restores the default choice at next use).
void SetBackend(std::unique_ptr<Backend> backend);
// Makes a back end by name ("headless", "sdl"); null when it is not available.
std::unique_ptr<Backend> MakeBackend(const std::string& name);

// The one listener to moves of a virtual clock (kernel32's waits, which look at their time
// limits again). A back end calls ClockMoved after every move, on the thread that moved it,
// with no lock of its own held.
void SetClockListener(void (*listener)());
void ClockMoved();

}  // namespace w32
