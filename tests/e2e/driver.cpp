// Drives the real launcher exe as a user would: prepares a directory for each
// scenario, starts the launcher there, finds each box it shows, checks the
// caption and text byte for byte, presses a button, then checks the exit
// code, every format on the clipboard and what the stand-in game recorded.
// Every wait has a timeout; a launcher that hangs fails its scenario and is
// ended. The launcher may be the 32-bit or the 64-bit build: the driver reads
// which from the file's headers.
//
// Before any road it checks that Wine has the X display (WineOnTheDisplay):
// without it no road could show a box.
//
// Every road also checks the launcher's own calls to the system, read from
// Wine's relay trace, which Wine writes to the driver's standard error: the
// caller sends that to the --trace file (call_trace.h has the rules).
//
// On a player's desktop (--desktop and its kind), the roads of that setting
// answer each box with a key press and read the clipboard on the Linux side
// through the player at the desktop (desktop_player.h), and the desktop's
// free areas must be the ones the harness gives.
//
// The roads are the table in scenarios.cpp; this file runs one road and its
// checks, and main runs the table.
//
//   driver <launcher.exe> <stand-in game.exe> <stand-in debugger.exe> <work directory>
//          --trace <file> [--shots <directory>] [--screen <width>x<height>]
//          [--dpi <dots per inch>] [--desktop <folder shared with the player>
//          --desktop-kind openbox|clipboard-manager|gnome|plasma
//          --x-free-area "<width>x<height> at <x>,<y>"|none
//          --work-area "<width>x<height> at <x>,<y>" [--wayland yes|no]]
//          [--scenario <name>]...
//   driver --show-clipboard
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../expected_texts.h"
#include "box_picture.h"
#include "call_trace.h"
#include "clipboard.h"
#include "desktop_player.h"
#include "escaped.h"
#include "files.h"
#include "find_box.h"
#include "just_in_time_debugger.h"
#include "launcher_image.h"
#include "scenarios.h"

namespace {

const std::string kReportCaption = "Application Error";

constexpr DWORD kBoxTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 20000;

struct Paths {
  std::string Launcher, Game, Debugger, Work, Shots;
  std::string Trace;  // where Wine writes the relay trace of the launcher's calls
};

// The screen as a program with DPI awareness reads it, in real pixels, and
// the width a program without it must read at the prefix's dpi.
struct Screen {
  int Dpi = 96;
  int PhysicalWidth = 0, PhysicalHeight = 0;
  int ScaledWidth = 0;  // physical width × 96 / dpi, rounded
};

// A player's desktop as the harness that started it describes it: the free
// areas it gives, and what becomes of the launcher's text on its clipboard.
struct DesktopFacts {
  std::string Folder;     // shared with the player
  std::string XFreeArea;  // _NET_WORKAREA, "<width>x<height> at <x>,<y>", or "none"
  std::string WorkArea;   // what Wine gives a program
  // Whether a Wayland program reads the clipboard too (wl-paste).
  bool WaylandReads = false;
};

// What every road shares: the tools' paths, the launcher's headers, the
// screen, the setting its roads run in, and the WindowArgs this screen gives
// a program without DPI awareness.
struct Suite {
  Paths Tools;
  LauncherImage Image;
  Screen Display;
  Setting On = Setting::BareScreen;
  DesktopFacts Desk;
  std::string WorkArea;  // as a program on this screen sees it
  std::string Args;
};

// What one road's run needs: its scenario, what every road shares, and the
// folder laid out for it.
struct RoadRun {
  const Scenario& Road;
  const Suite& Shared;
  // Set by LayOut.
  std::string Dir{};    // the road's own folder in the work directory
  std::string Place{};  // where the launcher and the game lie: Dir, or the scenario's folder in it
  std::string Launcher{}, Game{};
  std::string GameRecord{};      // written by the stand-in game when it runs
  std::string DebuggerRecord{};  // written by the stand-in debugger when it is started
  // The report line for a game that cannot be run, asked of the system.
  std::string LaunchFailure{};
};

// A report the launcher showed: its message line and its address.
struct Report {
  std::string Message;
  std::uint64_t Address = 0;
};

// The launcher's process as one run started it: its id, where its image
// lay, where its part of the relay trace begins, and the reports it showed.
struct Launched {
  DWORD ProcessId = 0;
  ImageRange Range;
  std::uint64_t TraceStart = 0;
  std::vector<Report> Reports;
  // Where it gave the window size: the notice's text, the game's record.
  std::string NoticeText, GameRecord;
};

// Checks that Wine has the X display: its display driver, loaded by its
// desktop process (explorer.exe) and by each program, opens the display
// first, and without it Wine makes no top-level window at all, so that
// every road would fail at its first box instead. Returns an empty text or
// the fault.
std::string CheckWineOnTheDisplay() {
  const HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      nullptr, nullptr);
  if (window != nullptr) {
    DestroyWindow(window);
    return "";
  }
  char display[256] = "";
  if (GetEnvironmentVariableA("DISPLAY", display, sizeof display) >= sizeof display) display[0] = 0;
  return std::string("Wine (its desktop process, explorer.exe) could not open X display ") +
         (display[0] != 0 ? display : "(DISPLAY is not set)") + ": no window can be made";
}

