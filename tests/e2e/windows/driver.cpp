// Drives the real launcher exe as a user would, road by road (the table in
// roads.txt, built in): lays out a folder for each road, starts the launcher
// there, checks each box it shows byte for byte, has the player answer it
// (player.h: the driver itself, or a player at a Linux desktop met in a
// shared folder), then checks the exit code, every format on the clipboard,
// the launcher's own calls from Wine's relay trace and what the stand-ins
// noted (road_run.h). The launcher may be the 32-bit or the 64-bit build:
// the driver reads which from the file's headers. Each road ends within its
// own time (the suite's bounds, built in: driver_bounds.h), every wait of its
// own included.
//
// Before any road it takes its screen readings, the screen as Wine gives a
// program (its size, the dpi, the work area, the monitors:
// screen_readings.h), and reports them;
// the suite judges those against the setting. Its own checks there are the
// ones without which no road can run: Wine has its display, the relay
// trace is set up, the launcher is a PE image.
//
// It says what it found as records (records.h): one of its screen readings,
// then one for each road asked for, each as one line of JSON, written as
// soon as it is known. Exits 0 when it ran every road asked for, 1 after a
// fault of its own checks of the screen, 2 when it refused its command line.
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
#include "records.h"
#include "road_run.h"

namespace {

// The road called name in the table, and its number there, or none.
const Road* RoadNamed(const std::string& name, int* number) {
  *number = 0;
  for (const Road& road : Roads()) {
    ++*number;
    if (name == road.Name) return &road;
  }
  return nullptr;
}

int Refuse(const std::string& why) {
  OpenRecord("refused");
  WriteRecord(why);
  return 2;
}

// The readings record's end: a fault of the screen ends the driver.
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
  DriverOptions options;
  if (const std::string refused = ReadCommandLine(argc, argv, &options); !refused.empty())
    return Refuse("the driver's command line: " + refused + "\n" + kUsage);
  std::vector<std::pair<const Road*, int>> roads;
  std::string unknown;
  for (const std::string& name : options.Roads) {
    int number = 0;
    const Road* road = RoadNamed(name, &number);
    if (road == nullptr) unknown += (unknown.empty() ? "" : ", ") + name;
    roads.push_back({road, number});
  }
  if (!unknown.empty())
    return Refuse("the driver's command line: no road of the table is called " + unknown);
  const std::unique_ptr<Player> player =
      options.PlayerFolder.empty() ? BareScreenPlayer() : DesktopPlayer(options.PlayerFolder);

  RunShared run;
  run.Launcher = options.Launcher;
  run.Game = options.Game;
  run.Debugger = options.Debugger;
  run.Work = options.Work;
  run.Shots = options.Shots;
  run.Trace = options.Trace;
  run.AnswersBoxes = player.get();
  run.DesktopTakesTheClipboard = options.DesktopTakesTheClipboard;
  if (!run.Shots.empty()) CreateDirectoryA(run.Shots.c_str(), nullptr);

  OpenRecord("readings");
  Field("table", TableDigest());
  std::string fault = CheckWineOnTheDisplay();
  if (ScreenBroke("WineOnTheDisplay", fault)) return ScreenFault(fault);
  Field("graphics_driver", GraphicsDriver());
  fault = SetRelayedFunctions() ? "" : "cannot name the relayed functions in the registry";
  if (ScreenBroke("RelayedFunctions", fault)) return ScreenFault(fault);
  LauncherImage& image = run.Image;
  fault = ReadLauncherImage(run.Launcher, &image) ? "" : run.Launcher + " is not a PE image";
  if (ScreenBroke("LauncherImage", fault)) return ScreenFault(fault);
  Saw("launcher %s: %s, preferred image %08llX-%08llX", run.Launcher.c_str(),
      image.ThirtyTwoBit ? "32-bit (PE32)" : "64-bit (PE32+)",
      static_cast<unsigned long long>(image.Preferred.Base),
      static_cast<unsigned long long>(image.Preferred.Base + image.Preferred.Size));

  // The launcher, which has no DPI awareness either, sees what the driver
  // sees without it.
  run.Readings = ReadScreen();
  const ScreenReadings& readings = run.Readings;
  Field("size", std::to_string(readings.PhysicalWidth) + "x" + std::to_string(readings.PhysicalHeight));
  NumberField("dpi", readings.Dpi);
  NumberField("unaware_width", readings.PrimaryWidth);
  run.Args = WindowArgsForThisScreen();
  Field("window_args", run.Args);
  NumberField("code_page", GetACP());
  Saw("code page %u, screen %dx%d at %d dpi, %dx%d to a program without DPI awareness, "
      "WindowArgs for it \"%s\"",
      GetACP(), readings.PhysicalWidth, readings.PhysicalHeight, readings.Dpi, readings.PrimaryWidth,
      GetSystemMetrics(SM_CYSCREEN), run.Args.c_str());
  run.WorkArea = WorkAreaOfThisScreen();
  Field("work_area", run.WorkArea);
  NumberField("monitors", readings.Monitors);
  Saw("work area %s to a program under Wine without DPI awareness; %s", run.WorkArea.c_str(),
      HeightMetrics().c_str());
  Saw("monitors: %d, %d wide together; %s; Wine's taskbar: %s", readings.Monitors,
      readings.AllMonitorsWidth, DescribeMonitors().c_str(), Taskbar().c_str());
  Saw("Wine's graphics driver: %s", GraphicsDriver().c_str());
  WriteRecord("");

  for (const auto& [road, number] : roads) {
    OpenRecord("road");
    Field("road", road->Name);
    Field("words", road->Words);
    std::vector<Report> reports;
    const std::string found = RunRoad(*road, number, run, &reports);
    Field("outcome", found.empty() ? "kept" : "broke");
    JsonField("reports", Reports(reports));
    WriteRecord(found);
  }
  return 0;
}
