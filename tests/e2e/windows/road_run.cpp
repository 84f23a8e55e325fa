// One road from start to end, with its checks in order.
#include "road_run.h"
#include "records.h"

#include <cstdio>
#include <cstdlib>

#include "box_picture.h"
#include "clipboard.h"
#include "escaped.h"
#include "files.h"
#include "find_box.h"
#include "just_in_time_debugger.h"
#include "launch_failure.h"
#include "launcher_calls.h"
#include "driver_bounds.h"
#include "road_layout.h"
#include "waits.h"

namespace {

// The launcher's process as one run started it: its id, where its image
// lay, where its part of the relay trace begins, and what its boxes showed.
struct Launched {
  DWORD ProcessId = 0;
  ImageRange Range;
  std::uint64_t TraceStart = 0;
  BoxesSeen Boxes;
};

// Checks and answers each box the road expects, in order, saving a picture of
// each where the driver was asked for them. Returns an empty text or the fault.
std::string AnswerBoxes(const Road& road, const RunShared& run, const BoxTexts& texts,
                        const PROCESS_INFORMATION& process, Launched* launched) {
  int shot = 0;
  for (const Expect& expect : road.Boxes) {
    const HWND box = WaitForBox(process, kBoxMs);
    if (box == nullptr) return std::string("no ") + BoxName(expect.Kind) + " box";
    Pump(300);  // let it paint
    if (&expect == &road.Boxes.front()) {
      const char* from = "";
      launched->Range = LoadedRange(process.hProcess, run.Image, &from);
      Saw("launcher image %08llX-%08llX (%s)\n",
          static_cast<unsigned long long>(launched->Range.Base),
          static_cast<unsigned long long>(launched->Range.Base + launched->Range.Size), from);
    }
    // What the player meets, kept whether or not it is what the road wants:
    // the box's words, and the button it was answered with once it was.
    const std::string shown = "{\"box\": " + JsonText(BoxName(expect.Kind)) +
                              ", \"caption\": " + HexText(BoxCaption(box)) +
                              ", \"text\": " + HexText(BoxText(box)) + ", \"button\": ";
    if (const std::string fault = CheckBox(box, expect, texts, launched->Range, &launched->Boxes);
        !fault.empty()) {
      ListItem("boxes", shown + "null}");
      return fault;
    }
    if (!run.Shots.empty()) {
      const std::string picture = run.Shots + "\\" + road.Name + "-" + std::to_string(++shot) +
                                  "-" + BoxName(expect.Kind) + ".bmp";
      if (!SaveWindowPicture(box, picture)) Saw("could not save %s\n", picture.c_str());
    }
    if (expect.Kind == BoxKind::Notice && road.ClipboardGetsTheText) {
      if (const std::string fault = run.AnswersBoxes->WhileTheNoticeIsUp(run.Args);
          !fault.empty()) {
        return fault;
      }
    }
    if (const std::string fault = run.AnswersBoxes->Answer(box, expect); !fault.empty()) {
      ListItem("boxes", shown + "null}");
      return fault;
    }
    ListItem("boxes", shown + std::to_string(expect.Button) + "}");
    if (const std::string fault = WaitForBoxToClose(box, expect.Kind); !fault.empty())
      return fault;
  }
  return "";
}

// Starts the launcher with the sentinel on the clipboard (and the clipboard
// held, where the road says), checks and answers each box it shows, then
// checks that it ends, its exit code and the clipboard. Returns an empty
// text or the fault.
std::string StartAndAnswer(const Road& road, const RunShared& run, const RoadPlace& place,
                           const BoxTexts& texts, Launched* launched) {
  if (!SetSentinel())
    return Checked("the clipboard before the run", "cannot set the clipboard before the run");
  if (const std::string fault =
          Checked("the clipboard before the run", run.AnswersBoxes->BeforeTheRun());
      !fault.empty()) {
    return fault;
  }
  const HWND holder = road.ClipboardHeld ? OpenClipboardWithOwnWindow() : nullptr;
  if (road.ClipboardHeld && holder == nullptr) return "cannot hold the clipboard";

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string commandLine = "\"" + place.Launcher + "\"";
  const std::string current = road.StartedElsewhere ? run.Work : place.Place;
  launched->TraceStart = FileSize(run.Trace);
  std::string environment = TracingEnvironment();
  if (!CreateProcessA(place.Launcher.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                      &environment[0], current.c_str(), &startup, &process)) {
    const DWORD error = GetLastError();
    return Checked("the launcher's start",
                   "cannot start launcher: CreateProcessA failed with error " +
                       std::to_string(error) + WineSaid(run.Trace, launched->TraceStart));
  }
  launched->ProcessId = process.dwProcessId;
  // Until a box shows, the process may still be loading its libraries; a
  // road without boxes keeps the range the file asks for.
  launched->Range = run.Image.Preferred;

  std::string fault = Checked("boxes", AnswerBoxes(road, run, texts, process, launched));
  if (fault.empty()) fault = Checked("the launcher's end", WaitForEnd(process, kExitMs));
  if (!fault.empty()) TerminateProcess(process.hProcess, 99);
  WaitForSingleObject(process.hProcess, kLauncherGoneMs);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (holder != nullptr) CloseClipboardAndWindow(holder);
  if (!fault.empty()) return fault;

  Saw("exit code %lu (%08lX)\n", exitCode, exitCode);
  NumberField("exit_code", exitCode);
  const std::string exitFault = exitCode == road.ExitCode ? "" : "exit code " + std::to_string(exitCode);
  if (!Checked("exit code", exitFault).empty()) return exitFault;
  // The text stays where a player pastes once the launcher is gone, as long
  // as Wine runs; a road that leaves the clipboard alone leaves the
  // sentinel there.
  const std::string left = road.ClipboardGetsTheText ? run.Args : SentinelOnTheLinuxSide();
  if (const std::string fault =
          Checked("the clipboard where a player pastes", run.AnswersBoxes->AfterTheLauncherEnded(left));
      !fault.empty()) {
    return fault;
  }

  const Clipboard clipboard = ReadClipboard();
  Saw("clipboard: %s\n", Describe(clipboard).c_str());
  JsonField("clipboard_text", HexText(clipboard.Text));
  // A desktop that takes the clipboard from Wine once a box has the focus
  // leaves Wine's clipboard holding what it serves once no box has it,
  // whatever the road left there; the launcher's own calls are held to the
  // rules in the trace all the same.
  if (!run.DesktopTakesTheClipboard.empty())
    Saw("the desktop takes the clipboard: %s\n", run.DesktopTakesTheClipboard.c_str());
  const std::string clipboardFault = !run.DesktopTakesTheClipboard.empty() ? CheckTakenEmpty(clipboard)
                                     : road.ClipboardGetsTheText ? CheckHandedOff(clipboard, run.Args)
                                                                 : CheckUntouched(clipboard);
  return Checked("the clipboard's formats", clipboardFault.empty() ? "" : "clipboard: " + clipboardFault);
}

// The text the launcher gave, from " -xres" to the line's end: in its
// notice, or on the game's command line. Empty when it gave none.
std::string GivenArgs(const std::string& gave) {
  const std::size_t at = gave.find(" -xres ");
  if (at == std::string::npos) return "";
  return gave.substr(at, gave.find_first_of("\r\n", at) - at);
}

// On a scaled screen, whether the width the launcher gave is the physical
// width × 96 / dpi, rounded, which is what the game reads, and not the
// physical width. Returns an empty text or the width it gave.
std::string ScaledWidthFault(const ScreenReadings& readings, long width) {
  const std::string scaled = std::to_string(readings.ScaledWidth) + " (" +
                             std::to_string(readings.PhysicalWidth) + " x 96 / " +
                             std::to_string(readings.Dpi) + ", rounded)";
  if (width == readings.PhysicalWidth) {
    return "the launcher's width is " + std::to_string(width) +
           ", the physical width, not the scaled " + scaled;
  }
  if (width != readings.ScaledWidth) {
    return "the launcher's width is " + std::to_string(width) + ", not " + scaled;
  }
  Saw("width %ld: %s\n", width, scaled.c_str());
  return "";
}

// On several monitors, whether the width the launcher gave is the primary
// monitor's, the game's screen, and not all monitors' together. Returns an
// empty text or the width it gave.
std::string PrimaryMonitorWidthFault(const ScreenReadings& readings, long width) {
  const std::string primary = "the primary monitor's " + std::to_string(readings.PrimaryWidth);
  if (width == readings.AllMonitorsWidth) {
    return "the launcher's width is " + std::to_string(width) + ", all " +
           std::to_string(readings.Monitors) + " monitors' together (SM_CXVIRTUALSCREEN), not " +
           primary;
  }
  if (width != readings.PrimaryWidth) {
    return "the launcher's width is " + std::to_string(width) + ", not " + primary;
  }
  Saw("width %ld: %s, of %d monitors %d wide together\n", width, primary.c_str(),
      readings.Monitors, readings.AllMonitorsWidth);
  return "";
}

// Whether the road's screen is there to show the width (a scaled screen,
// several monitors): then the width the launcher gave is checked on its own, and
// named before any other fault, since a launcher that reads the wrong width
// breaks every text that holds it.
bool ShowsTheWidth(const ScreenReadings& readings) { return readings.Dpi > 96 || readings.Monitors > 1; }

// The width the launcher gave, held to what such a screen gives.
// Returns an empty text or the width it gave.
std::string CheckGivenWidth(const ScreenReadings& readings, const std::string& gave) {
  if (gave.empty()) return "the launcher gave no width";
  const long width = std::strtol(gave.c_str() + 7, nullptr, 10);
  std::string fault;
  if (readings.Dpi > 96) fault = ScaledWidthFault(readings, width);
  if (fault.empty() && readings.Monitors > 1) fault = PrimaryMonitorWidthFault(readings, width);
  return fault;
}

// What a player meets: the work area, and the size the launcher gave for
// it, set against the screen's height.
void DescribeGivenSize(const RunShared& run, const std::string& gave) {
  if (gave.empty()) return;
  const std::size_t at = gave.find(" -yres ");
  const long height =
      at == std::string::npos ? 0 : std::strtol(gave.c_str() + at + 7, nullptr, 10);
  Saw(
      "work area %s, screen %dx%d; the launcher's text \"%s\", its height %+ld against "
      "the screen's\n",
      run.WorkArea.c_str(), run.Readings.PhysicalWidth, run.Readings.PhysicalHeight,
      Escaped(gave).c_str(), height - run.Readings.PhysicalHeight);
}

}  // namespace

