// The layer's own question about a pointer: how many bytes lie from it to the end of the global
// block or the mapped view that holds it. Readers of memory handed to them without a size (the
// DiamondWare stand-in's sound data) bound every read by it.
#pragma once

#include <cstddef>

namespace w32 {

// False when no global block (by its size as asked for) or view holds the pointer.
bool MemoryExtent(const void* p, size_t& bytes);
// The parts of it.
bool GlobalBlockExtent(const void* p, size_t& bytes);
bool MappedViewExtent(const void* p, size_t& bytes);

}  // namespace w32
