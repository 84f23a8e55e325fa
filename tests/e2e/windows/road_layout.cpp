// The road's folder and the notes the stand-ins leave in it.
#include "road_layout.h"
#include "records.h"

#include <algorithm>
#include <cstdio>

#include "clipboard.h"
#include "driver_bounds.h"
#include "escaped.h"
#include "files.h"
#include "waits.h"

namespace {

// The bytes of a note that another process writes, once complete says
// they are whole, or as they are when the time is up.
std::string ReadWhenComplete(const std::string& path, bool (*complete)(const std::string&)) {
  std::string bytes;
  // A file that cannot be read yet counts as not complete, so the wait goes on. The wait's result
  // is dropped: a caller cannot tell a timeout from a whole note and has to judge the text itself.
  WaitUntil(kNoteMs, [&] { return ReadFileBytes(path, &bytes) && complete(bytes); });
  return bytes;
}

}  // namespace

std::string LayOut(const Road& road, int number, const std::string& work,
                   const StandIns& from, RoadPlace* place) {
  place->Dir = work + "\\" + std::to_string(number) + "-" + road.Name;
  // These two results are ignored because the folders may be there already, work from an earlier
  // road; if one is really missing, the copy of the launcher below fails and names the fault.
  CreateDirectoryA(work.c_str(), nullptr);
  CreateDirectoryA(place->Dir.c_str(), nullptr);
  place->Place = !road.Folder.empty() ? place->Dir + "\\" + road.Folder : place->Dir;
  if (!road.Folder.empty()) {
    // Here a failure ends the road, and a folder that already exists counts as one.
    if (!CreateDirectoryA(place->Place.c_str(), nullptr)) return "cannot make the folder";
    // The length -1 makes the count include the closing null, hence the - 1. Bytes and characters
    // differ when the ANSI code page reads double-byte characters: two of them add 4 to the first
    // number and 2 to the second.
    Saw("folder of %u bytes, %d characters\n", static_cast<unsigned>(place->Place.size()),
        MultiByteToWideChar(CP_ACP, 0, place->Place.c_str(), -1, nullptr, 0) - 1);
  }
  place->Launcher = place->Place + "\\" + road.Launcher;
  place->Game = place->Place + "\\ra3.exe";
  place->GameNote = place->Place + "\\ra3-ran.txt";
  place->DebuggerNote = place->Dir + "\\debugger-saw.txt";
  // A note left by an earlier run in the same folder would pass for this run's, so both go before
  // anything starts. Having none to delete is fine.
  DeleteFileA(place->GameNote.c_str());
  DeleteFileA(place->DebuggerNote.c_str());
  if (!CopyFileA(from.Launcher.c_str(), place->Launcher.c_str(), FALSE))
    return "cannot copy launcher";
  switch (road.Beside) {
    case BesideLauncher::Absent:
      break;
    case BesideLauncher::Program:
      if (!CopyFileA(from.Game.c_str(), place->Game.c_str(), FALSE)) return "cannot copy game";
      break;
    case BesideLauncher::Directory:
      if (!CreateDirectoryA(place->Game.c_str(), nullptr)) return "cannot make directory";
      break;
    case BesideLauncher::NotAProgram:
      if (!WriteFileBytes(place->Game, "this is not a program\r\n")) return "cannot write game";
      break;
  }
  return "";
}

std::string ReadGameNote(const RoadPlace& place) {
  return ReadWhenComplete(place.GameNote, [](const std::string& lines) {
    // One newline each ends the command line, the directory and the show command. The count must
    // be exactly 3, so a longer note is waited on until the time is up.
    return std::count(lines.begin(), lines.end(), '\n') == 3;
  });
}

std::string CheckGameNote(const Road& road, const RoadPlace& place, const std::string& args,
                            const std::string& note) {
  std::string ran;
  // Without a game to expect, note is ignored and the file is looked for once, with no wait.
  if (!road.GameRuns) return ReadFileBytes(place.GameNote, &ran) ? "the game ran" : "";
  Saw("game noted \"%s\"\n", Escaped(note).c_str());
  // The shell hands the game its quoted path, one blank, then WindowArgs,
  // whose own leading blank makes two; and the show command asked for.
  const std::string want = "\"" + place.Game + "\" " + args + "\n" + place.Place + "\nshow " +
                           std::to_string(SW_SHOW) + "\n";
  // The whole note is compared, so one cut short by the timeout, or empty, fails here too.
  if (note != want)
    return "game noted \"" + Escaped(note) + "\", not \"" + Escaped(want) + "\"";
  return "";
}

std::string CheckDebuggerNote(const Road& road, const RoadPlace& place, DWORD processId) {
  if (road.Debugger == DebuggerNamed::Declines) {
    const std::string want = "started for " + std::to_string(processId) + "\n";
    const std::string saw = ReadWhenComplete(place.DebuggerNote, [](const std::string& saw) {
      return !saw.empty() && saw.back() == '\n';
    });
    Saw("debugger saw \"%s\"\n", Escaped(saw).c_str());
    if (saw != want) return "the debugger was not offered the failure first";
  }
  if (road.Debugger == DebuggerNamed::TakesOver) {
    const std::string saw = ReadWhenComplete(place.DebuggerNote, [](const std::string& saw) {
      return saw.find("exit ") != std::string::npos;  // written when the process ended
    });
    Saw("debugger saw \"%s\"\n", Escaped(saw).c_str());
    char want[64];
    // With E04C4E43 this gives "unhandled E04C4E43" and "exit E04C4E43", 33 characters with their
    // newlines, well inside want.
    std::snprintf(want, sizeof want, "unhandled %08lX\nexit %08lX\n", kLauncherFailureCode,
                  kLauncherFailureCode);
    // The two lines must be adjacent, but other text may stand around them.
    if (saw.find(want) == std::string::npos) return "the debugger did not take the failure over";
  }
  return "";
}
