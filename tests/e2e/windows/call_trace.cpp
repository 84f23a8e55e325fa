#include "call_trace.h"

#include <cstddef>

const char kRelayedFunctions[] =
    "CreateWindowExA;DestroyWindow;OpenClipboard;EmptyClipboard;SetClipboardData;"
    "CloseClipboard;GlobalAlloc;GlobalLock;GlobalUnlock;GlobalFree;MessageBoxA;ShellExecuteA;"
    "FindFirstFileA;FindClose;SetUnhandledExceptionFilter;SetErrorMode;UnhandledExceptionFilter;"
    "RaiseException;ExitProcess";

namespace {

// The value of one hexadecimal digit, or -1 for another character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the hexadecimal number at text[*at], moving past it.
bool ReadHex(const std::string& text, std::size_t* at, std::uint64_t* value) {
  const std::size_t start = *at;
  *value = 0;
  for (int digit; *at < text.size() && (digit = HexDigit(text[*at])) >= 0; ++*at)
    *value = *value << 4 | static_cast<unsigned>(digit);
  return *at > start;
}

// Reads a text as Wine's debug output quotes it ("...", with \r, \n, \t,
// \", \\ and \xNN), then the "..." Wine adds when it showed only the start.
bool ReadQuoted(const std::string& line, std::size_t* at, TracedArg* arg) {
  if (line.compare(*at, 2, "L\"") == 0) ++*at;  // a wide text: its units as shown
  if (*at >= line.size() || line[*at] != '"') return false;
  for (++*at; *at < line.size() && line[*at] != '"'; ++*at) {
    if (line[*at] != '\\') {
      arg->Text += line[*at];
      continue;
    }
    if (++*at >= line.size()) return false;
    switch (line[*at]) {
      case 'n':
        arg->Text += '\n';
        break;
      case 'r':
        arg->Text += '\r';
        break;
      case 't':
        arg->Text += '\t';
        break;
      case 'x': {
        const int high = *at + 2 < line.size() ? HexDigit(line[*at + 1]) : -1;
        const int low = high >= 0 ? HexDigit(line[*at + 2]) : -1;
        if (low < 0) return false;
        arg->Text += static_cast<char>(high << 4 | low);
        *at += 2;
        break;
      }
      default:
        arg->Text += line[*at];
        break;  // \" and \\ stand for themselves
    }
  }
  if (*at >= line.size()) return false;
  ++*at;
  arg->HasText = true;
  if (line.compare(*at, 3, "...") == 0) {
    arg->Truncated = true;
    *at += 3;
  }
  return true;
}

// Reads "(a,b "text",c)" from line[*at], moving past the ")".
bool ReadArgs(const std::string& line, std::size_t* at, std::vector<TracedArg>* args) {
  if (*at >= line.size() || line[(*at)++] != '(') return false;
  if (*at < line.size() && line[*at] == ')') return ++*at, true;
  for (;;) {
    TracedArg arg;
    if (!ReadHex(line, at, &arg.Value)) return false;
    if (*at < line.size() && line[*at] == ' ') {
      ++*at;
      if (*at < line.size() && line[*at] == '(') {  // "(null)", "(invalid)"
        const std::size_t end = line.find(')', *at);
        if (end == std::string::npos) return false;
        *at = end + 1;
      } else if (*at < line.size() && line[*at] == '#') {  // an atom, "#c019"
        ++*at;
        std::uint64_t atom = 0;
        ReadHex(line, at, &atom);
      } else if (!ReadQuoted(line, at, &arg)) {
        return false;
      }
    }
    args->push_back(arg);
    if (*at >= line.size()) return false;
    const char next = line[(*at)++];
    if (next == ')') return true;
    if (next != ',') return false;
  }
}

// The return address at the line's end, " ret=<hex>".
bool ReadReturnAddress(const std::string& line, std::uint64_t* address) {
  const std::size_t at = line.rfind(" ret=");
  if (at == std::string::npos) return false;
  std::size_t digits = at + 5;
  return ReadHex(line, &digits, address) && digits == line.size();
}

std::uint32_t Low32(std::uint64_t value) { return static_cast<std::uint32_t>(value); }

std::string Hex(std::uint64_t value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

bool Is(const TracedCall& call, const char* name, std::size_t argCount) {
  return call.Name == name && call.Args.size() >= argCount;
}

// A text argument is the expected text, or its start where the trace cut it.
bool ShowsText(const TracedArg& arg, const std::string& want) {
  if (!arg.HasText) return false;
  return arg.Truncated ? want.compare(0, arg.Text.size(), arg.Text) == 0 : arg.Text == want;
}

// What breaks a rule, as the trace shows it, and why that matters for this
// way of breaking it; an empty What when the rule holds.
struct Finding {
  std::string What;
  const char* Why = "";
};

// --- The rules: each returns what breaks it, or an empty finding. ---

Finding ClipboardOwnedByOwnWindow(const std::vector<TracedCall>& calls, const RoadFacts&) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (!Is(calls[i], "OpenClipboard", 1)) continue;
    const std::uint32_t owner = Low32(calls[i].Args[0].Value);
    if (owner == 0) {
      return {"no owner: " + calls[i].Line,
              "with no owner EmptyClipboard leaves the clipboard ownerless and SetClipboardData "
              "fails"};
    }
    bool made = false;  // by the launcher, and not destroyed since
    for (std::size_t j = 0; j < i; ++j) {
      if (calls[j].Name == "CreateWindowExA" && calls[j].Returned &&
          Low32(calls[j].Result) == owner)
        made = true;
      if (Is(calls[j], "DestroyWindow", 1) && Low32(calls[j].Args[0].Value) == owner) made = false;
    }
    if (!made) {
      return {"owner " + Hex(owner) + " is no live window of the launcher's: " + calls[i].Line,
              "the window that opens the clipboard becomes its owner: another program's window, "
              "the desktop's or a destroyed one makes someone else the owner"};
    }
    if (!calls[i].Returned || Low32(calls[i].Result) == 0) continue;
    for (std::size_t j = i + 1; j < calls.size() && calls[j].Name != "CloseClipboard"; ++j) {
      if (Is(calls[j], "DestroyWindow", 1) && Low32(calls[j].Args[0].Value) == owner) {
        return {"the owner is destroyed while the clipboard is open: " + calls[j].Line,
                "the owner must live until CloseClipboard: the rest of the hand-off is left with "
                "no owner"};
      }
    }
  }
  return {};
}

