// The launcher: the window-size argument text and the run-once launch flow,
// written against the seam in platform.h and free of any system header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_text.h"

// The window the game is asked to use, in pixels. Never clamped.
struct WindowSize {
  std::int32_t Width;
  std::int32_t Height;
};

// " -xres %d -yres %d"; the longest is two values of -2147483648.
using WindowArgs = ByteText<36>;

// The longest path the system allows, in bytes where the code page is a
// double-byte one: 260 characters of two bytes each.
constexpr std::size_t kMaxPathBytes = 260 * 2;

// The launcher's directory and that directory followed by the game's file
// name.
using LauncherDir = ByteText<kMaxPathBytes>;
using GamePath = ByteText<kMaxPathBytes + 7>;

// "参数:\r" + WindowArgs + "\r" + the copy note.
using NoticeText = ByteText<6 + 36 + 1 + 33>;

// A failure message, and the report built around it: the fixed words, the
// module's file name, a 16-digit address and the message. Long inputs are cut.
using FailureMessage = ByteText<320>;
using FailureReport = ByteText<64 + kMaxPathBytes + 16 + 320>;

// The full screen width by the height a full-screen window's client area and
// one caption bar take, in wrapping signed 32-bit arithmetic.
WindowSize ComputeWindowSize(std::int32_t screenWidth, std::int32_t screenHeight,
                             std::int32_t fullScreenClientHeight, std::int32_t captionHeight);

// " -xres <width> -yres <height>" in plain signed decimal.
WindowArgs FormatWindowArgs(WindowSize size);

// How many leading bytes of path form its directory: everything up to and
// including the last "\" or ":" that is not the second byte of a double-byte
// character; 0 when there is none. Scans forward, since only a scan from the
// start knows which bytes are trail bytes.
std::size_t LauncherDirLength(const char* path, std::size_t length,
                              bool (*isLeadByte)(unsigned char));

// The notice shown after the hand-off: three lines split by lone "\r".
NoticeText FormatNoticeText(const WindowArgs& windowArgs);

// "Exception Exception in module <name> at <address>.\r\n<message><.>\r\n",
// the address in addressDigits upper-case hexadecimal digits; the full stop
// is added only when the message's last character is not one ("." or, in
// code page 936, the ideographic "。" that ends the system's Chinese texts).
FailureReport FormatFailureReport(const char* moduleName, std::size_t moduleNameLength,
                                  std::uint64_t address, unsigned addressDigits,
                                  const char* message, bool (*isLeadByte)(unsigned char));

// The system error whose text says what ShellExecuteA's failure result says:
// its results 2, 3, 5 and 11 are system errors already, the others are
// mapped to the error of the same meaning; 0 for a result that names no
// known cause. The result is the one documented account of the failure
// (the last error after it is not), so the reason never contradicts it.
std::uint32_t LaunchFailureError(std::intptr_t shellResult);

// "Cannot run ra3.exe", then ": " and the system's reason when there is one,
// its line end dropped and its placeholder "%1" filled with the file name.
FailureMessage FormatLaunchFailure(const char* reason, std::size_t reasonLength);

// The message for a failure the system raised: "System exception " and its
// code in eight hexadecimal digits.
FailureMessage FormatSystemFailure(std::uint32_t code);

// The whole run: builds WindowArgs, looks for the game beside the launcher,
// asks, then starts it or hands the text off. Returning means exit code 0;
// failures leave through OsRaiseFailure.
void RunLauncher();

// Puts WindowArgs on the clipboard as text, then shows the notice.
void HandOffArgs(const WindowArgs& windowArgs);

// The top-level failure report: the "Application Error" box naming the
// launcher's file and the failure's address. Returns the exit code, 1.
int ReportFailure(std::uintptr_t address, const char* message);
