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

// The system's text for the last failed call as the system words it, with
// its placeholders ("%1") and line end; empty when it has none. Returns the
// length written.
std::size_t OsLastErrorText(char* buffer, std::size_t capacity);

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