// The screen in real pixels, read on this thread made per-monitor DPI aware
// for the reading only; the driver itself is not DPI aware.
Screen ReadScreen(int dpi) {
  Screen screen;
  screen.Dpi = dpi;
  const DPI_AWARENESS_CONTEXT before =
      SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  screen.PhysicalWidth = GetSystemMetrics(SM_CXSCREEN);
  screen.PhysicalHeight = GetSystemMetrics(SM_CYSCREEN);
  if (before != nullptr) SetThreadDpiAwarenessContext(before);
  screen.ScaledWidth = MulDiv(screen.PhysicalWidth, 96, dpi);
  return screen;
}

// Checks that this screen is scaled as the dpi says for a program without
// DPI awareness, which is what the driver is: at 96 dpi not at all.
std::string CheckScaling(const Screen& screen) {
  const int unaware = GetSystemMetrics(SM_CXSCREEN);
  if (unaware != screen.ScaledWidth) {
    return "a program without DPI awareness reads " + std::to_string(unaware) + " wide, not " +
           std::to_string(screen.ScaledWidth) + " (" + std::to_string(screen.PhysicalWidth) +
           " x 96 / " + std::to_string(screen.Dpi) + ")";
  }
  if (screen.Dpi != 96 && unaware == screen.PhysicalWidth) {
    return "the screen is not scaled at " + std::to_string(screen.Dpi) + " dpi";
  }
  return "";
}

// The work area, the screen less the panels, as SPI_GETWORKAREA gives it to
// a program on this screen: "<width>x<height> at <x>,<y>".
std::string WorkAreaOfThisScreen() {
  RECT area = {};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return "unknown";
  return std::to_string(area.right - area.left) + "x" + std::to_string(area.bottom - area.top) +
         " at " + std::to_string(area.left) + "," + std::to_string(area.top);
}

// Meets the player at the desktop in the shared folder, and checks that the
// desktop is the one the harness started: the work area a program under
// Wine sees, and the free area on the X side (or its absence), are the ones
// it gives. Returns an empty text or the fault.
std::string CheckDesktop(const Suite& suite) {
  const DesktopFacts& desk = suite.Desk;
  MeetPlayerIn(desk.Folder);
  std::string xArea;
  if (const std::string fault = ReadXFreeArea(&xArea); !fault.empty()) return fault;
  // The work area is the desktop's: the launcher, which has no DPI awareness
  // either, sees the same.
  std::printf(
      "desktop: work area %s to a program under Wine without DPI awareness, free area %s "
      "on the X side; SM_CYFULLSCREEN %d + SM_CYCAPTION %d\n",
      suite.WorkArea.c_str(), xArea.c_str(), GetSystemMetrics(SM_CYFULLSCREEN),
      GetSystemMetrics(SM_CYCAPTION));
  if (xArea != desk.XFreeArea) return "the X desktop's free area is " + xArea + ", not " + desk.XFreeArea;
  if (suite.WorkArea != desk.WorkArea)
    return "Wine's work area is " + suite.WorkArea + ", not " + desk.WorkArea;
  return "";
}

std::string WindowArgsForThisScreen() {
  char text[64];
  std::snprintf(text, sizeof text, " -xres %d -yres %d", GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION));
  return text;
}

// The first box the process shows, or none when it ends or the time is up.
HWND WaitForBox(const PROCESS_INFORMATION& process, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    if (const HWND box = BoxOf(process.dwProcessId, true)) return box;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
    Pump(50);
  }
  return nullptr;
}

bool IsHexDigits(const std::string& text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return !text.empty();
}

// Checks a report box: its caption, the module as its file is named, an
// address as wide as the build's pointers (8 digits from the 32-bit exe, 16
// from the 64-bit) inside the launcher's image, and its message. Keeps the
// report in launched. Returns an empty text or what was wrong.
std::string CheckReport(const std::string& caption, const std::string& text, const Expect& expect,
                        const RoadRun& run, Launched* launched) {
  if (caption != kReportCaption) return "report caption \"" + Escaped(caption) + "\"";
  const std::string head =
      std::string("Exception Exception in module ") + run.Road.LauncherName + " at ";
  const std::size_t digits = run.Shared.Image.ThirtyTwoBit ? 8 : 16;
  const bool shaped = text.compare(0, head.size(), head) == 0 &&
                      text.size() > head.size() + digits + 3 &&
                      IsHexDigits(text.substr(head.size(), digits)) &&
                      text.compare(head.size() + digits, 3, ".\r\n") == 0;
  if (!shaped) return "report text \"" + Escaped(text) + "\"";
  const std::string message = text.substr(head.size() + digits + 3);
  const std::string want =
      expect.ReportMessage != nullptr ? expect.ReportMessage : run.LaunchFailure;
  if (message != want) {
    return "report message \"" + Escaped(message) + "\", not \"" + Escaped(want) + "\"";
  }
  std::printf("    report: %s\n", Escaped(text).c_str());
  // The address is where the launcher's own code gave up, not somewhere in
  // the system's libraries.
  const std::uint64_t address =
      std::strtoull(text.substr(head.size(), digits).c_str(), nullptr, 16);
  if (!launched->Range.Contains(address)) return "report address outside the launcher's image";
  launched->Reports.push_back({message, address});
  return "";
}

