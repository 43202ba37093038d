// The bank writers from FLC animations (written by our tools/ writer) read back through the bank
// reader: frames cut to their bounding boxes, sprite-sheet cells, their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Core/display/Coregraf.h"
#include "Core/platform/CoreInit.h"
#include "Core/platform/Corefile.h"
#include "ImageFiles.h"
#include "SpriteTestEnv.h"
#include "support/sprites/SpriteFixtures.h"

namespace ts = testsupport;
using gwtools::FlcChunk;
using gwtools::FlcFrame;
using gwtools::Picture8;
using spritetest::TestPort;

namespace {

constexpr uint8_t kKey = 0;
constexpr int kW = 40, kH = 30;  // the frames
constexpr int kPortW = 64, kPortH = 48;

// A frame of the key with a block of colours from (x, y), w x h, a key pixel now and then inside
// so that the sprites have gaps, and a lone pixel at the block's right end of its middle row.
Picture8 Block(int x, int y, int w, int h, uint8_t base) {
  Picture8 p{kW, kH, std::vector<uint8_t>((size_t)kW * kH, kKey)};
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c)
      p.pixels[(size_t)r * kW + c] = (r * 3 + c) % 7 == 0 ? kKey : (uint8_t)(base + (r + c) % 9);
  p.pixels[(size_t)(y + h / 2) * kW + x + w - 1] = (uint8_t)(base + 20);
  p.pixels[(size_t)y * kW + x] = base;  // the corners hold the box
  p.pixels[(size_t)(y + h - 1) * kW + x + w - 1] = base;
  return p;
}

std::vector<gwtools::Rgb> Grey() {
  std::vector<gwtools::Rgb> pal(256);
  for (int i = 0; i < 256; ++i) pal[i] = {(uint8_t)i, (uint8_t)i, (uint8_t)i};
  return pal;
}

struct Box {
  int x, y, w, h;
};

// What the reader gives back for a bank: each sprite's header and its pixels (-1 transparent).
struct ReadSprite {
  int x, y, w, h, user1, user2;
  std::vector<int> pixels;
};

