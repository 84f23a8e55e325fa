// The end-to-end suite's reading of Wine's relay trace, on lines as Wine
// writes them: the launcher's own calls are picked out of the rest, and each
// rule is shown breaking on a trace with one slip in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../e2e/windows/call_trace.h"
#include "case_name.h"

namespace {

constexpr unsigned long kPid = 0x20;
constexpr std::uint64_t kBase = 0x140000000, kSize = 0x10000;
const std::string kArgs = " -xres 1024 -yres 798";  // 21 bytes: a block of 0x16

// Lines of one call that returns, as the relay channel writes them.
std::string Line(const std::string& call, const std::string& ret, const std::string& retval) {
  const std::string name = call.substr(0, call.find('('));
  return "0020:0024:Call " + call + " ret=" + ret + "\n" + "0020:0024:Ret  " + name +
         "() retval=" + retval + " ret=" + ret + "\n";
}

const std::string kCreate =
    "0020:0024:Call user32.CreateWindowExA(00000000,140002051 \"STATIC\",140002050 \"\","
    "00000000,00000000,100000000,00000000,00000000,fffffffffffffffd,00000000,00000000,"
    "00000000) ret=1400016ea\n"
    "0020:0024:Call window proc 0000000216A287A0 (hwnd=0000000000010050,msg=WM_NCCREATE,"
    "wp=00000000,lp=0021e5c0)\n"
    "0020:0024:Ret  window proc 0000000216A287A0 (hwnd=0000000000010050,msg=WM_NCCREATE,"
    "wp=00000000,lp=0021e5c0) retval=00000001\n"
    "0020:0024:Ret  user32.CreateWindowExA() retval=00010050 ret=1400016ea\n";
const std::string kOpen = Line("user32.OpenClipboard(00010050)", "1400016fb", "00000001");
const std::string kSetData =
    Line("user32.SetClipboardData(00000001,00870008)", "1400018da", "00870008");
const std::string kClose = Line("user32.CloseClipboard()", "1400017ff", "00000001");
const std::string kDestroy = Line("user32.DestroyWindow(00010050)", "140001100", "00000001");
const std::string kFindAbsent =
    Line("KERNEL32.FindFirstFileA(0021fbd8 \"C:\\\\g\\\\ra3.exe\",0021f390)", "140001606",
         "ffffffffffffffff");

// The road with no game beside the launcher: the hand-off, then the notice.
// Among it, calls of another process and a call of the system's own, from
// inside its libraries, that the rules must not see.
const std::string kHandOffRoad =
    Line("KERNEL32.SetUnhandledExceptionFilter(140001cc0)", "140001021", "00000000") + kFindAbsent +
    kCreate + "0028:002c:Call user32.OpenClipboard(00000000) ret=1400016fb\n" + kOpen +
    Line("user32.OpenClipboard(00000000)", "7b012345", "00000001") +
    Line("KERNEL32.GlobalAlloc(00002002,00000016)", "14000106b", "00870008") +
    Line("KERNEL32.GlobalLock(00870008)", "14000108f", "00383410") +
    Line("user32.EmptyClipboard()", "1400010bd", "00000001") + kSetData +
    Line("KERNEL32.GlobalUnlock(00870008)", "1400010d5", "00000000") + kClose + kDestroy +
    Line(
        "user32.MessageBoxA(00000000,0021f448 \"\\xb2\\xce\\xca\\xfd:\\r -xres 1024 -yres "
        "798\\r\",140002100 \"ok\",00040040)",
        "140001120", "00000001") +
    "0020:0024:Call KERNEL32.ExitProcess(00000000) ret=140001030\n";

const std::string kFindPresent = Line(
    "KERNEL32.FindFirstFileA(0021fbd8 \"C:\\\\g\\\\ra3.exe\",0021f390)", "140001606", "00870010");
const std::string kFindClose = Line("KERNEL32.FindClose(00870010)", "140001620", "00000001");
const std::string kLaunch = Line(
    "shell32.ShellExecuteA(00000000,140002040 \"open\",0021fbd8 \"C:\\\\g\\\\ra3.exe\","
    "0021f9d8 \" -xres 1024 -yres 798\",0021f7d8 \"C:\\\\g\\\\\",00000005)",
    "140001300", "0000002a");

// The game beside the launcher, answered Yes: the game starts.
const std::string kGameRoad =
    kFindPresent + kFindClose +
    Line("user32.MessageBoxA(00000000,0021f448 \"q\",140002100 \"c\",00040024)", "140001120",
         "00000006") +
    kLaunch + "0020:0024:Call KERNEL32.ExitProcess(00000000) ret=140001030\n";

const std::string kOffer =
    Line("KERNEL32.UnhandledExceptionFilter(0021e000)", "140001ce8", "00000001");
// The crash dialog switched off, which switches the debugger off with it.
const std::string kErrorModes = Line("KERNEL32.SetErrorMode(00000002)", "140001cd9", "00000000") +
                                Line("KERNEL32.SetErrorMode(00000002)", "140001ce0", "00000002");

// The clipboard held by another program: the failure report from inside
// the raise, which never returns.
const std::string kReportRoad =
    kFindAbsent + kCreate + Line("user32.OpenClipboard(00010050)", "1400016fb", "00000000") +
    kDestroy +
    "0020:0024:Call KERNEL32.RaiseException(e04c4e43,00000001,00000002,0021f6f0) ret=140001087\n" +
    Line("KERNEL32.SetUnhandledExceptionFilter(00000000)", "140001cd0", "140001cc0") + kOffer +
    Line(
        "user32.MessageBoxA(00000000,0021e448 \"Exception\",140002110 \"Application Error\","
        "00002010)",
        "140001d40", "00000001") +
    "0020:0024:Call KERNEL32.ExitProcess(00000001) ret=140001d50\n";

enum class RoadKind { HandOff, Game, Report };

RoadFacts FactsOf(RoadKind kind) {
  RoadFacts road;
  road.ClipboardText = kArgs;
  road.GameFile = "C:\\g\\ra3.exe";
  road.GameParameters = kArgs;
  road.GameDirectory = "C:\\g\\";
  switch (kind) {
    case RoadKind::HandOff:
      road.BoxStyles = {0x40040};
      break;
    case RoadKind::Game:
      road.StartsGame = true;
      road.BoxStyles = {0x40024};
      break;
    case RoadKind::Report:
      road.BoxStyles = {0x2010};
      break;
  }
  return road;
}

const std::string& TraceOf(RoadKind kind) {
  switch (kind) {
    case RoadKind::HandOff:
      return kHandOffRoad;
    case RoadKind::Game:
      return kGameRoad;
    case RoadKind::Report:
      break;
  }
  return kReportRoad;
}

// One slip: the road's trace with one text replaced, the rules it breaks
// (none for a change that Windows does not mind), and words that the first
// finding's reason must hold: the reason fits this way of breaking the rule.
struct SlipCase {
  std::string Name;
  RoadKind Road;
  std::string Old, New;
  std::vector<std::string> Rules;
  std::string Why = "";
};

// Names the case, not its bytes, in test listings.
void PrintTo(const SlipCase& c, std::ostream* out) { *out << c.Name; }

const SlipCase kSlipCases[] = {
    {"HandOffAsBuilt", RoadKind::HandOff, "", "", {}},
    {"GameRoadAsBuilt", RoadKind::Game, "", "", {}},
    {"ReportRoadAsBuilt", RoadKind::Report, "", "", {}},
    {"NullOwner",
     RoadKind::HandOff,
     "OpenClipboard(00010050)",
     "OpenClipboard(00000000)",
     {"ClipboardOwnedByOwnWindow"},
     "with no owner"},
    {"OwnerNotMadeByTheLauncher",
     RoadKind::HandOff,
     "OpenClipboard(00010050)",
     "OpenClipboard(00010060)",
     {"ClipboardOwnedByOwnWindow"},
     "becomes its owner"},
    {"OwnerDestroyedWhileOpen",
     RoadKind::HandOff,
     kClose + kDestroy,
     kDestroy + kClose,
     {"ClipboardOwnedByOwnWindow"},
     "must live until CloseClipboard"},
    {"FixedBlock",
     RoadKind::HandOff,
     "GlobalAlloc(00002002,",
     "GlobalAlloc(00000000,",
     {"ClipboardBlockMoveableShared"},
     "GMEM_MOVEABLE | GMEM_DDESHARE"},
    {"BlockWithoutItsZero",
     RoadKind::HandOff,
     "GlobalAlloc(00002002,00000016)",
     "GlobalAlloc(00002002,00000015)",
     {"ClipboardBlockMoveableShared"},
     "the text and its zero"},
    {"BlockFreedAfterHandOff",
     RoadKind::HandOff,
     kSetData,
     kSetData + Line("KERNEL32.GlobalFree(00870008)", "1400010e0", "00000000"),
     {"BlockFreedOnlyWhenNotTaken"},
     "it is the system's"},
    {"RefusedBlockNotFreed",
     RoadKind::HandOff,
     kSetData,
     Line("user32.SetClipboardData(00000001,00870008)", "1400018da", "00000000"),
     {"BlockFreedOnlyWhenNotTaken"},
     "did not take is still"},
    // The owner then also goes while the clipboard is open.
    {"ClipboardNeverClosed",
     RoadKind::HandOff,
     kClose,
     "",
     {"ClipboardOwnedByOwnWindow", "ClipboardClosedBeforeAnyBox"},
     "must live until CloseClipboard"},
    {"UnlockAfterCloseIsFine",
     RoadKind::HandOff,
     Line("KERNEL32.GlobalUnlock(00870008)", "1400010d5", "00000000") + kClose,
     kClose + Line("KERNEL32.GlobalUnlock(00870008)", "1400010d5", "00000000"),
     {}},
    {"NoticeWithoutTopmost",
     RoadKind::HandOff,
     "00040040)",
     "00000040)",
     {"BoxStylesExact"},
     "MB_TOPMOST"},
    {"NoticeWithAnOwner",
     RoadKind::HandOff,
     "MessageBoxA(00000000,",
     "MessageBoxA(00010050,",
     {"BoxStylesExact"},
     "or an owner"},
    {"CloseOfAFailedSearch",
     RoadKind::HandOff,
     kFindAbsent,
     kFindAbsent + Line("KERNEL32.FindClose(ffffffffffffffff)", "140001620", "00000000"),
     {"FindHandlesPaired"},
     "INVALID_HANDLE_VALUE"},
    {"ShownNormal",
     RoadKind::Game,
     "00000005)",
     "00000001)",
     {"GameStartedAsAsked"},
     "shown as it asks"},
    {"NoVerb",
     RoadKind::Game,
     "140002040 \"open\"",
     "00000000 (null)",
     {"GameStartedAsAsked"},
     "shown as it asks"},
    {"OtherDirectory",
     RoadKind::Game,
     "0021f7d8 \"C:\\\\g\\\\\"",
     "0021f7d8 \"C:\\\\\"",
     {"GameStartedAsAsked"},
     "its own directory"},
    {"GameStartedTwice",
     RoadKind::Game,
     kLaunch,
     kLaunch + kLaunch,
     {"GameStartedAsAsked"},
     "started once"},
    {"ClipboardOnTheGameRoad",
     RoadKind::Game,
     kLaunch,
     kCreate + kOpen + kClose + kDestroy + kLaunch,
     {"NoClipboardOnTheGameRoad"},
     "leaves the clipboard alone"},
    {"SearchLeftOpen",
     RoadKind::Game,
     kFindClose,
     "",
     {"FindHandlesPaired"},
     "to close with FindClose"},
    {"CrashDialogSwitchedOffBeforeTheFilter",
     RoadKind::Report,
     kOffer,
     kErrorModes + kOffer,
     {"DebuggerOfferedTheFailureFirst"},
     "offers no just-in-time debugger"},
    {"ReportWithoutTheFilter",
     RoadKind::Report,
     kOffer,
     "",
     {"DebuggerOfferedTheFailureFirst"},
     "offered the failure before the report"},
};

class SlipTest : public testing::TestWithParam<SlipCase> {};

TEST_P(SlipTest, BreaksItsRulesOnly) {
  const SlipCase& c = GetParam();
  std::string trace = TraceOf(c.Road);
  if (!c.Old.empty()) {
    const std::size_t at = trace.find(c.Old);
    ASSERT_NE(at, std::string::npos) << "the fixture has no \"" << c.Old << "\"";
    trace.replace(at, c.Old.size(), c.New);
  }
  const std::vector<std::string> broken =
      BrokenCallRules(ReadOwnCalls(trace, kPid, kBase, kSize), FactsOf(c.Road));
  std::vector<std::string> rules;
  for (const std::string& what : broken) rules.push_back(what.substr(0, what.find(':')));
  EXPECT_EQ(rules, c.Rules);
  if (!broken.empty()) {
    const std::string& first = broken.front();
    const std::string why = first.substr(first.rfind(" (") + 2);
    EXPECT_NE(why.find(c.Why), std::string::npos) << "the reason given: " << why;
  }
}

INSTANTIATE_TEST_SUITE_P(Slips, SlipTest, testing::ValuesIn(kSlipCases), CaseName<SlipCase>);

TEST(ReadOwnCallsTest, KeepsOnlyTheLaunchersOwnCallsWithTheirResults) {
  const std::vector<TracedCall> calls = ReadOwnCalls(kHandOffRoad, kPid, kBase, kSize);
  std::vector<std::string> names;
  for (const TracedCall& call : calls) names.push_back(call.Name);
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "SetUnhandledExceptionFilter", "FindFirstFileA", "CreateWindowExA", "OpenClipboard",
                "GlobalAlloc", "GlobalLock", "EmptyClipboard", "SetClipboardData", "GlobalUnlock",
                "CloseClipboard", "DestroyWindow", "MessageBoxA", "ExitProcess"}));
  ASSERT_EQ(calls.size(), 13u);
  EXPECT_EQ(calls[2].Args.size(), 12u);
  EXPECT_EQ(calls[2].Args[1].Text, "STATIC");
  EXPECT_TRUE(calls[2].Args[2].HasText);
  EXPECT_EQ(calls[2].Args[2].Text, "");
  EXPECT_EQ(calls[2].Args[8].Value, 0xfffffffffffffffdull);
  EXPECT_TRUE(calls[2].Returned);
  EXPECT_EQ(calls[2].Result, 0x10050u);
  EXPECT_EQ(calls[1].Args[0].Text, "C:\\g\\ra3.exe");
  EXPECT_EQ(calls[11].Args[1].Text, "\xb2\xce\xca\xfd:\r -xres 1024 -yres 798\r");
  EXPECT_FALSE(calls[12].Returned);
}

