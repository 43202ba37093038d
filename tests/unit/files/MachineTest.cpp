// The machine folder: made with defaults on first use, and what machine.ini can say.
#include <sys/stat.h>
#include <unistd.h>

#include "FilesFixture.h"

namespace {

// A path that is missing or cannot be examined counts as no directory, so a failed stat gives
// false and not an error. A link to a directory gives true, since stat follows links.
bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Neither "new" nor "new/machine" exists beforehand, so MachineUse has to make the parents as well
// as drive_c, the Windows folder and the locks folder. Machine() then shows the configuration that
// this call put in force.
TEST(MachineFolder, MadeWithDefaultsOnFirstUse) {
  testsupport::TempDir dir;
  std::string folder = dir.path() + "/new/machine";
  w32::MachineUse(folder);
  const w32::MachineConfig& m = w32::Machine();
  EXPECT_EQ(m.folder, folder);
  ASSERT_EQ(m.drives.size(), 1u);
  EXPECT_EQ(m.drives[0].letter, 'C');
  EXPECT_EQ(m.drives[0].kind, w32::DriveKind::Fixed);
  EXPECT_EQ(m.drives[0].root, folder + "/drive_c");
  EXPECT_TRUE(IsDir(folder + "/drive_c"));
  EXPECT_TRUE(IsDir(w32::MachineWindowsDir()));
  EXPECT_TRUE(IsDir(w32::MachineLocksDir()));
  EXPECT_EQ(m.desktop.width, 640);
  EXPECT_EQ(m.modes.size(), 3u);
  EXPECT_EQ(m.platform, w32::PlatformFamily::Win9x);
  EXPECT_FALSE(m.hasCdAudio);

  // The file written reads back as the same machine.
  std::string ini = testsupport::ReadHostFile(folder + "/machine.ini");
  // The written ini goes through MachineParse into a fresh config, with the same folder as base.
  // This catches a writer and a parser that disagree, which the checks on Machine() above would
  // miss.
  w32::MachineConfig again;
  EXPECT_TRUE(w32::MachineParse(ini, folder, again));
  ASSERT_EQ(again.drives.size(), 1u);
  EXPECT_EQ(again.drives[0].root, folder + "/drive_c");

  // CREATE_NEW fails if the file is already there, so success shows both that C: leads to the new
  // drive_c and that no hello.txt was in it.
  HANDLE h = CreateFileA("C:\\hello.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(testsupport::ReadHostFile(folder + "/drive_c/hello.txt"), "");
}

// The text mixes cases in section names and drive letters, LF and CRLF line ends, a comment,
// quotes and trailing blanks. One line that is not tolerated makes MachineParse return false and
// fails the test.
TEST(MachineFolder, ParsesWhatMachineIniSays) {
  const char* text =
      "; a machine\n"
      "[Drives]\n"
      "d = CDROM /media/cd\n"
      "C = fixed games\n"
      "A = removable\n"
      "N = network \"/srv/share/\"\n"
      "C = fixed /host/c   \n"
      "[display]\r\n"
      "desktop = 800x600x16\r\n"
      "modes = 640x480x8, 1024x768x8\n"
      "scale = 3\n"
      "[system]\n"
      "platform = NT\n"
      "[cdaudio]\n"
      "tracks = 1:30 200000\n";
  w32::MachineConfig m;
  EXPECT_TRUE(w32::MachineParse(text, "/machine", m));
  // Five drive lines leave four drives, because the second C replaces the first. The order is A,
  // C, D, N, though the text gives d, C, A, N, C.
  ASSERT_EQ(m.drives.size(), 4u);  // in letter order, the later C line in force
  EXPECT_EQ(m.drives[0].letter, 'A');
  EXPECT_EQ(m.drives[0].kind, w32::DriveKind::Removable);
  // A drive may be named by its kind alone; its root then stays empty and is not filled in from
  // the folder.
  EXPECT_EQ(m.drives[0].root, "");
  // The blanks after "/host/c" in the text are not part of the root.
  EXPECT_EQ(m.drives[1].root, "/host/c");
  EXPECT_EQ(m.drives[2].letter, 'D');
  EXPECT_EQ(m.drives[2].kind, w32::DriveKind::CdRom);
  EXPECT_EQ(m.drives[3].kind, w32::DriveKind::Remote);
  // The quotes and the closing slash are both taken off: "/srv/share/" becomes /srv/share.
  EXPECT_EQ(m.drives[3].root, "/srv/share");
  EXPECT_EQ(m.desktop.width, 800);
  EXPECT_EQ(m.desktop.bits, 16);
  ASSERT_EQ(m.modes.size(), 2u);
  EXPECT_EQ(m.modes[1].height, 768);
  EXPECT_EQ(m.scale, 3);
  EXPECT_EQ(m.platform, w32::PlatformFamily::NT);
  EXPECT_TRUE(m.hasCdAudio);
  // A track length is minutes:seconds or a plain count of milliseconds. So 1:30 is 90 seconds and
  // gives 90000, while 200000 is kept as it stands.
  EXPECT_EQ(m.cdTracks, (std::vector<int>{90000, 200000}));

  w32::MachineConfig rel;
  EXPECT_TRUE(w32::MachineParse("[drives]\nC = fixed games\n", "/machine", rel));
  // A root without a leading slash is taken from the machine folder given to MachineParse: "games"
  // under "/machine" becomes /machine/games.
  EXPECT_EQ(rel.drives[0].root, "/machine/games");

  // Bad lines are passed over and reported; the rest stands.
  const char* bad[] = {"[drives]\nC = floppy-ish /x\n",
                       "[drives]\nCC = fixed /x\n",
                       "[display]\ndesktop = 640x480\n",
                       "[display]\nscale = 0\n",
                       "[system]\nplatform = os2\n",
                       "[drives\n",
                       "no equals sign\n",
                       "[cdaudio]\ntracks = 1:75\n"};
  // Every text holds one fault and is parsed into a config of its own, so no row can hide behind
  // another. The last one fails because 75 is no count of seconds within a minute.
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    w32::MachineConfig c;
    EXPECT_FALSE(w32::MachineParse(b, "/m", c));
    EXPECT_EQ(c.desktop.width, 640);
    EXPECT_EQ(c.scale, 2);
    // A refused drive line adds no drive, and MachineParse puts no default C in its place.
    EXPECT_TRUE(c.drives.empty());
  }
}

// The problems of a machine.ini name their line, and loading the machine says them on stderr.
TEST(MachineIni, BadLinesAreReportedWithTheirNumbers) {
  std::vector<std::string> problems;
  w32::MachineConfig c;
  EXPECT_FALSE(w32::MachineParse("; comment\n[display]\nscale = 0\n\n[drives\nno equals sign\n",
                                 "/m", c, &problems));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "line 3: a bad value for \"scale\" in [display]: \"0\"");
  EXPECT_EQ(problems[1], "line 5: a section header without ']'");
  EXPECT_EQ(problems[2], "line 6: not a \"key = value\" line");

