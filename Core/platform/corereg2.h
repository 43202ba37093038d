// Engine settings (an INI file under Win32s, a registry key on every other Windows) and the
// registry class RegEdit, with its one global instance behind plain functions.
#pragma once

#include <cstdint>

#include "Windows.h"

// ---------------------------------------------------------------- engine settings

enum { SETTINGS_TEXT = 260, SETTINGS_NAME = 264, SETTINGS_ENTRIES = 25 };

// "Software\Moorhen Games\" + base name + "\1.0", under HKEY_LOCAL_MACHINE.
extern char SettingsKey[SETTINGS_TEXT];
// Base name + ".INI", a file of the Windows directory.
extern char SettingsIniName[SETTINGS_TEXT];
// The program's module path, as GetModuleFileNameA gives it.
extern char SettingsModulePath[SETTINGS_TEXT];

struct SettingsEntry {
  uint32_t type;              // REG_SZ for a write; filled by the registry reader
  char name[SETTINGS_NAME];   // value name (INI key name)
  char value[SETTINGS_TEXT];  // filled by the readers, given by the writer
  int32_t size;               // 260 after an INI read
};

struct SettingsRequest {
  HKEY key;                     // the open key while a registry request runs
  char section[SETTINGS_TEXT];  // INI section (INI requests only)
  char file[SETTINGS_TEXT];     // SettingsIniName or SettingsKey
  int32_t count;
  SettingsEntry entries[SETTINGS_ENTRIES];
};

// The base name of a program path: after the last '\' or '/', up to the first dot after it;
// always terminated within size.
void SettingsBaseName(const char* path, char* out, size_t size);
// Builds the three names from the program's file name. Called by CoreInit before any read.
void CoreSettingsNames();
// The value of a setting into value (260 bytes); 1, or 0 when it is missing. Reading a registry
// setting creates the key when it does not exist yet.
int CoreReadSetting(const char* name, char* value);
// Writes a setting; 1 / 0. Refused on Windows NT with a box.
int CoreWriteSetting(const char* name, const char* value);
// 1 when the setting UseDirDraw reads exactly "TRUE", else 0 (also when it cannot be read).
int32_t CoreReadUseDirDraw();

int SettingsRead(SettingsRequest* request);
int SettingsWrite(SettingsRequest* request);
int SettingsReadIni(SettingsRequest* request);
int SettingsWriteIni(SettingsRequest* request);
int SettingsReadRegistry(SettingsRequest* request);
int SettingsWriteRegistry(SettingsRequest* request);
int SettingsQueryValues(SettingsRequest* request);
int SettingsSetValues(SettingsRequest* request);
// -1 on failure, else the disposition of RegCreateKeyExA (REG_CREATED_NEW_KEY or
// REG_OPENED_EXISTING_KEY); the request's key is the key opened.
int32_t SettingsOpenKey(SettingsRequest* request);

// ---------------------------------------------------------------- the registry class

// One key under HKEY_LOCAL_MACHINE, read and written as string values.
class RegEdit {
 public:
  // Opens root + sub key (at most 255 characters) for query and set.
  RegEdit(const char* subKey, const char* root);
  // Does not close the key.
  ~RegEdit() {}
  int Close();
  // A string value into text (256 bytes): 1, or 0 when the key failed, the value is missing,
  // is not a string, or is longer than 255 characters.
  int ReadValue(const char* name, char* text);
  // Stores text (at most 255 characters) with each pair of backslashes made one.
  int WriteValue(const char* name, const char* text);
  // Entry points that do nothing.
  int SetRoot(const char* root) { return 1; }
  int SetSubKey(const char* subKey) { return 1; }
  int Flush() { return 1; }

  HKEY key;
  char text[500];
  uint32_t size;
  uint32_t type;
  char root[200];
  int32_t failed;
};

extern RegEdit* gRegEdit;

// Makes the global instance: 1 when it exists (whether or not its key opened), 0 when it could
// not be allocated.
int RegEditCreate(const char* subKey, const char* root);
int RegEditRead(const char* name, char* text);
int RegEditWrite(const char* name, const char* text);
// Closes the key, deletes the instance, gRegEdit := null.
void RegEditDestroy();

// ---------------------------------------------------------------- application-path probe

extern char AppPathValue[260];
extern int32_t AppIniValue;
extern char AppModulePath[260];

int CoreFindAppPath();
int CoreReadAppPath(const char* keyPath);
int CoreGetModulePath();
