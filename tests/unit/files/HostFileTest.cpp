// The layer's own host files: whole reads with a limit, atomic replacement, folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "services/HostFile.h"
#include "support/Support.h"

namespace {

using testsupport::ReadHostFile;
using testsupport::WriteHostFile;
namespace host = w32::host;

TEST(HostFile, ReadFileStopsAtTheLimitAndSaysSo) {
  testsupport::TempDir dir;
  const std::string path = dir.Sub("f.txt");
  ASSERT_TRUE(WriteHostFile(path, "0123456789"));
  struct {
    size_t limit;
    bool ok;
    const char* got;
  } cases[] = {{host::kNoLimit, true, "0123456789"},
               {10, true, "0123456789"},
               {9, false, "012345678"},
               {0, false, ""}};
  for (const auto& c : cases) {
    std::string out = "junk";
    errno = 0;
    EXPECT_EQ(host::ReadFile(path, out, c.limit), c.ok) << c.limit;
    EXPECT_EQ(out, c.got) << c.limit;
    if (!c.ok) {
      EXPECT_EQ(errno, EFBIG) << c.limit;
    }
  }
  std::string out;
  EXPECT_FALSE(host::ReadFile(dir.path(), out));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(host::ReadFile(dir.path() + "/absent", out));
  EXPECT_EQ(errno, ENOENT);
}

TEST(HostFile, ReplaceKeepsTheModeAndLeavesNoTemporary) {
  testsupport::TempDir dir;
  const std::string path = dir.Sub("registry.reg");
  ASSERT_TRUE(host::ReplaceFile(path, "one"));
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  struct stat st;
  ASSERT_TRUE(host::ReplaceFile(path, "two"));
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadHostFile(path), "two");
  const std::string tmp = path + ".tmp." + std::to_string(getpid());
  EXPECT_NE(access(tmp.c_str(), F_OK), 0);

  {
    // A writer that gives up before its commit leaves the old file and no temporary.
    host::AtomicFile f(path);
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Write("half"));
    EXPECT_EQ(access(tmp.c_str(), F_OK), 0);
  }
  EXPECT_NE(access(tmp.c_str(), F_OK), 0);
  EXPECT_EQ(ReadHostFile(path), "two");

  // The file is replaced even when a reader holds it open: the reader keeps the old content.
  FILE* reader = fopen(path.c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(host::ReplaceFile(path, "three"));
  char buf[8] = {};
  EXPECT_EQ(fread(buf, 1, sizeof buf, reader), 3u);
  EXPECT_STREQ(buf, "two");
  fclose(reader);

  EXPECT_FALSE(host::ReplaceFile(dir.path() + "/no/such/folder/f", "x"));
  EXPECT_EQ(errno, ENOENT);
}

TEST(HostFile, CommitIfAbsentKeepsAFileMadeFirst) {
  testsupport::TempDir dir;
  const std::string path = dir.Sub("machine.ini");
  {
    host::AtomicFile f(path);
    ASSERT_TRUE(f.Open() && f.Write("mine"));
    ASSERT_TRUE(WriteHostFile(path, "theirs"));  // another process was quicker
    EXPECT_FALSE(f.CommitIfAbsent());
    EXPECT_EQ(errno, EEXIST);
  }
  EXPECT_EQ(ReadHostFile(path), "theirs");
  ASSERT_EQ(unlink(path.c_str()), 0);
  {
    host::AtomicFile f(path);
    ASSERT_TRUE(f.Open() && f.Write("mine") && f.CommitIfAbsent());
  }
  EXPECT_EQ(ReadHostFile(path), "mine");
  EXPECT_NE(access((path + ".tmp." + std::to_string(getpid())).c_str(), F_OK), 0);
}

// The id of a process that has ended.
long long GonePid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// A writer killed mid-write leaves its temporary; the next writer of the file removes it, and
// leaves those of live processes and names that are not temporaries alone.
TEST(HostFile, StaleTemporariesOfEndedProcessesAreRemovedByTheNextWriter) {
  testsupport::TempDir dir;
  const std::string path = dir.Sub("registry.reg");
  const std::string gone = path + ".tmp." + std::to_string(GonePid());
  const std::string live = path + ".tmp." + std::to_string(getppid());
  const std::string other[] = {path + ".tmp.x1", path + ".tmp.", dir.path() + "/other.reg.tmp.1",
                               path + ".tmp.99999999999"};
  for (const std::string& f : {gone, live}) ASSERT_TRUE(WriteHostFile(f, "half"));
  for (const std::string& f : other) ASSERT_TRUE(WriteHostFile(f, "x"));
  ASSERT_TRUE(host::ProcessIsGone(std::stoll(gone.substr(gone.rfind('.') + 1))));
  ASSERT_TRUE(host::ReplaceFile(path, "new"));
  EXPECT_NE(access(gone.c_str(), F_OK), 0);
  EXPECT_EQ(ReadHostFile(live), "half");
  for (const std::string& f : other) EXPECT_EQ(ReadHostFile(f), "x") << f;
  EXPECT_EQ(ReadHostFile(path), "new");
}

// The temporary roots of test and fuzz programs that ended without removing theirs go with the
// next program; those of programs that run stay.
TEST(TestFolders, RootsOfEndedRunsAreRemoved) {
  testsupport::TempDir dir;
  const std::string gone = dir.path() + "/gwingl-test-" + std::to_string(GonePid()) + "-a1B2c3";
  const std::string live = dir.path() + "/gwingl-test-" + std::to_string(getpid()) + "-d4E5f6";
  const std::string other = dir.path() + "/gwingl-test-Xy12Zw";
  for (const std::string& d : {gone, live, other})
    ASSERT_TRUE(WriteHostFile(d + "/machine/registry.reg", "x"));
  testsupport::RemoveRootsOfEndedRuns(dir.path());
  EXPECT_NE(access(gone.c_str(), F_OK), 0);
  EXPECT_EQ(access(live.c_str(), F_OK), 0);
  EXPECT_EQ(access(other.c_str(), F_OK), 0);
}

TEST(HostFile, FoldersAndParents) {
  testsupport::TempDir dir;
  EXPECT_TRUE(host::MakeFolders(dir.path() + "/a/b/c"));
  EXPECT_TRUE(host::MakeFolders(dir.path() + "/a/b/c"));  // already there
  ASSERT_TRUE(WriteHostFile(dir.path() + "/file", ""));
  EXPECT_FALSE(host::MakeFolders(dir.path() + "/file"));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(host::ParentFolder("/x/y/z.ini"), "/x/y");
  EXPECT_EQ(host::ParentFolder("/z.ini"), "/");
  EXPECT_EQ(host::ParentFolder("z.ini"), ".");
}

}  // namespace
