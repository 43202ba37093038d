// The open and save dialogs over the back end's FileDialog.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../backend/Backend.h"
#include "../kernel32/FileApi.h"
#include "../services/Effects.h"
#include "Comdlg32.h"

namespace {

// Kept per thread, so dialogs on two threads do not overwrite each other's result.
thread_local DWORD tLastError = 0;

// A filter list is a few pairs; one without its final terminators stops here.
constexpr size_t kFilterLimit = 64 * 1024;
// A dialog whose answers are all refused is given up (cancelled) after this many.
constexpr int kAttemptLimit = 64;

// Walks the list by offset. For "Text\0*.txt\0\0" the description is at 0, the pattern at 5, and
// the terminator found at 11 ends the loop with one pair.
std::vector<std::pair<std::string, std::string>> FilterPairs(LPCSTR filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!filter) return out;
  size_t at = 0;
  while (at < kFilterLimit && filter[at]) {
    size_t n = strnlen(filter + at, kFilterLimit - at);
    std::string description(filter + at, n);
    at += n + 1;
    // The description used up the limit, so it is dropped rather than paired with bytes beyond it.
    if (at >= kFilterLimit) break;
    size_t m = strnlen(filter + at, kFilterLimit - at);
    out.emplace_back(std::move(description), std::string(filter + at, m));
    // The pair is kept with its empty pattern. Stepping on from here would pass the list's final
    // terminator and read whatever follows it.
    if (m == 0) break;  // a description without a pattern ends the list
    at += m + 1;
  }
  return out;
}

std::string FiltersJson(const std::vector<std::pair<std::string, std::string>>& filters) {
  std::string json = "[";
  for (size_t i = 0; i < filters.size(); ++i) {
    if (i) json += ',';
    json += "[" + w32::JsonQuote(filters[i].first) + "," + w32::JsonQuote(filters[i].second) + "]";
  }
  return json + "]";
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The full Windows path of what was typed; empty when it is no file name.
std::string FullPath(const std::string& typed, LPCSTR initialDir) {
  std::string path = typed;
  // A drive prefix is enough: "C:a.txt" counts as rooted, so the initial folder is not put in
  // front of it.
  bool rooted = (path.size() >= 2 && path[1] == ':') || (!path.empty() && IsSep(path[0]));
  if (!rooted && initialDir && *initialDir) {
    path = initialDir;
    if (!IsSep(path.back())) path += '\\';
    path += typed;
  }
  // With no buffer the call returns the size including the terminator; the second call returns the
  // length without it. So got >= need means the result no longer fits, and it is treated as no
  // name.
  DWORD need = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (need == 0) return std::string();
  std::string full(need, '\0');
  DWORD got = GetFullPathNameA(path.c_str(), need, full.data(), nullptr);
  if (got == 0 || got >= need) return std::string();
  full.resize(got);
  if (IsSep(full.back())) return std::string();  // a folder, not a file
  return full;
}

// Why the checks of the flags refuse a full path; null when they pass.
const char* Refusal(const std::string& full, DWORD flags) {
  if (full.empty()) return "not a file name";
  // The folder is checked for OFN_FILEMUSTEXIST as well, so a missing folder is logged as "path
  // not found" before the file is looked at.
  if (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) {
    size_t cut = full.find_last_of("\\/");
    std::string folder = full.substr(0, cut);
    if (folder.size() == 2) folder += '\\';  // "C:" names the current folder of the drive
    DWORD a = GetFileAttributesA(folder.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return "path not found";
  }
  if (flags & OFN_FILEMUSTEXIST) {
    DWORD a = GetFileAttributesA(full.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return "file not found";
    if (a & FILE_ATTRIBUTE_DIRECTORY) return "not a file name";
  }
  return nullptr;
}

// Cuts what does not fit and still ends it: "readme.txt" into 5 bytes gives "read". A size of 0
// must leave early, since size - 1 would wrap.
void CopyBounded(LPSTR to, DWORD size, const std::string& from) {
  if (!to || size == 0) return;
  size_t n = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

// Checks the record, then asks until an answer passes Refusal. The record is written only once a
// path is accepted, except for the size stored when the buffer is too small.
BOOL RunDialog(LPOPENFILENAMEA ofn, bool save) {
  tLastError = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    tLastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    tLastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  w32::FileDialogRequest request;
  request.save = save;
  request.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  // Bounded by nMaxFile, so a starting path without a terminator is not read past the caller's
  // buffer.
  request.file.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  request.filters = FilterPairs(ofn->lpstrFilter);
  request.flags = ofn->Flags;
  const std::string filters = FiltersJson(request.filters);

  // Each attempt sends the same request; a refused answer does not become the next starting path.
  for (int attempt = 0; attempt < kAttemptLimit; ++attempt) {
    w32::FileDialogAnswer answer = w32::TheBackend().FileDialog(request);
    w32::Effect e("filedialog");
    e.Str("dialog", save ? "save" : "open").Str("title", request.title).Raw("filters", filters);
    e.Int("flags", ofn->Flags).Str("file", request.file);
    if (answer.source == w32::BoxAnswer::Default) e.Bool("unexpected", true);
    if (!answer.chosen) {
      e.Bool("cancelled", true).Emit();
      return FALSE;
    }
    const std::string full = FullPath(answer.path, ofn->lpstrInitialDir);
    e.Str("answer", full.empty() ? answer.path : full);
    if (const char* why = Refusal(full, ofn->Flags)) {
      e.Str("refused", why).Emit();
      continue;
    }
    if (full.size() + 1 > ofn->nMaxFile) {
      // As Windows does: the size needed in the first two bytes, no path.
      e.Str("refused", "buffer too small").Emit();
      tLastError = FNERR_BUFFERTOOSMALL;
      // A one-byte buffer has no room for the WORD; the error code alone tells the caller.
      if (ofn->nMaxFile >= 2) {
        const WORD need = static_cast<WORD>(full.size() + 1 > 0xFFFF ? 0xFFFF : full.size() + 1);
        std::memcpy(ofn->lpstrFile, &need, sizeof need);
      }
      return FALSE;
    }
    e.Emit();
    std::memcpy(ofn->lpstrFile, full.c_str(), full.size() + 1);
    // For "C:\dir\a.txt" name is 7 and the extension starts at 9. In "C:\v1.2\readme" the last dot
    // lies before name, so it belongs to the folder and nFileExtension is 14, the terminator.
    const size_t name = full.find_last_of("\\/") + 1;
    const size_t dot = full.find_last_of('.');
    ofn->nFileOffset = static_cast<WORD>(name);
    ofn->nFileExtension =
        static_cast<WORD>(dot != std::string::npos && dot >= name ? dot + 1 : full.size());
    CopyBounded(ofn->lpstrFileTitle, ofn->nMaxFileTitle, full.substr(name));
    return TRUE;
  }
  // The refusals are logged already; this entry records the giving up. tLastError is still 0, so
  // the caller sees an ordinary cancel.
  w32::Effect("filedialog")
      .Str("dialog", save ? "save" : "open")
      .Str("title", request.title)
      .Bool("cancelled", true)
      .Str("why", "every answer refused")
      .Emit();
  return FALSE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunDialog(ofn, false); }

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunDialog(ofn, true); }

DWORD CommDlgExtendedError() { return tLastError; }
