// Running one road: its folder laid out, the launcher started with the
// relay trace on, each box checked and answered by the player, then the exit
// code, the clipboard, the launcher's calls and the stand-ins' records
// checked. Every wait is bounded; a launcher that hangs fails its road and
// is ended.
#pragma once

#include <string>
#include <vector>

#include "boxes.h"
#include "launcher_image.h"
#include "player.h"
#include "roads.h"
#include "screen_readings.h"

// What one run of the driver shares across its roads: its tools, where its
// roads lie and what it writes, the launcher's image, and the screen.
struct RunShared {
  std::string Launcher, Game, Debugger;  // the tools the roads copy or name
  std::string Work;                      // the roads' folders lie here
  std::string Shots;                     // where the boxes' pictures go; none when empty
  std::string Trace;                     // where Wine writes the relay trace
  LauncherImage Image;
  ScreenReadings Readings;
  std::string WorkArea;  // as a program on this screen sees it
  std::string Args;      // the WindowArgs this screen gives a program without DPI awareness
  Player* AnswersBoxes = nullptr;
  // Why the desktop takes the clipboard from Wine once a box has the focus;
  // empty where it does not.
  std::string DesktopTakesTheClipboard;
};

// Runs one road, the number-th of the table, keeping the reports it showed
// in reports; each check it makes goes into the open record (records.h).
// Returns an empty text when it kept every check, else the first fault, or
// every broken call rule with it.
std::string RunRoad(const Road& road, int number, const RunShared& run,
                    std::vector<Report>* reports);