  testsupport::TempDir dir;
  // The good value comes before the bad one, so the check at the end can tell "keeps what it had",
  // which is 3, from "falls back to the default", which is 2.
  ASSERT_TRUE(testsupport::WriteHostFile(dir.path() + "/machine.ini",
                                         "[display]\nscale = 3\nscale = many\n"));
  testing::internal::CaptureStderr();
  w32::MachineUse(dir.path());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(dir.path() + "/machine.ini: line 3: a bad value for \"scale\""),
            std::string::npos)
      << err;
  EXPECT_EQ(w32::Machine().scale, 3);
}

// A machine.ini past the size limit is read to its last whole line: the line the limit cut is
// never taken as a value, and the cut is said.
TEST(MachineIni, AFileCutByTheLimitKeepsNoPartOfALine) {
  testsupport::TempDir dir;
  const size_t limit = size_t(1) << 20;
  std::string text = "[display]\n";
  const std::string filler = "; a comment to fill the file\n";
  while (text.size() + filler.size() <= limit - 6) text += filler;
  // The loop stops while the text is still no longer than limit - 6, so this resize can add but
  // not cut. What it adds are semicolons at the start of a line, which read as one more comment,
  // and the scale line that follows then lies across the limit.
  text.resize(limit - 6, ';');
  text += "\nscale = 12\n";  // the limit falls after "scale = 1"
  ASSERT_GT(text.size(), limit);
  ASSERT_EQ(text.substr(limit - 5, 9), "scale = 1");
  ASSERT_TRUE(testsupport::WriteHostFile(dir.path() + "/machine.ini", text));
  testing::internal::CaptureStderr();
  w32::MachineUse(dir.path());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(w32::Machine().scale, 2);  // the default, not 1
  EXPECT_NE(err.find("machine.ini: longer than 1048576 bytes; read only to line"),
            std::string::npos)
      << err;
}

// A machine folder that is a file, or cannot be written, is said once; the program goes on with
// the defaults.
TEST(MachineFolder, AFolderThatCannotBeUsedIsSaid) {
  testsupport::TempDir dir;
  const std::string file = dir.path() + "/machine";
  // A regular file stands where the folder should be, so nothing can be made below it. The call
  // must still leave a usable machine with the default display and one drive.
  ASSERT_TRUE(testsupport::WriteHostFile(file, "not a folder"));
  testing::internal::CaptureStderr();
  w32::MachineUse(file);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("machine folder " + file + ": Not a directory"), std::string::npos) << err;
  EXPECT_EQ(w32::Machine().desktop.width, 640);
  ASSERT_EQ(w32::Machine().drives.size(), 1u);

  if (geteuid() == 0) return;  // permissions do not stop this user
  const std::string locked = dir.path() + "/locked";
  // The ini has to be written before the permissions are taken away, as the locked folder would
  // refuse it afterwards.
  ASSERT_TRUE(testsupport::WriteHostFile(locked + "/machine.ini", "[display]\nscale = 4\n"));
  // Mode 0555 leaves reading and searching allowed, so machine.ini can be opened although nothing
  // can be created beside it.
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  testing::internal::CaptureStderr();
  w32::MachineUse(locked);
  err = testing::internal::GetCapturedStderr();
  // The write permission comes back before the checks, since files in a folder without it cannot
  // be removed.
  chmod(locked.c_str(), 0755);
  EXPECT_NE(err.find("machine folder " + locked + ": cannot be written: Permission denied"),
            std::string::npos)
      << err;
  // A folder that cannot be written is still read: the scale is the 4 from the file and not the
  // default 2.
  EXPECT_EQ(w32::Machine().scale, 4);
}

}  // namespace
