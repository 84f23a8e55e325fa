// AeDebug's Debugger value in both registry views, read and written.
#include "just_in_time_debugger.h"

#include <windows.h>

namespace {

const char kAeDebugKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug";
const REGSAM kRegistryViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

// The debugger AeDebug names in one view; empty when the entry cannot be read.
std::string JustInTimeDebugger(REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAeDebugKey, 0, KEY_QUERY_VALUE | view, &key) !=
      ERROR_SUCCESS) {
    return "";
  }
  char value[1024] = {};
  DWORD size = sizeof value - 1;
  const bool read = RegQueryValueExA(key, "Debugger", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return read ? value : "";
}

bool SetJustInTimeDebugger(REGSAM view, const std::string& command) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAeDebugKey, 0, KEY_SET_VALUE | view, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  const bool set =
      RegSetValueExA(key, "Debugger", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>(command.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

}  // namespace

bool NameJustInTimeDebugger(const std::string& command, DebuggerEntries* kept) {
  for (int view = 0; view < 2; ++view) {
    kept->Views[view] = JustInTimeDebugger(kRegistryViews[view]);
    if (!SetJustInTimeDebugger(kRegistryViews[view], command)) return false;
  }
  return true;
}

bool RestoreJustInTimeDebugger(const DebuggerEntries& kept) {
  for (int view = 0; view < 2; ++view) {
    if (!SetJustInTimeDebugger(kRegistryViews[view], kept.Views[view])) return false;
  }
  return true;
}