TEST(ReadOwnCallsTest, CallsInsideOneThatNeverReturnsComeBackFirst) {
  const std::vector<TracedCall> calls = ReadOwnCalls(kReportRoad, kPid, kBase, kSize);
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_EQ(calls[4].Name, "RaiseException");
  EXPECT_FALSE(calls[4].Returned);
  EXPECT_EQ(calls[5].Name, "SetUnhandledExceptionFilter");
  EXPECT_TRUE(calls[5].Returned);
  EXPECT_EQ(calls[5].Result, 0x140001cc0u);
  EXPECT_EQ(calls[7].Name, "MessageBoxA");
  EXPECT_EQ(calls[7].Args[2].Text, "Application Error");
}

// Wine quotes a text with \", \\, \t, \n and \xNN, writes "(null)" for a
// null one, and shows only the start of a long one, then "...".
TEST(ReadOwnCallsTest, TextsAsWineQuotesThem) {
  const std::string trace =
      "0020:0024:Call shell32.ShellExecuteA(00000000,00000000 (null),0021fbd8 "
      "\"C:\\\\a \\\"b\\\"\\t\\n\\xba\\xec\",0021f9d8 \"C:\\\\long\"...,0021f7d8 \"x,y)\","
      "00000005) ret=140001300\n";
  const std::vector<TracedCall> calls = ReadOwnCalls(trace, kPid, kBase, kSize);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].Args.size(), 6u);
  EXPECT_FALSE(calls[0].Args[1].HasText);
  EXPECT_EQ(calls[0].Args[2].Text, "C:\\a \"b\"\t\n\xba\xec");
  EXPECT_FALSE(calls[0].Args[2].Truncated);
  EXPECT_EQ(calls[0].Args[3].Text, "C:\\long");
  EXPECT_TRUE(calls[0].Args[3].Truncated);
  EXPECT_EQ(calls[0].Args[4].Text, "x,y)");
  EXPECT_EQ(calls[0].Args[5].Value, 5u);
}

