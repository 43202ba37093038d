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

// Runs of one length class for fill and literal runs beside skips and beside each other, in
// rows of width 2 * len + 6: skip, fill, skip, literal, skip; literal, fill, skip; literal,
// skip, literal, skip. Every run has colours of its own.
inline Shape RunsOfLength(int len) {
  std::vector<uint8_t> body;
  int colour = len;
  auto fill = [&] {
    body.push_back((uint8_t)len);
    body.push_back((uint8_t)(colour++ * 29 + 3));
  };
  auto lit = [&] {
    body.push_back((uint8_t)(0x80 + len));
    for (int i = 0; i < len; ++i) body.push_back((uint8_t)(colour++ * 37 + 11));
  };
  auto skip = [&](int c) { body.insert(body.end(), {0x80, (uint8_t)c}); };
  auto end = [&] { body.push_back(0); };
  skip(3), fill(), skip(2), lit(), skip(1), end();
  lit(), fill(), skip(6), end();
  lit(), skip(3), lit(), skip(3), end();
  const int w = 2 * len + 6;
  return {"runs of " + std::to_string(len), gwtools::MakeSpriteRecord(body, w, 3), w, 3};
}

enum class Mode { Direct, RemapNoTable, RemapTable };

inline int StepOf(int n) { return n <= 0 ? 1 : n == 1 ? 2 : n + 1; }
inline int Out(int w, int k) { return (w + k - 1) / k; }

// The effective clip edges of a call on an area of w x h (the port, or less), and whether an
// output of ow x oh at x, y at reduction n meets them: then, and only then, the port is locked.
struct Edges {
  int L, R, T, B;
  Edges(const Rect16& clip, int w, int h)
      : L(std::max<int>(clip.left, 0)),
        R(std::min<int>(clip.right, w)),
        T(std::max<int>(clip.top, 0)),
        B(std::min<int>(clip.bottom, h)) {}
  bool Meets(int x, int y, int ow, int oh, int n) const {
    return n <= 17 && L < R && T < B && x < R && x + ow > L && y < B && y + oh > T;
  }
};

// Sets the clip and the colour mode of a call (the direct operations ignore a table that is
// set); gives the table the reference translates through, null when none.
inline const uint8_t* UseClipAndMode(const Rect16& clip, Mode mode, const uint8_t* table) {
  gClipRect = clip;
  if (mode == Mode::RemapNoTable)
    ClearSpriteRemap();
  else
    SetSpriteRemap(table);
  return mode == Mode::RemapTable ? table : nullptr;
}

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
