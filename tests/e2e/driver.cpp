// Drives the real launcher exe as a user would, road by road (the table in
// roads.txt): lays out a folder for each road, starts the launcher there,
// checks each box it shows byte for byte, has the player answer it (player.h:
// the driver itself, or a player at a Linux desktop met in a shared folder),
// then checks the exit code, every format on the clipboard, the launcher's
// own calls from Wine's relay trace and what the stand-ins recorded
// (road_run.h). The launcher may be the 32-bit or the 64-bit build: the
// driver reads which from the file's headers.
//
// Before any road it refuses a road it cannot run here (one not in the
// table, one whose answer this player cannot give) and checks the screen:
// that Wine has the X display, its size and scaling, and the work area Wine
// gives a program (screen_checks.h), against what the command line says
// they must be.
//
// It says what it found as facts, not verdicts (facts.h): a record for the
// screen, then one for each road asked for, each as one line of JSON; the
// suite's Linux side judges them. Exits 0 when it ran every road asked for,
// 1 after a fault of the screen, 2 when it refused to start.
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
#include "facts.h"
#include "launcher_calls.h"
#include "road_run.h"

namespace {

// The road called name in the table, and its number there, or none.
const Scenario* RoadNamed(const std::string& name, int* number) {
  *number = 0;
  for (const Scenario& road : Roads()) {
    ++*number;
    if (name == road.Name) return &road;
  }
  return nullptr;
}

// Why the road cannot run with this player; empty when it can.
std::string CannotRun(const Scenario* road, const std::string& name, const Player& player) {
  if (road == nullptr) return "no road is called " + name;
  for (const Expect& expect : road->Boxes) {
    if (const std::string why = player.CannotGive(expect); !why.empty()) {
      return "the road " + name + " cannot be answered by " + player.Who() + ": " + why;
    }
  }
  return "";
}

int Refuse(const std::string& why) {
  OpenRecord("refused");
  WriteRecord(why);
  return 2;
}

// The screen record's end: a fault of the screen ends the driver.
int ScreenFault(const std::string& fault) {
  WriteRecord(fault);
  return 1;
}

// A check of the screen made and recorded: true when it found a fault.
bool ScreenBroke(const std::string& check, const std::string& fault) {
  return !Checked(check, fault).empty();
}

std::string Reports(const std::vector<Report>& reports) {
  std::string json = "[";
  for (const Report& report : reports) {
    json += (json.size() > 1 ? ", " : "") + std::string("{\"message\": ") +
            JsonText(report.Message) + ", \"offset\": " + std::to_string(report.Offset) + "}";
  }
  return json + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--show-clipboard") {
    std::printf("%s\n", Escaped(ReadClipboard().Text).c_str());
    return 0;
  }
  if (!RoadTableFault().empty()) return Refuse(RoadTableFault());
  DriverOptions options;
  if (const std::string refused = ReadCommandLine(argc, argv, &options); !refused.empty())
    return Refuse("the driver's command line: " + refused + "\n" + kUsage);
  const std::unique_ptr<Player> player =
      options.PlayerFolder.empty() ? BareScreenPlayer() : DesktopPlayer(options.PlayerFolder);
  // Every road asked for, refused here before any runs rather than failed
  // as it comes.
  std::vector<std::pair<const Scenario*, int>> roads;
  std::string refused;
  for (const std::string& name : options.Roads) {
    int number = 0;
    const Scenario* road = RoadNamed(name, &number);
    if (const std::string why = CannotRun(road, name, *player); !why.empty())
      refused += (refused.empty() ? "" : "; ") + why;
    roads.push_back({road, number});
  }
  if (!refused.empty()) return Refuse("the driver refuses a road: " + refused);

  Suite suite;
  suite.Launcher = options.Launcher;
  suite.Game = options.Game;
  suite.Debugger = options.Debugger;
  suite.Work = options.Work;
  suite.Shots = options.Shots;
  suite.Trace = options.Trace;
  suite.AnswersBoxes = player.get();
  if (!suite.Shots.empty()) CreateDirectoryA(suite.Shots.c_str(), nullptr);

