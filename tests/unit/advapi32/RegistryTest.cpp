// The registry calls: keys and values, names without regard to case, exact bytes, buffers that are
// too small, and one registry.reg shared by processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Machine.h"
#include "advapi32/Advapi32.h"
#include "kernel32/Errors.h"
#include "services/Effects.h"
#include "support/Support.h"

namespace {

// Three levels deep, so creating it also makes the keys in between.
const char kGameKey[] = "Software\\Korvid_Interactive\\GullWing";

// Points the machine at a new temporary folder for each test, so each starts without a
// registry.reg, and records the effect lines. The helpers wrap the calls whose argument lists are
// long.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::MachineUse(dir_.path());
    // The sink points into this fixture, so TearDown must remove it before the members go.
    w32::SetEffectSink([this](const std::string& line) { effects_.push_back(line); });
  }
  void TearDown() override { w32::SetEffectSink(nullptr); }

  std::string RegFile() const { return dir_.path() + "/registry.reg"; }

  // Reports a failure but does not stop the test, in which case the caller gets whatever handle
  // the call left, null at the start. The caller closes the key.
  HKEY Create(const char* path, DWORD* disposition = nullptr) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &k, disposition),
              ERROR_SUCCESS)
        << path;
    return k;
  }
  // Stores exactly the bytes of data. No terminator is added, so a test that wants one puts it
  // into the string: "first" stores 5 bytes, std::string("x\0", 2) stores 2.
  static LONG Set(HKEY k, const char* name, DWORD type, const std::string& data) {
    return RegSetValueExA(k, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
  }
  // The value's bytes and type; empty and type 0xffffffff when it cannot be read.
  static std::string Get(HKEY k, const char* name, DWORD* type = nullptr) {
    DWORD size = 0, t = 0xffffffff;
    // The first call passes no buffer and learns the size, the second fills a string of that size.
    // A missing value is not a test failure here.
    if (RegQueryValueExA(k, name, nullptr, &t, nullptr, &size) != ERROR_SUCCESS) {
      if (type) *type = 0xffffffff;
      return "";
    }
    std::string out(size, '\0');
    EXPECT_EQ(RegQueryValueExA(k, name, nullptr, &t, reinterpret_cast<BYTE*>(out.data()), &size),
              ERROR_SUCCESS);
    if (type) *type = t;
    return out;
  }

  testsupport::TempDir dir_;
  std::vector<std::string> effects_;
};

