// The roads a player can take through the launcher, as the end-to-end suite
// runs them: what each road sets up (the game beside the launcher or not, the
// launcher's name and folder, another program holding the clipboard, a
// just-in-time debugger) and what it must meet (each box and the button
// pressed on it, the exit code, the game's start, the clipboard). The table
// itself is data, tests/e2e/roads.txt, built into the driver and read by the
// suite's Linux side too; where a road runs is the suite's choice, not the
// road's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// What lies beside the launcher under the name ra3.exe.
enum class Game { Absent, Program, Directory, NotAProgram };
enum class BoxKind { Question, Notice, Report };
// Who AeDebug names for the run: the prefix's debugger that does not exist,
// or the stand-in, which takes the failure over or declines it.
enum class Debugger { None, TakesOver, Declines };

struct Expect {
  BoxKind Kind;
  int Button;  // pressed once the box has been checked
  // The report's message line; empty for the launch failure, whose line the
  // driver asks the system for.
  std::string ReportMessage;
};

struct Scenario {
  std::string Name;
  std::string Road;  // what a user does and meets, in words
  Game GameBeside = Game::Absent;
  std::string LauncherName = "launcher.exe";  // in code page 936
  bool StartElsewhere = false;  // the launcher's current directory is another one
  bool HoldClipboard = false;   // the driver keeps the clipboard open during the run
  std::vector<Expect> Boxes;
  DWORD ExitCode = 0;
  bool GameRuns = false;
  bool ClipboardGetsArgs = false;
  std::string Folder;  // the launcher and game lie in this subfolder, in code page 936; none when empty
  Debugger JustInTime = Debugger::None;
  bool On32Bit = true, On64Bit = true;
  std::string WhyNotOnTheOthers;  // why not on a build it does not run on
};

// The table, read from roads.txt as the driver was built with it; a table
// that cannot be read gives none, and RoadTableFault says why.
const std::vector<Scenario>& Roads();
std::string RoadTableFault();

// The launcher's failure, as the system reports it when a debugger ends it.
constexpr DWORD kLauncherFailureCode = 0xE04C4E43;

const char* BoxName(BoxKind kind);
// The button a box presses for Return, its default: the first one, as the
// launcher asks for none other.
int DefaultButton(BoxKind kind);
const char* ButtonName(int button);

// Whether the road starts the game: its first box is the question, answered Yes.
bool StartsGame(const Scenario& scenario);

// Every box's style on the road, as the launcher must ask for it.
std::vector<std::uint32_t> BoxStyles(const Scenario& scenario);
