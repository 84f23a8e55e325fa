// The table of roads, and what each road's boxes must be asked for.
#include "scenarios.h"

#include <string>

namespace {

// GBK D5 5C: a file name whose second byte is the separator's byte.
const char kTrailByteName[] = "\xD5\x5C.exe";
// "启动器" with D5 5C and a capital extension: the report must name it so.
const char kChineseCapitalName[] = "\xC6\xF4\xB6\xAF\xC6\xF7\xD5\x5C.EXE";
// "红色警戒" 35 times: 140 characters, 280 bytes in code page 936, so the
// folder's path takes well over 300 bytes and under 200 characters.
const std::string kLongChineseFolder = [] {
  std::string folder;
  for (int i = 0; i < 35; ++i) folder += "\xBA\xEC\xC9\xAB\xBE\xAF\xBD\xE4";
  return folder;
}();

const Expect kAnswerYes{BoxKind::Question, IDYES, nullptr};
const Expect kAnswerNo{BoxKind::Question, IDNO, nullptr};
const Expect kNoticeOk{BoxKind::Notice, IDOK, nullptr};
const Expect kReportOnClipboard{BoxKind::Report, IDOK, "Cannot open clipboard.\r\n"};
const Expect kReportOnLaunch{BoxKind::Report, IDOK, nullptr};

}  // namespace

// Each row: name, road in words; what lies beside the launcher, the
// launcher's file name, started from another directory, clipboard held by the
// driver; the boxes in order, exit code, game runs, clipboard gets
// WindowArgs; then, where a row needs them, the subfolder, the debugger and
// the setting it runs in.
// clang-format off
const std::vector<Scenario> kScenarios = {
    {"Absent", "no game beside the launcher: clipboard, then the notice",
     Game::Absent, "launcher.exe", false, false, {kNoticeOk}, 0, false, true},
    {"PresentAndYes", "game beside the launcher, answer Yes: the game starts",
     Game::Program, "launcher.exe", false, false, {kAnswerYes}, 0, true, false},
    {"PresentAndNo", "game beside the launcher, answer No: clipboard, then the notice",
     Game::Program, "launcher.exe", false, false, {kAnswerNo, kNoticeOk}, 0, false, true},
    {"DirectoryNamedRa3Exe", "a directory named ra3.exe is no game: clipboard, then the notice",
     Game::Directory, "launcher.exe", false, false, {kNoticeOk}, 0, false, true},
    {"StartedFromElsewhere", "started from another directory: the game beside the launcher starts there",
     Game::Program, "launcher.exe", true, false, {kAnswerYes}, 0, true, false},
    {"TrailByte5CInOwnName", "launcher named with GBK D5 5C: the game beside it is still found and starts",
     Game::Program, kTrailByteName, false, false, {kAnswerYes}, 0, true, false},
    {"ClipboardHeldElsewhere", "another program holds the clipboard: the failure report, exit code 1",
     Game::Absent, "launcher.exe", false, true, {kReportOnClipboard}, 1, false, false},
    {"GameNotAProgram", "ra3.exe is not a program, answer Yes: the failure report, exit code 1",
     Game::NotAProgram, "launcher.exe", false, false, {kAnswerYes, kReportOnLaunch}, 1, false, false},
    {"LongChineseFolder", "in a folder of over 300 GBK bytes, answer Yes: the game starts there",
     Game::Program, "launcher.exe", false, false, {kAnswerYes}, 0, true, false,
     kLongChineseFolder.c_str()},
    {"ReportNamesTheFileAsOnDisk", "a Chinese name with D5 5C and .EXE: the report names it so",
     Game::Absent, kChineseCapitalName, false, true, {kReportOnClipboard}, 1, false, false},
    {"DebuggerTakesOver", "a just-in-time debugger is registered: it ends the run, no box",
     Game::Absent, "launcher.exe", false, true, {}, kLauncherFailureCode, false, false,
     nullptr, Debugger::TakesOver},
    {"DebuggerDeclines", "a just-in-time debugger is registered and declines: the failure report, exit code 1",
     Game::Absent, "launcher.exe", false, true, {kReportOnClipboard}, 1, false, false,
     nullptr, Debugger::Declines},
    {"ScaledAbsent", "a screen scaled above 96 dpi, no game: the notice and the clipboard give the scaled size",
     Game::Absent, "launcher.exe", false, false, {kNoticeOk}, 0, false, true,
     nullptr, Debugger::None, Setting::ScaledScreen},
    {"ScaledPresentAndYes", "a screen scaled above 96 dpi, answer Yes: the game starts with the scaled size",
     Game::Program, "launcher.exe", false, false, {kAnswerYes}, 0, true, false,
     nullptr, Debugger::None, Setting::ScaledScreen},
    {"DesktopAbsent", "a Linux desktop, no game: a Linux program reads the text, a key answers the notice",
     Game::Absent, "launcher.exe", false, false, {kNoticeOk}, 0, false, true,
     nullptr, Debugger::None, Setting::OpenboxWithPanel},
    {"DesktopPresentAndYes", "a Linux desktop, game beside the launcher, a key answers Yes: the game starts",
     Game::Program, "launcher.exe", false, false, {kAnswerYes}, 0, true, false,
     nullptr, Debugger::None, Setting::OpenboxWithPanel},
    {"ClipboardManagerAbsent", "the same desktop with a clipboard manager, no game: the text stays after Wine ends",
     Game::Absent, "launcher.exe", false, false, {kNoticeOk}, 0, false, true,
     nullptr, Debugger::None, Setting::OpenboxWithClipboardManager},
    {"VirtualDesktopAbsent", "Wine's virtual desktop on a Linux desktop, no game: a Linux program reads the text, a key answers the notice",
     Game::Absent, "launcher.exe", false, false, {kNoticeOk}, 0, false, true,
     nullptr, Debugger::None, Setting::WineVirtualDesktop},
    {"VirtualDesktopPresentAndYes", "Wine's virtual desktop, game beside the launcher, a key answers Yes: the game starts",
     Game::Program, "launcher.exe", false, false, {kAnswerYes}, 0, true, false,
     nullptr, Debugger::None, Setting::WineVirtualDesktop},
    {"GnomeAbsent", "GNOME on Wayland, no game: Linux programs read the text, a key answers the notice",
     Game::Absent, "launcher.exe", false, false, {kNoticeOk}, 0, false, true,
     nullptr, Debugger::None, Setting::Gnome},
    {"GnomePresentAndYes", "GNOME on Wayland, game beside the launcher, a key answers Yes: the game starts",
     Game::Program, "launcher.exe", false, false, {kAnswerYes}, 0, true, false,
     nullptr, Debugger::None, Setting::Gnome},
    {"PlasmaAbsent", "KDE Plasma on Wayland, no game: Linux programs read the text, a key answers the notice",
     Game::Absent, "launcher.exe", false, false, {kNoticeOk}, 0, false, true,
     nullptr, Debugger::None, Setting::Plasma},
    {"PlasmaPresentAndYes", "KDE Plasma on Wayland, game beside the launcher, a key answers Yes: the game starts",
     Game::Program, "launcher.exe", false, false, {kAnswerYes}, 0, true, false,
     nullptr, Debugger::None, Setting::Plasma},
    {"TwoMonitorsAbsent", "GNOME with two monitors, no game: the primary monitor's width, Linux programs read the text",
     Game::Absent, "launcher.exe", false, false, {kNoticeOk}, 0, false, true,
     nullptr, Debugger::None, Setting::GnomeWithTwoMonitors},
    {"TwoMonitorsSmallerPrimaryAbsent", "GNOME with two monitors, the smaller one primary, no game: its width, Linux programs read the text",
     Game::Absent, "launcher.exe", false, false, {kNoticeOk}, 0, false, true,
     nullptr, Debugger::None, Setting::GnomeWithTheSmallerMonitorPrimary},
};
// clang-format on

