// The roads a player can take through the launcher, as the end-to-end suite
// runs them: what each road sets up (the game beside the launcher or not, the
// launcher's name and folder, another program holding the clipboard, a
// just-in-time debugger) and what it must meet (each box and the button
// pressed on it, the exit code, the game's start, the clipboard). The table
// itself is kScenarios in scenarios.cpp.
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
// Where a road runs: a bare X server at 96 dpi (the driver answers each box
// with a window message), one scaled above 96 dpi, or a desktop as a Linux
// player has it, where each box is answered by a key press through the X
// server and the clipboard is read by Linux programs: openbox with a panel,
// the same with a clipboard manager, Wine's own virtual desktop on it,
// GNOME and KDE Plasma on Wayland (Wine through Xwayland), and GNOME with
// two monitors, the larger or the smaller one primary.
enum class Setting {
  BareScreen,
  ScaledScreen,
  OpenboxWithPanel,
  OpenboxWithClipboardManager,
  WineVirtualDesktop,
  Gnome,
  Plasma,
  GnomeWithTwoMonitors,
  GnomeWithTheSmallerMonitorPrimary
};

// A setting as the harness names it on the driver's command line, in words,
// and whether a player at a Linux desktop answers the boxes there.
struct SettingInfo {
  Setting Which;
  const char* Key;
  const char* Words;
  bool PlayerAtDesktop;
};

const SettingInfo& InfoOf(Setting setting);
// The setting named key on the command line, or none.
const SettingInfo* SettingNamed(const std::string& key);

struct Expect {
  BoxKind Kind;
  int Button;  // pressed once the box has been checked
  // The report's message line; none for the launch failure, whose line the
  // driver asks the system for.
  const char* ReportMessage;
};

struct Scenario {
  const char* Name;
  const char* Road;  // what a user does and meets, in words
  Game GameBeside;
  const char* LauncherName;
  bool StartElsewhere;  // the launcher's current directory is another one
  bool HoldClipboard;   // the driver keeps the clipboard open during the run
  std::vector<Expect> Boxes;
  DWORD ExitCode;
  bool GameRuns;
  bool ClipboardGetsArgs;
  const char* Folder = nullptr;  // the launcher and game lie in this subfolder
  Debugger JustInTime = Debugger::None;
  // On a scaled screen the launcher's width must be the scaled one.
  Setting On = Setting::BareScreen;
};

extern const std::vector<Scenario> kScenarios;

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
