// Sprite fonts: the .FNT definitions, glyph loading into the caller's block, widths and drawing.
#include <gtest/gtest.h>

#include "Core/sprites/SpriteFont.h"
#include "SpriteTestEnv.h"
#include "support/sprites/SpriteFixtures.h"

namespace ts = testsupport;
using spritetest::TestPort;

namespace {

// Sprite 3 is 18 wide instead of 6; the advances of 6 and 19 and the 18 written out in the tests
// below rest on it.
int GlyphWidth(int i) { return i == 3 ? 18 : 3 + i; }

class SpriteFontTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    UseDirDraw = 0;
    uint32_t seed = 31;
    for (int i = 0; i < 20; ++i) {
      gwtools::SpritePicture p =
          gwtools::RandomSpritePicture(seed, GlyphWidth(i), 5 + i % 3, 0, 30);
      recs_.push_back(gwtools::MakeSpriteRecord(ts::CompressPicture(p, 0), p.width, p.height));
    }
    bank_ = files_.Write("glyphs.spr", gwtools::BuildSpriteBank(recs_));
  }
  // The words after the path make sure that only the first word of the line is taken as the bank.
  std::string Def(const std::string& commands) {
    return files_.Write("font.fnt", bank_ + " rest of the line\n" + commands);
  }
  // Each load overwrites block_, so font_ and its glyph pointers hold only until the next one. The
  // block starts as zeros, which makes a map entry of -1 the loader's own work, after a failure
  // too; a 0 there would name the first glyph.
  int Load(const std::string& path, int64_t capacity = -1, int32_t* needed = nullptr) {
    block_.assign(1 << 16, 0);
    font_ = reinterpret_cast<SpriteFont*>(block_.data());
    return SpriteFontLoadInto(path.c_str(), font_, needed, 1, nullptr, 7, 0, nullptr, capacity);
  }
  spritetest::TestFiles files_;
  std::vector<std::vector<uint8_t>> recs_;
  std::string bank_;
  std::vector<uint8_t> block_;
  SpriteFont* font_ = nullptr;
};

}  // namespace

TEST_F(SpriteFontTest, DefinitionsLoadAsTheirCommandsSay) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::vector<std::pair<int, int>> glyphs;  // character code, sprite number
  };
  const Case cases[] = {
      {"bank and end only", "d\n", 1, {}},
      {"one v line", "v 65 3\nd\n", 1, {{65, 3}}},
      {"a range",
       "r 48 57 10 0\nd\n",
       1,
       {{48, 10},
        {49, 11},
        {50, 12},
        {51, 13},
        {52, 14},
        {53, 15},
        {54, 16},
        {55, 17},
        {56, 18},
        {57, 19}}},
      {"a reversed range assigns nothing", "r 57 48 10 0\nd\n", 1, {}},
      {"a later assignment replaces an earlier", "v 66 1\nv 66 2\nd\n", 1, {{66, 2}}},
      {"high codes", "v 200 4\nv 255 5\nd\n", 1, {{200, 4}, {255, 5}}},
      {"negative sprite is no glyph", "v 67 -4\nv 68 6\nd\n", 1, {{68, 6}}},
      {"sprite outside the bank is no glyph", "v 69 20\nv 70 0\nd\n", 1, {{70, 0}}},
      {"text ends without d", "v 71 7\n", 1, {{71, 7}}},
      {"CR LF lines", "v 72 8\r\nd\r\n", 1, {{72, 8}}},
      {"nothing after d is read", "v 73 9\nd\nx nonsense\n", 1, {{73, 9}}},
      {"unknown command", "v 65 3\nx 1 2\nd\n", 0, {}},
      {"code above 255", "v 256 1\nd\n", 0, {}},
      {"negative code", "v -1 1\nd\n", 0, {}},
      {"range past 255", "r 250 260 1 0\nd\n", 0, {}},
      {"missing number", "v 65\nd\n", 0, {}},
  };
  for (const Case& c : cases) {
    int32_t needed = -1;
    ASSERT_EQ(Load(Def(c.text), -1, &needed), c.result) << c.name;
    int glyphs = 0;
    // Failed cases list no glyphs, so all 256 codes must read -1, even where a good line such as v
    // 65 3 stood before the bad one. The counter moves only at codes that have a glyph: where 68
    // is the only one, it must be glyph 0.
    for (int code = 0; code < 256; ++code) {
      auto it =
          std::find_if(c.glyphs.begin(), c.glyphs.end(), [&](auto& g) { return g.first == code; });
      if (it == c.glyphs.end()) {
        EXPECT_EQ(font_->map[code], -1) << c.name << " code " << code;
        continue;
      }
      // Glyphs are numbered in code order and are copies of their sprites.
      ASSERT_EQ(font_->map[code], glyphs) << c.name << " code " << code;
      const SpriteHeader* g = font_->glyphs[glyphs++];
      const auto& rec = recs_[it->second];
      EXPECT_EQ(0, memcmp(g, rec.data(), 16)) << c.name;
      EXPECT_EQ(0, memcmp(SpriteBody(g), rec.data() + 24, rec.size() - 24)) << c.name;
    }
    if (!c.glyphs.empty()) {
      EXPECT_GE(needed, (int32_t)sizeof(SpriteFont)) << c.name;
    }
    // The loader has to close the bank on success and on failure alike.
    EXPECT_EQ(gSpriteBanksOpen, 0) << c.name;
  }
}