TEST_F(Registry, CreateKeyExMakesEveryLevelAndTellsNewFromExisting) {
  DWORD disp = 0;
  HKEY k = Create("Software\\Moorhen Games\\GWingL\\1.0", &disp);
  EXPECT_EQ(disp, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // One call has made the whole path, so each level above the last must open by itself.
  for (const char* level :
       {"Software", "Software\\Moorhen Games", "Software\\Moorhen Games\\GWingL"}) {
    HKEY p = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, level, 0, KEY_READ, &p), ERROR_SUCCESS) << level;
    EXPECT_EQ(RegCloseKey(p), ERROR_SUCCESS);
  }
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);

  // The same path in another case must find the existing key and not make a second one.
  k = Create("software\\MOORHEN GAMES\\gwingl\\1.0", &disp);
  EXPECT_EQ(disp, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // A level below an opened key, and the key itself through an empty sub key.
  HKEY parent = Create("Software");
  HKEY child = nullptr, same = nullptr;
  EXPECT_EQ(
      RegCreateKeyExA(parent, "New\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, &disp),
      ERROR_SUCCESS);
  EXPECT_EQ(disp, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // An empty sub key opens the parent once more under a handle of its own, so both handles have to
  // be closed.
  EXPECT_EQ(RegCreateKeyExA(parent, "", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &same, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_NE(same, parent);
  for (HKEY h : {parent, child, same}) EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);

  // The empty key is in the file, and its creation is in the log.
  std::string text = testsupport::ReadHostFile(RegFile());
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Moorhen Games\\GWingL\\1.0]"),
            std::string::npos)
      << text;
  ASSERT_FALSE(effects_.empty());
  // Making four levels is logged with the full path of the deepest one. The log line is JSON, so
  // each backslash in the path is doubled, and doubled again in this literal.
  EXPECT_NE(effects_[0].find(
                "\"key\":\"HKEY_LOCAL_MACHINE\\\\Software\\\\Moorhen Games\\\\GWingL\\\\1.0\""),
            std::string::npos)
      << effects_[0];
}

TEST_F(Registry, OpenFailsForMissingKeysAndBadPaths) {
  // Starts with a value that is not null, so the check below shows that a failed open clears it.
  HKEY k = reinterpret_cast<HKEY>(1234);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  // A path may not begin with a separator.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "\\Software", 0, KEY_READ, &k), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(99999), "Software", 0, KEY_READ, &k),
            ERROR_INVALID_HANDLE);
  // The roots are not table entries: an empty sub key gives the root itself.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "", 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(k, HKEY_LOCAL_MACHINE);
  // Closing a root succeeds and does nothing lasting: the root is used again right below.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  // A root kept in a 32-bit field and widened without sign extension is still the root.
  HKEY narrow = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));
  HKEY game = Create(kGameKey);
  EXPECT_EQ(Set(game, "PALFILE", REG_SZ, std::string("x\0", 2)), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(narrow, kGameKey, 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(Get(k, "PALFILE"), std::string("x\0", 2));
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // The first close took the handle out of use, so the second is refused.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(game), ERROR_SUCCESS);
}

TEST_F(Registry, NamesMatchWithoutCaseAndKeepTheCaseTheyWereMadeWith) {
  HKEY k = Create(kGameKey);
  EXPECT_EQ(Set(k, "PALFILE", REG_SZ, "first"), ERROR_SUCCESS);
  EXPECT_EQ(Set(k, "GWDIR", REG_SZ, "C:\\GAMES"), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);

  HKEY other = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\korvid_interactive\\GULLWING", 0,
                          KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS, &other),
            ERROR_SUCCESS);
  EXPECT_EQ(Get(other, "palfile"), "first");
  // Writing under another spelling changes the data but does not rename the value, as the
  // enumeration below shows.
  EXPECT_EQ(Set(other, "PalFile", REG_SZ, "second"), ERROR_SUCCESS);
  char name[64];
  DWORD nameLen = sizeof name;
  BYTE data[64];
  DWORD dataLen = sizeof data, type = 0;
  // nameLen and dataLen go in as the room in the buffers and come back as the lengths used.
  ASSERT_EQ(RegEnumValueA(other, 0, name, &nameLen, nullptr, &type, data, &dataLen), ERROR_SUCCESS);
  EXPECT_STREQ(name, "PALFILE");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), dataLen), "second");
  EXPECT_EQ(RegCloseKey(other), ERROR_SUCCESS);

  HKEY soft = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software", 0, KEY_ENUMERATE_SUB_KEYS, &soft),
            ERROR_SUCCESS);
  // The enumeration above left the length of "PALFILE" in it, so the room has to be set again.
  nameLen = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(soft, 0, name, &nameLen, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "Korvid_Interactive");
  // The length returned, 18, leaves out the terminator.
  EXPECT_EQ(nameLen, std::strlen("Korvid_Interactive"));
  EXPECT_EQ(RegCloseKey(soft), ERROR_SUCCESS);
}