class SpriteWriter : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    UseDirDraw = 0;
    savedPorts_[0] = WorkPort;
    savedPorts_[1] = PicPort;
    savedPorts_[2] = GeneralPort;
    savedPorts_[3] = ScreenPort;
    for (int r = 0; r < kPortH; ++r)
      for (int c = 0; c < kPortW; ++c) work_.at(c, r) = kKey;
    WorkPort = *work_.get();
    PicPort = *pic_.get();
    GeneralPort = *general_.get();
    ScreenPort = *screen_.get();
    // Work buffer 15 holds the loaded sprite areas: a pattern there must survive every writer.
    savedBuffer15_ = WorkBuffers[14];
    buffer15_.resize(100000);
    for (size_t i = 0; i < buffer15_.size(); ++i) buffer15_[i] = (uint8_t)(i * 13 + 7);
    WorkBuffers[14] = buffer15_.data();
  }
  void TearDown() override {
    for (size_t i = 0; i < buffer15_.size(); ++i)
      EXPECT_EQ(buffer15_[i], (uint8_t)(i * 13 + 7)) << "work buffer 15 at " << i;
    WorkBuffers[14] = savedBuffer15_;
    WorkPort = savedPorts_[0];
    PicPort = savedPorts_[1];
    GeneralPort = savedPorts_[2];
    ScreenPort = savedPorts_[3];
    SpriteTest::TearDown();
  }

  std::string Flc(const std::string& name, const std::vector<Picture8>& pictures) {
    std::vector<FlcFrame> frames;
    for (size_t i = 0; i < pictures.size(); ++i) {
      if (i == 0)
        frames.push_back({{FlcChunk::Color256, FlcChunk::ByteRun}, pictures[i], Grey()});
      else
        frames.push_back({{i % 2 ? FlcChunk::DeltaFlc : FlcChunk::Literal}, pictures[i], {}});
    }
    return files_.Write(name, gwtools::MakeFlcFile(kW, kH, 70, frames));
  }

  std::vector<ReadSprite> Read(const std::string& path) {
    std::vector<ReadSprite> out;
    int32_t slot, count;
    if (!SpriteBankOpen(path.c_str(), &slot, &count)) {
      ADD_FAILURE() << "the bank does not open";
      return out;
    }
    SpriteBankHeader* h = nullptr;
    EXPECT_EQ(SpriteBankGetHeader(slot, &h), 1);
    EXPECT_EQ(h->indexOffset, 32);
    EXPECT_EQ(h->indexSize, count * 8);
    EXPECT_EQ(h->dataOffset, 32 + count * 8);
    EXPECT_EQ(h->reserved[0] | h->reserved[1] | h->reserved[2], 0);
    std::vector<uint8_t> records((size_t)h->totalBytes);
    std::vector<SpriteHeader*> table((size_t)count);
    int32_t total = 0;
    EXPECT_EQ(SpriteBankReadRange(slot, 0, count - 1, records.data(), table.data(), &total), 1);
    EXPECT_EQ(total, h->totalBytes);
    for (SpriteHeader* s : table)
      out.push_back({s->x, s->y, s->width, s->height, s->user1, s->user2,
                     ts::DecodeBody(SpriteBody(s), s->width, s->height)});
    SpriteBankClose(slot);
    return out;
  }

  // The pixels of the picture in the box, the key as transparent.
  static std::vector<int> Cut(const Picture8& p, const Box& b) {
    std::vector<int> v;
    for (int r = b.y; r < b.y + b.h; ++r)
      for (int c = b.x; c < b.x + b.w; ++c) {
        const uint8_t px = p.At(c, r);
        v.push_back(px == kKey ? -1 : px);
      }
    return v;
  }

  static void ExpectSprite(const ReadSprite& s, const Picture8& p, const Box& b, int user1,
                           int user2, const std::string& what) {
    EXPECT_EQ(s.x, b.x) << what;
    EXPECT_EQ(s.y, b.y) << what;
    EXPECT_EQ(s.w, b.w) << what;
    EXPECT_EQ(s.h, b.h) << what;
    EXPECT_EQ(s.user1, user1) << what;
    EXPECT_EQ(s.user2, user2) << what;
    EXPECT_EQ(s.pixels, Cut(p, b)) << what;
  }

  // The three lowest free file handles: after a writer they must be what they were before it.
  static std::vector<HFILE> FreeHandles(const std::string& probe) {
    std::vector<HFILE> h(3);
    for (HFILE& f : h) EXPECT_EQ(CoreFileOpen(probe.c_str(), &f, 1), 1);
    for (HFILE f : h) CoreFileClose(f);
    return h;
  }

  std::string Bytes(const std::string& name) {
    std::ifstream in(files_.HostPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  spritetest::TestFiles files_;
  TestPort work_{kPortW, kPortH, 8, false}, pic_{kPortW, kPortH, 8, false};
  TestPort general_{256, 256, 0, false}, screen_{kPortW, kPortH, 8, false};
  Port savedPorts_[4];
  std::vector<uint8_t> buffer15_;
  uint8_t* savedBuffer15_ = nullptr;
};

}  // namespace

