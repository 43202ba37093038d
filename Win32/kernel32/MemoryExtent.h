// The layer's own question about a pointer: how many bytes lie from it to the end of the global
// block or the mapped view that holds it. Readers of memory handed to them without a size (the
// DiamondWare stand-in's sound data) bound every read by it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace w32 {

// False when no global block (by its size as asked for) or view holds the pointer.
bool MemoryExtent(const void* p, size_t& bytes);
// The parts of it.
bool GlobalBlockExtent(const void* p, size_t& bytes);
bool MappedViewExtent(const void* p, size_t& bytes);

// The bytes from `at` to the end of the block that holds it, in a map of blocks by their start
// address whose sizes `sizeOf` gives; false when none holds it.
template <class Map, class SizeOf>
bool ExtentInBlocks(const Map& blocks, uintptr_t at, SizeOf sizeOf, size_t& bytes) {
  auto it = blocks.upper_bound(at);
  if (it == blocks.begin()) return false;
  --it;
  const size_t size = sizeOf(it->second);
  if (at - it->first >= size) return false;
  bytes = size - (at - it->first);
  return true;
}

}  // namespace w32
