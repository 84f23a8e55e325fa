// Drives the real launcher exe as a user would, road by road (the table in
// scenarios.cpp): lays out a folder for each road, starts the launcher there,
// checks each box it shows byte for byte, has the player answer it (player.h:
// the driver itself on a bare screen, the player at a Linux desktop on a
// desktop), then checks the exit code, every format on the clipboard, the
// launcher's own calls from Wine's relay trace and what the stand-ins
// recorded (road_run.h). The launcher may be the 32-bit or the 64-bit build:
// the driver reads which from the file's headers.
//
// Before any road it refuses a road it cannot run here (one not in the
// table, one of another setting, one whose answer this player cannot give)
// and checks the screen: that Wine has the X display, its size and scaling,
// and the work area Wine gives a program (screen_checks.h).
//
// It says what it saw as facts, not verdicts: for each road
//   <name>: <the road in words>
//       <what was seen on it, a line each>
//   driver: <name> kept all its checks
//   driver: <name> broke: <the first fault>
//   driver: <name> is not on this build: <why>
// The harness (tests/e2e/screen.sh) gives each road its one verdict from
// these, after what it checks itself once the driver and Wine have ended. A
// line "FAIL <fault>" is a fault of the screen or of the command line, and
// names no road's verdict. Exits 0 when it ran every road asked for, 1 after
// a fault of the screen, 2 when it refused to start.
//
// The command line is in command_line.h.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "clipboard.h"
#include "command_line.h"
#include "escaped.h"
#include "launcher_calls.h"
#include "road_run.h"