// A long game path that the trace shows only the start of still matches.
TEST(BrokenCallRulesTest, ATruncatedPathMatchesItsStart) {
  std::string trace = kGameRoad;
  const std::string full = "0021fbd8 \"C:\\\\g\\\\ra3.exe\"";
  trace.replace(trace.find(full, trace.find("ShellExecuteA")), full.size(),
                "0021fbd8 \"C:\\\\g\"...");
  EXPECT_TRUE(
      BrokenCallRules(ReadOwnCalls(trace, kPid, kBase, kSize), FactsOf(RoadKind::Game)).empty());
  trace.replace(trace.find("\"C:\\\\g\"..."), 10, "\"C:\\\\h\"...");
  EXPECT_FALSE(
      BrokenCallRules(ReadOwnCalls(trace, kPid, kBase, kSize), FactsOf(RoadKind::Game)).empty());
}

// A run the driver ended early, here with the clipboard still open and the
// notice not yet shown: what the launcher never came to do is no fault, what
// it did is checked still.
TEST(BrokenCallRulesTest, ARunEndedEarlyIsCheckedAsFarAsItWent) {
  const std::string cut = kHandOffRoad.substr(0, kHandOffRoad.find(kClose));
  RoadFacts road = FactsOf(RoadKind::HandOff);
  road.RanToItsEnd = false;
  EXPECT_TRUE(BrokenCallRules(ReadOwnCalls(cut, kPid, kBase, kSize), road).empty());
  std::string nullOwner = cut;
  nullOwner.replace(nullOwner.find("OpenClipboard(00010050)"), 23, "OpenClipboard(00000000)");
  const std::vector<std::string> broken =
      BrokenCallRules(ReadOwnCalls(nullOwner, kPid, kBase, kSize), road);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0].substr(0, broken[0].find(':')), "ClipboardOwnedByOwnWindow");
  road.RanToItsEnd = true;
  EXPECT_EQ(BrokenCallRules(ReadOwnCalls(cut, kPid, kBase, kSize), road).size(), 2u)
      << "the clipboard never closed, the notice never shown";
}