// Checks one box against what the road expects; returns an empty text or
// what was wrong.
std::string CheckBox(HWND box, const Expect& expect, const RoadRun& run, Launched* launched) {
  const std::string caption = BoxCaption(box);
  const std::string text = BoxText(box);
  std::string wantCaption, wantText;
  switch (expect.Kind) {
    case BoxKind::Question:
      wantCaption = kExpectedQuestionCaption;
      wantText = kExpectedQuestionText;
      break;
    case BoxKind::Notice:
      launched->NoticeText = text;
      wantCaption = "ok";
      wantText = kExpectedNoticeHead + run.Shared.Args + kExpectedNoticeTail;
      break;
    case BoxKind::Report:
      return CheckReport(caption, text, expect, run, launched);
  }
  if (caption != wantCaption) return "caption \"" + Escaped(caption) + "\"";
  if (text != wantText) return "text \"" + Escaped(text) + "\"";
  return "";
}

// Names the functions Wine's relay channel logs, for every process that
// turns the channel on: only the launcher does (TracingEnvironment).
bool SetRelayedFunctions() {
  return RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Debug", "RelayInclude", REG_SZ,
                         kRelayedFunctions,
                         static_cast<DWORD>(std::strlen(kRelayedFunctions) + 1)) == ERROR_SUCCESS;
}

// The driver's environment with Wine's relay channel on, each line led by
// its process id. Wine writes the trace to the standard error that the
// launcher inherits from the driver, which the caller sends to the --trace
// file.
std::string TracingEnvironment() {
  std::string block;
  char* const strings = GetEnvironmentStringsA();
  for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
    if (_strnicmp(entry, "WINEDEBUG=", 10) != 0) block.append(entry, std::strlen(entry) + 1);
  }
  FreeEnvironmentStringsA(strings);
  const char kTracing[] = "WINEDEBUG=-all,+pid,+relay";
  block.append(kTracing, sizeof kTracing);
  return block + '\0';
}

// A clipboard as a Linux program read it, for the suite's output.
std::string Describe(const LinuxClipboard& read) {
  return read.HasText ? "\"" + Escaped(read.Text) + "\"" : "nothing (" + Escaped(read.Said) + ")";
}

// What Linux programs read from the clipboard as text, on the X side
// (xclip) and, where the desktop has it, the Wayland side (wl-paste), must
// be want byte for byte. Sets x to the X side's reading. Returns an empty
// text or the fault.
std::string CheckLinuxClipboards(const RoadRun& run, const char* when, const std::string& want,
                                 LinuxClipboard* x) {
  for (const bool wayland : {false, true}) {
    if (wayland && !run.Shared.Desk.WaylandReads) break;
    const std::string side = std::string(wayland ? "Wayland" : "X") + " clipboard " + when;
    LinuxClipboard read;
    const std::string fault = wayland ? ReadWaylandClipboard(&read) : ReadXClipboard(&read);
    if (!fault.empty()) return side + ": " + fault;
    std::printf("    %s: %s\n", side.c_str(), Describe(read).c_str());
    if (!(read.HasText && read.Text == want))
      return side + ": " + Describe(read) + ", not \"" + Escaped(want) + "\"";
    if (!wayland) *x = read;
  }
  return "";
}

