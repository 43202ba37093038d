// The readers under DirectDraw, where ports are locked on demand: every way out of a loader gives
// back the locks it took, and a lock that fails is reported and draws nothing.
#include <cstring>
#include <functional>

#include "ImagesEnv.h"
#include "SpriteBanks.h"
#include "support/ObjFiles.h"
#include "support/coredd/CoreDDSurfaces.h"

namespace imagestest {
namespace {

// The order is relied on by index: memory_[i] holds the pixels of kPorts[i], so 0 is the work port
// and 2 is PIC in the tests below.
Port* const kPorts[] = {&WorkPort,   &PristinePort, &PicPort,
                        &ButtonPort, &GeneralPort,  &ScreenBufferPort};

class DirectDrawReaders : public ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    // The WinG ports' memory serves as their surfaces, locked only through the lock pair.
    for (Port* p : kPorts) {
      // Saved before the attach, because TearDown puts these pointers back and the tests read
      // pixels through them without taking a lock.
      memory_.push_back(p->pixels);
      CoreDDTestAttach(p, p->pixels);
    }
    // Switched on last, when each port in kPorts has its surface to lock.
    UseDirDraw = 1;
  }
  // Undoes SetUp before the base class does its own part, so that ImagesTest::TearDown finds the
  // ports with the pixel pointers it knew. Failing locks are switched off here too, since a test
  // may leave them on.
  void TearDown() override {
    UseDirDraw = 0;
    CoreDDTestFailLocks(0);
    for (size_t i = 0; i < memory_.size(); ++i) {
      CoreDDTestDetach(kPorts[i]);
      kPorts[i]->pixels = memory_[i];
    }
    ImagesTest::TearDown();
  }
  // 1 when no port is locked.
  static bool AllReleased() {
    // The port's own count and the state of its surface are both checked, as one could be left set
    // without the other.
    for (Port* p : kPorts)
      if (p->lockCount != 0 || CoreDDTestLocked(p)) return false;
    return true;
  }
  // Reads the saved memory directly, so that looking at a pixel does not change the lock counts
  // being tested.
  uint8_t PicAt(int x, int y) { return memory_[2][(size_t)y * PicPort.pitch + x]; }

  std::vector<uint8_t*> memory_;
};

