// The just-in-time debugger the system starts for an unhandled failure, as
// the AeDebug key names it in the registry's two views (64-bit processes read
// the one, 32-bit processes the other). The test prefix names one that does
// not exist; a road names the stand-in debugger in its place for its run
// only, then puts the prefix's entries back.
#pragma once

#include <string>

// The prefix's entries, one per view, as they were before the stand-in.
struct DebuggerEntries {
  std::string Views[2];
};

// Names command as the just-in-time debugger in both views, keeping what
// each named before in *kept.
bool NameJustInTimeDebugger(const std::string& command, DebuggerEntries* kept);

// Puts the kept entries back in both views.
bool RestoreJustInTimeDebugger(const DebuggerEntries& kept);
