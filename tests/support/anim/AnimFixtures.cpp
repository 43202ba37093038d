#include "support/anim/AnimFixtures.h"

#include <cstdio>

#include "Core/platform/Corefile.h"
#include "Machine.h"
#include "support/sprites/SpriteFixtures.h"

namespace testsupport::anim {

namespace ts = testsupport::sprites;

std::vector<std::vector<uint8_t>> SolidBlockRecords(const std::vector<BlockSize>& sizes) {
  std::vector<std::vector<uint8_t>> records;
  for (size_t k = 0; k < sizes.size(); ++k) {
    ts::Picture p;
    p.width = sizes[k].width;
    p.height = sizes[k].height;
    p.pixels.assign((size_t)p.width * p.height, (uint8_t)(k + 1));
    records.push_back(ts::MakeRecord(ts::CompressPicture(p, 0), p.width, p.height));
  }
  return records;
}

std::string SolidBlockAni(const std::vector<BlockSize>& sizes) {
  return ts::BuildBank(SolidBlockRecords(sizes));
}

std::string SolidBlockAni(int count, int width, int height) {
  return SolidBlockAni(std::vector<BlockSize>((size_t)count, BlockSize{width, height}));
}

AnimDrive::AnimDrive() {
  WriteHostFile(machine_.path() + "/machine.ini", "[drives]\nC = fixed " + drive_.path() + "\n");
  w32::MachineUse(machine_.path());
  snprintf(DataRoot, sizeof DataRoot, "\\GW\\");
  snprintf(DataDrive, sizeof DataDrive, "C:");
  for (auto& prefix : DriveStrings) snprintf(prefix, sizeof prefix, "C:");
}

void AnimDrive::WriteIdx(const std::string& name, const std::string& bytes) {
  WriteHostFile(drive_.path() + "/GW/Idx/" + name, bytes);
}

void AnimDrive::WriteAni(const std::string& name, const std::string& bytes) {
  WriteHostFile(drive_.path() + "/GW/Anim/" + name, bytes);
}

}  // namespace testsupport::anim