TEST_F(SpriteWriter, FramesAreCutToTheirBoundingBoxes) {
  const std::vector<Box> boxes = {{3, 2, 10, 7}, {0, 0, 40, 30}, {17, 11, 1, 1}, {30, 5, 9, 20}};
  std::vector<Picture8> pics;
  for (size_t i = 0; i < boxes.size(); ++i)
    pics.push_back(Block(boxes[i].x, boxes[i].y, boxes[i].w, boxes[i].h, (uint8_t)(40 + 30 * i)));
  const std::string flc = Flc("anim.flc", pics);
  const std::string bank = files_.Path("anim.spr");

  ASSERT_EQ(SpriteBankFromPicture(flc.c_str(), bank.c_str(), 1, 4, kKey, 0, nullptr, nullptr), 1);
  std::vector<ReadSprite> got = Read(bank);
  ASSERT_EQ(got.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    ExpectSprite(got[i], pics[i], boxes[i], 0, 0, "frame " + std::to_string(i + 1));
  EXPECT_EQ(FlcState.open, 0);

  // Frames 2 to 4, trimmed, with user lists.
  const int16_t list1[] = {11, -12, 13}, list2[] = {-1, 2, 32767};
  ASSERT_EQ(SpriteBankFromPicture(flc.c_str(), bank.c_str(), 2, 2, kKey, 1, list1, list2), 1);
  got = Read(bank);
  ASSERT_EQ(got.size(), 1u);
  ExpectSprite(got[0], pics[1], {1, 1, 38, 28}, 11, -1, "trimmed frame 2");
  const int16_t list3[] = {5, 6};
  ASSERT_EQ(SpriteBankFromPicture(flc.c_str(), bank.c_str(), 3, 4, kKey, 0, list3, nullptr), 1);
  got = Read(bank);
  ASSERT_EQ(got.size(), 2u);
  ExpectSprite(got[0], pics[2], boxes[2], 5, 0, "frame 3");
  ExpectSprite(got[1], pics[3], boxes[3], 6, 0, "frame 4");
}

TEST_F(SpriteWriter, RefusalsAndFailuresCloseTheAnimationAndTheBank) {
  std::vector<Picture8> pics = {Block(3, 2, 10, 7, 40), Block(20, 20, 2, 5, 90),
                                Picture8{kW, kH, std::vector<uint8_t>((size_t)kW * kH, kKey)}};
  const std::string flc = Flc("anim.flc", pics);
  const std::string probe = files_.Write("probe.txt", "x");
  const std::vector<HFILE> before = FreeHandles(probe);
  struct Case {
    const char* name;
    int32_t first, last, trim;
    bool bankWritten;  // the placeholder header and index are on disk
  };
  const Case cases[] = {
      {"first after last", 3, 2, 0, false},
      {"frame 0", 0, 2, 0, false},
      {"a negative first frame", -4, 1, 0, false},
      {"beyond the frames a 16-bit number reaches", 1, 40000, 0, false},
      {"a frame of only the key", 1, 3, 0, true},
      {"trimmed to nothing", 2, 2, 1, true},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("fail") + std::to_string(&c - cases) + ".spr";
    const std::string bank = files_.Path(name);
    EXPECT_EQ(SpriteBankFromPicture(flc.c_str(), bank.c_str(), c.first, c.last, kKey, c.trim,
                                    nullptr, nullptr),
              0)
        << c.name;
    EXPECT_EQ(FlcState.open, 0) << c.name;
    EXPECT_EQ(FreeHandles(probe), before) << c.name;
    EXPECT_EQ(std::filesystem::exists(files_.HostPath(name)), c.bankWritten) << c.name;
    if (c.bankWritten) {
      const std::string bytes = Bytes(name);
      const size_t head = 32 + 8 * (size_t)(c.last - c.first + 1);
      ASSERT_GE(bytes.size(), head) << c.name;
      EXPECT_EQ(bytes.substr(0, head), std::string(head, '\0')) << c.name;
    }
  }
  // An animation that does not open, a bank that cannot be made.
  EXPECT_EQ(SpriteBankFromPicture(files_.Path("none.flc").c_str(), files_.Path("x.spr").c_str(), 1,
                                  1, kKey, 0, nullptr, nullptr),
            0);
  EXPECT_EQ(SpriteBankFromPicture(flc.c_str(), files_.Path("no\\such\\folder.spr").c_str(), 1, 1,
                                  kKey, 0, nullptr, nullptr),
            0);
  EXPECT_EQ(FlcState.open, 0);
  EXPECT_EQ(
      SpriteBankFromGrid(flc.c_str(), files_.Path("no\\such\\folder.spr").c_str(), 1, 1, kKey, 250),
      0);
  EXPECT_EQ(FlcState.open, 0);
  EXPECT_EQ(FreeHandles(probe), before);
}

TEST_F(SpriteWriter, SheetCellsComeFromTheirBands) {
  constexpr uint8_t kSep = 250, kMarker = 7;
  Picture8 sheet{kW, kH, std::vector<uint8_t>((size_t)kW * kH, kKey)};
  auto set = [&](int c, int r, uint8_t v) { sheet.pixels[(size_t)r * kW + c] = v; };
  // Band 1: marker rows 2 and 9, separators at 4, 12 and 20 in row 3. Band 2: marker rows 11 and
  // 15, separators at 2 and 8 in row 12. Cell pixels in colours of their own, a few transparent.
  for (int r : {2, 9, 11, 15}) set(0, r, kMarker);
  for (int c : {4, 12, 20}) set(c, 3, kSep);
  for (int c : {2, 8}) set(c, 12, kSep);
  for (int r = 3; r < 9; ++r)
    for (int c = 5; c < 20; ++c)
      if (c != 12 && (r + c) % 4) set(c, r, (uint8_t)(60 + r * 7 + c));
  for (int r = 12; r < 15; ++r)
    for (int c = 3; c < 8; ++c) set(c, r, (uint8_t)(120 + r + c));
  const std::string flc = Flc("sheet.flc", {Block(1, 1, 5, 5, 30), sheet});
  const std::string bank = files_.Path("sheet.spr");

  ASSERT_EQ(SpriteBankFromGrid(flc.c_str(), bank.c_str(), 2, 3, kKey, kSep), 1);
  std::vector<ReadSprite> got = Read(bank);
  ASSERT_EQ(got.size(), 3u);
  ExpectSprite(got[0], sheet, {5, 3, 7, 6}, 0, 0, "cell 5, 3, 12, 9");
  ExpectSprite(got[1], sheet, {13, 3, 7, 6}, 0, 0, "cell 13, 3, 20, 9");
  ExpectSprite(got[2], sheet, {3, 12, 5, 3}, 0, 0, "the second band's cell");
  EXPECT_EQ(FlcState.open, 0);

  // A fourth cell is missing; frame 0 is refused; adjacent marker rows give a band of no rows.
  EXPECT_EQ(SpriteBankFromGrid(flc.c_str(), bank.c_str(), 2, 4, kKey, kSep), 0);
  EXPECT_EQ(SpriteBankFromGrid(flc.c_str(), bank.c_str(), 0, 1, kKey, kSep), 0);
  set(0, 3, kMarker);
  const std::string flat = Flc("flat.flc", {sheet});
  EXPECT_EQ(SpriteBankFromGrid(flat.c_str(), bank.c_str(), 1, 1, kKey, kSep), 0);
  EXPECT_EQ(FlcState.open, 0);
}

// The finders against a plain search of every pixel, on ports of odd and even widths whose row
// gaps hold opaque bytes (which must not be seen), with a few opaque pixels anywhere, the last
// column of an odd width included.
TEST_F(SpriteWriter, FindersAgreeWithAPlainSearch) {
  uint32_t seed = 5;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (int)(seed >> 16); };
  for (int w : {1, 2, 7, 8, 9, 16, 17, 37}) {
    for (int round = 0; round < 12; ++round) {
      const int h = 1 + next() % 9;
      TestPort port(w, h, 5, false);
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) port.at(c, r) = kKey;
      const int opaque = round % 4 == 0 ? 0 : next() % 4;
      for (int i = 0; i < opaque; ++i)
        port.at(next() % w, next() % h) = (uint8_t)(1 + next() % 200);
      if (round == 1 && w % 2) port.at(w - 1, h - 1) = 9;
      const int top = next() % h, bottom = top + next() % (h - top);
      int first = -1, last = -1, left = -1, right = -1, boxLeft = w, boxRight = -1;
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
          if (port.at(c, r) != kKey) {
            if (first < 0) first = r;
            last = r;
            boxLeft = std::min(boxLeft, c);
            boxRight = std::max(boxRight, c);
            if (r >= top && r <= bottom) {
              if (left < 0 || c < left) left = c;
              if (c > right) right = c;
            }
          }
      const std::string what =
          std::to_string(w) + "x" + std::to_string(h) + " round " + std::to_string(round);
      EXPECT_EQ(SpriteFindFirstRow(port.get(), kKey), first) << what;
      EXPECT_EQ(SpriteFindLastRow(port.get(), kKey), last) << what;
      EXPECT_EQ(SpriteFindFirstColumn(port.get(), kKey, top, bottom), left) << what;
      EXPECT_EQ(SpriteFindLastColumn(port.get(), kKey, top, bottom), right) << what;
      Rect16 r;
      ASSERT_EQ(SpriteFindBounds(port.get(), &r, kKey), first >= 0 ? 1 : 0) << what;
      if (first >= 0) {
        EXPECT_EQ(r.left, boxLeft) << what;
        EXPECT_EQ(r.top, first) << what;
        EXPECT_EQ(r.right, boxRight + 1) << what;
        EXPECT_EQ(r.bottom, last + 1) << what;
      }
    }
  }
}
