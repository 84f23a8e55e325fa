// Stands in for a just-in-time debugger, as the system starts the one named
// in its AeDebug entry: attaches to the failing process, lets the system go
// on, and when the failure comes back to it unhandled takes it over by ending
// the process with the failure's code. Records what it saw in a file.
//
//   stand_in_debugger <record file> <process id> <event handle>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string record = argv[1];
  const DWORD processId = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  const HANDLE attached = reinterpret_cast<HANDLE>(std::strtoull(argv[3], nullptr, 10));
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
      if (!WaitForDebugEvent(&event, 20000)) {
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
          // before or after the failure: not part of what is recorded.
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
  const HANDLE file = CreateFileA(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, seen.data(), static_cast<DWORD>(seen.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