const char* BoxName(BoxKind kind) {
  switch (kind) {
    case BoxKind::Question:
      return "question";
    case BoxKind::Notice:
      return "notice";
    case BoxKind::Report:
      return "report";
  }
  return "?";
}

int DefaultButton(BoxKind kind) { return kind == BoxKind::Question ? IDYES : IDOK; }

const char* ButtonName(int button) {
  switch (button) {
    case IDYES:
      return "Yes";
    case IDNO:
      return "No";
    case IDOK:
      return "OK";
  }
  return "?";
}

namespace {

const SettingInfo kSettings[] = {
    {Setting::BareScreen, "bare", "a bare screen at 96 dpi", false},
    {Setting::ScaledScreen, "scaled", "a bare screen scaled above 96 dpi", false},
    {Setting::OpenboxWithPanel, "openbox", "openbox with a panel", true},
    {Setting::OpenboxWithClipboardManager, "clipboard-manager",
     "openbox with a panel and a clipboard manager", true},
    {Setting::WineVirtualDesktop, "virtual-desktop", "Wine's virtual desktop on openbox with a panel",
     true},
    {Setting::Gnome, "gnome", "GNOME on Wayland", true},
    {Setting::Plasma, "plasma", "KDE Plasma on Wayland", true},
    {Setting::GnomeWithTwoMonitors, "two-monitors", "GNOME on Wayland with two monitors", true},
    {Setting::GnomeWithTheSmallerMonitorPrimary, "two-monitors-smaller-primary",
     "GNOME on Wayland with two monitors, the smaller one primary", true},
};

}  // namespace

const SettingInfo& InfoOf(Setting setting) {
  for (const SettingInfo& info : kSettings) {
    if (info.Which == setting) return info;
  }
  return kSettings[0];
}

const SettingInfo* SettingNamed(const std::string& key) {
  for (const SettingInfo& info : kSettings) {
    if (key == info.Key) return &info;
  }
  return nullptr;
}

bool StartsGame(const Scenario& scenario) {
  return !scenario.Boxes.empty() && scenario.Boxes.front().Kind == BoxKind::Question &&
         scenario.Boxes.front().Button == IDYES;
}

std::vector<std::uint32_t> BoxStyles(const Scenario& scenario) {
  std::vector<std::uint32_t> styles;
  for (const Expect& expect : scenario.Boxes) {
    switch (expect.Kind) {
      case BoxKind::Question:
        styles.push_back(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
        break;
      case BoxKind::Notice:
        styles.push_back(MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
        break;
      case BoxKind::Report:
        styles.push_back(MB_OK | MB_ICONERROR | MB_TASKMODAL);
        break;
    }
  }
  return styles;
}
