// kernel32: file mapping, read-only. A mapping holds the file's bytes as they were when it was
// made; a view shows them at an address of its own, read-only (a FILE_MAP_COPY view is a private
// copy the program may write). A view stays valid when its mapping's handle is closed, until
// UnmapViewOfFile.
#pragma once

#include "../WinTypes.h"

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08

#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif
#ifndef ERROR_FILE_INVALID
#define ERROR_FILE_INVALID 1006L
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132L
#endif

// The file must be open for reading and the protection PAGE_READONLY (else
// ERROR_INVALID_PARAMETER). A maximum size of 0 maps the whole file; an empty file cannot be mapped
// (ERROR_FILE_INVALID), nor more than the file holds (ERROR_INVALID_PARAMETER). The name is not
// used: mappings are not shared.
HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
// FILE_MAP_READ or FILE_MAP_COPY (FILE_MAP_WRITE: ERROR_ACCESS_DENIED). The offset is a multiple
// of 65536 (else ERROR_MAPPED_ALIGNMENT); 0 bytes maps to the end of the mapping, and a view past
// its end fails with ERROR_ACCESS_DENIED.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
// FALSE with ERROR_INVALID_ADDRESS unless the address is the start of a view.
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);