Finding ClipboardBlockMoveableShared(const std::vector<TracedCall>& calls, const RoadFacts& road) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (!Is(calls[i], "SetClipboardData", 2)) continue;
    const std::uint64_t block = calls[i].Args[1].Value;
    const TracedCall* allocated = nullptr;
    for (std::size_t j = 0; j < i; ++j) {
      if (calls[j].Name == "GlobalAlloc" && calls[j].Returned && calls[j].Result == block)
        allocated = &calls[j];
    }
    if (allocated == nullptr || allocated->Args.size() < 2) {
      return {"the block was not allocated by the launcher: " + calls[i].Line,
              "the clipboard takes a block the launcher allocated for the text"};
    }
    if (Low32(allocated->Args[0].Value) != 0x2002 ||
        allocated->Args[1].Value != road.ClipboardText.size() + 1) {
      return {"want GlobalAlloc(00002002," + Hex(road.ClipboardText.size() + 1) + "), got " +
                  allocated->Line,
              "the clipboard takes a GMEM_MOVEABLE | GMEM_DDESHARE block of the text and its zero"};
    }
  }
  return {};
}

Finding BlockFreedOnlyWhenNotTaken(const std::vector<TracedCall>& calls, const RoadFacts& road) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].Name != "GlobalAlloc" || !calls[i].Returned || calls[i].Result == 0) continue;
    const std::uint64_t block = calls[i].Result;
    bool taken = false, freed = false;
    for (std::size_t j = i + 1; j < calls.size(); ++j) {
      const TracedCall& call = calls[j];
      if (Is(call, "SetClipboardData", 2) && call.Args[1].Value == block && call.Returned &&
          call.Result != 0) {
        taken = true;
      }
      if (Is(call, "GlobalFree", 1) && call.Args[0].Value == block) {
        if (taken) {
          return {"freed after the clipboard took it: " + call.Line,
                  "once SetClipboardData has the block it is the system's, not the launcher's to "
                  "free"};
        }
        freed = true;
      }
    }
    if (!taken && !freed && road.RanToItsEnd) {
      return {"never handed over and never freed: " + calls[i].Line,
              "a block the clipboard did not take is still the launcher's to free"};
    }
  }
  return {};
}

const char kClosedWhy[] = "while the launcher holds the clipboard open no other program can paste";

Finding ClipboardClosedBeforeAnyBox(const std::vector<TracedCall>& calls, const RoadFacts& road) {
  const TracedCall* opened = nullptr;
  for (const TracedCall& call : calls) {
    if (call.Name == "OpenClipboard" && call.Returned && Low32(call.Result) != 0) opened = &call;
    if (call.Name == "CloseClipboard") opened = nullptr;
    if (call.Name == "MessageBoxA" && opened != nullptr)
      return {"a box while the clipboard is open: " + call.Line, kClosedWhy};
  }
  if (opened != nullptr && road.RanToItsEnd) return {"never closed: " + opened->Line, kClosedWhy};
  return {};
}

