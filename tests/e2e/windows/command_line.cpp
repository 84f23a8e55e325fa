// The driver's options, read and held to what a run needs.
#include "command_line.h"

const char kUsage[] =
    "usage: driver <launcher.exe> <game.exe> <debugger.exe> <work dir> --trace <file> "
    "--table-road <name>... [--shots <dir>] [--player <dir>] [--desktop-takes-the-clipboard <why>]\n"
    "       driver --show-clipboard\n";

std::string ReadCommandLine(int argc, char** argv, DriverOptions* options) {
  if (argc < 5) return "too few arguments";
  options->Launcher = argv[1];
  options->Game = argv[2];
  options->Debugger = argv[3];
  options->Work = argv[4];
  for (int i = 5; i < argc; i += 2) {
    const std::string option = argv[i];
    // No value of the driver's begins with "--": one that does is the next
    // option, and this one was given none.
    if (i + 1 >= argc || std::string(argv[i + 1]).compare(0, 2, "--") == 0)
      return "the option " + option + " has no value";
    const std::string value = argv[i + 1];
    if (option == "--trace") {
      options->Trace = value;
    } else if (option == "--shots") {
      options->Shots = value;
    } else if (option == "--player") {
      options->PlayerFolder = value;
    } else if (option == "--desktop-takes-the-clipboard") {
      options->DesktopTakesTheClipboard = value;
    } else if (option == "--table-road") {
      options->Roads.push_back(value);
    } else {
      return "no option is called " + option;
    }
  }
  if (options->Trace.empty()) return "no --trace: the launcher's calls must be checked on every road";
  if (options->Roads.empty()) return "no --table-road: a run of no road would pass by doing nothing";
  return "";
}