  OpenRecord("screen");
  std::string fault = CheckWineOnTheDisplay();
  if (ScreenBroke("WineOnTheDisplay", fault)) return ScreenFault(fault);
  fault = SetRelayedFunctions() ? "" : "cannot name the relayed functions in the registry";
  if (ScreenBroke("RelayedFunctions", fault)) return ScreenFault(fault);
  LauncherImage& image = suite.Image;
  fault = ReadLauncherImage(suite.Launcher, &image) ? "" : suite.Launcher + " is not a PE image";
  if (ScreenBroke("LauncherImage", fault)) return ScreenFault(fault);
  NumberField("bits", image.ThirtyTwoBit ? 32 : 64);
  Saw("launcher %s: %s, preferred image %08llX-%08llX", suite.Launcher.c_str(),
      image.ThirtyTwoBit ? "32-bit (PE32)" : "64-bit (PE32+)",
      static_cast<unsigned long long>(image.Preferred.Base),
      static_cast<unsigned long long>(image.Preferred.Base + image.Preferred.Size));

  suite.Display = ReadScreen(options.Dpi);
  const std::string physical = std::to_string(suite.Display.PhysicalWidth) + "x" +
                               std::to_string(suite.Display.PhysicalHeight);
  Field("screen", physical);
  suite.Args = WindowArgsForThisScreen();
  Field("window_args", suite.Args);
  NumberField("code_page", GetACP());
  Saw("code page %u, screen %s at %d dpi, %dx%d to a program without DPI awareness, "
      "WindowArgs for it \"%s\"",
      GetACP(), physical.c_str(), options.Dpi, GetSystemMetrics(SM_CXSCREEN),
      GetSystemMetrics(SM_CYSCREEN), suite.Args.c_str());
  // Every text the launcher shows and every name it meets is GBK.
  fault = GetACP() == 936 ? ""
                          : "Wine's ANSI code page is " + std::to_string(GetACP()) +
                                ", not 936: Wine needs LANG=zh_CN.UTF-8, with no LC_ALL or "
                                "LC_CTYPE over it, and the locale generated";
  if (ScreenBroke("CodePage936", fault)) return ScreenFault(fault);
  if (!options.Screen.empty()) {
    fault = options.Screen == physical ? "" : "the screen is " + physical + ", not " + options.Screen;
    if (ScreenBroke("ScreenAsTheSettingGives", fault)) return ScreenFault(fault);
  }
  fault = CheckScaling(suite.Display);
  if (ScreenBroke("ScreenScaledAsTheDpiSays", fault)) return ScreenFault(fault);
  // The launcher, which has no DPI awareness either, sees the same.
  suite.WorkArea = WorkAreaOfThisScreen();
  Field("work_area", suite.WorkArea);
  NumberField("monitors", suite.Display.Monitors);
  Saw("work area %s to a program under Wine without DPI awareness; %s", suite.WorkArea.c_str(),
      HeightMetrics().c_str());
  Saw("monitors: %d, %d wide together; %s; Wine's taskbar: %s", suite.Display.Monitors,
      suite.Display.AllMonitorsWidth, DescribeMonitors().c_str(), Taskbar().c_str());
  if (!options.WorkArea.empty()) {
    fault = suite.WorkArea == options.WorkArea
                ? ""
                : "Wine's work area is " + suite.WorkArea + ", not " + options.WorkArea;
    if (ScreenBroke("WorkAreaAsTheSettingGives", fault)) return ScreenFault(fault);
  }
  WriteRecord("");

  for (const auto& [road, number] : roads) {
    OpenRecord("road");
    Field("road", road->Name);
    Field("words", road->Road);
    if (!(image.ThirtyTwoBit ? road->On32Bit : road->On64Bit)) {
      Field("outcome", "not-on-this-build");
      WriteRecord(road->WhyNotOnTheOthers);
      continue;
    }
    std::vector<Report> reports;
    const std::string found = RunRoad(*road, number, suite, &reports);
    Field("outcome", found.empty() ? "kept" : "broke");
    JsonField("reports", Reports(reports));
    WriteRecord(found);
  }
  return 0;
}
