// Included first into every engine source file (Core/ and Src/) by the build.
//
// The engine reaches files, time, the environment and random numbers only through Win32/ (the path
// mapping, the one clock, the Microsoft generator in crt::). The host's own functions of those
// families are renamed here into names that do not exist, so a call to one fails to compile.
// The standard headers that declare them are included first, so that later includes are no-ops.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>  // pulls in the C library's stdlib.h
#endif

#define fopen engine_code_must_use_crt_fopen
#define freopen engine_code_must_use_crt_fopen
#define fdopen engine_code_must_use_crt_fopen
#define open engine_code_must_use_OpenFile
#define creat engine_code_must_use_OpenFile
#define stat engine_code_must_use_FindFirstFileA
#define remove engine_code_must_use_DeleteFileA
#define unlink engine_code_must_use_DeleteFileA
#define rename engine_code_must_use_MoveFileA
#define time engine_code_must_use_timeGetTime
#define clock engine_code_must_use_timeGetTime
#define getenv engine_code_must_use_the_registry
#define rand engine_code_must_use_crt_rand
#define srand engine_code_must_use_crt_srand
#define system engine_code_must_use_CreateProcessA
