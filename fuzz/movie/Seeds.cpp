// Writes the movie fuzz targets' seeds: movie_fuzz_seeds <folder> makes <folder>/<target>/.
// The movie decoder's are frames of random valid blocks made by the fixture builder
// (fuzz_movie_decode); the headerless decoders' are frames of pictures made by the encoder of
// tools/ (fuzz_movie_banked, fuzz_movie320), and so are the player's movies, cue lists and
// palettes.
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

// A picture of blocks of several kinds, so that the shortest coding takes many opcodes: one
// colour, two colours, a few colours with literals among them, two colours split by half rows
// or columns, noise.
std::vector<uint8_t> MixedPicture(std::mt19937& rng, int w, int h) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h);
  for (int by = 0; by < h / 8; ++by) {
    for (int bx = 0; bx < w / 8; ++bx) {
      uint8_t c[4];
      for (uint8_t& v : c) v = static_cast<uint8_t>(rng());
      const int kind = static_cast<int>(rng() % 6);
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          uint8_t v;
          switch (kind) {
            case 0: v = c[0]; break;
            case 1: v = c[rng() % 2]; break;
            case 2: v = rng() % 6 ? c[rng() % 4] : static_cast<uint8_t>(rng()); break;
            case 3: v = c[(y + (x >= 4)) % 2]; break;
            case 4: v = c[x < 4 ? 0 : 1 + (y > 3)]; break;
            default: v = static_cast<uint8_t>(rng()); break;
          }
          out[static_cast<size_t>(by * 8 + y) * w + bx * 8 + x] = v;
        }
      }
    }
  }
  return out;
}

// The picture with some of its blocks changed.
std::vector<uint8_t> Touched(std::mt19937& rng, std::vector<uint8_t> image, int w, int percent) {
  const int columns = w / 8, blocks = static_cast<int>(image.size() / 64);
  for (int i = 0; i < blocks; ++i) {
    if (static_cast<int>(rng() % 100) >= percent) continue;
    uint8_t* block = image.data() + (i / columns) * 8 * w + (i % columns) * 8;
    const uint8_t v = static_cast<uint8_t>(rng());
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (rng() % 2) block[y * w + x] = v;
  }
  return image;
}

// Banked frames: a key frame, deltas at each granularity the selector picks (0 to 6) and one whole
// frame with its own length word. 320 by 200 frames: a key frame, a delta, a whole frame,
// and a frame of each of its opcodes.
void HeadlessSeeds(const std::filesystem::path& root, std::mt19937& rng) {
  const std::filesystem::path banked = root / "fuzz_movie_banked";
  gwtools::HeadlessWriter b(gwtools::HeadlessStream::Banked);
  std::vector<uint8_t> image = MixedPicture(rng, 640, 480);
  b.AddFrame(image);
  Put(banked / "key", 2, b.Frames().back(), 4);
  for (uint8_t g = 0; g < 7; ++g) {
    image = Touched(rng, image, 640, 5);
    b.AddFrame(image);
    Put(banked / ("delta" + std::to_string(g)), g, b.Frames().back(), 4);
  }
  b.AddFrame(Touched(rng, image, 640, 2));
  Put(banked / "raw", moviefuzz::kRawFrame, b.Frames().back(), 0);

  const std::filesystem::path small = root / "fuzz_movie320";
  gwtools::HeadlessWriter s(gwtools::HeadlessStream::Frame320);
  image = MixedPicture(rng, 320, 200);
  s.AddFrame(image);
  Put(small / "key", 0, s.Frames().back(), 4);
  image = Touched(rng, image, 320, 20);
  s.AddFrame(image);
  Put(small / "delta", 0, s.Frames().back(), 4);
  image = Touched(rng, image, 320, 50);
  s.AddFrame(image);
  Put(small / "raw", moviefuzz::kRawFrame, s.Frames().back(), 0);
  for (uint8_t op = 0; op <= gwtools::kOp320Skip; op += 4) {
    gwtools::FrameCoding only;
    only.only = op;
    image = Touched(rng, image, 320, 50);
    s.AddFrame(image, only);
    Put(small / ("op" + std::to_string(op)), 0, s.Frames().back(), 4);
  }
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
    PutFile(dir / ("op" + std::to_string(op)),
            w.PatFile(op % 8 == 0));  // some without the end mark
  }
  PutFile(dir / "empty", std::string(4, '\xFF'));
}

void CueSeeds(const std::filesystem::path& root) {
  const std::filesystem::path dir = root / "fuzz_movie_cue";
  PutFile(dir / "list",
          gwtools::MakeCueList({{"SURF", 0, 30}, {"HORN", 2, 0}, {"GUN", 2, 4}, {"BOOM", 9, 1}}));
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
  HeadlessSeeds(root, rng);
  PlayerSeeds(root);
  CueSeeds(root);
  PalSeeds(root);
  return 0;
}
