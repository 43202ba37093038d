// The resource snapshot.
#include "Core/platform/CoreResrc.h"

#include <new>

#include "Core/platform/Log.h"

namespace {
// Takes the system's memory and disk figures into one heap object and hands them out singly or as
// a record. Each member query calls Refresh before it reads its field, so a value is as fresh as
// the call, but two queries may show different moments. The free functions forward to gResource,
// so CResourceCreate has to come first for real figures, and CResourceDestroy puts them back to
// giving 0 or null.
const char kSource[] = "CoreResrc.cpp";
}  // namespace

CResource* gResource = nullptr;

CResource::CResource() : Status{} {
  Status.dwLength = 32;
  Refresh();
}

// The disk figures arrive in locals and reach the fields only after the call succeeds, so a
// failure keeps the four old values as a set beside memory figures that are already new. Until a
// first success they are 0.
void CResource::Refresh() {
  GlobalMemoryStatus(&Status);
  MemoryLoad = Status.dwMemoryLoad;
  TotalPhys = Status.dwTotalPhys;
  AvailPhys = Status.dwAvailPhys;
  TotalPageFile = Status.dwTotalPageFile;
  AvailPageFile = Status.dwAvailPageFile;
  TotalVirtual = Status.dwTotalVirtual;
  AvailVirtual = Status.dwAvailVirtual;
  DWORD spc, bps, freeClusters, totalClusters;
  // The null root means the current drive, so moving the current directory to another drive
  // changes what is measured.
  if (!GetDiskFreeSpaceA(nullptr, &spc, &bps, &freeClusters, &totalClusters)) {
    LogWinMsg(kSource, __LINE__);
    return;
  }
  SectorsPerCluster = spc;
  BytesPerSector = bps;
  FreeClusters = freeClusters;
  TotalClusters = totalClusters;
}

uint32_t CResource::GetMemoryLoad() {
  Refresh();
  return MemoryLoad;
}

uint32_t CResource::GetTotalPhys() {
  Refresh();
  return TotalPhys;
}

uint32_t CResource::GetAvailPhys() {
  Refresh();
  return AvailPhys;
}

uint32_t CResource::GetTotalPageFile() {
  Refresh();
  return TotalPageFile;
}

uint32_t CResource::GetAvailPageFile() {
  Refresh();
  return AvailPageFile;
}

uint32_t CResource::GetTotalVirtual() {
  Refresh();
  return TotalVirtual;
}

uint32_t CResource::GetAvailVirtual() {
  Refresh();
  return AvailVirtual;
}

// The products are 32-bit, as they always were: unsigned, so a larger disk wraps.
uint32_t CResource::GetDiskFree() {
  Refresh();
  // 64 sectors of 512 bytes times 131072 clusters make exactly 2^32, which comes out as 0.
  return FreeClusters * SectorsPerCluster * BytesPerSector;
}

uint32_t CResource::GetDiskTotal() {
  Refresh();
  return TotalClusters * SectorsPerCluster * BytesPerSector;
}

MEMORYSTATUS* CResource::CopyStatus(MEMORYSTATUS* out) {
  Refresh();
  if (!out) return out;
  out->dwMemoryLoad = MemoryLoad;
  out->dwTotalPhys = TotalPhys;
  out->dwAvailPhys = AvailPhys;
  out->dwTotalPageFile = TotalPageFile;
  out->dwAvailPageFile = AvailPageFile;
  out->dwTotalVirtual = TotalVirtual;
  out->dwAvailVirtual = AvailVirtual;
  return out;
}

int32_t CResourceCreate() {
  if (gResource)
    LogTrace("CResource Already Created", kSource, __LINE__);
  else
    gResource = new (std::nothrow) CResource;
  if (!gResource) {
    LogErr("Failed to Create CResource!", kSource, __LINE__);
    return 0;
  }
  return 1;
}

int32_t CResourceDestroy() {
  // Deleting null does nothing, so a repeated call is allowed; the reset lets CResourceCreate make
  // a new object.
  delete gResource;
  gResource = nullptr;
  return 1;
}

uint32_t CResourceGetMemoryLoad() { return gResource ? gResource->GetMemoryLoad() : 0; }
uint32_t CResourceGetTotalPhys() { return gResource ? gResource->GetTotalPhys() : 0; }
uint32_t CResourceGetAvailPhys() { return gResource ? gResource->GetAvailPhys() : 0; }
uint32_t CResourceGetTotalPageFile() { return gResource ? gResource->GetTotalPageFile() : 0; }
uint32_t CResourceGetAvailPageFile() { return gResource ? gResource->GetAvailPageFile() : 0; }
uint32_t CResourceGetTotalVirtual() { return gResource ? gResource->GetTotalVirtual() : 0; }
uint32_t CResourceGetAvailVirtual() { return gResource ? gResource->GetAvailVirtual() : 0; }
uint32_t CResourceGetDiskTotal() { return gResource ? gResource->GetDiskTotal() : 0; }
uint32_t CResourceGetDiskFree() { return gResource ? gResource->GetDiskFree() : 0; }

MEMORYSTATUS* CResourceCopyStatus(MEMORYSTATUS* out) {
  return gResource ? gResource->CopyStatus(out) : nullptr;
}
