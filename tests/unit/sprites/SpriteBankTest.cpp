// The bank reader over banks made by the fixture builder, its slot rules, corrupt banks, and the
// bank merge.
#include <gtest/gtest.h>

#include "SpriteTestEnv.h"
#include "support/sprites/SpriteFixtures.h"

namespace ts = testsupport;
using spritetest::SpriteTest;
using spritetest::TestFiles;

namespace {

// The size of a record comes from the seed before its picture is made: with 4242 the first is 1 +
// 4242 % 23 = 11 wide and 1 + 4242 / 7 % 9 = 4 high. The added 1 keeps both sizes above 0.
std::vector<std::vector<uint8_t>> Records(int count, uint32_t seed, bool junk) {
  std::vector<std::vector<uint8_t>> v;
  for (int i = 0; i < count; ++i) {
    const int w = 1 + (int)(seed % 23), h = 1 + (int)(seed / 7 % 9);
    gwtools::SpritePicture p = gwtools::RandomSpritePicture(seed, w, h, 0, 30);
    v.push_back(gwtools::MakeSpriteRecord(ts::CompressPicture(p, 0), w, h, (int16_t)(i * 3),
                                          (int16_t)-i, (int16_t)(100 + i), (int16_t)(200 + i),
                                          junk));
  }
  return v;
}

// What a ready record holds: the stored header and body, with an empty save-area pointer.
void ExpectRecord(const SpriteHeader* s, const std::vector<uint8_t>& stored) {
  // Bytes 16 to 23 are left out of both comparisons: the save-area pointer has to read as null
  // whatever the bank stored there. The stored vector must have at least 24 bytes, or size() - 24
  // would wrap round to a huge length.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
  EXPECT_EQ(0, memcmp(p, stored.data(), 16));
  EXPECT_EQ(SpriteSaveArea(s), nullptr);
  EXPECT_EQ(0, memcmp(p + 24, stored.data() + 24, stored.size() - 24));
  EXPECT_EQ(SpriteBody(s), p + 24);
}

class SpriteBank : public SpriteTest {
 protected:
  TestFiles files_;
};

}  // namespace