// Checks and answers each box the road expects, in order, saving a picture of
// each where the suite was asked for them. Returns an empty text or the fault.
std::string AnswerBoxes(const RoadRun& run, const PROCESS_INFORMATION& process,
                        Launched* launched) {
  int shot = 0;
  for (const Expect& expect : run.Road.Boxes) {
    const HWND box = WaitForBox(process, kBoxTimeoutMs);
    if (box == nullptr) return std::string("no ") + BoxName(expect.Kind) + " box";
    Pump(300);  // let it paint
    if (&expect == &run.Road.Boxes.front()) {
      const char* from = "";
      launched->Range = LoadedRange(process.hProcess, run.Shared.Image, &from);
      std::printf("    launcher image %08llX-%08llX (%s)\n",
                  static_cast<unsigned long long>(launched->Range.Base),
                  static_cast<unsigned long long>(launched->Range.Base + launched->Range.Size),
                  from);
    }
    const std::string fault = CheckBox(box, expect, run, launched);
    if (!fault.empty()) return fault;
    const std::string& shots = run.Shared.Tools.Shots;
    if (!shots.empty()) {
      const std::string picture = shots + "\\" + run.Road.Name + "-" + std::to_string(++shot) +
                                  "-" + BoxName(expect.Kind) + ".bmp";
      if (!SaveWindowPicture(box, picture)) std::printf("    could not save %s\n", picture.c_str());
    }
    if (IsDesktop(run.Road.On)) {
      if (expect.Kind == BoxKind::Notice && run.Road.ClipboardGetsArgs) {
        LinuxClipboard x;
        const std::string fault =
            CheckLinuxClipboards(run, "while the notice is up", run.Shared.Args, &x);
        if (!fault.empty()) return fault;
      }
      // Return presses the box's default button: Yes on the question, OK on
      // the notice.
      std::printf("    %s box shown; pressing Return on the keyboard, its default button %d\n",
                  BoxName(expect.Kind), expect.Button);
      std::string how;
      const std::string fault = PressReturnOn(box, &how);
      if (!fault.empty()) return fault;
      std::printf("    Return pressed: %s\n", how.c_str());
    } else {
      std::printf("    %s box shown; pressing %d\n", BoxName(expect.Kind), expect.Button);
      PostMessageA(box, WM_COMMAND, expect.Button, 0);
    }
    // The next box must be a new one.
    const DWORD start = GetTickCount();
    while (IsWindow(box) && GetTickCount() - start < kBoxTimeoutMs) Pump(20);
    if (IsWindow(box)) return std::string(BoxName(expect.Kind)) + " box did not close";
  }
  return "";
}

// Waits for the launcher to end after its last box, which it must do without
// showing another. Returns an empty text or the fault.
std::string WaitForEnd(const PROCESS_INFORMATION& process) {
  const DWORD start = GetTickCount();
  while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT &&
         GetTickCount() - start < kExitTimeoutMs) {
    if (const HWND box = BoxOf(process.dwProcessId, true)) {
      return "unexpected box \"" + Escaped(BoxCaption(box)) + "\": \"" + Escaped(BoxText(box)) +
             "\"";
    }
    Pump(50);
  }
  if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) return "launcher did not end";
  return "";
}

// Starts the launcher with the clipboard set (and held, where the scenario
// says), checks and answers each box it shows, then checks that it ends, its
// exit code and the clipboard. Returns an empty text or the fault.
std::string StartAndAnswer(const RoadRun& run, Launched* launched) {
  const Scenario& road = run.Road;
  const bool desktop = IsDesktop(road.On);
  if (!SetSentinel()) return "cannot set the clipboard before the run";
  // What Linux programs read before the run: the driver's sentinel, which a
  // run that leaves the clipboard alone must leave them. Read on every road
  // of a desktop, it is also the sentinel come through to the Linux side,
  // where a player's earlier copy is long settled, before the launcher
  // takes the clipboard: Wine serves the X side's requests in turn, so a
  // clipboard manager's fetch of it is done by then.
  LinuxClipboard before;
  if (desktop) {
    if (const std::string fault = ReadXClipboard(&before); !fault.empty())
      return "X clipboard before the run: " + fault;
    std::printf("    X clipboard before the run: %s\n", Describe(before).c_str());
    if (!before.HasText) return "X clipboard before the run: " + Describe(before) + ", not the sentinel";
  }
  const HWND holder = road.HoldClipboard ? OpenClipboardWithOwnWindow() : nullptr;
  if (road.HoldClipboard && holder == nullptr) return "cannot hold the clipboard";

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string commandLine = "\"" + run.Launcher + "\"";
  const std::string current = road.StartElsewhere ? run.Shared.Tools.Work : run.Place;
  launched->TraceStart = FileSize(run.Shared.Tools.Trace);
  std::string environment = TracingEnvironment();
  if (!CreateProcessA(run.Launcher.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                      &environment[0], current.c_str(), &startup, &process)) {
    return "cannot start launcher";
  }
  launched->ProcessId = process.dwProcessId;
  // Until a box shows, the process may still be loading its libraries; a
  // road without boxes keeps the range the file asks for.
  launched->Range = run.Shared.Image.Preferred;

  std::string fault = AnswerBoxes(run, process, launched);
  if (fault.empty()) fault = WaitForEnd(process);
  if (!fault.empty()) TerminateProcess(process.hProcess, 99);
  WaitForSingleObject(process.hProcess, 5000);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (holder != nullptr) CloseClipboardAndWindow(holder);
  if (!fault.empty()) return fault;

  std::printf("    exit code %lu (%08lX)\n", exitCode, exitCode);
  if (exitCode != road.ExitCode) return "exit code " + std::to_string(exitCode);
  // The text stays on the Linux side once the launcher is gone, as long as
  // Wine runs: Wine's desktop process holds the X selection for it. A road
  // that leaves the clipboard alone leaves the sentinel there. What the X
  // side holds at the end is left for the harness, which reads it again
  // once Wine has ended.
  if (desktop) {
    LinuxClipboard x;
    const std::string& want = road.ClipboardGetsArgs ? run.Shared.Args : before.Text;
    if (const std::string fault = CheckLinuxClipboards(run, "after the launcher ended", want, &x);
        !fault.empty()) {
      return fault;
    }
    if (!LeaveForHarness("x-clipboard-at-end.txt", x.HasText ? "text\n" + x.Text : "nothing\n"))
      return "cannot leave the X clipboard's text for the harness";
  }

  const Clipboard clipboard = ReadClipboard();
  std::printf("    clipboard: %s\n", Describe(clipboard).c_str());
  const std::string clipboardFault = road.ClipboardGetsArgs
                                         ? CheckHandedOff(clipboard, run.Shared.Args)
                                         : CheckUntouched(clipboard);
  if (!clipboardFault.empty()) return "clipboard: " + clipboardFault;
  return "";
}

