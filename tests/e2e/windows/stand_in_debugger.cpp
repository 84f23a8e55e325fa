// Stands in for a just-in-time debugger, as the system starts the one named
// in its AeDebug entry: attaches to the failing process, lets the system go
// on, and when the failure comes back to it unhandled takes it over by ending
// the process with the failure's code. Notes what it saw in a file. With
// --decline it notes that it was started for the process and ends without
// attaching, as a debugger the user closes does; the system then goes on
// without one.
//
//   stand_in_debugger [--decline] <note file> <process id> <event handle>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver_bounds.h"
#include "files.h"

int main(int argc, char** argv) {
  const bool decline = argc == 5 && std::string(argv[1]) == "--decline";
  if (argc != (decline ? 5 : 4)) return 2;
  const int first = decline ? 2 : 1;
  const std::string note = argv[first];
  const DWORD processId = static_cast<DWORD>(std::strtoul(argv[first + 1], nullptr, 10));
  const HANDLE attached = reinterpret_cast<HANDLE>(std::strtoull(argv[first + 2], nullptr, 10));
  if (decline)
    return WriteFileBytes(note, "started for " + std::to_string(processId) + "\n") ? 0 : 1;
  std::string seen = "attach " + std::to_string(processId) + "\n";
  if (!DebugActiveProcess(processId)) {
    seen += "attach failed " + std::to_string(GetLastError()) + "\n";
  } else {
    // The failing process waits on this event until its debugger is there.
    SetEvent(attached);
    CloseHandle(attached);
    HANDLE process = nullptr;
    bool ended = false;
    while (!ended) {
      DEBUG_EVENT event;
      if (!WaitForDebugEvent(&event, kDebugEventMs)) {
        seen += "no debug event\n";
        break;
      }
      DWORD how = DBG_CONTINUE;
      switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
          process = event.u.CreateProcessInfo.hProcess;
          if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
          break;
        case LOAD_DLL_DEBUG_EVENT:
          if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
          break;
        case EXCEPTION_DEBUG_EVENT: {
          const EXCEPTION_RECORD& failure = event.u.Exception.ExceptionRecord;
          // The system's attach breakpoint comes at a moment of its own,
          // before or after the failure: not part of what is noted.
          if (failure.ExceptionCode == EXCEPTION_BREAKPOINT) break;
          char line[64];
          std::snprintf(line, sizeof line, "%s %08lX\n",
                        event.u.Exception.dwFirstChance ? "first-chance" : "unhandled",
                        failure.ExceptionCode);
          seen += line;
          how = DBG_EXCEPTION_NOT_HANDLED;
          if (!event.u.Exception.dwFirstChance && process != nullptr) {
            TerminateProcess(process, failure.ExceptionCode);
          }
          break;
        }
        case EXIT_PROCESS_DEBUG_EVENT: {
          char line[32];
          std::snprintf(line, sizeof line, "exit %08lX\n", event.u.ExitProcess.dwExitCode);
          seen += line;
          ended = true;
          break;
        }
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, how);
    }
  }
  return WriteFileBytes(note, seen) ? 0 : 1;
}
