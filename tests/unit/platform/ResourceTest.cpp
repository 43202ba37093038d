// The resource snapshot: memory and disk figures, the global instance.
#include <filesystem>

#include <cstring>

#include "Core/platform/CoreResrc.h"
#include "NothrowNew.h"
#include "PlatformFixture.h"

namespace {

// Checks the global resource snapshot against direct calls of GlobalMemoryStatus and
// GetDiskFreeSpaceA, and its behaviour without an instance and when a disk query or an allocation
// fails. The CResource functions share gResource, so CResourceCreate has to come before real
// figures can be read, and TearDown destroys the instance after each test.
class Resource : public platformtest::Machine {
 protected:
  void TearDown() override {
    CResourceDestroy();
    platformtest::FailNothrowNew(0);
    Machine::TearDown();
  }
};

TEST_F(Resource, FiguresAreThoseOfTheSystemCalls) {
  ASSERT_EQ(CResourceCreate(), 1);
  MEMORYSTATUS ms{};
  GlobalMemoryStatus(&ms);
  // The totals hold still; what is available moves with the machine's other work.
  EXPECT_EQ(CResourceGetTotalPhys(), ms.dwTotalPhys);
  EXPECT_EQ(CResourceGetTotalPageFile(), ms.dwTotalPageFile);
  EXPECT_EQ(CResourceGetTotalVirtual(), ms.dwTotalVirtual);
  EXPECT_LE(CResourceGetMemoryLoad(), 100u);
  EXPECT_LE(CResourceGetAvailPhys(), ms.dwTotalPhys);
  EXPECT_LE(CResourceGetAvailPageFile(), ms.dwTotalPageFile);
  EXPECT_LE(CResourceGetAvailVirtual(), ms.dwTotalVirtual);

  DWORD spc = 0, bps = 0, freeClusters = 0, totalClusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA(nullptr, &spc, &bps, &freeClusters, &totalClusters));
  EXPECT_EQ(CResourceGetDiskTotal(), totalClusters * spc * bps);
  const uint32_t free = CResourceGetDiskFree();
  // Free space is counted in whole clusters of spc * bps bytes. The figure can change between two
  // calls, so the test checks its multiple and its bound, not its value.
  EXPECT_EQ(free % (spc * bps), 0u);
  EXPECT_LE(free, CResourceGetDiskTotal());

  MEMORYSTATUS copy;
  std::memset(&copy, 0x77, sizeof copy);
  EXPECT_EQ(CResourceCopyStatus(&copy), &copy);
  EXPECT_EQ(copy.dwLength, 0x77777777u);  // the caller's length is left alone
  EXPECT_EQ(copy.dwTotalPhys, ms.dwTotalPhys);
  EXPECT_EQ(copy.dwTotalVirtual, ms.dwTotalVirtual);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Resource, AFailedDiskQueryIsReportedAndKeepsTheEarlierFigures) {
  ASSERT_EQ(CResourceCreate(), 1);
  const uint32_t total = CResourceGetDiskTotal();
  ASSERT_GT(total, 0u);
  std::filesystem::remove_all(DriveRoot('C'));  // the current drive is gone
  // The box checked next shows that the getter queries the disk again on this call; when that
  // fails it falls back on the earlier total.
  EXPECT_EQ(CResourceGetDiskTotal(), total);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CoreResrc.cpp"});
  EXPECT_EQ(Boxes()[0].caption, "LogWinMsg");
}

TEST_F(Resource, OneInstance) {
  MEMORYSTATUS untouched;
  std::memset(&untouched, 0x11, sizeof untouched);
  MEMORYSTATUS copy = untouched;
  // Without an instance the figures read 0, and the copy returns null and leaves the caller's
  // structure untouched.
  EXPECT_EQ(CResourceGetTotalPhys(), 0u);
  EXPECT_EQ(CResourceGetDiskFree(), 0u);
  EXPECT_EQ(CResourceGetMemoryLoad(), 0u);
  EXPECT_EQ(CResourceCopyStatus(&copy), nullptr);
  EXPECT_EQ(std::memcmp(&copy, &untouched, sizeof copy), 0);

  ASSERT_EQ(CResourceCreate(), 1);
  CResource* first = gResource;
  EXPECT_EQ(CResourceCreate(), 1);  // kept, and only traced
  EXPECT_EQ(gResource, first);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(CResourceDestroy(), 1);
  EXPECT_EQ(gResource, nullptr);
  // Destroying with no instance left still returns 1.
  EXPECT_EQ(CResourceDestroy(), 1);

  platformtest::FailNothrowNew(1);
  EXPECT_EQ(CResourceCreate(), 0);
  EXPECT_EQ(gResource, nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Failed to Create CResource!"});
}

}  // namespace
