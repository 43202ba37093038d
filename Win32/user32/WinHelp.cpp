// WinHelpA: logged, never shown.
#include "WinHelp.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "../services/Effects.h"

namespace {
// A help key or macro is a line of text; a longer one is logged cut.
constexpr size_t kTextLimit = 1024;
}  // namespace

BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  w32::Effect e("winhelp");
  e.Str("file", lpszHelp ? lpszHelp : "").Int("command", uCommand);
  switch (uCommand) {
    case HELP_SETWINPOS: {
      const auto* info = reinterpret_cast<const HELPWININFOA*>(dwData);
      if (!info) break;
      e.Int("size", info->wStructSize).Int("x", info->x).Int("y", info->y);
      e.Int("width", info->dx).Int("height", info->dy).Int("show", info->wMax);
      // The window name runs on past the record's two characters when wStructSize says so.
      const long room = info->wStructSize - static_cast<long>(offsetof(HELPWININFOA, rgchMember));
      const size_t limit = room > 2 ? static_cast<size_t>(room) : 2;
      e.Str("window",
            std::string(info->rgchMember,
                        strnlen(info->rgchMember, limit < kTextLimit ? limit : kTextLimit)));
      break;
    }
    case HELP_KEY:
    case HELP_PARTIALKEY:
    case HELP_COMMAND: {
      const char* text = reinterpret_cast<const char*>(dwData);
      if (text) e.Str("text", std::string(text, strnlen(text, kTextLimit)));
      break;
    }
    default: e.Int("data", static_cast<long long>(dwData)); break;
  }
  e.Emit();
  return TRUE;
}
