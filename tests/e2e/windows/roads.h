// The roads a player can take through the launcher, as the driver runs
// them: what each road sets up (the game beside the launcher or not, the
// launcher's name and folder, another program holding the clipboard, a
// just-in-time debugger) and what it must meet (each box and the button
// pressed on it, the exit code, the game's start, the clipboard). The table
// itself is data, tests/e2e/roads.txt, which roads.py reads and writes into
// the driver at build time (roads_table.h); where a road runs, and whether
// a player can answer it, is the suite's choice, not the driver's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// What lies beside the launcher under the name ra3.exe.
enum class BesideLauncher { Absent, Program, Directory, NotAProgram };
enum class BoxKind { Question, Notice, Report };
// Who AeDebug names for the run: the prefix's debugger that does not exist,
// or the stand-in, which takes the failure over or declines it.
enum class DebuggerNamed { None, TakesOver, Declines };

struct Expect {
  BoxKind Kind;
  int Button;  // pressed once the box has been checked
  // The report's message line; empty for the launch failure, whose line the
  // driver asks the system for.
  std::string ReportMessage;
};

struct Road {
  std::string Name;
  std::string Words;  // what a player does and meets, in words
  BesideLauncher Beside = BesideLauncher::Absent;
  std::string Launcher = "launcher.exe";  // in code page 936
  bool StartedElsewhere = false;  // the launcher's current directory is another one
  bool ClipboardHeld = false;   // the driver keeps the clipboard open during the run
  std::vector<Expect> Boxes;
  DWORD ExitCode = 0;
  bool GameRuns = false;
  bool ClipboardGetsTheText = false;
  std::string Folder;  // the launcher and game lie in this subfolder, in code page 936; none when empty
  DebuggerNamed Debugger = DebuggerNamed::None;
};

// The table, as the driver was built with it, in its order.
const std::vector<Road>& Roads();
// Its digest, as the suite finds it in this exe ("table of roads, sha256 ...").
const char* TableDigest();

// The launcher's failure, as the system reports it when a debugger ends it.
constexpr DWORD kLauncherFailureCode = 0xE04C4E43;

const char* BoxName(BoxKind kind);

// Whether the road starts the game: its first box is the question, answered Yes.
bool StartsGame(const Road& road);

// Every box's style on the road, as the launcher must ask for it.
std::vector<std::uint32_t> BoxStyles(const Road& road);
