// Writes the movie fuzz targets' seeds: movie_fuzz_seeds <folder> makes <folder>/<target>/.
// The decoders' are frames of random valid blocks made by the fixture builder (fuzz_movie_decode,
// fuzz_movie_banked, fuzz_movie320); the player's are movies, cue lists and palettes made by the
// encoder of tools/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "MovieFiles.h"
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

void PutFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A picture of a few colours per block with some pixels of their own, so that every opcode has
// something to win.
std::vector<uint8_t> Picture(std::mt19937& rng, int w, int h) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t block = static_cast<uint32_t>((y / 8) * 97 + (x / 8) * 13);
      uint8_t v = static_cast<uint8_t>(block % 5 == 0 ? block : block + ((x + y) % 3) * 40);
      if (rng() % 16 == 0) v = static_cast<uint8_t>(rng());
      out[static_cast<size_t>(y) * w + x] = v;
    }
  }
  return out;
}

void PlayerSeeds(const std::filesystem::path& root) {
  std::mt19937 rng(99);
  const std::filesystem::path dir = root / "fuzz_movie_player";
  // Small movies of each size class, a key frame and a delta, and one that switches classes.
  const struct {
    const char* name;
    std::vector<uint8_t> types;
  } movies[] = {{"quarter", {4, 4}}, {"half", {1, 2}}, {"classes", {4, 1, 4, 0, 2}}};
  for (const auto& m : movies) {
    gwtools::MovieWriter w;
    for (uint8_t type : m.types) {
      int columns, rows;
      gwtools::MovieGridOf(type, &columns, &rows);
      if (columns == 80) {
        w.AddFrame(type, std::vector<uint8_t>(640 * 480, 3));  // a full frame of fills stays small
      } else {
        w.AddFrame(type, Picture(rng, columns * 8, rows * 8));
      }
    }
    w.RepeatFrame();
    PutFile(dir / m.name, w.PatFile());
  }
  // One quarter frame per opcode.
  for (uint8_t op : gwtools::kMovieOpcodes) {
    gwtools::MovieWriter w;
    gwtools::FrameCoding only;
    only.only = op;
    w.AddFrame(4, Picture(rng, 160, 120));
    w.AddFrame(4, Picture(rng, 160, 120), only);
    PutFile(dir / ("op" + std::to_string(op)), w.PatFile(op % 8 == 0));  // some without the end mark
  }
  PutFile(dir / "empty", std::string(4, '\xFF'));
}

void CueSeeds(const std::filesystem::path& root) {
  const std::filesystem::path dir = root / "fuzz_movie_cue";
  PutFile(dir / "list", gwtools::MakeCueList({{"SURF", 0, 30}, {"HORN", 2, 0}, {"GUN", 2, 4}, {"BOOM", 9, 1}}));
  std::vector<gwtools::MovieCueLine> many;
  for (int i = 0; i < 65; ++i) many.push_back({"S" + std::to_string(i), i / 2, i % 3 ? 0 : i + 1});
  PutFile(dir / "many", gwtools::MakeCueList(many, false));
  PutFile(dir / "odd", "A,1\r\n" + std::string(90, 'x') + ",1,2\r\n B ,+3,-4\n*\n");
}

void PalSeeds(const std::filesystem::path& root) {
  uint8_t six[256][3];
  for (int i = 0; i < 256; ++i) six[i][0] = six[i][1] = six[i][2] = static_cast<uint8_t>(i);
  PutFile(root / "fuzz_movie_pal" / "ramp", gwtools::MakeMoviePal(six));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: movie_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  const std::filesystem::path dir = root / "fuzz_movie_decode";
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

  // Headerless frames: a fitted length word for most (selector 0 to 6, the banked target's
  // granularities), the frame's own for a few.
  const std::filesystem::path banked = root / "fuzz_movie_banked";
  Put(banked / "key", 2, mf::RandomBankedFrame(rng, 0), 4);
  for (uint8_t g = 0; g < 7; ++g)
    Put(banked / ("delta" + std::to_string(g)), g, mf::RandomBankedFrame(rng, 95), 4);
  Put(banked / "raw", moviefuzz::kRawFrame, mf::RandomBankedFrame(rng, 98), 0);
  const std::filesystem::path small = root / "fuzz_movie320";
  Put(small / "key", 0, mf::RandomFrame320(rng, 0), 4);
  Put(small / "delta", 0, mf::RandomFrame320(rng, 80), 4);
  Put(small / "raw", moviefuzz::kRawFrame, mf::RandomFrame320(rng, 50), 0);
  for (uint8_t op : mf::kOpcodes320)
    Put(small / ("op" + std::to_string(op)), 0, mf::RandomFrame320(rng, 0, op), 4);
  PlayerSeeds(root);
  CueSeeds(root);
  PalSeeds(root);
  return 0;
}
