// The relay trace's glue: what Wine relays, the environment that turns it
// on, and the launcher's calls read back and judged.
#include "launcher_calls.h"
#include "records.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "escaped.h"
#include "files.h"

bool SetRelayedFunctions() {
  return RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Debug", "RelayInclude", REG_SZ,
                         kRelayedFunctions,
                         static_cast<DWORD>(std::strlen(kRelayedFunctions) + 1)) == ERROR_SUCCESS;
}

std::string TracingEnvironment() {
  std::string block;
  char* const strings = GetEnvironmentStringsA();
  for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
    if (_strnicmp(entry, "WINEDEBUG=", 10) != 0) block.append(entry, std::strlen(entry) + 1);
  }
  FreeEnvironmentStringsA(strings);
  // Wine's own errors too: a launcher that Wine cannot start says why.
  const char kTracing[] = "WINEDEBUG=-all,err+all,+pid,+relay";
  block.append(kTracing, sizeof kTracing);
  return block + '\0';
}

std::string WineSaid(const std::string& traceFile, std::uint64_t offset) {
  std::string trace;
  ReadFileBytes(traceFile, &trace, offset);
  const std::string errors = WineOwnErrors(trace);
  return errors.empty() ? "; Wine said nothing" : "; Wine said: " + Escaped(errors);
}

std::string CheckCalls(const std::string& traceFile, std::uint64_t offset, DWORD processId,
                       const ImageRange& image, const RoadFacts& road) {
  // A trace that cannot be read gives no calls, which is a fault of its own.
  std::string trace;
  ReadFileBytes(traceFile, &trace, offset);
  const std::vector<TracedCall> calls = ReadOwnCalls(trace, processId, image.Base, image.Size);
  const std::vector<std::string> broken = BrokenCallRules(calls, road);
  if (broken.empty()) {
    Saw("calls: %u of the launcher's own, every rule kept\n",
        static_cast<unsigned>(calls.size()));
    return "";
  }
  Saw("the launcher's own calls:\n");
  for (const TracedCall& call : calls) Saw("  %s\n", Escaped(call.Line).c_str());
  std::string fault;
  for (const std::string& rule : broken) fault += (fault.empty() ? "" : "; ") + Escaped(rule);
  return "calls: " + fault;
}
