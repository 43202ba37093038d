// The layout of one fuzz input: a 16-bit little-endian length of the index part, eight control
// bytes that choose groups, keys and switches, then the ".IDX" bytes and the ".ANI" bytes.
#pragma once

#include <cstdint>
#include <string>

struct AnimFuzzInput {
  uint8_t control[8] = {};
  std::string idx, ani;
};

constexpr size_t kAnimFuzzHead = 10;

inline bool SplitAnimFuzzInput(const uint8_t* data, size_t size, AnimFuzzInput& in) {
  if (size < kAnimFuzzHead) return false;
  size_t idxLen = (size_t)data[0] | (size_t)data[1] << 8;
  if (idxLen > size - kAnimFuzzHead) idxLen = size - kAnimFuzzHead;
  for (int i = 0; i < 8; ++i) in.control[i] = data[2 + i];
  in.idx.assign((const char*)data + kAnimFuzzHead, idxLen);
  in.ani.assign((const char*)data + kAnimFuzzHead + idxLen, size - kAnimFuzzHead - idxLen);
  return true;
}

inline std::string JoinAnimFuzzInput(const AnimFuzzInput& in) {
  std::string out;
  out.push_back((char)(in.idx.size() & 0xFF));
  out.push_back((char)(in.idx.size() >> 8));
  out.append((const char*)in.control, 8);
  return out + in.idx + in.ani;
}
