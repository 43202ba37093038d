// Host files as the layer itself reads and writes them: whole-file reads, full writes, folders, and
// files replaced atomically (the registry, INI files, machine.ini, the headless script, and the
// descriptors behind the file calls).
//
// One error rule: a call that fails returns false (or -1) with errno saying why. The caller turns
// errno into its own error: a Windows error code, an errno of the C runtime, a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace w32::host {

constexpr size_t kNoLimit = SIZE_MAX;

// One read, retried when interrupted: the count read (0 at the end), or -1.
long long ReadSome(int fd, void* buf, size_t n);
// Reads until n bytes are read or the file ends, retrying interrupted reads: the count read, or
// -1 when a read fails.
long long ReadFull(int fd, void* buf, size_t n);
// Writes all n bytes, retrying interrupted and short writes: the count written; -1 when nothing
// could be written; fewer than n when a write failed part way (errno set).
long long WriteFull(int fd, const void* buf, size_t n);

// Reads a descriptor from its position to the end. Past `limit` bytes the read stops: false with
// errno EFBIG, `out` holding the first `limit` bytes.
bool ReadAll(int fd, std::string& out, size_t limit = kNoLimit);
// Opens a file and reads it whole (as ReadAll). A folder is refused with EISDIR.
bool ReadFile(const std::string& path, std::string& out, size_t limit = kNoLimit);

// The folder of a path: "." for a bare name, "/" for a name at the root.
std::string ParentFolder(const std::string& path);
// Makes a folder and every missing parent; true when it is a folder afterwards.
bool MakeFolders(const std::string& path);
// Makes a rename into a folder durable.
void SyncFolder(const std::string& folder);

// A file replaced as one step: written to a temporary beside it, <path>.tmp.<pid>, made durable,
// then renamed over it, so that a reader (or a crash at any moment) sees the old file or the new
// one, never half of one. The temporary of a writer killed mid-write is removed by the next writer
// of the same file.
class AtomicFile {
 public:
  explicit AtomicFile(std::string path);
  ~AtomicFile();  // an uncommitted temporary is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary with the permission bits of the file it replaces when that exists,
  // else with `mode`. Temporaries of processes that no longer run are removed first.
  bool Open(unsigned mode = 0644);
  bool Write(std::string_view data);
  // Makes the temporary durable and renames it over the file, then syncs the folder.
  bool Commit();
  // The same, but only when the file does not exist yet: false with EEXIST when another process
  // made it first (its file is kept).
  bool CommitIfAbsent();
  // The temporary's descriptor; after a Commit it is open on the new file. Release hands it to
  // the caller, who closes it.
  int fd() const { return fd_; }
  int Release();

 private:
  bool Sync();
  std::string path_, tmp_;
  int fd_ = -1;
  bool made_ = false;       // the temporary exists
  bool committed_ = false;  // it was renamed over the file
};

// Whether no process of that id runs (false for one that runs, perhaps as another user).
bool ProcessIsGone(long long pid);
// Removes the temporaries <path>.tmp.<pid> that processes which no longer run left beside path.
void RemoveStaleTemporaries(const std::string& path);

// Replaces a file's content with `data` through an AtomicFile.
bool ReplaceFile(const std::string& path, std::string_view data, unsigned mode = 0644);

}  // namespace w32::host
