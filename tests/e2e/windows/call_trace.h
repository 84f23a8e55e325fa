// The launcher's own calls to the system, read from Wine's relay trace, and
// the rules that Windows holds a program to there and Wine does not enforce:
// Wine lets a clipboard without an owner, a fixed clipboard block or a box
// without MB_TOPMOST pass, so only the calls' arguments show such a slip.
// Plain C++ without Windows headers: the driver uses it under Wine, and its
// own tests run on the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One argument as the trace shows it: its value and, for a text argument,
// the text's bytes ("Truncated" when the trace showed only their start).
struct TracedArg {
  std::uint64_t Value = 0;
  bool HasText = false;
  std::string Text;
  bool Truncated = false;
};

struct TracedCall {
  std::string Name;  // "OpenClipboard", without its DLL
  std::vector<TracedArg> Args;
  bool Returned = false;  // ExitProcess and RaiseException never come back
  std::uint64_t Result = 0;
  std::string Line;  // the trace's line, for the report
};

// The calls that process processId made from code in [base, base + size):
// the launcher's own, not the system's calls among its libraries. Lines are
// Wine's relay lines with the process id in front (WINEDEBUG=+pid,+relay).
std::vector<TracedCall> ReadOwnCalls(const std::string& trace, unsigned long processId,
                                     std::uint64_t base, std::uint64_t size);

// Wine's own errors in a trace, the last 500 bytes of them on one line:
// the lines its loader, preloader and server write themselves, "wine
// client error" lines, and the err channel's (led by "err:" where the
// thread has no id yet). Empty when there are none. driver_run.py picks
// the same lines (WINE_OWN_LINES) when the driver itself ends at its start.
std::string WineOwnErrors(const std::string& trace);

// What one road of the launcher must do, as far as the rules need it.
struct RoadFacts {
  std::string ClipboardText;             // what a hand-off puts on the clipboard
  bool StartsGame = false;               // the player answered Yes
  std::vector<std::uint32_t> BoxStyles;  // every box's style, in order
  std::string GameFile, GameParameters, GameDirectory;
  // Whether the launcher went the whole road. A run ended early (the driver
  // stops one that shows a wrong box) leaves calls out: what it never did
  // then counts for nothing, what it did still does.
  bool RanToItsEnd = true;
};

// Every rule the calls break, as "<rule>: <what the trace shows> (<why it
// matters>)"; none when they keep them all.
std::vector<std::string> BrokenCallRules(const std::vector<TracedCall>& calls,
                                         const RoadFacts& road);

// The functions the rules read, for the prefix's RelayInclude list: relaying
// only these keeps the trace small.
extern const char kRelayedFunctions[];
