// The launcher's boxes on one road: waiting for each, checking its caption
// and text byte for byte (a report's module, address and message too), and
// waiting for it to close and for the launcher to end without another.
// Every wait is bounded.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver_bounds.h"
#include "launcher_image.h"
#include "roads.h"

// What the boxes of one road must say.
struct BoxTexts {
  std::string Args;          // WindowArgs, the notice's middle line
  std::string LauncherName;  // the module a report names, as its file is named
  bool ThirtyTwoBit = false; // a report's address has 8 hex digits, else 16
  // A report's message on the launch failure, which the system words.
  std::string LaunchFailure;
};

// A report the launcher showed: its message line and its address.
struct Report {
  std::string Message;
  std::uint64_t Address = 0;
  std::uint64_t Offset = 0;  // from the start of the launcher's image
};

// What the boxes showed on one run: the notice's text, and the reports.
struct BoxesSeen {
  std::string NoticeText;
  std::vector<Report> Reports;
};

// The first box the process shows, or none when it ends or the time is up.
HWND WaitForBox(const PROCESS_INFORMATION& process, DWORD timeoutMs);

// Checks one box against what the road expects of it: a report's address
// must lie in image, the launcher's range. Keeps what it showed in seen.
// Returns an empty text or what was wrong.
std::string CheckBox(HWND box, const Expect& expect, const BoxTexts& texts,
                     const ImageRange& image, BoxesSeen* seen);

// Waits for an answered box to close: the next box must be a new one.
// Returns an empty text or the fault.
std::string WaitForBoxToClose(HWND box, BoxKind kind);

// Waits for the launcher to end after its last box, which it must do without
// showing another. Returns an empty text or the fault.
std::string WaitForEnd(const PROCESS_INFORMATION& process, DWORD timeoutMs);
