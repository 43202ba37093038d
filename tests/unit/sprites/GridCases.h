// The cases the blitter grid's differential tests share: sprite shapes that give every row code,
// clip rectangles, and the positions on both sides of every effective clip edge.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Core/sprites/Sprite.h"
#include "support/sprites/SpriteFixtures.h"

namespace gridcases {

struct Shape {
  std::string name;
  std::vector<uint8_t> record;
  int width, height;
};

inline Shape FromPicture(const std::string& name, const gwtools::SpritePicture& p, uint8_t key) {
  return {name, gwtools::MakeSpriteRecord(testsupport::CompressPicture(p, key), p.width, p.height),
          p.width, p.height};
}

// Code sequences the compressor never makes but a reader must take: short fills, long skips,
// literals of 127, rows of one code.
inline Shape HandMade() {
  std::vector<uint8_t> body;
  auto row = [&](std::initializer_list<int> codes) {
    for (int c : codes) body.push_back((uint8_t)c);
  };
  // width 20
  row({0x01, 3, 0x02, 4, 0x80, 1,  0x90, 1,  2,  3,  4,  5,
       6,    7, 8,    9, 10,   11, 12,   13, 14, 15, 16, 0x00});
  row({0x80, 20, 0x00});
  row({0x14, 200, 0x00});
  row({0x81, 1, 0x81, 2, 0x81, 3, 0x80, 17, 0x00});
  row({0x80, 3, 0x03, 9, 0x80, 4, 0x8A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x00});
  return {"hand-made", gwtools::MakeSpriteRecord(body, 20, 5), 20, 5};
}

inline Shape WideSkips() {
  // A 300-wide row needs a skip split at 255 and literals of 127.
  std::vector<uint8_t> body;
  body.insert(body.end(), {0x80, 0xFF, 0x80, 0x2D, 0x00});
  body.push_back(0xFF);
  for (int i = 0; i < 127; ++i) body.push_back((uint8_t)(i + 1));
  body.insert(body.end(), {0x7F, 50, 0x80, 46, 0x00});
  return {"wide", gwtools::MakeSpriteRecord(body, 300, 2), 300, 2};
}

inline std::vector<Shape> Shapes() {
  uint32_t seed = 99;
  std::vector<Shape> v;
  v.push_back(FromPicture("1x1", gwtools::RandomSpritePicture(seed, 1, 1, 0, 0), 0));
  v.push_back(FromPicture("17x13", gwtools::RandomSpritePicture(seed, 17, 13, 0, 30), 0));
  v.push_back(FromPicture("40x23", gwtools::RandomSpritePicture(seed, 40, 23, 0, 45), 0));
  v.push_back(FromPicture("6x31", gwtools::RandomSpritePicture(seed, 6, 31, 7, 20), 7));
  v.push_back(HandMade());
  v.push_back(WideSkips());
  return v;
}

enum class Mode { Direct, RemapNoTable, RemapTable };

inline int StepOf(int n) { return n <= 0 ? 1 : n == 1 ? 2 : n + 1; }
inline int Out(int w, int k) { return (w + k - 1) / k; }

struct Clip {
  const char* name;
  Rect16 rect;
};

// The clips of the differential tests on a pw x ph port: inside it, beyond it, degenerate.
inline std::vector<Clip> Clips(int pw, int ph) {
  return {
      {"inner", {5, 4, 50, 40}},
      {"beyond the port", {-10, -10, 2000, 2000}},
      {"left above right", {30, 4, 20, 40}},
      {"top at the port's height", {0, (int16_t)ph, (int16_t)pw, (int16_t)(ph + 20)}},
  };
}

// Positions on both sides of every effective edge of [L, R) x [T, B), and one in the middle, for
// an output of ow x oh.
inline std::vector<std::pair<int, int>> Positions(int L, int R, int T, int B, int ow, int oh) {
  const std::vector<int> xs = {L - ow - 1,  L - ow,     L - ow + 1, L - 1,      L,     L + 1,
                               (L + R) / 2, R - ow - 1, R - ow,     R - ow + 1, R - 1, R};
  const std::vector<int> ys = {T - oh - 1,  T - oh + 1, T - 1,      T,     T + 1,
                               (T + B) / 2, B - oh,     B - oh + 1, B - 1, B};
  std::vector<std::pair<int, int>> pos;
  for (int x : xs) pos.push_back({x, (T + B) / 2});
  for (int y : ys) pos.push_back({(L + R) / 2, y});
  pos.push_back({L - 1, T - 1});
  pos.push_back({R - ow + 1, B - oh + 1});
  return pos;
}

}  // namespace gridcases