TEST_F(DirectDrawReaders, LoadersGiveBackTheirLocks) {
  uint32_t seed = 2;
  const Picture8 pic = gwtools::RandomPicture8(seed, 64, 32);
  WriteC("pics/a.pcx", gwtools::MakePcxFile(pic, RandomPalette(1)));
  const std::string run = WriteC("pics/a.img", gwtools::MakeRunImage(pic, {}));
  const std::string flc = WriteC(
      "anim/a.flc", gwtools::MakeFlcFile(64, 32, 0, {{{gwtools::FlcChunk::ByteRun}, pic, {}}}));
  // One picture serves twice: as a record of a sprite bank for the two loaders and as an object
  // file for the direct copy.
  const gwtools::SpritePicture sp = gwtools::RandomSpritePicture(seed, 12, 7, 0, 30);
  const std::string bank =
      WriteC("banks/a.SPR", gwtools::BuildSpriteBank({gwtools::MakeSpriteRecord(
                                gwtools::EncodeSpriteBody(sp, 0), sp.width, sp.height)}));
  testsupport::ObjSprite shape{0, 0, sp.width, sp.height, sp.pixels, 0};
  const std::string obj = testsupport::BuildObjFile({shape});

  snprintf(PictureName, sizeof PictureName, "C:\\pics\\a");
  ASSERT_EQ(LoadPicture(5), 1);
  EXPECT_TRUE(AllReleased());
  // The last pixel of the 64 x 32 picture, which is right only if the decoder ran to the end.
  EXPECT_EQ(PicAt(63, 31), pic.At(63, 31));
  ASSERT_EQ(LoadRunImage(run.c_str(), &ButtonPort), 1);
  EXPECT_TRUE(AllReleased());
  HFILE h;
  ASSERT_EQ(FlcOpen(flc.c_str(), &h), 1);
  EXPECT_EQ(GeneralPort.lockCount, 1);  // the chunk buffer, held until the close
  EXPECT_EQ(FlcPlayFrames(h, 1), 1);
  FlcClose(h);
  EXPECT_TRUE(AllReleased());
  // Success differs between the two loaders: 0 here goes with one object area in use, while
  // LoadSprites answers 1 for the same bank.
  EXPECT_EQ(LoadObject(bank.c_str()), 0);
  EXPECT_EQ(objareas.count, 1);
  EXPECT_EQ(LoadSprites(bank.c_str()), 1);
  EXPECT_TRUE(AllReleased());
  // Both the shape at 5, 5 and the frame ending at 30, 20 lie inside this rectangle.
  gClipRect = {0, 0, 640, 480};
  CopySpriteShapeSized(&PicPort, &WorkPort, (const uint8_t*)obj.data(), (int32_t)obj.size(), 0, 5,
                       5);
  const Rect16 frame{10, 10, 30, 20};
  PortDrawFrame(&WorkPort, &frame, 4, 2);
  EXPECT_TRUE(AllReleased());
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DirectDrawReaders, AFailedLockIsReportedAndDrawsNothing) {
  uint32_t seed = 3;
  const Picture8 pic = gwtools::RandomPicture8(seed, 16, 8);
  const std::string pcxFile = gwtools::MakePcxFile(pic, RandomPalette(1));
  const std::string pcx = WriteC("pics/a.pcx", pcxFile);
  const std::string run = WriteC("pics/a.img", gwtools::MakeRunImage(pic, {}));
  const std::string flc = WriteC(
      "anim/a.flc", gwtools::MakeFlcFile(16, 8, 0, {{{gwtools::FlcChunk::ByteRun}, pic, {}}}));
  testsupport::ObjSprite shape{0, 0, 4, 2, std::vector<uint8_t>(8, 5), 0};
  const std::string obj = testsupport::BuildObjFile({shape});
  std::vector<uint8_t> buffer(pcxFile.size());
  // Marks the first 16384 bytes of the work port and PIC, through the saved pointers because no
  // lock will succeed from here on.
  for (uint8_t* m : {memory_[0], memory_[2]}) memset(m, 0x3C, 1024 * 16);
  // Stays on for all the cases and is cleared in TearDown, so every file and buffer has to be
  // ready before this line.
  CoreDDTestFailLocks(1);
  const struct {
    const char* name;
    std::function<int()> call;
    // The calls whose wrapper ends in a plain return 0 have no result to test; for them only the
    // box, the locks and the pixels count.
    int result;
    const char* box;
  } cases[] = {
      {"LoadPicture",
       [] {
         snprintf(PictureName, sizeof PictureName, "C:\\pics\\a");
         return (int)LoadPicture(1);
       },
       0, "DD Error"},
      {"PcxLoad",
       [&] { return PcxLoadSized(pcx.c_str(), &PicPort, buffer.data(), (int32_t)buffer.size()); },
       0, "Failed to get base addr!"},
      {"PcxOverlay",
       [&] {
         PcxOverlaySized(pcx.c_str(), &PicPort, buffer.data(), (int32_t)buffer.size());
         return 0;
       },
       0, "DD Error"},
      {"LoadRunImage", [&] { return LoadRunImage(run.c_str(), &PicPort); }, 0, "DD Error"},
      {"FlcOpen",
       [&] {
         HFILE h;
         return (int)FlcOpen(flc.c_str(), &h);
       },
       0, "DD Error"},
      {"PlayFlc", [&] { return PlayFlc(flc.c_str()); }, 0, "DD Error"},
      {"CopySpriteShape",
       [&] {
         CopySpriteShapeSized(&PicPort, &WorkPort, (const uint8_t*)obj.data(), (int32_t)obj.size(),
                              0, 0, 0);
         return 0;
       },
       0, "DD Error"},
      {"PortDrawFrame",
       [] {
         const Rect16 r{0, 0, 5, 5};
         PortDrawFrame(&WorkPort, &r, 1, 1);
         return 0;
       },
       0, "DD Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the last box checked below cannot be one left by the case before.
    w32::TestClearShownBoxes();
    EXPECT_EQ(c.call(), c.result);
    const auto boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    // The lock pair reports "DD Error" first; the reader then adds its own text.
    EXPECT_EQ(boxes.back(), c.box);
    // No FlcClose follows the failed FlcOpen, so it must not leave the chunk buffer locked.
    EXPECT_TRUE(AllReleased());
  }
  // Nothing reached the work port or PIC.
  for (uint8_t* m : {memory_[0], memory_[2]})
    for (int i = 0; i < 1024 * 16; ++i) ASSERT_EQ(m[i], 0x3C) << i;
}

}  // namespace
}  // namespace imagestest