TEST_F(SpriteBank, RecordsReadBackIdenticallyWithAndWithoutTheIndex) {
  const auto recs = Records(5, 4242, true);
  // The gaps move the index and the records away from where they would lie if each part followed
  // the one before, so a reader that worked out the positions instead of reading them would fail.
  gwtools::SpriteBankOptions odd;
  odd.gapBeforeIndex = 3;
  odd.gapBeforeData = 5;
  for (const gwtools::SpriteBankOptions& opt : {gwtools::SpriteBankOptions{}, odd}) {
    const std::string path = files_.Write("a.spr", gwtools::BuildSpriteBank(recs, opt));
    for (bool withIndex : {false, true}) {
      int32_t slot = -1, count = -1;
      ASSERT_EQ(SpriteBankOpen(path.c_str(), &slot, &count), 1);
      ASSERT_EQ(count, 5);
      SpriteBankHeader* h = nullptr;
      ASSERT_EQ(SpriteBankGetHeader(slot, &h), 1);
      // Lives until the slot is closed, so the loaded index stays in place for all the reads of
      // this round. Its 40 bytes are 5 entries of 8.
      std::vector<uint8_t> index(h->indexSize);
      if (withIndex) {
        int32_t got = 0;
        ASSERT_EQ(SpriteBankReadIndex(slot, index.data(), &got), 1);
        EXPECT_EQ(got, 40);
      }
      for (int n = 0; n < 5; ++n) {
        // One byte more than the record, which is read to data() + 1: the record starts at an
        // unaligned address and ends exactly at the end of the buffer, so neither alignment nor
        // spare room may be assumed.
        std::vector<uint8_t> buf(recs[n].size() + 1);
        int32_t size = 0;
        ASSERT_EQ(SpriteBankReadSprite(slot, n, buf.data() + 1, &size), 1);
        EXPECT_EQ(size, (int32_t)recs[n].size());
        ExpectRecord(reinterpret_cast<SpriteHeader*>(buf.data() + 1), recs[n]);
      }
      // The whole bank into count pointers followed by the record bytes.
      std::vector<uint8_t> block(h->totalBytes);
      std::vector<SpriteHeader*> table(5);
      int32_t total = 0;
      ASSERT_EQ(SpriteBankReadRange(slot, 0, 4, block.data(), table.data(), &total), 1);
      EXPECT_EQ(total, h->totalBytes);
      for (int n = 0; n < 5; ++n) ExpectRecord(table[n], recs[n]);
      int32_t part = 0;
      ASSERT_EQ(SpriteBankRangeSize(slot, 1, 3, &part), 1);
      EXPECT_EQ(part, (int32_t)(recs[1].size() + recs[2].size() + recs[3].size()));
      // A last sprite before the first is an empty range here: the call succeeds with 0 bytes and
      // needs no table.
      EXPECT_EQ(SpriteBankReadRange(slot, 3, 2, block.data(), nullptr, &total), 1);
      EXPECT_EQ(total, 0);
      if (withIndex) {
        // Clears the records left by the range read above, which would otherwise pass for the work
        // of the block read.
        std::fill(block.begin(), block.end(), 0);
        int32_t bytes = 0;
        ASSERT_EQ(SpriteBankReadRangeBlock(slot, 1, 3, block.data(), table.data(), &bytes), 1);
        EXPECT_EQ(bytes, part);
        for (int n = 1; n <= 3; ++n) ExpectRecord(table[n - 1], recs[n]);
        // Two blocks, sprites 0 to 1 and 2 to 4, so the second counts 4 - 2 + 1 = 3. Reading block
        // 1 puts sprite 2 in table[0], not in table[2].
        const int32_t firsts[] = {0, 2}, lasts[] = {1, 4};
        SpriteBankBlock blocks[2];
        ASSERT_EQ(SpriteBankBuildBlocks(slot, 2, firsts, lasts, blocks), 1);
        EXPECT_EQ(blocks[1].count, 3);
        ASSERT_EQ(SpriteBankReadBlock(slot, block.data(), table.data(), blocks, 1), 1);
        for (int n = 2; n <= 4; ++n) ExpectRecord(table[n - 2], recs[n]);
      }
      EXPECT_EQ(SpriteBankClose(slot), 1);
    }
  }
}

TEST_F(SpriteBank, NinthOpenIsRefusedAndTheLowestFreeSlotIsReused) {
  const std::string path = files_.Write("b.spr", gwtools::BuildSpriteBank(Records(2, 7, false)));
  int32_t slots[8];
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(SpriteBankOpen(path.c_str(), &slots[i], nullptr), 1);
    EXPECT_EQ(slots[i], i);
  }
  int32_t extra = -1;
  EXPECT_EQ(SpriteBankOpen(path.c_str(), &extra, nullptr), 0);
  // With 5 and 2 closed, 8 - 2 = 6 banks are open; the second close of 2 reports 0 and must not
  // lower the count again. The next open takes 2, the lower of the two free slots.
  EXPECT_EQ(SpriteBankClose(5), 1);
  EXPECT_EQ(SpriteBankClose(2), 1);
  EXPECT_EQ(SpriteBankClose(2), 0);
  EXPECT_EQ(gSpriteBanksOpen, 6);
  ASSERT_EQ(SpriteBankOpen(path.c_str(), &extra, nullptr), 1);
  EXPECT_EQ(extra, 2);
  // Slot 5 is still free here, so one of these eight closes is refused; the count must end at 0
  // and not at -1.
  for (int i = 0; i < 8; ++i) SpriteBankClose(i);
  EXPECT_EQ(gSpriteBanksOpen, 0);
  EXPECT_EQ(SpriteBankClose(0), 0);
  EXPECT_EQ(SpriteBankClose(-1), 0);
  EXPECT_EQ(SpriteBankClose(8), 0);
}