// Covers the ways of asking for a value: for its size, into a buffer that is too small, into one
// that fits exactly, and with pointers left out.
TEST_F(Registry, QueryGivesSizesAndNeverWritesPastTheBuffer) {
  HKEY k = Create(kGameKey);
  std::string big;
  // 600 letters from A to Z over and over, so a shifted or cut copy would not compare equal. No
  // terminator is stored, which makes the size exactly 600.
  for (int i = 0; i < 600; ++i) big += static_cast<char>('A' + i % 26);
  ASSERT_EQ(Set(k, "HWebPath", REG_SZ, big), ERROR_SUCCESS);

  // Null data asks for the size.
  DWORD size = 0, type = 0;
  EXPECT_EQ(RegQueryValueExA(k, "HWebPath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 600u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  // 600 bytes into 256: the size needed comes back and the buffer is left as it was, guards too.
  const size_t kGuard = 32;
  // 32 filler bytes lie on either side of the 256 that the call is told about.
  std::vector<BYTE> buf(kGuard + 256 + kGuard, 0xAB);
  size = 256;
  type = 0;
  EXPECT_EQ(RegQueryValueExA(k, "HWebPath", nullptr, &type, buf.data() + kGuard, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 600u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Goes over the middle part too, since a partial copy would also be wrong.
  for (size_t i = 0; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xAB) << "byte " << i;

  // A buffer of exactly the size gets every byte and nothing after it.
  buf.assign(600 + kGuard, 0xAB);
  // Set again, although it already holds 600 from the failed call, so that this step stands on its
  // own.
  size = 600;
  EXPECT_EQ(RegQueryValueExA(k, "hwebpath", nullptr, nullptr, buf.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 600), big);
  for (size_t i = 600; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xAB) << "byte " << i;

  size = 10;
  // A missing value is reported as missing whatever the room in the buffer.
  EXPECT_EQ(RegQueryValueExA(k, "SFXPATH", nullptr, &type, buf.data(), &size),
            ERROR_FILE_NOT_FOUND);
  // A buffer without a size is refused, because the call could not know how much fits. With both
  // left out, as below, it merely tells whether the value exists.
  EXPECT_EQ(RegQueryValueExA(k, "HWebPath", nullptr, &type, buf.data(), nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(k, "HWebPath", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

// Writes values of many types and shapes, then reads them back through a copy of the file, so that
// nothing kept in memory can stand in for what was saved.
TEST_F(Registry, ValuesKeepEveryByteAndTypeThroughTheFile) {
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  };
  // A null name means the unnamed value. Some texts come without a terminator, or with many, and
  // must come back with just as many.
  const std::vector<Case> cases = {
      {"PALFILE", REG_SZ, std::string("C:\\GWING\\GWING.pal") + std::string(238, '\0')},
      {"binary", REG_BINARY, allBytes},
      {"text with every byte", REG_SZ, allBytes},
      {"UseDirDraw", REG_SZ, std::string("TRUE\0", 5)},
      {"no terminator", REG_SZ, "abc"},
      {"count", REG_DWORD, std::string("\x2a\0\0\0", 4)},
      {"multi", REG_MULTI_SZ, std::string("a\0bc\0\0", 6)},
      {"empty", REG_BINARY, ""},
      {"strange type", 0x4242, "x\0y\xff"},
      {"\"quoted\\name\" \xe4=", REG_SZ, "v"},
      {nullptr, REG_SZ, std::string("unnamed\0", 8)},
  };
  HKEY k = Create(kGameKey);
  for (const Case& c : cases)
    EXPECT_EQ(Set(k, c.name, c.type, c.data), ERROR_SUCCESS) << (c.name ? c.name : "@");
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);

  // Another machine folder that holds only a copy of the file reads the same values.
  testsupport::TempDir other;
  ASSERT_TRUE(testsupport::WriteHostFile(other.path() + "/registry.reg",
                                         testsupport::ReadHostFile(RegFile())));
  // The new folder holds nothing but the copied file, so the keys opened from here on come from
  // its text.
  w32::MachineUse(other.path());
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, &k), ERROR_SUCCESS);
  for (const Case& c : cases) {
    DWORD type = 0;
    EXPECT_EQ(Get(k, c.name, &type), c.data) << (c.name ? c.name : "@");
    EXPECT_EQ(type, c.type) << (c.name ? c.name : "@");
  }
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, WritesAndDeletesAreLoggedAndOnDisk) {
  HKEY k = Create(kGameKey);
  // Creating the key was logged as well. Clearing the list lets the count below cover just this
  // test's set and delete.
  effects_.clear();
  // The 8 characters of the path and one NUL.
  EXPECT_EQ(Set(k, "GWDIR", REG_SZ, std::string("C:\\GWING\0", 9)), ERROR_SUCCESS);
  // The file shows the stored terminator as \0, so it comes back on loading.
  EXPECT_NE(testsupport::ReadHostFile(RegFile()).find("\"GWDIR\"=sz:\"C:\\\\GWING\\0\""),
            std::string::npos);
  EXPECT_EQ(RegDeleteValueA(k, "gwdir"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(k, "gwdir"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(testsupport::ReadHostFile(RegFile()).find("GWDIR"), std::string::npos);
  // The second delete failed and so left no line: one set and one delete make 2.
  ASSERT_EQ(effects_.size(), 2u);
  EXPECT_NE(effects_[0].find("\"op\":\"set\""), std::string::npos) << effects_[0];
  EXPECT_NE(effects_[0].find(
                "\"key\":\"HKEY_LOCAL_MACHINE\\\\Software\\\\Korvid_Interactive\\\\GullWing\""),
            std::string::npos)
      << effects_[0];
  EXPECT_NE(effects_[0].find("\"value\":\"GWDIR\""), std::string::npos) << effects_[0];
  // The log leaves out the terminating NUL that the file keeps.
  EXPECT_NE(effects_[0].find("\"data\":\"C:\\\\GWING\""), std::string::npos) << effects_[0];
  EXPECT_NE(effects_[1].find("\"op\":\"delete\""), std::string::npos) << effects_[1];
  // The delete asked for gwdir, and the log gives the name as it is stored.
  EXPECT_NE(effects_[1].find("\"value\":\"GWDIR\""), std::string::npos) << effects_[1];
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

// The rights asked for when a key is opened belong to the handle, not to the key: two handles to
// the same key are given different rights and each is held to its own.
TEST_F(Registry, AccessRightsOfTheOpenedKeyAreKept) {
  HKEY k = Create(kGameKey);
  EXPECT_EQ(Set(k, "SFXPATH", REG_SZ, "C:\\SFX"), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  HKEY query = nullptr, set = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_QUERY_VALUE, &query), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_SET_VALUE, &set), ERROR_SUCCESS);
  EXPECT_EQ(Set(query, "SFXPATH", REG_SZ, "changed"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(query, "SFXPATH"), ERROR_ACCESS_DENIED);
  // Reading the old text back also shows that the refused write and delete changed nothing.
  EXPECT_EQ(Get(query, "SFXPATH"), "C:\\SFX");
  DWORD size = 0;
  // Asking for the size alone needs the right to query as well.
  EXPECT_EQ(RegQueryValueExA(set, "SFXPATH", nullptr, nullptr, nullptr, &size),
            ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  // The rights requested for the new key do not help: the parent handle lacks the right to create
  // sub keys.
  EXPECT_EQ(RegCreateKeyExA(query, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(query), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(set), ERROR_SUCCESS);
}

TEST_F(Registry, EnumerationListsKeysInOrderAndValuesAsMade) {
  HKEY k = Create(kGameKey);
  // Made out of order on purpose, so that sorted keys can be told from keys in the order of
  // creation. Values, in contrast, are expected in the order they were set: z, a, m.
  for (const char* sub : {"zeta", "Alpha", "beta"}) {
    HKEY s = nullptr;
    ASSERT_EQ(RegCreateKeyA(k, sub, &s), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(s), ERROR_SUCCESS);
  }
  for (const char* v : {"z", "a", "m"}) EXPECT_EQ(Set(k, v, REG_SZ, v), ERROR_SUCCESS);

  std::vector<std::string> keys, values;
  char name[16];
  // Indexes run up from 0 until the call says there are no more. Another error ends the test at
  // the ASSERT, so the loop cannot run for ever.
  for (DWORD i = 0;; ++i) {
    LONG rc = RegEnumKeyA(k, i, name, sizeof name);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    keys.push_back(name);
  }
  for (DWORD i = 0;; ++i) {
    // Declared inside the loop because each call replaces the room with the length of the name it
    // found.
    DWORD len = sizeof name;
    LONG rc = RegEnumValueA(k, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    values.push_back(name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "zeta"}));
  EXPECT_EQ(values, (std::vector<std::string>{"z", "a", "m"}));
  // A name buffer with no room for the terminator.
  DWORD len = 5;
  // Index 0 is Alpha: five letters and a terminator need 6 bytes, and the room given is 5.
  EXPECT_EQ(RegEnumKeyExA(k, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  BYTE one[1];
  DWORD dataLen = 0;
  len = sizeof name;
  // The first value, z, holds one byte and the room is 0. The size needed comes back in dataLen.
  EXPECT_EQ(RegEnumValueA(k, 0, name, &len, nullptr, nullptr, one, &dataLen), ERROR_MORE_DATA);
  EXPECT_EQ(dataLen, 1u);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

// Windows 95 deletes a key with its sub keys; Windows NT refuses while it has any.
class RegistryDelete : public Registry, public ::testing::WithParamInterface<const char*> {};

// Deletes a key that has a sub key while handles to both are open. The two platforms take
// different steps to get there, and the checks after the branch are the same for both.
TEST_P(RegistryDelete, DeletedKeysAnswerKeyDeletedToOpenHandles) {
  std::string ini = std::string("[system]\nplatform = ") + GetParam() + "\n";
  ASSERT_TRUE(testsupport::WriteHostFile(dir_.path() + "/machine.ini", ini));
  // The fixture chose the folder before machine.ini was written, so the platform takes effect with
  // this reload.
  w32::MachineReload();
  bool nt = std::string(GetParam()) == "nt";

  HKEY game = Create(kGameKey);
  HKEY below = Create("Software\\Korvid_Interactive\\GullWing\\Below");
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Nothing"), ERROR_FILE_NOT_FOUND);
  // The sub key Below decides this: on nt it blocks the delete, on 9x it goes along with its
  // parent.
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "software\\korvid_interactive\\gullwing"),
            nt ? ERROR_ACCESS_DENIED : ERROR_SUCCESS);
  if (nt) {
    // On nt the tree has to be taken down from the bottom, the sub key first.
    EXPECT_EQ(RegDeleteKeyA(game, "BELOW"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, kGameKey), ERROR_SUCCESS);
  }
  // The handles are still known, so the answer is that the key was deleted and not that the handle
  // is invalid. They must still be closed, and closing them succeeds below.
  EXPECT_EQ(Set(game, "GWDIR", REG_SZ, "x"), ERROR_KEY_DELETED);
  EXPECT_EQ(Set(below, "GWDIR", REG_SZ, "x"), ERROR_KEY_DELETED);
  HKEY again = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, &again), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(testsupport::ReadHostFile(RegFile()).find("GullWing"), std::string::npos);
  EXPECT_EQ(RegCloseKey(game), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(below), ERROR_SUCCESS);
  // An empty sub key means the key itself, here a root, which cannot be deleted.
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
}

// Runs the test once for each platform. The string goes into machine.ini as it is.
INSTANTIATE_TEST_SUITE_P(Platforms, RegistryDelete, ::testing::Values("9x", "nt"));

TEST_F(Registry, AValueWrittenByOneProcessIsReadByTheNext) {
  HKEY k = Create(kGameKey);
  ASSERT_EQ(Set(k, "PALFILE", REG_SZ, "from parent"), ERROR_SUCCESS);
  ASSERT_EQ(Get(k, "PALFILE"), "from parent");  // the parent now has the file in memory

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HKEY c = nullptr;
    // One bit for each step that failed, handed over as the exit status because test failures
    // noted in the child do not reach the parent. A status of 5 would mean that the open (1) and
    // the write (4) failed.
    int bad = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_ALL_ACCESS, &c) != ERROR_SUCCESS)
      bad |= 1;
    if (Get(c, "PALFILE") != "from parent") bad |= 2;
    if (Set(c, "GWDIR", REG_SZ, std::string("from child\0", 11)) != ERROR_SUCCESS) bad |= 4;
    if (RegDeleteValueA(c, "PALFILE") != ERROR_SUCCESS) bad |= 8;
    // Leaves at once, without destructors or exit handlers, so the child neither takes down the
    // fixture it inherited nor goes on to run further tests.
    _exit(bad);
  }
  int status = 0;
  // The child has to be finished before the parent reads, or the checks below would race with its
  // writes.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // What the parent holds in memory is now older than the file, so this read passes only if the
  // change on disk is noticed. The missing PALFILE below shows the same for a delete.
  EXPECT_EQ(Get(k, "GWDIR"), std::string("from child\0", 11));
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(k, "PALFILE", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

// Each change rewrites one shared file. If two writers started from the same contents, the later
// one would wipe out the other's value, and the search at the end would miss it.
TEST_F(Registry, ProcessesWritingAtOnceLoseNoChange) {
  HKEY k = Create(kGameKey);
  // 4 processes with 25 values each give 100 names.
  const int kProcs = 4, kEach = 25;
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    // The children are all started before the first wait, so their writes can overlap. Each uses
    // the handle k that it inherited from the parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int bad = 0;
      for (int i = 0; i < kEach; ++i) {
        // Unique across the processes, such as p2_7, and stored as the data too, so a mixed-up
        // value would show.
        std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
        if (Set(k, name.c_str(), REG_SZ, name) != ERROR_SUCCESS) bad = 1;
      }
      _exit(bad);
    }
    kids.push_back(child);
  }
  for (pid_t child : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < kProcs; ++p) {
    for (int i = 0; i < kEach; ++i) {
      // Built in the same way as in the children. The two must stay alike.
      std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
      EXPECT_EQ(Get(k, name.c_str()), name);
    }
  }
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, AChangeThatCannotBeWrittenFailsAndIsUndone) {
  HKEY k = Create(kGameKey);
  ASSERT_EQ(Set(k, "GWDIR", REG_SZ, "kept"), ERROR_SUCCESS);
  // A folder where the temporary file would go makes the write fail, even for root.
  std::string blocker = RegFile() + ".tmp." + std::to_string(getpid());
  // The name must be exactly the one this process uses for its temporary file, the registry file's
  // name with .tmp. and the process number.
  ASSERT_EQ(mkdir(blocker.c_str(), 0755), 0);
  // Tried on an existing value, a new value and a new key, since undoing each is different: the
  // first must get its old data back, the other two must vanish.
  EXPECT_EQ(Set(k, "GWDIR", REG_SZ, "lost"), ERROR_CANTWRITE);
  EXPECT_EQ(Set(k, "NEW", REG_SZ, "lost"), ERROR_CANTWRITE);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyA(k, "Sub", &sub), ERROR_CANTWRITE);
  // The failed changes must be gone from memory too, not just absent from the file.
  EXPECT_EQ(Get(k, "GWDIR"), "kept");
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(k, "NEW", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyA(k, "Sub", &sub), ERROR_FILE_NOT_FOUND);
  // The way must be clear again before the next write, which shows that the earlier failures left
  // nothing broken behind.
  ASSERT_EQ(rmdir(blocker.c_str()), 0);
  EXPECT_EQ(Set(k, "NEW", REG_SZ, "now"), ERROR_SUCCESS);
  EXPECT_EQ(Get(k, "NEW"), "now");
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

// A writer killed mid-write leaves registry.reg.tmp.<pid>; the next writer removes it.
TEST_F(Registry, TheNextWriterRemovesTheTemporaryOfAKilledOne) {
  HKEY k = Create(kGameKey);
  ASSERT_EQ(Set(k, "GWDIR", REG_SZ, "kept"), ERROR_SUCCESS);
  pid_t writer = fork();
  if (writer == 0) {
    // Stops in the middle of a header, as a write cut short would.
    testsupport::WriteHostFile(RegFile() + ".tmp." + std::to_string(getpid()),
                               "[HKEY_LOCAL_MACHINE\\Soft");
    kill(getpid(), SIGKILL);  // killed before its rename
  }
  // Stands after the child's branch, which ends in the kill, so just the parent gets here. A
  // failed fork gives -1 and ends the test.
  ASSERT_GT(writer, 0);
  int status = 0;
  // After the wait the process is gone for good, so its number no longer belongs to a running
  // writer.
  waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string left = RegFile() + ".tmp." + std::to_string(writer);
  // Makes sure that the leftover exists, or its absence further down would prove nothing.
  ASSERT_EQ(access(left.c_str(), F_OK), 0);
  EXPECT_EQ(Get(k, "GWDIR"), "kept");  // readers never saw it
  // It takes a change to clear the leftover: the read above does not need to.
  ASSERT_EQ(Set(k, "SFXPATH", REG_SZ, "C:\\SFX"), ERROR_SUCCESS);
  EXPECT_NE(access(left.c_str(), F_OK), 0);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

// A read-only registry.reg stays as it is: changes fail with ERROR_ACCESS_DENIED and are undone,
// reads go on, and a rewrite once it may be written again keeps the file's mode.
TEST_F(Registry, AReadOnlyFileIsReadOnly) {
  HKEY k = Create(kGameKey);
  ASSERT_EQ(Set(k, "GWDIR", REG_SZ, "kept"), ERROR_SUCCESS);
  RegCloseKey(k);
  const std::string before = testsupport::ReadHostFile(RegFile());
  ASSERT_EQ(chmod(RegFile().c_str(), 0444), 0);
  // The key opens with full rights although the file is read-only. The refusal comes when
  // something is to be changed.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  EXPECT_EQ(Set(k, "GWDIR", REG_SZ, "lost"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(k, "GWDIR"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyA(k, "Sub", &sub), ERROR_ACCESS_DENIED);
  // The key exists already, so there is nothing to write and the call can succeed.
  EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kGameKey, &sub),
            ERROR_SUCCESS);  // opens, changes nothing
  RegCloseKey(sub);
  EXPECT_EQ(Get(k, "GWDIR"), "kept");
  // Compares the whole text, so even a rewrite with the same values in another form would be
  // noticed.
  EXPECT_EQ(testsupport::ReadHostFile(RegFile()), before);
  struct stat st;
  ASSERT_EQ(stat(RegFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);

  // The handle opened while the file was read-only works again without being reopened. The mode
  // 0640 differs from the earlier 0444, so the check below shows that a rewrite takes over the
  // current mode.
  ASSERT_EQ(chmod(RegFile().c_str(), 0640), 0);
  EXPECT_EQ(Set(k, "GWDIR", REG_SZ, "now"), ERROR_SUCCESS);
  EXPECT_EQ(Get(k, "GWDIR"), "now");
  ASSERT_EQ(stat(RegFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, ADamagedFileLoadsWhatItCanAndIsKeptAside) {
  // The last line lacks its closing quote, so it is the one that cannot be loaded.
  const std::string damaged =
      "[HKEY_LOCAL_MACHINE\\Software\\Korvid_Interactive\\GullWing]\n"
      "\"GWDIR\"=sz:\"C:\\\\GWING\"\n"
      "\"PALFILE\"=sz:\"unterminated\n";
  ASSERT_TRUE(testsupport::WriteHostFile(RegFile(), damaged));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  EXPECT_EQ(Get(k, "GWDIR"), "C:\\GWING");
  ASSERT_EQ(Set(k, "SFXPATH", REG_SZ, "C:\\SFX"), ERROR_SUCCESS);
  // The rewritten registry.reg has no place for the unreadable line, so the original text is kept
  // byte for byte under this name.
  EXPECT_EQ(testsupport::ReadHostFile(RegFile() + ".damaged"), damaged);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // The rewritten file holds both good values.
  testsupport::TempDir other;
  ASSERT_TRUE(testsupport::WriteHostFile(other.path() + "/registry.reg",
                                         testsupport::ReadHostFile(RegFile())));
  // Reads through a new folder, so the values must come from the rewritten text and not from
  // memory.
  w32::MachineUse(other.path());
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGameKey, 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(Get(k, "GWDIR"), "C:\\GWING");
  EXPECT_EQ(Get(k, "SFXPATH"), "C:\\SFX");
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

}  // namespace