Finding BoxStylesExact(const std::vector<TracedCall>& calls, const RoadFacts& road) {
  std::size_t box = 0;
  for (const TracedCall& call : calls) {
    if (call.Name != "MessageBoxA") continue;
    if (box >= road.BoxStyles.size())
      return {"a box beyond the road's: " + call.Line, "the road shows only its own boxes"};
    if (call.Args.size() < 4 || call.Args[0].Value != 0 ||
        Low32(call.Args[3].Value) != road.BoxStyles[box]) {
      return {"want owner 0 and style " + Hex(road.BoxStyles[box]) + ", got " + call.Line,
              "Wine draws a box alike with or without MB_TOPMOST or an owner: only the arguments "
              "show it"};
    }
    ++box;
  }
  if (box < road.BoxStyles.size() && road.RanToItsEnd) {
    return {"only " + std::to_string(box) + " box(es) traced",
            "every box the road shows is the launcher's own call, so its style is checked"};
  }
  return {};
}

Finding GameStartedAsAsked(const std::vector<TracedCall>& calls, const RoadFacts& road) {
  int started = 0;
  for (const TracedCall& call : calls) {
    if (call.Name != "ShellExecuteA") continue;
    ++started;
    if (!road.StartsGame) {
      return {"the game is started on a road without Yes: " + call.Line,
              "only the player's Yes starts the game"};
    }
    if (call.Args.size() < 6 || !ShowsText(call.Args[1], "open") ||
        !ShowsText(call.Args[2], road.GameFile) || !ShowsText(call.Args[3], road.GameParameters) ||
        !ShowsText(call.Args[4], road.GameDirectory) || Low32(call.Args[5].Value) != 5) {
      return {
          "want \"open\", the game's path, WindowArgs, the launcher's directory and "
          "SW_SHOW (5), got " +
              call.Line,
          "the game gets the size and its own directory, shown as it asks"};
    }
  }
  if (road.StartsGame && started == 0 && road.RanToItsEnd)
    return {"no start of the game", "the player's Yes starts the game"};
  if (started > 1)
    return {std::to_string(started) + " starts of the game", "the game is started once"};
  return {};
}

Finding NoClipboardOnTheGameRoad(const std::vector<TracedCall>& calls, const RoadFacts& road) {
  if (!road.StartsGame) return {};
  for (const TracedCall& call : calls) {
    if (call.Name == "OpenClipboard" || call.Name == "EmptyClipboard" ||
        call.Name == "SetClipboardData" || call.Name == "CloseClipboard" ||
        call.Name == "GlobalAlloc") {
      return {call.Line, "Yes starts the game and leaves the clipboard alone"};
    }
  }
  return {};
}

Finding DebuggerOfferedTheFailureFirst(const std::vector<TracedCall>& calls, const RoadFacts&) {
  bool offered = false;
  for (const TracedCall& call : calls) {
    if (Is(call, "SetErrorMode", 1) && (Low32(call.Args[0].Value) & 0x2) != 0 && !offered)
      return {"SEM_NOGPFAULTERRORBOX set before the system's filter: " + call.Line,
              "with it the system's filter offers no just-in-time debugger the failure"};
    if (call.Name == "UnhandledExceptionFilter") offered = true;
    if (Is(call, "MessageBoxA", 4) && Low32(call.Args[3].Value) == 0x2010 && !offered)
      return {"the report before the system's filter: " + call.Line,
              "a debugger is offered the failure before the report"};
  }
  return {};
}

Finding FindHandlesPaired(const std::vector<TracedCall>& calls, const RoadFacts& road) {
  std::vector<std::uint64_t> open;
  for (const TracedCall& call : calls) {
    if (call.Name == "FindFirstFileA" && call.Returned && Low32(call.Result) != 0xFFFFFFFFu)
      open.push_back(call.Result);
    if (!Is(call, "FindClose", 1)) continue;
    bool found = false;
    for (std::size_t i = 0; i < open.size() && !found; ++i) {
      if (open[i] != call.Args[0].Value) continue;
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
      found = true;
    }
    if (!found) {
      return {"no open search has this handle: " + call.Line,
              "FindClose takes only a search FindFirstFileA opened: a failed search returns "
              "INVALID_HANDLE_VALUE, which is none"};
    }
  }
  if (!open.empty() && road.RanToItsEnd) {
    return {"search " + Hex(open.front()) + " is never closed",
            "a search FindFirstFileA opened is the launcher's to close with FindClose"};
  }
  return {};
}

