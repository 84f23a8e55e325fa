// The driver's command line: what it is asked to run, on which screen, and
// where its tools, records and trace are. Every option needs its value; an
// option the driver does not know is refused, naming it, so that a
// misspelt or renamed one is never dropped. What the screen must be (its
// size, dpi and work area) and who answers the boxes (the driver itself, or
// a player at a Linux desktop met in a shared folder) come from the suite.
//   driver <launcher.exe> <stand-in game.exe> <stand-in debugger.exe> <work directory>
//          --trace <file> --scenario <name>... [--shots <directory>]
//          [--screen <width>x<height>] [--dpi <dots per inch>]
//          [--player <folder shared with the player at the desktop>]
//          [--work-area "<width>x<height> at <x>,<y>"]
//   driver --show-clipboard   the clipboard's text
#pragma once

#include <string>
#include <vector>

extern const char kUsage[];

struct DriverOptions {
  std::string Launcher, Game, Debugger, Work;
  std::string Trace, Shots;
  std::string Screen;  // "<width>x<height>" the screen must be; any when empty
  int Dpi = 96;
  std::string PlayerFolder;  // where the player at the desktop is met; none when the driver answers
  std::string WorkArea;      // the work area Wine must give a program; unchecked when empty
  std::vector<std::string> Roads;
};

// Reads the command line into options. Returns an empty text or why it is
// refused.
std::string ReadCommandLine(int argc, char** argv, DriverOptions* options);