TEST_F(SpriteBank, EmptyBankOpensAndReadsNothing) {
  const std::string path = files_.Write("e.spr", gwtools::BuildSpriteBank({}));
  int32_t slot, count = -1, size = -1;
  ASSERT_EQ(SpriteBankOpen(path.c_str(), &slot, &count), 1);
  EXPECT_EQ(count, 0);
  uint8_t idx[1];
  EXPECT_EQ(SpriteBankReadIndex(slot, idx, &size), 1);
  EXPECT_EQ(size, 0);
}

TEST_F(SpriteBank, CorruptBanksAreRefusedWithoutStrayAccess) {
  const auto recs = Records(3, 99, false);
  const std::string good = gwtools::BuildSpriteBank(recs);
  // The header takes 32 bytes and each index entry 8, the record's offset first and its size 4
  // bytes after it, so record 0 starts at byte 56.
  const size_t idx = 32, data = 32 + 3 * 8;
  // opens tells where a fault must show: when false, SpriteBankOpen itself refuses the bank; when
  // true, the bank opens and the reads must refuse it. An index of 16 bytes is refused at once, as
  // three sprites need 24.
  struct Case {
    const char* name;
    std::function<void(std::string&)> corrupt;
    bool opens;
  };
  // b[data + 4] and b[data + 6] are the low bytes of record 0's width and height. From seed 99
  // that record is 8 x 6: with the width cut to 7 its rows still add up to 8, and with the height
  // raised to 7 its body ends one row early.
  const Case cases[] = {
      {"short header", [](std::string& b) { b.resize(20); }, false},
      {"negative count", [](std::string& b) { gwtools::PutLe32(b, 0, -1); }, false},
      {"index smaller than the count", [](std::string& b) { gwtools::PutLe32(b, 8, 16); }, false},
      {"record size below 24", [&](std::string& b) { gwtools::PutLe32(b, idx + 4, 10); }, true},
      {"record size and body size disagree",
       [&](std::string& b) { gwtools::PutLe32(b, idx + 4, gwtools::GetLe32(b, idx + 4) + 1); },
       true},
      {"body size in the record wrong",
       [&](std::string& b) { gwtools::PutLe32(b, data + 12, gwtools::GetLe32(b, data + 12) + 5); },
       true},
      {"record past the bank's bytes", [&](std::string& b) { gwtools::PutLe32(b, idx, 1 << 20); },
       true},
      {"negative offset", [&](std::string& b) { gwtools::PutLe32(b, idx, -8); }, true},
      {"truncated records", [](std::string& b) { b.resize(b.size() - 3); }, true},
      {"total smaller than the records", [](std::string& b) { gwtools::PutLe32(b, 16, 30); }, true},
      // The body of record 0 against its header: rows wider than the width, a row too few.
      {"rows wider than the width", [&](std::string& b) { b[data + 4] = (char)(b[data + 4] - 1); },
       true},
      {"more rows than the body holds",
       [&](std::string& b) { b[data + 6] = (char)(b[data + 6] + 1); }, true},
  };
  for (const Case& c : cases) {
    std::string bank = good;
    c.corrupt(bank);
    const std::string path = files_.Write("c.spr", bank);
    int32_t slot = -1, count = 0;
    const int opened = SpriteBankOpen(path.c_str(), &slot, &count);
    ASSERT_EQ(opened, c.opens ? 1 : 0) << c.name;
    if (!opened) {
      EXPECT_EQ(gSpriteBanksOpen, 0) << c.name;
      continue;
    }
    // Buffers sized exactly as callers size them: from the header's total and the index size.
    SpriteBankHeader* h = nullptr;
    SpriteBankGetHeader(slot, &h);
    // A negative total would turn into a huge vector size, hence the lower bound of 0.
    std::vector<uint8_t> block(std::max(h->totalBytes, 0));
    std::vector<SpriteHeader*> table(count);
    // This read runs before the index is loaded, the later ones after it. The results are ANDed,
    // so ok stays 1 only when every read succeeds.
    int ok = SpriteBankReadRange(slot, 0, count - 1, block.data(), table.data(), nullptr);
    std::vector<uint8_t> index(h->indexSize);
    ok &= SpriteBankReadIndex(slot, index.data(), nullptr);
    ok &= SpriteBankReadRangeBlock(slot, 0, count - 1, block.data(), table.data(), nullptr);
    for (int n = 0; n < count; ++n) {
      std::vector<uint8_t> one(std::max<size_t>(recs[n].size(), 1));
      SpriteIndexEntry e;
      // SpriteBankReadSprite is given no buffer size, so the entry's size is compared with the
      // buffer first. A size of 10 fits, and the reader itself has to refuse it; a size one above
      // the true one does not fit, is not read and counts as refused.
      if (SpriteBankGetEntry(slot, n, &e) && e.size >= 0 && (size_t)e.size <= one.size())
        ok &= SpriteBankReadSprite(slot, n, one.data(), nullptr);
      else
        ok = 0;
    }
    EXPECT_EQ(ok, 0) << c.name;
    SpriteBankClose(slot);
  }
}

