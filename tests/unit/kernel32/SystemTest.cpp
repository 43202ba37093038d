/*
 * Tests the system services: version numbers, error texts, clock, audio feed, backend choice,
 * effect log and process exit. Several tests change state that the whole process shares, such as
 * environment variables, the backend or the exit switch, and put it back before they end. Clock
 * tests first install a new headless backend, so time starts from a known value.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Machine.h"
#include "Testing.h"
#include "backend/Backend.h"
#include "kernel32/Kernel32.h"
#include "services/Effects.h"
#include "support/Support.h"

namespace {

TEST(Version, FollowsTheMachinesPlatform) {
  // In the packed form the low byte is the major and the next byte the minor version: 0x80000A04
  // is 4 and 0x0A, thus 4.10, with bit 31 set. For NT the high word 0x0565 is build 1381 and bit
  // 31 is clear.
  const struct {
    const char* platform;
    DWORD major, minor, id;
    DWORD packed;  // GetVersion: major, minor, bit 31 for not NT, NT's build in the high word
  } cases[] = {{"9x", 4, 10, VER_PLATFORM_WIN32_WINDOWS, 0x80000A04u},
               {"nt", 4, 0, VER_PLATFORM_WIN32_NT, 0x05650004u},
               {"win32s", 3, 10, VER_PLATFORM_WIN32s, 0x80000A03u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    testsupport::TempDir dir;
    // The platform comes from machine.ini, so the file has to be in place before the machine is
    // pointed at the folder.
    ASSERT_TRUE(testsupport::WriteHostFile(
        dir.path() + "/machine.ini", std::string("[system]\nplatform = ") + c.platform + "\n"));
    w32::MachineUse(dir.path());
    OSVERSIONINFOA v;
    // Filled with a pattern so that a field left unwritten does not pass for a zero.
    std::memset(&v, 0x55, sizeof v);
    // Five 4-byte fields and 128 characters of text.
    v.dwOSVersionInfoSize = 148;
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwMajorVersion, c.major);
    EXPECT_EQ(v.dwMinorVersion, c.minor);
    EXPECT_EQ(v.dwPlatformId, c.id);
    EXPECT_EQ(v.dwOSVersionInfoSize, 148u);
    EXPECT_EQ(GetVersion(), c.packed);
    EXPECT_NE(std::memchr(v.szCSDVersion, 0, sizeof v.szCSDVersion), nullptr);
    v.dwOSVersionInfoSize = 156;  // the larger record of later Windows is not known here
    EXPECT_FALSE(GetVersionExA(&v));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(Errors, FormatMessageGivesTheSystemTextOfAnErrorNumber) {
  char buf[128];
  const DWORD sys = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // The count is 17 characters plus the carriage return and line feed, without the terminator.
  ASSERT_EQ(FormatMessageA(sys, nullptr, ERROR_ACCESS_DENIED, 0, buf, sizeof buf, nullptr), 19u);
  EXPECT_STREQ(buf, "Access is denied.\r\n");
  EXPECT_GT(FormatMessageA(sys, nullptr, ERROR_PATH_NOT_FOUND, 0, buf, sizeof buf, nullptr), 0u);
  EXPECT_STREQ(buf, "The system cannot find the path specified.\r\n");
  const struct {
    DWORD flags, code, size, error;
  } refused[] = {
      {sys, 99999, sizeof buf, ERROR_MR_MID_NOT_FOUND},
      {sys, ERROR_ACCESS_DENIED, 19, ERROR_INSUFFICIENT_BUFFER},  // no room for the terminator
      {sys | FORMAT_MESSAGE_ALLOCATE_BUFFER, ERROR_ACCESS_DENIED, sizeof buf,
       ERROR_INVALID_PARAMETER},
      {FORMAT_MESSAGE_FROM_STRING, ERROR_ACCESS_DENIED, sizeof buf, ERROR_INVALID_PARAMETER},
  };
  for (const auto& r : refused) {
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(r.flags, nullptr, r.code, 0, buf, r.size, nullptr), 0u) << r.code;
    EXPECT_EQ(GetLastError(), r.error) << r.code;
  }
}

TEST(Clock, AllTimeComesFromTheVirtualClock) {
  w32::TestUseHeadless();
  uint32_t t0 = w32::TestClockNow();
  EXPECT_EQ(t0, w32::TestClockStart());
  DWORD a = timeGetTime();
  DWORD b = GetTickCount();
  EXPECT_EQ(a, t0 + 1);  // every read moves the clock one step
  EXPECT_EQ(b, t0 + 2);
  LARGE_INTEGER f, c;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  ASSERT_TRUE(QueryPerformanceCounter(&c));
  // Dividing the frequency by 1000 gives the ticks per millisecond, which turns the counter back
  // into clock time. It is the third read, hence t0 + 3.
  EXPECT_EQ(c.QuadPart / (f.QuadPart / 1000), static_cast<LONGLONG>(t0 + 3));
  // 61 seconds and 5 ms after a start at noon on Sunday, 1 June 1997, which gives 12:01:01.005.
  w32::TestClockSet(t0 + 61 * 1000 + 5);
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 1997);
  EXPECT_EQ(st.wMonth, 6);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wDayOfWeek, 0);
  EXPECT_EQ(st.wHour, 12);
  EXPECT_EQ(st.wMinute, 1);
  EXPECT_EQ(st.wSecond, 1);
  EXPECT_EQ(st.wMilliseconds, 5);
}

struct Fed {
  long long frames = 0;
};

// A frame holds a left and a right sample, so the last index is frames * 2 - 1. Writing both ends
// would show a buffer that is too short.
void CountFrames(void* user, int16_t* samples, int frames) {
  static_cast<Fed*>(user)->frames += frames;
  samples[0] = 1;
  samples[frames * 2 - 1] = 1;  // the whole stereo buffer is writable
}

TEST(Clock, NullAudioSinkIsFedAsTheClockMoves) {
  w32::TestUseHeadless();
  Fed fed;
  ASSERT_TRUE(w32::TheBackend().OpenAudio(22050, CountFrames, &fed));
  Sleep(1000);
  // One second at 22050 frames per second. The Wait of 2000 ms below adds 44100, and after
  // CloseAudio the clock moves without feeding anything.
  EXPECT_EQ(fed.frames, 22050);
  w32::TheBackend().Wait(2000);
  EXPECT_EQ(fed.frames, 3 * 22050);
  w32::TheBackend().CloseAudio();
  Sleep(1000);
  EXPECT_EQ(fed.frames, 3 * 22050);
}

TEST(Backend, ChoiceByNameAndEnvironment) {
  EXPECT_NE(w32::MakeBackend("headless"), nullptr);
  EXPECT_EQ(w32::MakeBackend("teletype"), nullptr);
  const char* saved = std::getenv("GWINGL_BACKEND");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  std::string keep = saved ? saved : "";
  setenv("GWINGL_BACKEND", "headless", 1);
  // With no backend set, the next TheBackend call picks one from the environment.
  w32::SetBackend(nullptr);
  EXPECT_STREQ(w32::TheBackend().Name(), "headless");
  if (saved)
    setenv("GWINGL_BACKEND", keep.c_str(), 1);
  else
    unsetenv("GWINGL_BACKEND");
  w32::TestUseHeadless();
}

// A log that cannot be opened is said once on stderr; the program goes on and logs nothing there.
TEST(EffectLog, ALogThatCannotBeWrittenIsSaidOnce) {
  testsupport::TempDir dir;
  const std::string path = dir.path() + "/no/such/folder/run.log";
  setenv("GWINGL_LOG", path.c_str(), 1);
  // Makes the log take up the changed variable; the same call after unsetenv drops the bad path
  // again.
  w32::EffectLogReopen();
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) w32::Effect("beep").Int("n", i).Emit();
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("GWINGL_LOG");
  w32::EffectLogReopen();
  // Three effects were emitted but the failure is reported once.
  EXPECT_EQ(err, "GWINGL_LOG " + path + ": No such file or directory\n");
}

TEST(Exit, SeamCatchesExitProcessAfterLoggingIt) {
  w32::EffectCapture cap;
  // Makes ExitProcess throw ExitCalled, so the test can look at the exit code and go on.
  w32::TestThrowOnExit(true);
  try {
    ExitProcess(3);
    FAIL() << "ExitProcess returned";
  } catch (const w32::ExitCalled& e) {
    EXPECT_EQ(e.code, 3u);
  }
  w32::TestThrowOnExit(false);
  // The entry is already in the log when the exception arrives.
  EXPECT_EQ(cap.Of("exit"), std::vector<std::string>{"{\"effect\":\"exit\",\"status\":3}"});
}

TEST(ExitDeathTest, ExitProcessEndsWithTheStatus) {
  // GoogleTest runs the statement in a child process, so the real exit does not end the test run.
  EXPECT_EXIT(ExitProcess(7), ::testing::ExitedWithCode(7), "");
}

}  // namespace
