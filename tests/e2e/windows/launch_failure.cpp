// The system's own reason for a game that is not a program.
#include "launch_failure.h"
#include "records.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>

#include "escaped.h"

std::string LaunchFailureLine(const std::string& game, const std::string& args,
                              const std::string& place) {
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", game.c_str(), args.c_str(), place.c_str(), SW_SHOW));
  Saw("ShellExecuteA returns %lld for this file\n", static_cast<long long>(started));
  if (started != ERROR_BAD_FORMAT) return "";
  char reason[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, ERROR_BAD_FORMAT, 0, reason, sizeof reason, nullptr);
  std::string text(reason, length);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at))
    text.replace(at, 2, "ra3.exe");
  std::string line = "Cannot run ra3.exe";
  if (!text.empty()) line += ": " + text;
  const bool stop =
      line.back() == '.' || (line.size() >= 2 && line.substr(line.size() - 2) == "\xA1\xA3");
  Saw("the system's text for a bad format: \"%s\"\n", Escaped(text).c_str());
  return line + (stop ? "" : ".") + "\r\n";
}
