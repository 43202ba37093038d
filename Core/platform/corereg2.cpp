// Engine settings and the registry class.
#include "Core/platform/corereg2.h"

#include "Core/platform/Log.h"

// Keeps engine settings as named strings and picks their store by PlatformKind: a private-profile
// file under Win32s, a key under HKEY_LOCAL_MACHINE elsewhere. CoreSettingsNames has to run before
// a single setting is read or written, because those calls copy the names it builds into a
// SettingsRequest. The request then passes through the platform switch to a loop that handles its
// entries one by one. RegEdit is a separate route that holds one key open between calls through
// gRegEdit. The application-path probe shares nothing with either and fills its own globals.
char SettingsKey[SETTINGS_TEXT];
char SettingsIniName[SETTINGS_TEXT];
char SettingsModulePath[SETTINGS_TEXT];

// Owned here: RegEditCreate makes it and RegEditDestroy releases it. While it is null, RegEditRead
// and RegEditWrite return 0.
RegEdit* gRegEdit = nullptr;

char AppPathValue[260];
int32_t AppIniValue;
char AppModulePath[260];

namespace {

const char kSettingsSection[] = "Initialize";
const char kNtRefusal[] = "Window NT Registry Support Not Yet Implemented!";
const char kNtCaption[] = "Moorhen Games";
// The source file name the class reports its write failures with.
const char kRegEditSource[] = "corereg2.cpp";

// Cuts the text to fit and terminates it; a null input becomes an empty string.
void Copy(char* out, size_t size, const char* in) { snprintf(out, size, "%s", in ? in : ""); }

// A request of one entry for the engine's settings, by platform kind.
void OneEntryRequest(SettingsRequest& r, const char* name, const char* value) {
  // Clearing everything leaves type 0, a null key and an empty section, so callers fill in only
  // what their store needs.
  memset(&r, 0, sizeof r);
  r.count = 1;
  Copy(r.entries[0].name, sizeof r.entries[0].name, name);
  if (value) Copy(r.entries[0].value, sizeof r.entries[0].value, value);
}

}  // namespace

// ---------------------------------------------------------------- engine settings

void SettingsBaseName(const char* path, char* out, size_t size) {
  // Separators are handled before dots, so a dot in a directory name does no harm:
  // "C:\a.b\my.game.exe" gives "my".
  const char* start = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') start = p + 1;
  }
  size_t n = 0;
  // The n + 1 keeps room for the terminator, and with size 0 nothing is written at all.
  while (start[n] && start[n] != '.' && n + 1 < size) {
    out[n] = start[n];
    ++n;
  }
  if (size) out[n] = 0;
}

void CoreSettingsNames() {
  // If the call below fails, SettingsBaseName still gets a terminated string to walk.
  SettingsModulePath[0] = 0;
  const DWORD got = GetModuleFileNameA(nullptr, SettingsModulePath, sizeof SettingsModulePath);
  if (got >= sizeof SettingsModulePath) SettingsModulePath[sizeof SettingsModulePath - 1] = 0;
  // The base name is cut where the key made from it would no longer fit.
  char base[SETTINGS_TEXT - sizeof "Software\\Moorhen Games\\\\1.0" + 1];
  // The fixed part of the key is 27 characters, 28 bytes with its terminator, so base has 260 - 28
  // + 1 = 233 bytes. A name of 232 characters then gives 27 + 232 + 1 = 260 bytes, exactly the
  // size of SettingsKey.
  SettingsBaseName(SettingsModulePath, base, sizeof base);
  snprintf(SettingsKey, sizeof SettingsKey, "Software\\Moorhen Games\\%s\\1.0", base);
  snprintf(SettingsIniName, sizeof SettingsIniName, "%s.INI", base);
}

