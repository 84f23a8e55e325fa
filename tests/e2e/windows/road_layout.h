// One road's folder in the work directory and the stand-ins' notes there:
// the launcher copied under the road's name, whatever lies beside it as
// ra3.exe, and what the stand-in game and the stand-in debugger wrote of
// their runs. Every wait for a note is bounded.
#pragma once

#include <windows.h>

#include <string>

#include "roads.h"

// Where one road's files lie.
struct RoadPlace {
  std::string Dir;    // the road's own folder in the work directory
  std::string Place;  // where the launcher and the game lie: Dir, or the road's folder in it
  std::string Launcher, Game;
  std::string GameNote;      // written by the stand-in game when it runs
  std::string DebuggerNote;  // written by the stand-in debugger when it is started
};

// The stand-ins and the launcher the roads copy from.
struct StandIns {
  std::string Launcher, Game;
};

// Makes the road's folder, numbered, in work and lays out the launcher and
// whatever lies beside it under the name ra3.exe. Returns an empty text or
// the fault.
std::string LayOut(const Road& road, int number, const std::string& work,
                   const StandIns& from, RoadPlace* place);

// What the stand-in game noted, once every line is there: its command
// line, working directory and show command; empty when it never ran.
std::string ReadGameNote(const RoadPlace& place);

// Where the road starts the game, that the note is what the shell hands a
// game started with args in its folder, shown; elsewhere, that it never
// ran. Returns an empty text or the fault.
std::string CheckGameNote(const Road& road, const RoadPlace& place, const std::string& args,
                            const std::string& note);

// What the stand-in debugger noted: offered the failure of the process
// before the report when it declines, the failure's code when it takes
// over. Returns an empty text or the fault.
std::string CheckDebuggerNote(const Road& road, const RoadPlace& place, DWORD processId);
