// Basic Windows types, as the engine (a 32-bit Windows program) expects them, sized for 64-bit
// Linux: LONG and DWORD stay 32 bits, handles and message parameters are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

// Supplies the scalar names, handle types, packing macros and plain records that the other headers
// build their declarations on; there is no code here beyond macros. Widths matter most: names that
// may carry a pointer (WPARAM, LPARAM, LRESULT, the _PTR types) follow uintptr_t or intptr_t,
// while DWORD, LONG and ULONG are fixed at 32 bits. A pointer therefore survives a trip through
// LPARAM but not through DWORD. The packing macros and their LOWORD, HIWORD and GET_X_LPARAM
// counterparts must agree on which half holds what.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef unsigned char BOOLEAN;
typedef float FLOAT;
typedef void VOID;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// Signed on purpose: failure codes have bit 31 set, so they are negative, and SUCCEEDED and FAILED
// only test the sign. S_FALSE, being 1, counts as success.
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef WORD* LPWORD;
typedef char TCHAR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;

// Every handle is an opaque pointer-sized value; kernel objects and files are small positive
// integers from one table (see kernel32/Handles.h).
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
// Each handle gets its own struct pointer type, so passing an HDC where an HWND is expected does
// not compile. All of them still convert to HANDLE, a void pointer, without a cast; the way back
// needs one.
#define GWINGL_DECLARE_HANDLE(name) \
  struct name##__ {                 \
    int unused;                     \
  };                                \
  typedef struct name##__* name
GWINGL_DECLARE_HANDLE(HWND);
GWINGL_DECLARE_HANDLE(HINSTANCE);
GWINGL_DECLARE_HANDLE(HDC);
GWINGL_DECLARE_HANDLE(HBITMAP);
GWINGL_DECLARE_HANDLE(HBRUSH);
GWINGL_DECLARE_HANDLE(HPEN);
GWINGL_DECLARE_HANDLE(HFONT);
GWINGL_DECLARE_HANDLE(HPALETTE);
GWINGL_DECLARE_HANDLE(HRGN);
GWINGL_DECLARE_HANDLE(HICON);
GWINGL_DECLARE_HANDLE(HMENU);
GWINGL_DECLARE_HANDLE(HACCEL);
GWINGL_DECLARE_HANDLE(HKEY);
GWINGL_DECLARE_HANDLE(HMONITOR);
#undef GWINGL_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef HANDLE HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef int HFILE;
typedef HKEY* PHKEY;

#define FALSE 0
#define TRUE 1
#ifndef NULL
#define NULL 0
#endif
#define CALLBACK
#define WINAPI
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR
#define HFILE_ERROR ((HFILE)-1)
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define MAX_PATH 260

#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
// The first argument is the low half: MAKELONG(2, 1) is 0x00010002.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) ((BYTE)(((DWORD_PTR)(w) >> 8) & 0xff))
// Passing through DWORD keeps the upper 32 bits zero: MAKELPARAM(0, 0x8000) is 0x80000000, not a
// sign-extended negative value.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// Red is in the lowest byte: RGB(1, 2, 3) is 0x00030201.
#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
// The cast to short restores the sign that LOWORD drops: a low word of 0xFFFF reads as -1, not
// 65535.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
  LONG cx;
  LONG cy;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

// The fields fill 16 bytes without padding, which lets IsEqualGUID compare whole records with
// memcmp.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