TEST_F(SpriteBank, SpriteNumbersOutsideTheBankAreRefused) {
  const std::string path = files_.Write("r.spr", gwtools::BuildSpriteBank(Records(3, 5, false)));
  int32_t slot;
  ASSERT_EQ(SpriteBankOpen(path.c_str(), &slot, nullptr), 1);
  std::vector<uint8_t> buf(4096);
  int32_t total = 0;
  EXPECT_EQ(SpriteBankReadSprite(slot, 3, buf.data(), nullptr), 0);
  EXPECT_EQ(SpriteBankReadSprite(slot, -1, buf.data(), nullptr), 0);
  EXPECT_EQ(SpriteBankReadRange(slot, 1, 3, buf.data(), nullptr, &total), 0);
  EXPECT_EQ(SpriteBankRangeSize(slot, -1, 1, &total), 0);
  // The 24 bytes of index go to the start of buf and the records to byte 64 on, so a block read
  // cannot overwrite the index. Unlike SpriteBankReadRange, the block read refuses a range whose
  // last sprite comes before its first.
  ASSERT_EQ(SpriteBankReadIndex(slot, buf.data(), nullptr), 1);
  EXPECT_EQ(SpriteBankReadRangeBlock(slot, 2, 1, buf.data() + 64, nullptr, nullptr), 0);
  EXPECT_EQ(SpriteBankReadRangeBlock(slot, 0, 3, buf.data() + 64, nullptr, nullptr), 0);
  EXPECT_EQ(SpriteBankReadSprite(7, 0, buf.data(), nullptr), 0);
}