// Checks the launcher's own calls to the system on this road against the
// rules Windows holds them to; returns an empty text or every broken rule.
std::string CheckCalls(const RoadRun& run, const Launched& launched, bool ranToItsEnd) {
  // A trace that cannot be read gives no calls, which is a fault of its own.
  std::string trace;
  ReadFileBytes(run.Shared.Tools.Trace, &trace, launched.TraceStart);
  const std::vector<TracedCall> calls =
      ReadOwnCalls(trace, launched.ProcessId, launched.Range.Base, launched.Range.Size);
  RoadFacts road;
  road.ClipboardText = run.Shared.Args;
  road.StartsGame = StartsGame(run.Road);
  road.BoxStyles = BoxStyles(run.Road);
  road.GameFile = run.Game;
  road.GameParameters = run.Shared.Args;
  road.GameDirectory = run.Place + "\\";
  road.RanToItsEnd = ranToItsEnd;
  const std::vector<std::string> broken = BrokenCallRules(calls, road);
  if (broken.empty()) {
    std::printf("    calls: %u of the launcher's own, every rule kept\n",
                static_cast<unsigned>(calls.size()));
    return "";
  }
  std::printf("    the launcher's own calls:\n");
  for (const TracedCall& call : calls) std::printf("      %s\n", Escaped(call.Line).c_str());
  std::string fault;
  for (const std::string& rule : broken) fault += (fault.empty() ? "" : "; ") + Escaped(rule);
  return "calls: " + fault;
}

// The report's line for a game that cannot be run, worked out the
// documented way: start the file as the launcher does, and take the reason
// from what ShellExecuteA returns, which for a file that is not a program is
// ERROR_BAD_FORMAT; ask the system for that error's text in the language it
// speaks to the player (language 0), with the file's name for its "%1", the
// line end dropped, and a full stop unless it ends with one ("." or "。").
// Returns an empty line when the system returns anything else.
std::string LaunchFailureLine(const std::string& game, const std::string& args,
                              const std::string& place) {
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", game.c_str(), args.c_str(), place.c_str(), SW_SHOW));
  std::printf("    ShellExecuteA returns %lld for this file\n", static_cast<long long>(started));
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
  std::printf("    the system's text for a bad format: \"%s\"\n", Escaped(text).c_str());
  return line + (stop ? "" : ".") + "\r\n";
}

// Makes the road's folder and lays out the launcher and whatever lies
// beside it under the name ra3.exe. Returns an empty text or the fault.
std::string LayOut(RoadRun* run, int number) {
  const Scenario& road = run->Road;
  const std::string& work = run->Shared.Tools.Work;
  run->Dir = work + "\\" + std::to_string(number) + "-" + road.Name;
  CreateDirectoryA(work.c_str(), nullptr);
  CreateDirectoryA(run->Dir.c_str(), nullptr);
  run->Place = road.Folder != nullptr ? run->Dir + "\\" + road.Folder : run->Dir;
  if (road.Folder != nullptr) {
    if (!CreateDirectoryA(run->Place.c_str(), nullptr)) return "cannot make the folder";
    std::printf("    folder of %u bytes, %d characters\n", static_cast<unsigned>(run->Place.size()),
                MultiByteToWideChar(CP_ACP, 0, run->Place.c_str(), -1, nullptr, 0) - 1);
  }
  run->Launcher = run->Place + "\\" + road.LauncherName;
  run->Game = run->Place + "\\ra3.exe";
  run->GameRecord = run->Place + "\\ra3-ran.txt";
  run->DebuggerRecord = run->Dir + "\\debugger-saw.txt";
  DeleteFileA(run->GameRecord.c_str());
  DeleteFileA(run->DebuggerRecord.c_str());
  if (!CopyFileA(run->Shared.Tools.Launcher.c_str(), run->Launcher.c_str(), FALSE))
    return "cannot copy launcher";
  switch (road.GameBeside) {
    case Game::Absent:
      break;
    case Game::Program:
      if (!CopyFileA(run->Shared.Tools.Game.c_str(), run->Game.c_str(), FALSE))
        return "cannot copy game";
      break;
    case Game::Directory:
      if (!CreateDirectoryA(run->Game.c_str(), nullptr)) return "cannot make directory";
      break;
    case Game::NotAProgram:
      if (!WriteFileBytes(run->Game, "this is not a program\r\n")) return "cannot write game";
      break;
  }
  return "";
}