TEST(BrokenCallRulesTest, AnEmptyTraceIsAFault) {
  EXPECT_FALSE(BrokenCallRules({}, FactsOf(RoadKind::HandOff)).empty());
}

// A start that fails quotes these lines: what Wine says of its own failure,
// never the launcher's relay lines around it.
TEST(WineOwnErrorsTest, PicksWhatWineSaysOfItselfOnly) {
  const std::string trace =
      "0024:0028:Call user32.MessageBoxA(00000000,00401000 \"err: not Wine's\",0,0) ret=00401234\n"
      "0024:0028:Ret  user32.MessageBoxA() retval=00000001 ret=00401234\n"
      "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018\r\n"
      "0024:0030:err:module:import_dll Library x.dll not found\n"
      "0024:0030:fixme:heap:RtlSetHeapInformation stub\n"
      "wine: failed to open \"C:\\e2e\\bin\\no-such.exe\": c0000135\n"
      "wineserver: could not save registry branch\n"
      "wine client error:30: write: Bad file descriptor\n"
      "preloader: Warning: failed to reserve range 7ff00000-7fff0000\n"
      "winediag said nothing of its own\n";
  EXPECT_EQ(WineOwnErrors(trace),
            "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018 "
            "0024:0030:err:module:import_dll Library x.dll not found "
            "wine: failed to open \"C:\\e2e\\bin\\no-such.exe\": c0000135 "
            "wineserver: could not save registry branch "
            "wine client error:30: write: Bad file descriptor "
            "preloader: Warning: failed to reserve range 7ff00000-7fff0000");
  EXPECT_EQ(WineOwnErrors("0024:0028:Call kernel32.ExitProcess(00000000) ret=00401234\n"), "");
  const std::string many(120, 'x');
  std::string longTrace;
  for (int i = 0; i < 10; ++i) longTrace += "wine: " + std::to_string(i) + many + "\n";
  const std::string kept = WineOwnErrors(longTrace);
  EXPECT_EQ(kept.size(), 500u);
  EXPECT_EQ(kept.substr(kept.size() - 4), "xxxx") << "the last of them are kept";
  EXPECT_NE(kept.find("wine: 9"), std::string::npos);
}

}  // namespace
