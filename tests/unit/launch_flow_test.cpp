// The launch flow driven through the recording fake: every road's calls in
// order, with their texts, styles and results; and the pure pieces it is
// built from (the directory cut, the notice and the failure report).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../expected_texts.h"
#include "fake_platform.h"
#include "case_name.h"
#include "launcher.h"

namespace {

const std::string kArgs = " -xres 800 -yres 570";
const std::string kDir = "C:\\Games\\Red\\";
const std::string kGame = kDir + "ra3.exe";

// Expected calls.
Call Metric(int index) {
  return {"GetSystemMetrics", "", "", "", static_cast<std::uint64_t>(index)};
}
// The own path's buffer holds 260 double-byte characters and a zero.
Call OwnPath() { return {"GetModuleFileName", "", "", "", 521}; }
Call Find(const std::string& path) { return {"FindFirstFile", path, "", "", 0}; }
Call Box(const std::string& text, const std::string& caption, std::uint32_t style) {
  return {"MessageBox", text, caption, "", style};
}
Call Question() { return Box(kExpectedQuestionText, kExpectedQuestionCaption, 0x40024); }
Call Notice(const std::string& args = kArgs) {
  return Box(kExpectedNoticeHead + args + kExpectedNoticeTail, "ok", 0x40040);
}
Call Launch(const std::string& file = kGame, const std::string& dir = kDir) {
  return {"ShellExecute open", file, kArgs, dir, 5};
}
Call Op(const char* op, std::uint64_t value = 0) { return {op, "", "", "", value}; }
Call Alloc() { return Op("GlobalAlloc", (0x2002ull << 32) | (kArgs.size() + 1)); }
Call OnBlock(const char* op) { return Op(op, 1); }  // the call names the block it was given
Call ErrorText(std::uint32_t error) { return Op("ErrorText", error); }
Call Raise(const std::string& message) { return {"RaiseFailure", message, "", "", 0}; }

std::vector<Call> Sizing() { return {Metric(0), Metric(1), Metric(17), Metric(4)}; }
std::vector<Call> Locating(const std::string& game = kGame) {
  std::vector<Call> calls = Sizing();
  calls.push_back(OwnPath());
  calls.push_back(Find(game));
  return calls;
}
std::vector<Call> Then(std::vector<Call> calls, const std::vector<Call>& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}
// clang-format off
const std::vector<Call> kHandOff = {
    Op("OpenClipboard"),        Alloc(),
    OnBlock("GlobalLock"),      Op("EmptyClipboard"),
    Op("SetClipboardData", 1),  OnBlock("GlobalUnlock"),
    Op("CloseClipboard", 1),       Notice(),
};
// clang-format on

// "C:\" and count double-byte characters ("游", GBK D3 CE).
std::string DoubleByteFolder(std::size_t count) {
  std::string folder = "C:\\";
  for (std::size_t i = 0; i < count; ++i) folder += "\xD3\xCE";
  return folder;
}

// A directory such that the launcher's path in it, dir + "launcher.exe", is
// pathBytes long.
std::string DirForPathOf(std::size_t pathBytes) {
  const std::size_t fill = pathBytes - 3 - 1 - 12;  // "C:\", "\", "launcher.exe"
  return DoubleByteFolder(fill / 2) + (fill % 2 == 1 ? "x\\" : "\\");
}

// Found at 261 bytes, the old buffer's size, and at 520, the most the
// buffer holds; cut at 521.
const std::string kDir261 = DirForPathOf(261);
const std::string kDir520 = DirForPathOf(520);
const std::string kDir521 = DirForPathOf(521);
// Its 520th byte, the buffer's last, is the lead byte of a character.
const std::string kPathCutInsideACharacter = DoubleByteFolder(259) + "\\launcher.exe";

struct Road {
  const char* Name;
  std::function<void()> Script;  // sets up the fake beyond the common start
  std::vector<Call> Calls;
  std::string Failure;  // the message raised, empty on a normal run
  bool ClipboardSet;
};

void GameThere() { fake.GameFound = true; }

// clang-format off
const Road kRoads[] = {
    {"PresentAndYesStartsTheGame",
     [] { GameThere(); fake.BoxAnswers = {6}; },
     Then(Locating(), {Question(), Launch(kGame, kDir)}), "", false},
    {"PresentAndNoHandsOff",
     [] { GameThere(); fake.BoxAnswers = {7}; },
     Then(Then(Locating(), {Question()}), kHandOff), "", true},
    {"QuestionBoxFailingCountsAsNo",
     [] { GameThere(); fake.BoxAnswers = {0}; },
     Then(Then(Locating(), {Question()}), kHandOff), "", true},
    {"AbsentHandsOffWithoutAsking",
     [] {},
     Then(Locating(), kHandOff), "", true},
    {"DirectoryNamedLikeTheGameIsAbsent",
     [] { GameThere(); fake.GameAttributes = 0x10; },
     Then(Locating(), kHandOff), "", true},
    {"DirectoryBitAmongOthersIsAbsent",
     [] { GameThere(); fake.GameAttributes = 0x30; },
     Then(Locating(), kHandOff), "", true},
    {"PathWithoutSeparatorLooksInNoDirectory",
     [] { fake.OwnPath = "launcher.exe"; GameThere(); fake.BoxAnswers = {6}; },
     Then(Sizing(), {OwnPath(), Find("ra3.exe"), Question(), Launch("ra3.exe", "")}), "", false},
    {"TrailByte5CInOwnNameIsNoSeparator",
     [] { fake.OwnPath = kDir + "\xD5\x5C.exe"; GameThere(); fake.BoxAnswers = {6}; },
     Then(Locating(), {Question(), Launch(kGame, kDir)}), "", false},
    {"FailedOwnPathCountsAsAbsent",
     [] { fake.OwnPathFails = true; GameThere(); },
     Then(Then(Sizing(), {OwnPath()}), kHandOff), "", true},
    {"TruncatedOwnPathCountsAsAbsent",
     [] { fake.OwnPath = "C:\\" + std::string(600, 'x') + "\\launcher.exe"; GameThere(); },
     Then(Then(Sizing(), {OwnPath()}), kHandOff), "", true},
    {"PathOfTheOldBufferSizeIsFound",
     [] { fake.OwnPath = kDir261 + "launcher.exe"; GameThere(); fake.BoxAnswers = {6}; },
     Then(Locating(kDir261 + "ra3.exe"), {Question(), Launch(kDir261 + "ra3.exe", kDir261)}),
     "", false},
    {"PathFillingTheBufferIsFound",
     [] { fake.OwnPath = kDir520 + "launcher.exe"; GameThere(); fake.BoxAnswers = {6}; },
     Then(Locating(kDir520 + "ra3.exe"), {Question(), Launch(kDir520 + "ra3.exe", kDir520)}),
     "", false},
    {"PathOneByteTooLongCountsAsAbsent",
     [] { fake.OwnPath = kDir521 + "launcher.exe"; GameThere(); },
     Then(Then(Sizing(), {OwnPath()}), kHandOff), "", true},
    {"PathCutInsideACharacterCountsAsAbsent",
     [] { fake.OwnPath = kPathCutInsideACharacter; GameThere(); },
     Then(Then(Sizing(), {OwnPath()}), kHandOff), "", true},
    {"ReportedTruncationCountsAsAbsent",
     [] { fake.OwnPathTruncated = true; GameThere(); },
     Then(Then(Sizing(), {OwnPath()}), kHandOff), "", true},
    {"ClipboardHeldElsewhereFailsWithoutNotice",
     [] { fake.OpenClipboardFails = true; },
     Then(Locating(), {Op("OpenClipboard"), Raise("Cannot open clipboard")}),
     "Cannot open clipboard", false},
    {"BlockNotAllocatedClosesTheClipboardFirst",
     [] { fake.GlobalAllocFails = true; },
     Then(Locating(), {Op("OpenClipboard"), Alloc(), Op("CloseClipboard", 1),
                       Raise("Cannot allocate clipboard memory")}),
     "Cannot allocate clipboard memory", false},
    {"BlockNotLockedIsFreedAndTheClipboardClosed",
     [] { fake.GlobalLockFails = true; },
     Then(Locating(), {Op("OpenClipboard"), Alloc(), OnBlock("GlobalLock"), OnBlock("GlobalFree"),
                       Op("CloseClipboard", 1), Raise("Cannot lock clipboard memory")}),
     "Cannot lock clipboard memory", false},
    {"BlockNotTakenIsFreedAndNoNoticeClaimsACopy",
     [] { fake.SetClipboardDataFails = true; },
     Then(Locating(), {Op("OpenClipboard"), Alloc(), OnBlock("GlobalLock"), Op("EmptyClipboard"),
                       Op("SetClipboardData", 1), OnBlock("GlobalUnlock"), OnBlock("GlobalFree"),
                       Op("CloseClipboard", 1), Raise("Cannot set clipboard data")}),
     "Cannot set clipboard data", false},
    // The reason comes from what ShellExecuteA returned, never from the
    // last error, which the fake does not even have.
    {"GameThatCannotRunIsReportedWithTheReasonItsResultGives",
     [] {
       GameThere(); fake.BoxAnswers = {6}; fake.ShellExecuteResult = 11;
       fake.ErrorTexts[11] = "An attempt was made to load a program with an incorrect format.\r\n";
     },
     Then(Locating(), {Question(), Launch(kGame, kDir), ErrorText(11),
                       Raise("Cannot run ra3.exe: An attempt was made to load a program with an "
                             "incorrect format.")}),
     "Cannot run ra3.exe: An attempt was made to load a program with an incorrect format.", false},
    {"ResultMappedToTheSystemErrorOfTheSameMeaning",
     [] {
       GameThere(); fake.BoxAnswers = {6}; fake.ShellExecuteResult = 31;
       fake.ErrorTexts[1155] = "No application is associated with the specified file.\r\n";
     },
     Then(Locating(), {Question(), Launch(kGame, kDir), ErrorText(1155),
                       Raise("Cannot run ra3.exe: No application is associated with the "
                             "specified file.")}),
     "Cannot run ra3.exe: No application is associated with the specified file.", false},
    {"ResultWithoutAKnownCauseAsksForNoText",
     [] { GameThere(); fake.BoxAnswers = {6}; fake.ShellExecuteResult = 7; },
     Then(Locating(), {Question(), Launch(kGame, kDir), Raise("Cannot run ra3.exe")}),
     "Cannot run ra3.exe", false},
    {"SystemWithoutTextForTheError",
     [] { GameThere(); fake.BoxAnswers = {6}; fake.ShellExecuteResult = 32; },
     Then(Locating(), {Question(), Launch(kGame, kDir), ErrorText(1157),
                       Raise("Cannot run ra3.exe")}),
     "Cannot run ra3.exe", false},
    {"ShellResultZeroIsAFailureForWantOfMemory",
     [] { GameThere(); fake.BoxAnswers = {6}; fake.ShellExecuteResult = 0; },
     Then(Locating(), {Question(), Launch(kGame, kDir), ErrorText(8),
                       Raise("Cannot run ra3.exe")}),
     "Cannot run ra3.exe", false},
    {"ShellResultAbove32IsAStart",
     [] { GameThere(); fake.BoxAnswers = {6}; fake.ShellExecuteResult = 33; },
     Then(Locating(), {Question(), Launch(kGame, kDir)}), "", false},
};
// clang-format on

// Names the case, not its bytes, in test listings.
void PrintTo(const Road& c, std::ostream* out) { *out << c.Name; }

class RoadTest : public testing::TestWithParam<Road> {};

TEST_P(RoadTest, CallsInOrder) {
  const Road& road = GetParam();
  fake = FakePlatform{};
  fake.Metrics = {{0, 800}, {1, 600}, {17, 551}, {4, 19}};
  fake.OwnPath = kDir + "launcher.exe";
  road.Script();

  std::string failure;
  try {
    RunLauncher();
  } catch (const RaisedFailure& raised) {
    failure = raised.Message;
  }

  EXPECT_EQ(fake.Calls, road.Calls);
  EXPECT_EQ(failure, road.Failure);
  if (road.ClipboardSet) {
    EXPECT_EQ(fake.ClipboardText, kArgs);
    EXPECT_EQ(std::string(fake.Block.begin(), fake.Block.end()), kArgs + '\0');
  } else {
    EXPECT_EQ(fake.ClipboardText, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadTest, testing::ValuesIn(kRoads), CaseName<Road>);

// The notice and the clipboard carry WindowArgs exactly, whatever its width.
TEST(HandOffTest, LongestArgsFillTheNoticeAndTheBlock) {
  fake = FakePlatform{};
  const std::string longest = " -xres -2147483648 -yres -2147483648";
  const WindowArgs args = FormatWindowArgs(WindowSize{-2147483647 - 1, -2147483647 - 1});
  HandOffArgs(args);
  EXPECT_EQ(fake.ClipboardText, longest);
  ASSERT_FALSE(fake.Calls.empty());
  EXPECT_EQ(fake.Calls.back(), Notice(longest));
}

struct CutCase {
  const char* Name;
  std::string Path;
  std::string Dir;
};

const CutCase kCutCases[] = {
    {"PlainPath", "C:\\Games\\Red\\launcher.exe", "C:\\Games\\Red\\"},
    {"NoSeparator", "launcher.exe", ""},
    {"ColonOnly", "C:launcher.exe", "C:"},
    {"TrailingSeparator", "C:\\Games\\", "C:\\Games\\"},
    {"Empty", "", ""},
    // D5 5C is one character; its second byte is not a separator.
    {"TrailByte5CInFileName", "C:\\Games\\\xD5\x5C.exe", "C:\\Games\\"},
    {"TrailByte5CInDirectory", "C:\\\xD5\x5C\\launcher.exe", "C:\\\xD5\x5C\\"},
    {"TrailByte3A", "C:\\Games\\\x81:x.exe", "C:\\Games\\"},
    {"DoubleByteDirectory", "C:\\\xD3\xCE\xCF\xB7\\launcher.exe", "C:\\\xD3\xCE\xCF\xB7\\"},
    // A lead byte with nothing after it stands alone.
    {"LeadByteAtTheEnd", "C:\\Games\\x\x81", "C:\\Games\\"},
};

// Names the case, not its bytes, in test listings.
void PrintTo(const CutCase& c, std::ostream* out) { *out << c.Name; }

class CutTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutTest, DirectoryUpToTheLastTrueSeparator) {
  const CutCase& c = GetParam();
  const std::size_t length = LauncherDirLength(c.Path.data(), c.Path.size(), IsGbkLeadByte);
  EXPECT_EQ(c.Path.substr(0, length), c.Dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, CutTest, testing::ValuesIn(kCutCases), CaseName<CutCase>);

struct ReportCase {
  const char* Name;
  std::string Module;
  std::uint64_t Address;
  unsigned Digits;
  const char* Message;
  std::string Text;
};

const ReportCase kReportCases[] = {
    {"FullStopAdded", "launcher.exe", 0x401234, 8, "Cannot open clipboard",
     "Exception Exception in module launcher.exe at 00401234.\r\nCannot open clipboard.\r\n"},
    {"FullStopKept", "launcher.exe", 0x401234, 8, "Cannot run ra3.exe: Access is denied.",
     "Exception Exception in module launcher.exe at 00401234.\r\n"
     "Cannot run ra3.exe: Access is denied.\r\n"},
    {"EmptyMessageGetsAFullStop", "a.exe", 0, 8, "",
     "Exception Exception in module a.exe at 00000000.\r\n.\r\n"},
    {"SixteenDigitAddress", "launcher.exe", 0x140001A2Bull, 16, "Cannot open clipboard",
     "Exception Exception in module launcher.exe at 0000000140001A2B.\r\nCannot open "
     "clipboard.\r\n"},
    {"HighAddressUpperCase", "\xD5\x5C.exe", 0xFEDCBA98u, 8, "x",
     "Exception Exception in module \xD5\x5C.exe at FEDCBA98.\r\nx.\r\n"},
    // GBK "的 EXE 格式无效。": the system's Chinese text ends with its own full stop.
    {"IdeographicFullStopKept", "launcher.exe", 0x401234, 8,
     "Cannot run ra3.exe: ra3.exe \xB5\xC4 EXE \xB8\xF1\xCA\xBD\xCE\xDE\xD0\xA7\xA1\xA3",
     "Exception Exception in module launcher.exe at 00401234.\r\n"
     "Cannot run ra3.exe: ra3.exe \xB5\xC4 EXE \xB8\xF1\xCA\xBD\xCE\xDE\xD0\xA7\xA1\xA3\r\n"},
    // "啊" (B0 A1) and a lone lead byte A3: the last two bytes are those of
    // "。", but its last character is not.
    {"A1A3SplitAcrossCharactersGetsAFullStop", "a.exe", 0, 8, "\xB0\xA1\xA3",
     "Exception Exception in module a.exe at 00000000.\r\n\xB0\xA1\xA3.\r\n"},
    // "。" on its own.
    {"OnlyAnIdeographicFullStop", "a.exe", 0, 8, "\xA1\xA3",
     "Exception Exception in module a.exe at 00000000.\r\n\xA1\xA3\r\n"},
    // "、" (A1 A2) and "”" (A1 B1) share the full stop's lead byte but end no
    // sentence: each gets its full stop.
    {"IdeographicCommaGetsAFullStop", "a.exe", 0, 8, "x\xA1\xA2",
     "Exception Exception in module a.exe at 00000000.\r\nx\xA1\xA2.\r\n"},
    {"ClosingQuoteGetsAFullStop", "a.exe", 0, 8, "x\xA1\xB1",
     "Exception Exception in module a.exe at 00000000.\r\nx\xA1\xB1.\r\n"},
};

// Names the case, not its bytes, in test listings.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.Name; }

class ReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportTest, Text) {
  const ReportCase& c = GetParam();
  const FailureReport report =
      FormatFailureReport(c.Module.data(), c.Module.size(), c.Address, c.Digits, c.Message,
                          IsGbkLeadByte);
  EXPECT_EQ(std::string(report.Bytes, report.Length), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportTest, testing::ValuesIn(kReportCases), CaseName<ReportCase>);

struct LaunchFailureCase {
  const char* Name;
  std::string Reason;
  std::string Message;
};

void PrintTo(const LaunchFailureCase& c, std::ostream* out) { *out << c.Name; }

const LaunchFailureCase kLaunchFailureCases[] = {
    {"NoReason", "", "Cannot run ra3.exe"},
    {"OnlyALineEnd", " \r\n", "Cannot run ra3.exe"},
    {"LineEndDropped", "Access is denied.\r\n", "Cannot run ra3.exe: Access is denied."},
    {"PlaceholderFilled", "%1 is not a valid Win32 application.\r\n",
     "Cannot run ra3.exe: ra3.exe is not a valid Win32 application."},
    // GBK: "%1 的 EXE 格式无效。"
    {"PlaceholderInDoubleByteText", "%1 \xB5\xC4 EXE \xB8\xF1\xCA\xBD\xCE\xDE\xD0\xA7\xA1\xA3\r\n",
     "Cannot run ra3.exe: ra3.exe \xB5\xC4 EXE \xB8\xF1\xCA\xBD\xCE\xDE\xD0\xA7\xA1\xA3"},
    {"OtherPercentKept", "100% of %2", "Cannot run ra3.exe: 100% of %2"},
    {"PercentAtTheEnd", "odd %", "Cannot run ra3.exe: odd %"},
};

class LaunchFailureTest : public testing::TestWithParam<LaunchFailureCase> {};

TEST_P(LaunchFailureTest, Message) {
  const LaunchFailureCase& c = GetParam();
  const FailureMessage message = FormatLaunchFailure(c.Reason.data(), c.Reason.size());
  EXPECT_EQ(std::string(message.Bytes, message.Length), c.Message);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchFailureTest, testing::ValuesIn(kLaunchFailureCases),
                         CaseName<LaunchFailureCase>);

struct ShellResultCase {
  const char* Name;
  std::intptr_t Result;  // what ShellExecuteA returned
  std::uint32_t Error;   // the system error asked for the reason; 0 for none
};

void PrintTo(const ShellResultCase& c, std::ostream* out) { *out << c.Name; }

const ShellResultCase kShellResultCases[] = {
    {"ZeroIsOutOfMemoryOrResources", 0, 8},
    {"FileNotFound", 2, 2},
    {"PathNotFound", 3, 3},
    {"AccessDenied", 5, 5},
    {"OutOfMemory", 8, 8},
    {"BadFormat", 11, 11},
    {"SharingViolation", 26, 32},
    {"AssociationIncomplete", 27, 1155},
    {"DdeTimeout", 28, 1156},
    {"DdeFailed", 29, 1156},
    {"DdeBusy", 30, 1156},
    {"NoAssociation", 31, 1155},
    {"DllNotFound", 32, 1157},
    // Values ShellExecuteA is not documented to return name no cause.
    {"One", 1, 0},
    {"Four", 4, 0},
    {"Six", 6, 0},
    {"TwentyFive", 25, 0},
    {"Negative", -1, 0},
};

class ShellResultTest : public testing::TestWithParam<ShellResultCase> {};

TEST_P(ShellResultTest, SystemErrorOfTheSameMeaning) {
  const ShellResultCase& c = GetParam();
  EXPECT_EQ(LaunchFailureError(c.Result), c.Error);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellResultTest, testing::ValuesIn(kShellResultCases),
                         CaseName<ShellResultCase>);

TEST(ReportTest, SystemFailureNamesItsCode) {
  const FailureMessage message = FormatSystemFailure(0xC0000005u);
  EXPECT_EQ(std::string(message.Bytes, message.Length), "System exception C0000005");
  const FailureMessage low = FormatSystemFailure(0x1Fu);
  EXPECT_EQ(std::string(low.Bytes, low.Length), "System exception 0000001F");
}

// The top-level report names the launcher's own file, cut after a true
// separator, and ends the run with exit code 1.
TEST(ReportFailureTest, ShowsTheApplicationErrorBox) {
  fake = FakePlatform{};
  fake.OwnPath = "C:\\\xD5\x5C\\\xD5\x5C.exe";
  EXPECT_EQ(ReportFailure(0x401234, "Cannot open clipboard"), 1);
  const std::string address = sizeof(std::uintptr_t) == 8 ? "0000000000401234" : "00401234";
  EXPECT_EQ(fake.Calls,
            (std::vector<Call>{OwnPath(), Box("Exception Exception in module \xD5\x5C.exe at " +
                                                  address + ".\r\nCannot open clipboard.\r\n",
                                              "Application Error", 0x2010)}));
}

// An own path longer than its buffer is cut by the system to the 520 bytes
// the buffer holds: the report names what is left after the last separator
// there, and a message too long for the report is cut, not run past.
TEST(ReportFailureTest, CutPathAndLongMessageStayInTheirBuffers) {
  fake = FakePlatform{};
  fake.OwnPath = "C:\\" + std::string(600, 'd') + "\\launcher.exe";
  const std::string message(2000, 'm');
  EXPECT_EQ(ReportFailure(1, message.c_str()), 1);
  ASSERT_EQ(fake.Calls.size(), 2u);
  const std::string& report = fake.Calls[1].Text;
  EXPECT_EQ(report.size(), sizeof(FailureReport::Bytes) - 1);
  EXPECT_EQ(report.rfind("Exception Exception in module " + std::string(517, 'd') + " at ", 0), 0u);
}

}  // namespace