// The bytes of a record that another process writes, once complete says
// they are whole, or as they are when the time is up.
std::string ReadWhenComplete(const std::string& path, bool (*complete)(const std::string&)) {
  std::string bytes;
  const DWORD start = GetTickCount();
  while (!(ReadFileBytes(path, &bytes) && complete(bytes)) &&
         GetTickCount() - start < kExitTimeoutMs) {
    Pump(50);
  }
  return bytes;
}

// What the stand-in debugger recorded: offered the failure before the
// report when it declines, the failure's code when it takes over. Returns an
// empty text or the fault.
std::string CheckDebuggerRecord(const RoadRun& run, const Launched& launched) {
  if (run.Road.JustInTime == Debugger::Declines) {
    const std::string want = "started for " + std::to_string(launched.ProcessId) + "\n";
    const std::string saw = ReadWhenComplete(run.DebuggerRecord, [](const std::string& saw) {
      return !saw.empty() && saw.back() == '\n';
    });
    std::printf("    debugger saw \"%s\"\n", Escaped(saw).c_str());
    if (saw != want) return "the debugger was not offered the failure first";
  }
  if (run.Road.JustInTime == Debugger::TakesOver) {
    const std::string saw = ReadWhenComplete(run.DebuggerRecord, [](const std::string& saw) {
      return saw.find("exit ") != std::string::npos;  // written when the process ended
    });
    std::printf("    debugger saw \"%s\"\n", Escaped(saw).c_str());
    char want[64];
    std::snprintf(want, sizeof want, "unhandled %08lX\nexit %08lX\n", kLauncherFailureCode,
                  kLauncherFailureCode);
    if (saw.find(want) == std::string::npos) return "the debugger did not take the failure over";
  }
  return "";
}

// What the stand-in game recorded once every line is there, kept in launched.
const std::string& ReadGameRecord(const RoadRun& run, Launched* launched) {
  if (launched->GameRecord.empty()) {
    launched->GameRecord = ReadWhenComplete(run.GameRecord, [](const std::string& lines) {
      return std::count(lines.begin(), lines.end(), '\n') == 3;
    });
  }
  return launched->GameRecord;
}

// What the stand-in game recorded, where the road starts it: its command
// line, working directory and show command; elsewhere, that it never ran.
// Returns an empty text or the fault.
std::string CheckGameRecord(const RoadRun& run, Launched* launched) {
  std::string ran;
  if (!run.Road.GameRuns) return ReadFileBytes(run.GameRecord, &ran) ? "the game ran" : "";
  ran = ReadGameRecord(run, launched);
  std::printf("    game recorded \"%s\"\n", Escaped(ran).c_str());
  // The shell hands the game its quoted path, one blank, then WindowArgs,
  // whose own leading blank makes two; and the show command asked for.
  const std::string want = "\"" + run.Game + "\" " + run.Shared.Args + "\n" + run.Place +
                           "\nshow " + std::to_string(SW_SHOW) + "\n";
  if (ran != want) return "game recorded \"" + Escaped(ran) + "\", not \"" + Escaped(want) + "\"";
  return "";
}

// The text the launcher gave, from " -xres" to the line's end: in its
// notice, or on the game's command line. Empty when it gave none.
std::string GivenArgs(const RoadRun& run, Launched* launched) {
  const std::string& gave =
      run.Road.GameRuns ? ReadGameRecord(run, launched) : launched->NoticeText;
  const std::size_t at = gave.find(" -xres ");
  if (at == std::string::npos) return "";
  return gave.substr(at, gave.find_first_of("\r\n", at) - at);
}

// On a scaled screen, checks the width the launcher gave: the physical
// width × 96 / dpi, rounded, which is what the game reads, and not the
// physical width. Returns an empty text or the width it gave.
std::string CheckScaledWidth(const RoadRun& run, Launched* launched) {
  const Screen& screen = run.Shared.Display;
  const std::string gave = GivenArgs(run, launched);
  if (gave.empty()) return "the launcher gave no width";
  const long width = std::strtol(gave.c_str() + 7, nullptr, 10);
  const std::string scaled = std::to_string(screen.ScaledWidth) + " (" +
                             std::to_string(screen.PhysicalWidth) + " x 96 / " +
                             std::to_string(screen.Dpi) + ", rounded)";
  if (width == screen.PhysicalWidth) {
    return "the launcher's width is " + std::to_string(width) +
           ", the physical width, not the scaled " + scaled;
  }
  if (width != screen.ScaledWidth) {
    return "the launcher's width is " + std::to_string(width) + ", not " + scaled;
  }
  std::printf("    width %ld: %s\n", width, scaled.c_str());
  return "";
}

// Names two different failures whose reports gave one and the same address;
// empty when they differ.
std::string SameReportAddress(const std::vector<Report>& seen) {
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      if (seen[i].Message != seen[j].Message && seen[i].Address == seen[j].Address) {
        char address[32];
        std::snprintf(address, sizeof address, "%llX",
                      static_cast<unsigned long long>(seen[i].Address));
        return "\"" + Escaped(seen[i].Message) + "\" and \"" + Escaped(seen[j].Message) +
               "\" both at " + address;
      }
    }
  }
  return "";
}

