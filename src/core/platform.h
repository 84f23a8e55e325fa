// The thin seam between the launcher's flow and the operating system: one
// free function per system operation the flow uses, in plain types only.
// src/win32/platform_win32.cpp defines them for Windows; the unit tests link
// a recording fake instead.
#pragma once

#include <cstddef>
#include <cstdint>

// Opaque handles: a global memory block (an HGLOBAL on Windows) and a
// window (an HWND).
using OsMemory = void*;
using OsWindow = void*;

// GetSystemMetrics indices the launcher reads.
constexpr int kMetricScreenWidth = 0;              // SM_CXSCREEN
constexpr int kMetricScreenHeight = 1;             // SM_CYSCREEN
constexpr int kMetricCaptionHeight = 4;            // SM_CYCAPTION
constexpr int kMetricFullScreenClientHeight = 17;  // SM_CYFULLSCREEN

// Message box styles and results.
constexpr std::uint32_t kStyleQuestion = 0x40024;  // MB_YESNO | MB_ICONQUESTION | MB_TOPMOST
constexpr std::uint32_t kStyleNotice = 0x40040;    // MB_ICONINFORMATION | MB_TOPMOST
constexpr std::uint32_t kStyleFailure = 0x2010;    // MB_OK | MB_ICONERROR | MB_TASKMODAL
constexpr int kAnswerYes = 6;                      // IDYES

constexpr int kShowCommandShow = 5;  // SW_SHOW: shown and activated at its own size and place
constexpr std::uint32_t kMemoryMoveableShared = 0x2002;  // GMEM_MOVEABLE | GMEM_DDESHARE
constexpr std::uint32_t kClipboardText = 1;              // CF_TEXT
constexpr std::uint32_t kAttributeDirectory = 0x10;      // FILE_ATTRIBUTE_DIRECTORY

// ShellExecuteA's failure results (SE_ERR_*), and the system errors
// (ERROR_*) that say the same.
constexpr std::intptr_t kShellOutOfMemory = 8;             // SE_ERR_OOM
constexpr std::intptr_t kShellSharingViolation = 26;       // SE_ERR_SHARE
constexpr std::intptr_t kShellAssociationIncomplete = 27;  // SE_ERR_ASSOCINCOMPLETE
constexpr std::intptr_t kShellDdeTimeout = 28;             // SE_ERR_DDETIMEOUT
constexpr std::intptr_t kShellDdeFailed = 29;              // SE_ERR_DDEFAIL
constexpr std::intptr_t kShellDdeBusy = 30;                // SE_ERR_DDEBUSY
constexpr std::intptr_t kShellNoAssociation = 31;          // SE_ERR_NOASSOC
constexpr std::intptr_t kShellDllNotFound = 32;            // SE_ERR_DLLNOTFOUND
constexpr std::uint32_t kErrorFileNotFound = 2;            // ERROR_FILE_NOT_FOUND, SE_ERR_FNF
constexpr std::uint32_t kErrorPathNotFound = 3;            // ERROR_PATH_NOT_FOUND, SE_ERR_PNF
constexpr std::uint32_t kErrorAccessDenied = 5;     // ERROR_ACCESS_DENIED, SE_ERR_ACCESSDENIED
constexpr std::uint32_t kErrorNotEnoughMemory = 8;  // ERROR_NOT_ENOUGH_MEMORY
constexpr std::uint32_t kErrorBadFormat = 11;       // ERROR_BAD_FORMAT
constexpr std::uint32_t kErrorSharingViolation = 32;  // ERROR_SHARING_VIOLATION
constexpr std::uint32_t kErrorNoAssociation = 1155;   // ERROR_NO_ASSOCIATION
constexpr std::uint32_t kErrorDdeFailed = 1156;       // ERROR_DDE_FAIL
constexpr std::uint32_t kErrorDllNotFound = 1157;     // ERROR_DLL_NOT_FOUND

// GetSystemMetrics: the value in pixels, 0 when the query fails.
std::int32_t OsGetSystemMetrics(int index);

// GetModuleFileNameA for the running executable: the number of characters
// written, 0 on failure, capacity when the path did not fit.
std::uint32_t OsGetModuleFileName(char* buffer, std::uint32_t capacity);

// IsDBCSLeadByte in the system's ANSI code page.
bool OsIsDBCSLeadByte(unsigned char byte);

// FindFirstFileA then FindClose: true when an entry was found, with its
// attributes.
bool OsFindFirstFile(const char* path, std::uint32_t* attributes);

// MessageBoxA with no owner window: the button chosen, 0 on failure.
int OsMessageBox(const char* text, const char* caption, std::uint32_t style);

// ShellExecuteA with no owner window: its result, above 32 when the program
// was started.
std::intptr_t OsShellExecute(const char* verb, const char* file, const char* parameters,
                             const char* directory, int showCommand);

// FormatMessageA for a system error code, in the language the system speaks
// to the user: the text as the system words it, with its placeholders ("%1")
// and line end; empty when it has none. Returns the length written.
std::size_t OsErrorText(std::uint32_t error, char* buffer, std::size_t capacity);

// OpenClipboard with a hidden window made for it as owner, never none:
// returns that window, or none when the clipboard could not be opened.
OsWindow OsOpenClipboard();
void OsEmptyClipboard();
// CloseClipboard, then destroy the owner window that OsOpenClipboard made.
void OsCloseClipboard(OsWindow owner);

OsMemory OsGlobalAlloc(std::uint32_t flags, std::size_t size);
void* OsGlobalLock(OsMemory memory);
void OsGlobalUnlock(OsMemory memory);
void OsGlobalFree(OsMemory memory);
// SetClipboardData: true when the clipboard took the block.
bool OsSetClipboardData(std::uint32_t format, OsMemory memory);

// Raises a failure that escapes the flow to the process's top-level handler,
// which reports message and ends the process with exit code 1. The message
// must stay valid until then.
[[noreturn]] void OsRaiseFailure(const char* message);
