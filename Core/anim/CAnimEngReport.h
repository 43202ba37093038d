// Reports of the animation engine, internal to it: every failure is shown at once through LogErr
// with a text built by printf rules; traces go to the silent trace channel.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define ANIM_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define ANIM_PRINTF(f, a)
#endif

void AnimReport(int line, const char* format, ...) ANIM_PRINTF(2, 3);
void AnimTrace(int line, const char* format, ...) ANIM_PRINTF(2, 3);
#define ANIM_ERR(...) AnimReport(__LINE__, __VA_ARGS__)
#define ANIM_TRACE(...) AnimTrace(__LINE__, __VA_ARGS__)

// A pointer as a whole decimal number (dumps and traces).
inline long long AnimPtr(const void* p) { return (long long)(intptr_t)p; }
inline const char* AnimBool(int32_t v) { return v ? "TRUE" : "FALSE"; }
inline const char* AnimTypeName(uint8_t t) { return t == 1 ? "ANIM" : t == 2 ? "LINK" : "UNKNOWN"; }

// Appends printf-formatted text to a dump buffer, never past its end.
struct AnimText {
  char text[2048];
  int used = 0;
  AnimText() { text[0] = 0; }
  void Add(const char* format, ...) ANIM_PRINTF(2, 3);
};

// name with the extension into path (256 bytes); 0 when the name, or the data path that
// DataPath and LocateFile build from it in that folder, would not fit 255 characters.
int AnimDataName(char* path, const char* name, const char* extension, int32_t folder);