TEST_F(SpriteFontTest, FailuresOfTheFilesAndOfTheBlock) {
  // The commands of both files end early at d, so only the length decides: the path, three
  // characters and the padding make 4097 bytes in the first file and 4096, which still loads, in
  // the second.
  EXPECT_EQ(
      Load(files_.Write("long.fnt", bank_ + "\nd\n" + std::string(4097 - bank_.size() - 3, ' '))),
      0);
  EXPECT_EQ(
      Load(files_.Write("full.fnt", bank_ + "\nd\n" + std::string(4096 - bank_.size() - 3, ' '))),
      1);
  EXPECT_EQ(Load(files_.Write("nobank.fnt", "missing.spr\nv 65 1\nd\n")), 0);
  EXPECT_EQ(Load(files_.Path("absent.fnt")), 0);
  // Two assignments to one code keep two pointer slots; the block must hold all of it.
  const std::string def = Def("v 65 3\nv 65 3\nd\n");
  int32_t needed = 0;
  ASSERT_EQ(Load(def, -1, &needed), 1);
  // Each assignment costs a pointer, while the sprite they share is counted once. A block of
  // exactly this size loads and one byte less fails.
  EXPECT_EQ(needed, (int32_t)(sizeof(SpriteFont) + 2 * sizeof(void*) + recs_[3].size()));
  EXPECT_EQ(Load(def, needed), 1);
  EXPECT_EQ(Load(def, needed - 1), 0);
  for (int c = 0; c < 256; ++c) ASSERT_EQ(font_->map[c], -1);  // a failed load has no glyphs
  EXPECT_EQ(SpriteFontTextWidth(font_, "AAA"), 0);
  // A glyph whose rows do not add up to its width is refused with the font.
  std::vector<std::vector<uint8_t>> bad = recs_;
  // Sprite 2 now claims 4 columns where its rows add up to 5, and that one glyph takes the good
  // one for code 65 down with it. The bank is rewritten under the path bank_ already holds, so Def
  // still finds it.
  bad[2][4] = (uint8_t)(bad[2][4] - 1);
  files_.Write("glyphs.spr", gwtools::BuildSpriteBank(bad));
  EXPECT_EQ(Load(Def("v 65 1\nv 66 2\nd\n")), 0);
  for (int c = 0; c < 256; ++c) ASSERT_EQ(font_->map[c], -1);
}

TEST_F(SpriteFontTest, WidthIsTheSumOfTheCharacterWidthsAtEveryReduction) {
  ASSERT_EQ(Load(Def("r 65 90 0 0\nv 32 3\nd\n")), 1);
  // The range maps A to Z to sprites 0 to 25 but the bank ends at 19, so W and Z have no glyph,
  // nor has the comma; all three add 0 to the sum.
  const char* text = "HELLO WORLD, AZ";
  for (int n : {0, 1, 3, 9}) {
    font_->reduction = n;
    int sum = 0;
    for (const char* p = text; *p; ++p) {
      const char one[2] = {*p, 0};
      sum += SpriteFontTextWidth(font_, one);
    }
    EXPECT_EQ(SpriteFontTextWidth(font_, text), sum) << n;
    // A count of 0 measures nothing, one beyond the text stops at its end, and -1 means the whole
    // text.
    EXPECT_EQ(SpriteFontTextWidthN(font_, text, 0), 0);
    EXPECT_EQ(SpriteFontTextWidthN(font_, text, 1000), sum);
    EXPECT_EQ(SpriteFontTextWidthN(font_, text, -1), sum);
  }
  // A glyph 18 wide advances 5 + 1 at reduction 3 and 18 + 1 at full size.
  font_->reduction = 3;
  // Reduction 3 keeps one column in 4: 18 / 4 rounded up is 5, and the space after the glyph adds
  // 1.
  EXPECT_EQ(SpriteFontTextWidth(font_, " "), 6);
  font_->reduction = 0;
  EXPECT_EQ(SpriteFontTextWidth(font_, " "), 19);
  EXPECT_EQ(SpriteFontTextWidth(font_, "a"), 0);  // no glyph
  EXPECT_EQ(SpriteFontHeight(font_), 5 + 3 % 3);  // code 32 is the lowest with a glyph
}

TEST_F(SpriteFontTest, TextDrawsEachGlyphAtItsAdvanceInTheFontColour) {
  TestPort port(120, 20, 8, false), expect(120, 20, 8, false);
  ASSERT_EQ(Load(Def("v 65 3\nv 66 4\nd\n")), 1);
  font_->port = port.get();
  SpriteFontSetColor(font_, 9, 1);
  font_->reduction = 1;
  // x has no glyph and takes no room, so B follows A directly: at half size 18 columns become 9,
  // plus 1 between glyphs, and B starts at 2 + 10 = 12.
  SpriteFontDrawText(font_, "AxB", 2, 3);
  int x = 2;
  SpriteFillReduced(expect.get(), font_->glyphs[0], x, 3, 9, 1);
  x += (18 + 1) / 2 + 1;
  SpriteFillReduced(expect.get(), font_->glyphs[1], x, 3, 9, 1);
  EXPECT_EQ(port.Pixels(), expect.Pixels());
  TestPort none(120, 20, 8, false);
  const auto before = none.Pixels();
  font_->port = none.get();
  SpriteFontDrawTextN(font_, "AB", 0, 0, 0);
  EXPECT_EQ(none.Pixels(), before);
}