int CoreReadSetting(const char* name, char* value) {
  // A request always has room for 25 entries, over 13,000 bytes of stack even for one setting.
  SettingsRequest r;
  OneEntryRequest(r, name, nullptr);
  if (PlatformKind == PLATFORM_WIN32S) {
    Copy(r.file, sizeof r.file, SettingsIniName);
    Copy(r.section, sizeof r.section, kSettingsSection);
  } else {
    Copy(r.file, sizeof r.file, SettingsKey);
  }
  if (SettingsRead(&r) != 1) return 0;
  // All 260 bytes are copied however short the text is, so the caller's buffer must really be that
  // large. On failure it is left untouched.
  memcpy(value, r.entries[0].value, SETTINGS_TEXT);
  return 1;
}

int CoreWriteSetting(const char* name, const char* value) {
  SettingsRequest r;
  OneEntryRequest(r, name, value);
  if (PlatformKind == PLATFORM_WIN32S) {
    Copy(r.file, sizeof r.file, SettingsIniName);
    Copy(r.section, sizeof r.section, kSettingsSection);
  } else if (PlatformKind == PLATFORM_WIN9X) {
    Copy(r.file, sizeof r.file, SettingsKey);
    // SettingsSetValues stores with the entry's own type, and the reader accepts only REG_SZ; the
    // 0 left by OneEntryRequest would make the value unreadable later.
    r.entries[0].type = REG_SZ;
  } else {
    // Refused before SettingsWrite is reached, so the user sees one box and not two.
    MessageBoxA(nullptr, kNtRefusal, kNtCaption, MB_OK);
    return 0;
  }
  return SettingsWrite(&r) == 1 ? 1 : 0;
}

int32_t CoreReadUseDirDraw() {
  char value[SETTINGS_TEXT];
  if (!CoreReadSetting("UseDirDraw", value)) return 0;
  // The comparison is case-sensitive: "true" or "1" gives 0.
  return strcmp(value, "TRUE") == 0 ? 1 : 0;
}

int SettingsRead(SettingsRequest* request) {
  // Reading has no refusal: Windows NT takes the registry route together with Windows 9x.
  return PlatformKind == PLATFORM_WIN32S ? SettingsReadIni(request) : SettingsReadRegistry(request);
}

int SettingsWrite(SettingsRequest* request) {
  if (PlatformKind == PLATFORM_WIN32S) return SettingsWriteIni(request);
  if (PlatformKind == PLATFORM_WIN9X) return SettingsWriteRegistry(request);
  // Nothing was written: the refusal is a failure.
  MessageBoxA(nullptr, kNtRefusal, kNtCaption, MB_OK);
  return 0;
}

int SettingsReadIni(SettingsRequest* request) {
  int ok = 1;
  // A missing entry does not end the loop, so a result of 0 can still come with other entries
  // filled. Entries past the 25th are ignored.
  for (int i = 0; i < request->count && i < SETTINGS_ENTRIES; ++i) {
    SettingsEntry& e = request->entries[i];
    char buffer[SETTINGS_TEXT];
    // No characters, an empty value included, counts as missing.
    if (GetPrivateProfileStringA(request->section, e.name, "", buffer, sizeof buffer,
                                 request->file) == 0) {
      ok = 0;
      continue;
    }
    memcpy(e.value, buffer, sizeof buffer);
    // The size of the buffer, not the length of the text; the registry reader leaves this field
    // alone.
    e.size = SETTINGS_TEXT;
  }
  return ok;
}

int SettingsWriteIni(SettingsRequest* request) {
  int ok = 1;
  for (int i = 0; i < request->count && i < SETTINGS_ENTRIES; ++i) {
    const SettingsEntry& e = request->entries[i];
    if (WritePrivateProfileStringA(request->section, e.name, e.value, request->file) != 1) ok = 0;
  }
  return ok;
}

// Opens the key or creates it. On success the caller owns request->key and must close it; on
// failure it is null. The dispositions are 1 and 2, so -1 cannot be mistaken for one.
int32_t SettingsOpenKey(SettingsRequest* request) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, request->file, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS) {
    request->key = nullptr;
    return -1;
  }
  request->key = key;
  return static_cast<int32_t>(disposition);
}