std::string RunRoad(const Road& road, int number, const RunShared& run,
                    std::vector<Report>* reports) {
  StartRoadClock(kRoadMs);
  RoadPlace place;
  if (const std::string fault = LayOut(road, number, run.Work, {run.Launcher, run.Game}, &place);
      !Checked("the road's folder", fault).empty()) {
    return fault;
  }
  // The prefix names a debugger that does not exist; these roads name the
  // stand-in for their run only.
  const bool standIn = road.Debugger != DebuggerNamed::None;
  DebuggerEntries prefixDebugger;
  if (standIn) {
    const std::string command = "\"" + run.Debugger + "\" " +
                                (road.Debugger == DebuggerNamed::Declines ? "--decline " : "") +
                                "\"" + place.DebuggerNote + "\" %ld %ld";
    if (!NameJustInTimeDebugger(command, &prefixDebugger))
      return Checked("the stand-in debugger named", "cannot register the stand-in debugger");
  }
  BoxTexts texts;
  texts.Args = run.Args;
  texts.LauncherName = road.Launcher;
  texts.ThirtyTwoBit = run.Image.ThirtyTwoBit;
  // The launch failure's line is the system's own reason for this file, in
  // the player's language, as the system gives it to whoever starts it so.
  if (road.Beside == BesideLauncher::NotAProgram) {
    texts.LaunchFailure = LaunchFailureLine(place.Game, run.Args, place.Place);
    if (texts.LaunchFailure.empty())
      return Checked("the system's words for the game",
                     "ShellExecuteA does not call this file a bad format");
  }
  Launched launched;
  const std::string fault = StartAndAnswer(road, run, place, texts, &launched);
  reports->insert(reports->end(), launched.Boxes.Reports.begin(), launched.Boxes.Reports.end());
  if (standIn && !RestoreJustInTimeDebugger(prefixDebugger))
    return Checked("the prefix's debugger restored", "cannot unregister the stand-in debugger");
  // The calls are checked on a road that failed too, as far as it went: a
  // slip in them often shows first as a wrong box.
  std::string broken;
  if (launched.ProcessId != 0) {
    RoadFacts facts;
    facts.ClipboardText = run.Args;
    facts.StartsGame = StartsGame(road);
    facts.BoxStyles = BoxStyles(road);
    facts.GameFile = place.Game;
    facts.GameParameters = run.Args;
    facts.GameDirectory = place.Place + "\\";
    facts.RanToItsEnd = fault.empty();
    broken = Checked("the launcher's calls", CheckCalls(run.Trace, launched.TraceStart,
                                                        launched.ProcessId, launched.Range, facts));
  }
  std::string found = fault.empty() || broken.empty() ? fault + broken : fault + "; " + broken;
  if (found.empty() && standIn)
    found = Checked("the debugger's note", CheckDebuggerNote(road, place, launched.ProcessId));
  // A road that failed before the game's note is not kept waiting for it,
  // but one that shows the width, which names the width the game was given
  // first.
  // Only a launcher that was started can have given a width: a road that
  // failed before it started says its own fault alone.
  const bool showsTheWidth = ShowsTheWidth(run.Readings) && launched.ProcessId != 0;
  const bool readNote = road.GameRuns && (found.empty() || showsTheWidth);
  const std::string note = readNote ? ReadGameNote(place) : "";
  if (found.empty())
    found = Checked("the game's note", CheckGameNote(road, place, run.Args, note));
  const std::string gave = GivenArgs(road.GameRuns ? note : launched.Boxes.NoticeText);
  if (showsTheWidth) {
    const std::string width = Checked("the width", CheckGivenWidth(run.Readings, gave));
    if (!width.empty()) found = found.empty() ? width : width + "; " + found;
  }
  DescribeGivenSize(run, gave);
  return found;
}