struct Rule {
  const char* Name;
  Finding (*Broken)(const std::vector<TracedCall>&, const RoadFacts&);
};

const Rule kRules[] = {
    {"ClipboardOwnedByOwnWindow", ClipboardOwnedByOwnWindow},
    {"ClipboardBlockMoveableShared", ClipboardBlockMoveableShared},
    {"BlockFreedOnlyWhenNotTaken", BlockFreedOnlyWhenNotTaken},
    {"ClipboardClosedBeforeAnyBox", ClipboardClosedBeforeAnyBox},
    {"BoxStylesExact", BoxStylesExact},
    {"GameStartedAsAsked", GameStartedAsAsked},
    {"NoClipboardOnTheGameRoad", NoClipboardOnTheGameRoad},
    {"DebuggerOfferedTheFailureFirst", DebuggerOfferedTheFailureFirst},
    {"FindHandlesPaired", FindHandlesPaired},
};

}  // namespace

namespace {

// The trace's lines, without their line ends.
std::vector<std::string> TraceLines(const std::string& trace) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < trace.size()) {
    std::size_t end = trace.find('\n', start);
    if (end == std::string::npos) end = trace.size();
    std::string line = trace.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string WineOwnErrors(const std::string& trace) {
  std::string errors;
  for (const std::string& line : TraceLines(trace)) {
    bool own = line.find(":err:") != std::string::npos;
    for (const char* lead : {"wine:", "wineserver:", "wine client error", "preloader:", "err:"})
      own = own || line.rfind(lead, 0) == 0;
    if (own) errors += (errors.empty() ? "" : " ") + line;
  }
  return errors.size() > 500 ? errors.substr(errors.size() - 500) : errors;
}

std::vector<TracedCall> ReadOwnCalls(const std::string& trace, unsigned long processId,
                                     std::uint64_t base, std::uint64_t size) {
  std::vector<TracedCall> calls;
  for (const std::string& line : TraceLines(trace)) {
    // "<pid>:<tid>:Call <dll>.<name>(<args>) ret=<address>" or
    // "<pid>:<tid>:Ret  <dll>.<name>() retval=<value> ret=<address>".
    std::size_t at = 0;
    std::uint64_t pid = 0, tid = 0, returnAddress = 0;
    if (!ReadHex(line, &at, &pid) || pid != processId || line.compare(at, 1, ":") != 0) continue;
    ++at;
    if (!ReadHex(line, &at, &tid) || line.compare(at, 1, ":") != 0) continue;
    ++at;
    if (!ReadReturnAddress(line, &returnAddress) || returnAddress < base ||
        returnAddress - base >= size) {
      continue;
    }
    const bool isCall = line.compare(at, 5, "Call ") == 0;
    if (!isCall && line.compare(at, 5, "Ret  ") != 0) continue;
    at += 5;
    const std::size_t open = line.find('(', at);
    const std::size_t dot = line.find('.', at);
    if (open == std::string::npos || dot == std::string::npos || dot > open) continue;
    const std::string name = line.substr(dot + 1, open - dot - 1);
    at = open;

    if (isCall) {
      TracedCall call;
      call.Name = name;
      call.Line = line.substr(line.find(':', line.find(':') + 1) + 1);
      if (!ReadArgs(line, &at, &call.Args)) continue;
      calls.push_back(call);
      continue;
    }
    // The latest call of this name that has not come back yet: calls made
    // inside one that never returns (the failure handler inside the raise)
    // come back before it.
    const std::size_t retval = line.find(" retval=", at);
    if (retval == std::string::npos) continue;
    std::size_t digits = retval + 8;
    std::uint64_t result = 0;
    if (!ReadHex(line, &digits, &result)) continue;
    for (std::size_t i = calls.size(); i-- > 0;) {
      if (calls[i].Name == name && !calls[i].Returned) {
        calls[i].Returned = true;
        calls[i].Result = result;
        calls[i].Line += " -> " + Hex(result);
        break;
      }
    }
  }
  return calls;
}

std::vector<std::string> BrokenCallRules(const std::vector<TracedCall>& calls,
                                         const RoadFacts& road) {
  std::vector<std::string> broken;
  if (calls.empty()) {
    broken.push_back("TraceRead: no call of the launcher's own is in the trace");
    return broken;
  }
  for (const Rule& rule : kRules) {
    const Finding finding = rule.Broken(calls, road);
    if (!finding.What.empty())
      broken.push_back(std::string(rule.Name) + ": " + finding.What + " (" + finding.Why + ")");
  }
  return broken;
}