int SettingsReadRegistry(SettingsRequest* request) {
  const int32_t disposition = SettingsOpenKey(request);
  if (disposition == -1) return 0;
  if (disposition == REG_CREATED_NEW_KEY) {
    // A new key holds no value; it exists now for the next run.
    RegCloseKey(request->key);
    request->key = nullptr;
    return 0;
  }
  const int ok = SettingsQueryValues(request);
  RegCloseKey(request->key);
  request->key = nullptr;
  return ok;
}

int SettingsWriteRegistry(SettingsRequest* request) {
  // A key created just now is as good as an old one for writing, so only failure is checked,
  // unlike in the reader.
  if (SettingsOpenKey(request) == -1) return 0;
  const int ok = SettingsSetValues(request);
  RegCloseKey(request->key);
  request->key = nullptr;
  return ok;
}

int SettingsQueryValues(SettingsRequest* request) {
  int ok = 1;
  for (int i = 0; i < request->count && i < SETTINGS_ENTRIES; ++i) {
    SettingsEntry& e = request->entries[i];
    BYTE buffer[SETTINGS_TEXT];
    DWORD size = sizeof buffer, type = 0;
    // Only a string that fits counts; anything else is missing and leaves the entry as it was.
    if (RegQueryValueExA(request->key, e.name, nullptr, &type, buffer, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      ok = 0;
      continue;
    }
    // The registry may hold a string without its terminator. "TRUE" stored as 4 bytes gets its
    // zero at index 4; a value filling all 260 bytes loses its last one.
    buffer[size < sizeof buffer ? size : sizeof buffer - 1] = 0;
    memcpy(e.value, buffer, sizeof buffer);
    e.type = type;
  }
  return ok;
}

int SettingsSetValues(SettingsRequest* request) {
  int ok = 1;
  for (int i = 0; i < request->count && i < SETTINGS_ENTRIES; ++i) {
    SettingsEntry& e = request->entries[i];
    // Guards the strlen below against an entry whose text fills the whole array.
    e.value[sizeof e.value - 1] = 0;
    // The text and its terminator.
    const DWORD bytes = static_cast<DWORD>(strlen(e.value) + 1);
    if (RegSetValueExA(request->key, e.name, 0, e.type, reinterpret_cast<const BYTE*>(e.value),
                       bytes) != ERROR_SUCCESS) {
      ok = 0;
    }
  }
  return ok;
}

// ---------------------------------------------------------------- the registry class

RegEdit::RegEdit(const char* subKey, const char* rootPath)
    : key(nullptr), size(0), type(0), failed(0) {
  // text holds the sub key only until ReadValue uses it as its read buffer.
  Copy(text, sizeof text, subKey);
  Copy(root, sizeof root, rootPath);
  char path[256];
  // The parts are joined with nothing between them, so the root must bring its own trailing
  // backslash. snprintf returns the length it needed, so a value above 255 means the path was cut;
  // it is then not opened and ERROR_BAD_PATHNAME stands.
  const int n = snprintf(path, sizeof path, "%s%s", rootPath ? rootPath : "", subKey ? subKey : "");
  LONG status = ERROR_BAD_PATHNAME;
  if (n >= 0 && n <= 255) {
    status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
    // A key that may be read but not written is still read.
    if (status == ERROR_ACCESS_DENIED)
      status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key);
  }
  if (status != ERROR_SUCCESS) {
    key = nullptr;
    LogErr("Failed To Open Registry Entry (Constructor)", __FILE__, __LINE__);
    failed = 1;
  }
}

int RegEdit::Close() {
  if (key) RegCloseKey(key);
  // Clearing the key makes a second Close harmless.
  key = nullptr;
  return 1;
}

