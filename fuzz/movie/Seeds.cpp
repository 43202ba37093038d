// Writes the decoder fuzz target's seeds, frames of random valid blocks made by the fixture
// builder: movie_fuzz_seeds <folder> makes <folder>/fuzz_movie_decode/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "movie/MovieFuzz.h"
#include "support/movie/MovieFrames.h"

namespace mf = testsupport::movie;

namespace {

void Put(const std::filesystem::path& p, uint8_t selector, const mf::Bytes& frame, size_t from) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.put((char)selector);
  out.write(reinterpret_cast<const char*>(frame.data() + from),
            (std::streamsize)(frame.size() - from));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: movie_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "fuzz_movie_decode";
  std::mt19937 rng(4242);
  // Per type: a key frame and a delta frame, with the header given by the selector.
  for (int t = 0; t < 3; ++t) {
    const uint8_t type = moviefuzz::kTypes[t];
    const int keySkip = type == 0 ? 60 : 0;  // the full-size key frame kept small
    Put(dir / ("key" + std::to_string(type)), (uint8_t)t, mf::RandomFrame(rng, type, keySkip), 4);
    Put(dir / ("delta" + std::to_string(type)), (uint8_t)t, mf::RandomFrame(rng, type, 90), 4);
  }
  // Whole frames with their own header: type 2, and each single opcode at quarter size.
  Put(dir / "raw2", moviefuzz::kRawFrame, mf::RandomFrame(rng, 2, 50), 0);
  for (uint8_t op : mf::kOpcodes)
    Put(dir / ("op" + std::to_string(op)), moviefuzz::kRawFrame, mf::RandomFrame(rng, 4, 0, op), 0);
  return 0;
}
