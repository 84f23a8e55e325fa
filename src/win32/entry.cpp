// The process entry and its top-level failure handler. The launcher needs
// nothing of the C runtime's start-up (it reads no command line and has no
// static objects to construct), so the image starts here directly.
#include <windows.h>

#include "../core/launcher.h"
#include "failure.h"

namespace {

// Reports a failure that escaped the flow and ends the process with exit
// code 1, unless the system's own filter takes it over (a debugger).
LONG WINAPI HandleEscapedFailure(EXCEPTION_POINTERS* failure) {
  // The system's filter calls the process's filter, which is this one: take
  // it out first so that the call below does not come back here.
  SetUnhandledExceptionFilter(nullptr);
  // The error mode stays as the process has it: with SEM_NOGPFAULTERRORBOX
  // the system's filter would offer no just-in-time debugger the failure.
  if (UnhandledExceptionFilter(failure) == EXCEPTION_CONTINUE_SEARCH) {
    return EXCEPTION_CONTINUE_SEARCH;
  }

  const EXCEPTION_RECORD* record = failure->ExceptionRecord;
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(record->ExceptionAddress);
  const FailureMessage systemMessage = FormatSystemFailure(record->ExceptionCode);
  const char* message = systemMessage.Bytes;
  if (record->ExceptionCode == kLauncherFailureCode &&
      record->NumberParameters == kFailureDetailCount) {
    message = reinterpret_cast<const char*>(record->ExceptionInformation[0]);
    address = record->ExceptionInformation[1];
  }
  ExitProcess(static_cast<UINT>(ReportFailure(address, message)));
}

}  // namespace

// The image's entry point (linked with -e): run once, then end the process.
extern "C" __attribute__((force_align_arg_pointer)) void LauncherEntry() {
  SetUnhandledExceptionFilter(HandleEscapedFailure);
  RunLauncher();
  ExitProcess(0);
}
