// Writes the seed corpora of the platform fuzz targets: platform_fuzz_seeds <folder>.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

// Binary mode keeps CR, LF and 0x1a bytes as given on any host. A file that can't be opened is
// skipped without a message, and the exit code stays 0.
void Write(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dir);
  FILE* f = std::fopen((dir / name).string().c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Puts the low byte first whatever the host's byte order: 300 (0x12c) becomes 2c 01 00 00.
std::string Le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  // Script and list files: the first byte picks line size and mode.
  Write(root / "fuzz_script_file", "menu",
        std::string("\xff") + "# menu\r\n  ITEM  1\t\t2 ; note\r\n\r\n~\r\n");
  // 0x10 gives the script target a line size of 2 + 16 = 18 and, with bit 0x80 clear, text mode;
  // the 0xff of the menu seed gives size 2 and "rb".
  Write(root / "fuzz_script_file", "list", std::string("\x10") + "* c\nfirst\nsecond\n~\nafter\n");
  // Line size 2 + 5 = 7, so the 300 x's can't fit into one line buffer.
  Write(root / "fuzz_script_file", "long",
        std::string("\x05") + std::string(300, 'x') + "\n;\n#\n");
  // Block files.
  Write(root / "fuzz_block_file", "small", "HEAD" + Le32(5) + "hello");
  // The length field says 50, but only three bytes follow it.
  Write(root / "fuzz_block_file", "short", "HEAD" + Le32(50) + "abc");
  Write(root / "fuzz_block_file", "lines", "ab\rcd\r\nef\x1agh\r");
  // Buffer files: first byte 1 = compress the rest.
  Write(root / "fuzz_arch_buffer", "ten", std::string("\x01") + Le32(10) + "0123456789");
  Write(root / "fuzz_arch_buffer", "grow", std::string("\x01") + Le32(300) + std::string(300, 'g'));
  // Only one byte follows the flag, too few for a four-byte count.
  Write(root / "fuzz_arch_buffer", "stub", std::string("\x01") + "\x05");
  Write(root / "fuzz_arch_buffer", "raw", std::string("\x00", 1) + "\x1f\x8b\x08\x00garbage");
  // Dice texts, filters, and memory-manager operation streams (shape, then kind/a/b triples).
  Write(root / "fuzz_dice_text", "plain", "2 6 6 6 0 0 0 0 0 0 0 0 0 0 0 0\n");
  Write(root / "fuzz_dice_text", "edges", "-2147483648 2147483647 32767 32768 -1 +4 x");
  Write(root / "fuzz_dice_text", "over", " 1 99999999999 2");
  Write(root / "fuzz_file_filter", "pairs", "Saved Games (*.sav)|*.sav|Text (*.txt)|*.txt|");
  Write(root / "fuzz_file_filter", "other", "Maps;*.map;Any;*.*;");
  Write(root / "fuzz_file_filter", "long", std::string(250, 'd') + "|*.x|");
  // Block size 10 % 97 = 10 and smallest chunk 1 + 3 % 9 = 4; the other 18 bytes are six
  // operations.
  const unsigned char ten[] = {10, 3, 0, 5, 0, 0, 5, 0, 2, 0, 7, 1, 0, 0, 3, 1, 9, 0, 3, 0};
  Write(root / "fuzz_mem_manager", "ten",
        std::string(reinterpret_cast<const char*>(ten), sizeof ten));
  // Block size 64 and smallest chunk 4, then 90 / 3 = 30 operations of one kind byte and 60 / 3 =
  // 20 of another.
  Write(root / "fuzz_mem_manager", "wide",
        std::string("\x40\x03") + std::string(90, '\x11') + std::string(60, '\x92'));
  return 0;
}
