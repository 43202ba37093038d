// A plain model of one memory-manager block, run beside block 1 of gMemManager: every operation
// goes to both, and after each the block must agree with the model (results, chunk IDs, layout,
// bytes, free counts) and the guard bytes around its region must be intact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::mem {

class ModelRun {
 public:
  // A manager of one block of `size` bytes (smallest chunk minChunk) in a region of its own with
  // guard bytes on both sides (size 0 or more, minChunk above 0); it replaces gMemManager.
  ModelRun(int32_t size, int32_t minChunk);
  // Destroys the manager.
  ~ModelRun();
  ModelRun(const ModelRun&) = delete;
  ModelRun& operator=(const ModelRun&) = delete;

  // One operation picked by `kind` (allocate, free, copy in, copy out) with its arguments made
  // from a and b, sizes and IDs a little beyond the block's on both sides. False with *why set
  // when the block and the model disagree.
  bool Step(uint8_t kind, uint8_t a, uint8_t b, std::string* why);
  // The whole block against the model.
  bool Check(std::string* why) const;
  // Operations that succeeded and that were refused, so far.
  int Succeeded() const { return succeeded_; }
  int Refused() const { return refused_; }

 private:
  struct Chunk {
    int32_t id;
    std::vector<uint8_t> bytes;
  };
  uint8_t* Base();
  const uint8_t* Base() const;
  int32_t Used() const;
  int Find(int32_t id) const;  // index in chunks_, or -1
  bool Expect(bool ok, const std::string& what, std::string* why) const;

  int32_t size_, minChunk_, maxChunks_;
  std::vector<uint8_t> region_;  // guard, the block's bytes, guard
  std::vector<Chunk> chunks_;    // in address order
  int succeeded_ = 0, refused_ = 0;
};

}  // namespace testsupport::mem
