// The driver's command line: what it is asked to run, and where its tools,
// records and trace are. Every option needs its value; an option the driver
// does not know is refused, naming it, so that a misspelt or renamed one is
// never dropped. Who answers the boxes (the driver itself, or a player at a
// Linux desktop met in a shared folder) comes from the suite; each road's
// time, and every wait of the driver's, from the suite's bounds, built in
// (driver_bounds.h).
//   driver <launcher.exe> <stand-in game.exe> <stand-in debugger.exe> <work directory>
//          --trace <file> --road <name>... [--shots <directory>]
//          [--player <folder shared with the player at the desktop>]
//          [--desktop-takes-the-clipboard <why, in words>]
//   driver --show-clipboard   the clipboard's text
#pragma once

#include <string>
#include <vector>

extern const char kUsage[];

struct DriverOptions {
  std::string Launcher, Game, Debugger, Work;
  std::string Trace, Shots;
  std::string PlayerFolder;  // where the player at the desktop is met; none when the driver answers
  // Why the desktop takes the clipboard from Wine once a box of Wine's has
  // the focus; none where it does not.
  std::string DesktopTakesTheClipboard;
  std::vector<std::string> Roads;
};

// Reads the command line into options. Returns an empty text or why it is
// refused.
std::string ReadCommandLine(int argc, char** argv, DriverOptions* options);
