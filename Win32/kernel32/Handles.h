// The one handle table of the layer. Every kernel object, file, window and GDI object the layer
// hands out is a small positive integer here (never 0), so handles survive being stored in
// 32-bit fields and a stale or foreign handle is recognised instead of dereferenced.
#pragma once

#include <cstdint>
#include <memory>

#include "../WinTypes.h"

namespace w32 {

enum class ObjKind {
  File,
  FindFile,
  Mutex,
  Event,
  Semaphore,
  Thread,
  Process,
  GlobalMem,
  RegKey,
  Window,
  DC,
  Bitmap,
  Palette,
  Brush,
  Pen,
  Font,
  Cursor,
  Module,
  Other,
};

struct Object {
  explicit Object(ObjKind k) : kind(k) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  const ObjKind kind;
};

// Adds an object; returns its handle value (>= 1), or 0 when the table is full.
uintptr_t HandleAdd(std::shared_ptr<Object> obj);
// The object behind a handle, or null when the handle is unknown or of another kind.
std::shared_ptr<Object> HandleGet(uintptr_t h);
std::shared_ptr<Object> HandleGet(uintptr_t h, ObjKind kind);
template <class T>
std::shared_ptr<T> HandleGetAs(uintptr_t h, ObjKind kind) {
  return std::static_pointer_cast<T>(HandleGet(h, kind));
}
template <class T>
std::shared_ptr<T> HandleGetAs(const void* h, ObjKind kind) {
  return HandleGetAs<T>(reinterpret_cast<uintptr_t>(h), kind);
}
// Removes a handle; the object lives on while others hold it. False for an unknown handle.
bool HandleRemove(uintptr_t h);
// Number of live handles (tests check for leaks).
size_t HandleCount();

inline HANDLE ToHandle(uintptr_t h) { return reinterpret_cast<HANDLE>(h); }
inline uintptr_t FromHandle(const void* h) { return reinterpret_cast<uintptr_t>(h); }

}  // namespace w32