TEST_F(SpriteBank, MergeAppendsBanksAndShiftsTheirOffsets) {
  const auto a = Records(3, 11, false), b = Records(2, 12, false);
  gwtools::SpriteBankOptions gaps;
  gaps.gapBetween = 3;  // the second bank's offsets do not follow its sizes
  const std::string pa = files_.Write("m1.spr", gwtools::BuildSpriteBank(a));
  const std::string pb = files_.Write("m2.spr", gwtools::BuildSpriteBank(b, gaps));
  const std::string out = files_.Path("merged.spr");
  const char* inputs[] = {pa.c_str(), pb.c_str()};
  ASSERT_EQ(SpriteBankMerge(out.c_str(), inputs, 2, nullptr, 0), 1);
  std::vector<std::vector<uint8_t>> all = a;
  all.insert(all.end(), b.begin(), b.end());
  // The result has to equal, byte for byte, the bank built from all five records at once, so the
  // gap in the second bank may not reach the output.
  EXPECT_EQ(testsupport::ReadHostFile(files_.HostPath("merged.spr")),
            gwtools::BuildSpriteBank(all));
  // Too small a scratch block is replaced by one of the merge's own.
  std::vector<uint8_t> small(8);
  ASSERT_EQ(SpriteBankMerge(out.c_str(), inputs, 2, small.data(), (int32_t)small.size()), 1);
  EXPECT_EQ(testsupport::ReadHostFile(files_.HostPath("merged.spr")),
            gwtools::BuildSpriteBank(all));
  // No banks: a bank of no sprites. The output as an input: refused, the input kept.
  ASSERT_EQ(SpriteBankMerge(out.c_str(), inputs, 0, nullptr, 0), 1);
  EXPECT_EQ(testsupport::ReadHostFile(files_.HostPath("merged.spr")), gwtools::BuildSpriteBank({}));
  const char* self[] = {pa.c_str()};
  // Read before the call: an output opened for writing too early would already have emptied the
  // input.
  const std::string before = testsupport::ReadHostFile(files_.HostPath("m1.spr"));
  EXPECT_EQ(SpriteBankMerge(pa.c_str(), self, 1, nullptr, 0), 0);
  EXPECT_EQ(testsupport::ReadHostFile(files_.HostPath("m1.spr")), before);
}

TEST(SpriteFinders, BoundsRowsColumnsAndSheetCells) {
  spritetest::TestPort port(32, 16, 4, false);
  UseDirDraw = 0;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 32; ++c) port.at(c, r) = 0;
  Rect16 rect;
  EXPECT_EQ(SpriteFindBounds(port.get(), &rect, 0), 0);
  port.at(3, 2) = 9;
  ASSERT_EQ(SpriteFindBounds(port.get(), &rect, 0), 1);
  EXPECT_EQ(rect.left, 3);
  EXPECT_EQ(rect.top, 2);
  EXPECT_EQ(rect.right, 4);
  EXPECT_EQ(rect.bottom, 3);
  std::vector<uint8_t> body(64);
  const Rect16 r2 = {3, 2, 4, 3};
  // One pixel compresses to three bytes: a code, the colour and the 0 that ends the row. The next
  // rectangle runs to column 40 of a port 32 wide and gives 0.
  EXPECT_EQ(SpriteCompressRect(port.get(), &r2, 0, body.data()), 3);
  const Rect16 outside = {30, 0, 40, 2};
  EXPECT_EQ(SpriteCompressRect(port.get(), &outside, 0, body.data()), 0);
  // A sheet: marker rows 2 and 9, separators at 4, 12, 20 in row 3.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 32; ++c) port.at(c, r) = 1;
  port.at(0, 2) = 5;
  port.at(0, 9) = 5;
  // Starts at column 1: column 0 of row 3 keeps the background 1, so the markers in rows 2 and 9
  // stay the only pixels of column 0 that differ from it.
  for (int c = 1; c < 32; ++c) port.at(c, 3) = 2;
  for (int c : {4, 12, 20}) port.at(c, 3) = 8;
  int top, bottom, left, right;
  ASSERT_EQ(GridFindBand(port.get(), 1, 0, &top, &bottom), 1);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(bottom, 9);
  const int first = GridFindColumn(port.get(), 8, 0, top + 1);
  EXPECT_EQ(first, 4);
  // A cell begins at the given column and ends before the next separator: 5 to 12, then 13 to 20.
  // From 21 on no separator follows, so there is no third cell.
  ASSERT_EQ(GridFindCell(port.get(), 8, top + 1, first + 1, &left, &right), 1);
  EXPECT_EQ(left, 5);
  EXPECT_EQ(right, 12);
  ASSERT_EQ(GridFindCell(port.get(), 8, top + 1, right + 1, &left, &right), 1);
  EXPECT_EQ(left, 13);
  EXPECT_EQ(right, 20);
  EXPECT_EQ(GridFindCell(port.get(), 8, top + 1, right + 1, &left, &right), 0);
  EXPECT_EQ(GridFindBand(port.get(), 1, 10, &top, &bottom), 0);
}
