// The seam of platform.h on Win32, in the ANSI calls, plus the failure that
// leaves the flow as a structured exception for the handler in entry.cpp.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "../core/platform.h"
#include "failure.h"

std::int32_t OsGetSystemMetrics(int index) { return GetSystemMetrics(index); }

std::uint32_t OsGetModuleFileName(char* buffer, std::uint32_t capacity) {
  const DWORD length = GetModuleFileNameA(nullptr, buffer, capacity);
  // Older systems leave a truncated path unterminated.
  if (capacity > 0) buffer[length < capacity ? length : capacity - 1] = '\0';
  return length;
}

bool OsIsDBCSLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool OsFindFirstFile(const char* path, std::uint32_t* attributes) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  *attributes = found.dwFileAttributes;
  return true;
}

int OsMessageBox(const char* text, const char* caption, std::uint32_t style) {
  return MessageBoxA(nullptr, text, caption, style);
}

std::intptr_t OsShellExecute(const char* verb, const char* file, const char* parameters,
                             const char* directory, int showCommand) {
  const HINSTANCE result = ShellExecuteA(nullptr, verb, file, parameters, directory, showCommand);
  return reinterpret_cast<std::intptr_t>(result);
}

std::size_t OsErrorText(std::uint32_t error, char* buffer, std::size_t capacity) {
  if (capacity == 0) return 0;
  DWORD length = 0;
  // Inserts stay as written: filling them from an argument array could read
  // past it for a text with more of them than expected.
  if (error != 0) {
    length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                            error, 0, buffer, static_cast<DWORD>(capacity), nullptr);
  }
  buffer[length < capacity ? length : capacity - 1] = '\0';
  return length;
}

OsWindow OsOpenClipboard() {
  // A hidden message-only window of this process, made for the step alone.
  const HWND owner =
      CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (owner == nullptr) return nullptr;
  if (OpenClipboard(owner)) return owner;
  DestroyWindow(owner);
  return nullptr;
}

void OsEmptyClipboard() { EmptyClipboard(); }

void OsCloseClipboard(OsWindow owner) {
  CloseClipboard();
  DestroyWindow(static_cast<HWND>(owner));
}

OsMemory OsGlobalAlloc(std::uint32_t flags, std::size_t size) { return GlobalAlloc(flags, size); }
void* OsGlobalLock(OsMemory memory) { return GlobalLock(memory); }
void OsGlobalUnlock(OsMemory memory) { GlobalUnlock(memory); }
void OsGlobalFree(OsMemory memory) { GlobalFree(memory); }

bool OsSetClipboardData(std::uint32_t format, OsMemory memory) {
  return SetClipboardData(format, memory) != nullptr;
}

void OsRaiseFailure(const char* message) {
  // The report names where the flow gave up, not an address inside
  // RaiseException.
  const ULONG_PTR details[kFailureDetailCount] = {
      reinterpret_cast<ULONG_PTR>(message),
      reinterpret_cast<ULONG_PTR>(__builtin_return_address(0)),
  };
  RaiseException(kLauncherFailureCode, EXCEPTION_NONCONTINUABLE, kFailureDetailCount, details);
  // A non-continuable exception never comes back here.
  __builtin_unreachable();
}