namespace {

// The road called name in the table, and its number there, or none.
const Scenario* RoadNamed(const std::string& name, int* number) {
  *number = 0;
  for (const Scenario& road : kScenarios) {
    ++*number;
    if (name == road.Name) return &road;
  }
  return nullptr;
}

// Why the road cannot run on this screen with this player; empty when it can.
std::string CannotRun(const Scenario* road, const std::string& name, Setting on,
                      const Player& player) {
  if (road == nullptr) return "no road is called " + name;
  if (road->On != on) {
    return "the road " + name + " runs on " + InfoOf(road->On).Words + ", not on " +
           InfoOf(on).Words;
  }
  for (const Expect& expect : road->Boxes) {
    if (const std::string why = player.CannotGive(expect); !why.empty()) {
      return "the road " + name + " cannot be answered on " + InfoOf(on).Words + ": " + why;
    }
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--show-clipboard") {
    std::printf("%s\n", Escaped(ReadClipboard().Text).c_str());
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--roads") {
    for (const Scenario& road : kScenarios) std::printf("%s %s\n", road.Name, InfoOf(road.On).Key);
    return 0;
  }
  DriverOptions options;
  if (const std::string refused = ReadCommandLine(argc, argv, &options); !refused.empty()) {
    std::printf("FAIL the driver's command line: %s\n%s", refused.c_str(), kUsage);
    return 2;
  }
  const std::unique_ptr<Player> player = InfoOf(options.On).PlayerAtDesktop
                                             ? DesktopPlayer(options.PlayerFolder)
                                             : BareScreenPlayer();
  // Every road asked for, refused here before any runs rather than failed
  // as it comes.
  std::vector<std::pair<const Scenario*, int>> roads;
  bool refused = false;
  for (const std::string& name : options.Roads) {
    int number = 0;
    const Scenario* road = RoadNamed(name, &number);
    if (const std::string why = CannotRun(road, name, options.On, *player); !why.empty()) {
      std::printf("FAIL the driver refuses a road: %s\n", why.c_str());
      refused = true;
    }
    roads.push_back({road, number});
  }
  if (refused) return 2;

  Suite suite;
  suite.Launcher = options.Launcher;
  suite.Game = options.Game;
  suite.Debugger = options.Debugger;
  suite.Work = options.Work;
  suite.Shots = options.Shots;
  suite.Trace = options.Trace;
  suite.On = options.On;
  suite.AnswersBoxes = player.get();
  if (!suite.Shots.empty()) CreateDirectoryA(suite.Shots.c_str(), nullptr);
  if (const std::string fault = CheckWineOnTheDisplay(); !fault.empty()) {
    std::printf("FAIL WineOnTheDisplay: %s\n", fault.c_str());
    return 1;
  }
  if (!SetRelayedFunctions()) {
    std::printf("FAIL cannot name the relayed functions in the registry\n");
    return 1;
  }
  LauncherImage& image = suite.Image;
  if (!ReadLauncherImage(suite.Launcher, &image)) {
    std::printf("FAIL %s is not a PE image\n", suite.Launcher.c_str());
    return 1;
  }
  std::printf("launcher %s: %s, preferred image %08llX-%08llX\n", suite.Launcher.c_str(),
              image.ThirtyTwoBit ? "32-bit (PE32)" : "64-bit (PE32+)",
              static_cast<unsigned long long>(image.Preferred.Base),
              static_cast<unsigned long long>(image.Preferred.Base + image.Preferred.Size));

  suite.Display = ReadScreen(options.Dpi);
  const std::string physical = std::to_string(suite.Display.PhysicalWidth) + "x" +
                               std::to_string(suite.Display.PhysicalHeight);
  if (!options.Screen.empty() && options.Screen != physical) {
    std::printf("FAIL the screen is %s, not %s\n", physical.c_str(), options.Screen.c_str());
    return 1;
  }
  suite.Args = WindowArgsForThisScreen();
  std::printf(
      "code page %u, screen %s at %d dpi, %dx%d to a program without DPI awareness, "
      "WindowArgs for it \"%s\"\n",
      GetACP(), physical.c_str(), options.Dpi, GetSystemMetrics(SM_CXSCREEN),
      GetSystemMetrics(SM_CYSCREEN), suite.Args.c_str());
  if (const std::string scaling = CheckScaling(suite.Display); !scaling.empty()) {
    std::printf("FAIL ScreenScaledAsTheDpiSays: %s\n", scaling.c_str());
    return 1;
  }
  // The launcher, which has no DPI awareness either, sees the same.
  suite.WorkArea = WorkAreaOfThisScreen();
  std::printf("work area %s to a program under Wine without DPI awareness; %s\n",
              suite.WorkArea.c_str(), HeightMetrics().c_str());
  std::printf("monitors: %d, %d wide together; %s; Wine's taskbar: %s\n", suite.Display.Monitors,
              suite.Display.AllMonitorsWidth, DescribeMonitors().c_str(), Taskbar().c_str());
  if (!options.WorkArea.empty() && suite.WorkArea != options.WorkArea) {
    std::printf("FAIL WorkAreaAsTheSettingGives: Wine's work area is %s, not %s\n",
                suite.WorkArea.c_str(), options.WorkArea.c_str());
    return 1;
  }

  // Where each road's report said the flow gave up.
  std::vector<Report> reports;
  for (const auto& [road, number] : roads) {
    if (road->JustInTime == Debugger::TakesOver && image.ThirtyTwoBit) {
      // Under qemu-i386 a debugger's attach ends the 32-bit process.
      std::printf("driver: %s is not on this build: a debugger is shown on the 64-bit build only\n",
                  road->Name);
      continue;
    }
    std::printf("%s: %s\n", road->Name, road->Road);
    std::fflush(stdout);
    const std::string fault = RunRoad(*road, number, suite, &reports);
    if (fault.empty()) {
      std::printf("driver: %s kept all its checks\n", road->Name);
    } else {
      std::printf("driver: %s broke: %s\n", road->Name, fault.c_str());
    }
    std::fflush(stdout);
  }
  // Two different failures give up at two different places in the flow: one
  // address for both would be an address taken inside the raise itself.
  if (const std::string same = SameReportAddress(reports); !same.empty()) {
    std::printf("FAIL ReportAddressesDiffer: %s\n", same.c_str());
    return 1;
  }
  return 0;
}
