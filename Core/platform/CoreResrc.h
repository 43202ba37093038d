// The resource snapshot: the machine's memory figures and the current drive's disk space,
// refreshed by every query, with one global instance behind plain functions.
#pragma once

#include <cstdint>

#include "Windows.h"

class CResource {
 public:
  CResource();
  ~CResource() {}

  // GlobalMemoryStatus and GetDiskFreeSpaceA of the current drive; when the disk query fails it
  // is reported (LogWinMsg) and the disk figures keep their earlier values.
  void Refresh();
  // Each refreshes, then gives one figure.
  uint32_t GetMemoryLoad();
  uint32_t GetTotalPhys();
  uint32_t GetAvailPhys();
  uint32_t GetTotalPageFile();
  uint32_t GetAvailPageFile();
  uint32_t GetTotalVirtual();
  uint32_t GetAvailVirtual();
  // Free and total clusters times sectors per cluster times bytes per sector, cut to 32 bits.
  uint32_t GetDiskFree();
  uint32_t GetDiskTotal();
  // Refreshes, then copies the seven memory figures (not the length) into *out; returns out.
  MEMORYSTATUS* CopyStatus(MEMORYSTATUS* out);

 private:
  MEMORYSTATUS Status;
  uint32_t MemoryLoad = 0;
  uint32_t TotalPhys = 0;
  uint32_t AvailPhys = 0;
  uint32_t TotalPageFile = 0;
  uint32_t AvailPageFile = 0;
  uint32_t TotalVirtual = 0;
  uint32_t AvailVirtual = 0;
  DWORD SectorsPerCluster = 0;
  DWORD BytesPerSector = 0;
  DWORD FreeClusters = 0;
  DWORD TotalClusters = 0;
};

// The one snapshot; null until CResourceCreate.
extern CResource* gResource;

// Makes gResource unless it exists (then it is kept); 1 when there is one afterwards, else
// "Failed to Create CResource!" and 0.
int32_t CResourceCreate();
// Deletes gResource when there is one; 1.
int32_t CResourceDestroy();
// The queries on gResource; 0 without it (CResourceCopyStatus then leaves the record and gives
// null).
uint32_t CResourceGetMemoryLoad();
uint32_t CResourceGetTotalPhys();
uint32_t CResourceGetAvailPhys();
uint32_t CResourceGetTotalPageFile();
uint32_t CResourceGetAvailPageFile();
uint32_t CResourceGetTotalVirtual();
uint32_t CResourceGetAvailVirtual();
uint32_t CResourceGetDiskTotal();
uint32_t CResourceGetDiskFree();
MEMORYSTATUS* CResourceCopyStatus(MEMORYSTATUS* out);
