// kernel32: the kernel, file, memory, process and system-information functions the engine calls.
#pragma once

#include "../WinTypes.h"
#include "Errors.h"
#include "FileApi.h"
#include "MappingApi.h"
#include "MemoryApi.h"
#include "ModuleApi.h"
#include "ProcessApi.h"
#include "ProfileApi.h"
#include "SyncApi.h"
#include "SysInfoApi.h"
