// The registry.reg reader and writer on their own: every byte survives the text, and a damaged
// file loses only its bad lines.
#include <gtest/gtest.h>

#include "advapi32/RegistryFile.h"

namespace {

using w32::reg::Key;
using w32::reg::Tree;

// Compares two keys and, by recursion, the trees below them. Values and sub keys are matched by
// index, so their order counts too. The path grows on the way down to show where a difference
// lies.
void ExpectSameKey(const Key& a, const Key& b, const std::string& where) {
  EXPECT_EQ(a.name, b.name) << where;
  // ASSERT leaves this function when the counts differ, which keeps the indexing of b in range.
  // The same goes for the sub keys below.
  ASSERT_EQ(a.values.size(), b.values.size()) << where;
  for (size_t i = 0; i < a.values.size(); ++i) {
    EXPECT_EQ(a.values[i].name, b.values[i].name) << where;
    EXPECT_EQ(a.values[i].type, b.values[i].type) << where << " " << a.values[i].name;
    EXPECT_EQ(a.values[i].data, b.values[i].data) << where << " " << a.values[i].name;
  }
  ASSERT_EQ(a.subkeys.size(), b.subkeys.size()) << where;
  for (size_t i = 0; i < a.subkeys.size(); ++i)
    ExpectSameKey(a.subkeys[i], b.subkeys[i], where + "\\" + a.subkeys[i].name);
}

// Holds NUL at index 0, so the result must be handled by its length and not as a C string.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// Formats a tree, parses the text into an empty tree and compares the two. The type numbers are
// those of Windows: 1 is REG_SZ, 3 REG_BINARY, 4 REG_DWORD and 7 REG_MULTI_SZ.
TEST(RegistryFile, EveryByteOfNamesAndDataSurvivesTheText) {
  Tree t;
  Key& k = t.roots[w32::reg::kLocalMachine]
               .GetOrAddSub("Software", nullptr)
               .GetOrAddSub("Korvid_Interactive", nullptr)
               .GetOrAddSub("GullWing", nullptr);
  // A path of 18 characters and 238 NULs, 256 bytes together. The text check at the end expects
  // the NULs as a count.
  std::string padded = std::string("C:\\GWING\\GWING.pal") + std::string(238, '\0');
  k.SetValue("PALFILE", 1, padded);
  k.SetValue("", 1, "unnamed");
  k.SetValue("all bytes", 3, AllBytes());
  k.SetValue("as text", 1, AllBytes());
  // The length is given because the bytes include NULs. It is 42 with the low byte first.
  k.SetValue("dword", 4, std::string("\x2a\0\0\0", 4));
  k.SetValue("no terminator", 1, "abc");
  k.SetValue("empty", 3, "");
  k.SetValue("empty text", 1, "");
  k.SetValue("zeros only", 3, std::string(40, '\0'));
  k.SetValue("odd type", 0x12345, "x\0y");
  k.SetValue(std::string("q\"uote\\ \xe9\x01=", 10), 7, std::string("a\0b\0\0", 5));
  // Key names with the bytes the header has to encode.
  Key& odd =
      t.roots[w32::reg::kCurrentUser].GetOrAddSub(std::string("100% \xfc] [x]\x7f"), nullptr);
  // A key without values or sub keys must still get its header in the text, or it would be lost.
  odd.GetOrAddSub("empty leaf", nullptr);
  t.roots[w32::reg::kClassesRoot].SetValue("rootvalue", 1, "at the root");

  std::string text = w32::reg::FormatRegistry(t);
  Tree back;
  // The result is the number of bad lines, so text from the writer must give 0.
  EXPECT_EQ(w32::reg::ParseRegistry(text, back), 0u) << text;
  // Goes through the roots that were left empty as well, so a key parsed under the wrong root is
  // noticed.
  for (int r = 0; r < w32::reg::kRootCount; ++r)
    ExpectSameKey(t.roots[r], back.roots[r], w32::reg::RootName(r));
  // Formatting the parsed tree again must give the same text, so loading and saving alone does not
  // change a file.
  EXPECT_EQ(w32::reg::FormatRegistry(back), text);
  // The text stays readable where the data is text.
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Korvid_Interactive\\GullWing]\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"PALFILE\"=sz:\"C:\\\\GWING\\\\GWING.pal\" zeros:238\n"), std::string::npos)
      << text;
}

TEST(RegistryFile, BadLinesAreSkippedAndCountedTheRestLoads) {
  const char* text =
      "; comment\n"
      "# another\n"
      "\n"
      "\"before any key\"=sz:\"lost\"\n"  // bad: no key yet
      "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
      "  \"good\" = sz:\"one\"  \r\n"
      "\"bad escape\"=sz:\"\\q\"\n"                   // bad
      "\"odd hex\"=binary:hex:abc\n"                  // bad
      "\"no type\"=\"x\"\n"                           // bad
      "\"unclosed\"=sz:\"abc\n"                       // bad
      "\"huge\"=binary:zeros:99999999999999999999\n"  // bad
      "\"mixed\"=binary:hex:01 \"A\" zeros:2 hex:ff\n"
      "[HKEY_NOWHERE\\X]\n"  // bad, and so is nothing below it
      "\"ignored\"=sz:\"x\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\\\Empty]\n"  // bad: empty name
      "[hkey_local_machine\\SOFTWARE\\a\\B%4]\n"   // bad: broken escape
      "[HKEY_LOCAL_MACHINE\\Software\\a%5cb]\n"    // bad: a separator inside a name
      "[hkey_local_machine\\SOFTWARE\\a\\B%41]\n"
      "@=dword:hex:01000000\n"
      "\"GOOD\"=sz:\"first\"\n"
      "\"good\"=sz:\"later wins\"\n";
  Tree t;
  // The ten are the value before any key, the five bad values under A, the unknown root, the empty
  // name, the broken escape and the encoded separator. The value below the unknown root is dropped
  // without being counted.
  EXPECT_EQ(w32::reg::ParseRegistry(text, t), 10u);
  const Key* a = t.roots[w32::reg::kLocalMachine].FindSub("software");
  ASSERT_NE(a, nullptr);
  a = a->FindSub("A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->values.size(), 2u);
  EXPECT_EQ(a->values[0].data, "one");
  EXPECT_EQ(a->values[1].name, "mixed");
  // The pieces of a value are joined in order: 01, the letter A, two zero bytes and ff make 5
  // bytes. The literal is split because \x01A would be read as one escape.
  EXPECT_EQ(a->values[1].data, std::string("\x01"
                                           "A\0\0\xff",
                                           5));
  EXPECT_EQ(a->subkeys.size(), 1u);  // "Empty" was not made
  const Key* b = a->FindSub("ba");   // under "A": the header named it "a"
  ASSERT_NE(b, nullptr);
  // %41 in the header stands for the letter A, so B%41 is the key BA.
  EXPECT_EQ(b->name, "BA");
  ASSERT_EQ(b->values.size(), 2u);
  // The hex digits of a dword are its bytes in stored order, so 01000000 is the number 1.
  EXPECT_EQ(b->values[0].data, std::string("\x01\0\0\0", 4));
  // A repeated name replaces the data but keeps the spelling that came first.
  EXPECT_EQ(b->values[1].name, "GOOD");
  EXPECT_EQ(b->values[1].data, "later wins");
  // The headers spelled Software and SOFTWARE led to one key, not two.
  EXPECT_EQ(t.roots[w32::reg::kLocalMachine].subkeys.size(), 1u);
}

}  // namespace