// Runs one scenario, keeping the reports it showed; returns an empty text
// when it passed, else the fault.
std::string Run(const Scenario& scenario, int number, const Suite& suite,
                std::vector<Report>* reports) {
  RoadRun run{scenario, suite};
  if (const std::string fault = LayOut(&run, number); !fault.empty()) return fault;

  // The prefix names a debugger that does not exist; these scenarios name
  // the stand-in for their run only.
  const bool standIn = scenario.JustInTime != Debugger::None;
  DebuggerEntries prefixDebugger;
  if (standIn) {
    const std::string command = "\"" + suite.Tools.Debugger + "\" " +
                                (scenario.JustInTime == Debugger::Declines ? "--decline " : "") +
                                "\"" + run.DebuggerRecord + "\" %ld %ld";
    if (!NameJustInTimeDebugger(command, &prefixDebugger))
      return "cannot register the stand-in debugger";
  }
  // The launch failure's line is the system's own reason for this file, in
  // the player's language, as the system gives it to whoever starts it so.
  if (scenario.GameBeside == Game::NotAProgram) {
    run.LaunchFailure = LaunchFailureLine(run.Game, suite.Args, run.Place);
    if (run.LaunchFailure.empty()) return "ShellExecuteA does not call this file a bad format";
  }
  Launched launched;
  const std::string fault = StartAndAnswer(run, &launched);
  reports->insert(reports->end(), launched.Reports.begin(), launched.Reports.end());
  if (standIn && !RestoreJustInTimeDebugger(prefixDebugger))
    return "cannot unregister the stand-in debugger";
  // The calls are checked on a road that failed too, as far as it went: a
  // slip in them often shows first as a wrong box.
  const std::string broken =
      launched.ProcessId == 0 ? "" : CheckCalls(run, launched, fault.empty());
  std::string found = fault.empty() || broken.empty() ? fault + broken : fault + "; " + broken;
  if (found.empty()) found = CheckDebuggerRecord(run, launched);
  if (found.empty()) found = CheckGameRecord(run, &launched);
  // A scaled road names the width first: a launcher that reads real pixels
  // breaks every text that holds it.
  if (scenario.On == Setting::ScaledScreen) {
    const std::string width = CheckScaledWidth(run, &launched);
    if (!width.empty()) found = found.empty() ? width : width + "; " + found;
  }
  // What a Linux player meets: the free area, and the size the launcher gave
  // for it, set against the screen's height.
  if (IsDesktop(scenario.On)) {
    const std::string gave = GivenArgs(run, &launched);
    const std::size_t at = gave.find(" -yres ");
    const long height =
        at == std::string::npos ? 0 : std::strtol(gave.c_str() + at + 7, nullptr, 10);
    std::printf(
        "    work area %s, screen %dx%d; the launcher's text \"%s\", its height %+ld against "
        "the screen's\n",
        suite.WorkArea.c_str(), suite.Display.PhysicalWidth, suite.Display.PhysicalHeight,
        gave.c_str(), height - suite.Display.PhysicalHeight);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--show-clipboard") {
    std::printf("%s\n", Escaped(ReadClipboard().Text).c_str());
    return 0;
  }
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: driver <launcher.exe> <game.exe> <debugger.exe> <work dir> "
                 "--trace <file> [--shots <dir>] [--screen <width>x<height>] "
                 "[--dpi <dpi>] [--desktop <dir> --desktop-kind <kind> --x-free-area <area> "
                 "--work-area <area> [--wayland yes|no]] "
                 "[--scenario <name>]...\n");
    return 2;
  }
  Suite suite;
  suite.Tools = {argv[1], argv[2], argv[3], argv[4], "", ""};
  Paths& paths = suite.Tools;
  std::vector<std::string> only;
  std::string screen, kind;
  DesktopFacts& desk = suite.Desk;
  int dpi = 96;
  for (int i = 5; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--shots") paths.Shots = argv[i + 1];
    if (option == "--trace") paths.Trace = argv[i + 1];
    if (option == "--screen") screen = argv[i + 1];
    if (option == "--dpi") dpi = std::atoi(argv[i + 1]);
    if (option == "--desktop") desk.Folder = argv[i + 1];
    if (option == "--desktop-kind") kind = argv[i + 1];
    if (option == "--x-free-area") desk.XFreeArea = argv[i + 1];
    if (option == "--work-area") desk.WorkArea = argv[i + 1];
    if (option == "--wayland") desk.WaylandReads = std::string(argv[i + 1]) == "yes";
    if (option == "--scenario") only.push_back(argv[i + 1]);
  }
  for (const std::string& name : only) {
    bool known = false;
    for (const Scenario& scenario : kScenarios) known = known || name == scenario.Name;
    if (!known) {
      std::printf("FAIL no scenario is named %s\n", name.c_str());
      return 1;
    }
  }
  if (!paths.Shots.empty()) CreateDirectoryA(paths.Shots.c_str(), nullptr);
  if (paths.Trace.empty()) {
    std::printf("FAIL no --trace: the launcher's calls must be checked on every road\n");
    return 1;
  }
  if (const std::string fault = CheckWineOnTheDisplay(); !fault.empty()) {
    std::printf("FAIL WineOnTheDisplay: %s\n", fault.c_str());
    return 1;
  }
  if (!SetRelayedFunctions()) {
    std::printf("FAIL cannot name the relayed functions in the registry\n");
    return 1;
  }

  LauncherImage& image = suite.Image;
  if (!ReadLauncherImage(paths.Launcher, &image)) {
    std::printf("FAIL %s is not a PE image\n", paths.Launcher.c_str());
    return 1;
  }
  std::printf("launcher %s: %s, preferred image %08llX-%08llX\n", paths.Launcher.c_str(),
              image.ThirtyTwoBit ? "32-bit (PE32)" : "64-bit (PE32+)",
              static_cast<unsigned long long>(image.Preferred.Base),
              static_cast<unsigned long long>(image.Preferred.Base + image.Preferred.Size));
  if (dpi < 96) {
    std::printf("FAIL --dpi %d: the dpi is 96 or more\n", dpi);
    return 1;
  }
  suite.Display = ReadScreen(dpi);
  const std::string physical = std::to_string(suite.Display.PhysicalWidth) + "x" +
                               std::to_string(suite.Display.PhysicalHeight);
  if (!screen.empty() && screen != physical) {
    std::printf("FAIL the screen is %s, not %s\n", physical.c_str(), screen.c_str());
    return 1;
  }
  suite.Args = WindowArgsForThisScreen();
  std::printf(
      "code page %u, screen %s at %d dpi, %dx%d to a program without DPI awareness, "
      "WindowArgs for it \"%s\"\n",
      GetACP(), physical.c_str(), dpi, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
      suite.Args.c_str());
  if (const std::string scaling = CheckScaling(suite.Display); !scaling.empty()) {
    std::printf("FAIL ScreenScaledAsTheDpiSays: %s\n", scaling.c_str());
    return 1;
  }
  suite.On = dpi > 96 ? Setting::ScaledScreen : Setting::BareScreen;
  if (!desk.Folder.empty()) {
    const std::pair<const char*, Setting> kinds[] = {{"openbox", Setting::Desktop},
                                                     {"clipboard-manager", Setting::ClipboardManager},
                                                     {"gnome", Setting::Gnome},
                                                     {"plasma", Setting::Plasma}};
    bool known = false;
    for (const auto& [name, setting] : kinds) {
      if (kind == name) {
        suite.On = setting;
        known = true;
      }
    }
    if (!known || desk.XFreeArea.empty() || desk.WorkArea.empty()) {
      std::printf("FAIL --desktop needs a known --desktop-kind, --x-free-area and --work-area\n");
      return 1;
    }
  }
  suite.WorkArea = WorkAreaOfThisScreen();
  if (IsDesktop(suite.On)) {
    if (const std::string fault = CheckDesktop(suite); !fault.empty()) {
      std::printf("FAIL DesktopAsPlayersHaveIt: %s\n", fault.c_str());
      return 1;
    }
  }
  int passed = 0, failed = 0, number = 0;
  // Where each road's report said the flow gave up.
  std::vector<Report> reports;
  for (const Scenario& scenario : kScenarios) {
    ++number;
    bool wanted = only.empty();
    for (const std::string& name : only) wanted = wanted || name == scenario.Name;
    if (!wanted) continue;
    if (scenario.On != suite.On) {
      // Asked for by name, a road that does not fit this screen fails.
      if (!only.empty()) {
        ++failed;
        std::printf("FAIL %s: needs %s\n", scenario.Name, SettingName(scenario.On));
      }
      continue;
    }
    if (scenario.JustInTime == Debugger::TakesOver && image.ThirtyTwoBit) {
      // Under qemu-i386 a debugger's attach ends the 32-bit process.
      std::printf("NOT ON THIS BUILD %s: a debugger is shown on the 64-bit build only\n",
                  scenario.Name);
      continue;
    }
    std::printf("%s: %s\n", scenario.Name, scenario.Road);
    std::fflush(stdout);
    const std::string fault = Run(scenario, number, suite, &reports);
    if (fault.empty()) {
      ++passed;
      std::printf("PASS %s\n", scenario.Name);
    } else {
      ++failed;
      std::printf("FAIL %s: %s\n", scenario.Name, fault.c_str());
    }
    std::fflush(stdout);
  }
  // Two different failures give up at two different places in the flow: one
  // address for both would be an address taken inside the raise itself.
  if (const std::string same = SameReportAddress(reports); !same.empty()) {
    ++failed;
    std::printf("FAIL ReportAddressesDiffer: %s\n", same.c_str());
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 && passed > 0 ? 0 : 1;
}