int RegEdit::ReadValue(const char* name, char* out) {
  if (failed == 1) return 0;
  // One byte of the 500 is held back for the terminator; a value above 499 bytes makes the query
  // fail and counts as missing.
  DWORD dataSize = sizeof text - 1, dataType = 0;
  if (RegQueryValueExA(key, name, nullptr, &dataType, reinterpret_cast<BYTE*>(text), &dataSize) !=
      ERROR_SUCCESS) {
    text[0] = 0;
    return 0;
  }
  size = dataSize;
  type = dataType;
  text[dataSize < sizeof text ? dataSize : sizeof text - 1] = 0;
  // A value of another type counts as missing; a text longer than the caller's 256 bytes is
  // refused rather than cut.
  if (dataType != REG_SZ) return 0;
  const size_t length = strlen(text);
  if (length > 255) return 0;
  memcpy(out, text, length + 1);
  return 1;
}

int RegEdit::WriteValue(const char* name, const char* value) {
  char copy[256];
  size_t n = 0;
  // The limit applies to the text as given, before pairs shrink. Since shrinking only shortens it,
  // copy cannot overflow.
  bool fits = value && strlen(value) <= 255;
  if (fits) {
    // After a pair the scan skips its second backslash, so three in a row become two, and four
    // also become two.
    for (const char* p = value; *p; ++p) {
      copy[n++] = *p;
      if (p[0] == '\\' && p[1] == '\\') ++p;  // a pair of backslashes becomes one
    }
  }
  copy[n] = 0;
  if (fits && RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(copy),
                             static_cast<DWORD>(n + 1)) == ERROR_SUCCESS) {
    return 1;
  }
  LogWinMsg(kRegEditSource, __LINE__);
  return 0;
}

int RegEditCreate(const char* subKey, const char* root) {
  // The old instance goes first, so at most one key is held, and a failed allocation leaves
  // gRegEdit null.
  RegEditDestroy();
  gRegEdit = new (std::nothrow) RegEdit(subKey, root);
  if (!gRegEdit) {
    LogErr("Failed to Create RegEdit!", __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int RegEditRead(const char* name, char* text) {
  return gRegEdit ? gRegEdit->ReadValue(name, text) : 0;
}

int RegEditWrite(const char* name, const char* text) {
  return gRegEdit ? gRegEdit->WriteValue(name, text) : 0;
}

void RegEditDestroy() {
  if (!gRegEdit) return;
  // Must come before the delete, because the destructor leaves the key open.
  gRegEdit->Close();
  delete gRegEdit;
  gRegEdit = nullptr;
}

// ---------------------------------------------------------------- application-path probe

int CoreFindAppPath() {
  // A result of 1 means AppPathValue and AppIniValue are both set. 0 means the module path was
  // tried instead, and whether that worked is not reported.
  if (CoreReadAppPath("SOFTWARE\\Moorhen Games\\Pld\\1.0") == 1) return 1;
  CoreGetModulePath();
  return 0;
}

// Needs both values. AppPathValue is filled before INIValue is looked up, so it may have changed
// even when the result is 0.
int CoreReadAppPath(const char* keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD size = sizeof AppPathValue - 1, type = 0;
  if (RegQueryValueExA(key, "AppPath", nullptr, &type, reinterpret_cast<BYTE*>(AppPathValue),
                       &size) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return 0;
  }
  AppPathValue[size < sizeof AppPathValue ? size : sizeof AppPathValue - 1] = 0;
  char number[260];
  // The first query left the length of AppPath in size, so the capacity has to be set again.
  size = sizeof number - 1;
  if (RegQueryValueExA(key, "INIValue", nullptr, &type, reinterpret_cast<BYTE*>(number), &size) !=
      ERROR_SUCCESS) {
    RegCloseKey(key);
    return 0;
  }
  number[size < sizeof number ? size : sizeof number - 1] = 0;
  // The number is kept as text: "12" gives 12, and text that does not start with a number gives 0.
  AppIniValue = atoi(number);
  RegCloseKey(key);
  return 1;
}

int CoreGetModulePath() {
  const DWORD got = GetModuleFileNameA(nullptr, AppModulePath, sizeof AppModulePath);
  if (got == 0) return 0;
  // A path cut to fit is terminated and still counts as success.
  if (got >= sizeof AppModulePath) AppModulePath[sizeof AppModulePath - 1] = 0;
  return 1;
}
