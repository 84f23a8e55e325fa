// Drives the real launcher exe as a user would: prepares a directory for each
// scenario, starts the launcher there, finds each box it shows, checks the
// caption and text byte for byte, presses a button, then checks the exit
// code, the clipboard and what the stand-in game recorded. Every wait has a
// timeout; a launcher that hangs fails its scenario and is ended.
//
//   driver <launcher.exe> <stand-in game.exe> <work directory>
//          [--shots <directory>] [--scenario <name>]...
//   driver --show-clipboard
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../expected_texts.h"
#include "find_box.h"

namespace {

const std::string kReportCaption = "Application Error";
const std::string kSentinel = "clipboard before the run";

// GBK D5 5C: a file name whose second byte is the separator's byte.
const char kTrailByteName[] = "\xD5\x5C.exe";

constexpr DWORD kBoxTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 20000;

enum class Game { Absent, Program, Directory, NotAProgram };
enum class BoxKind { Question, Notice, Report };

struct Expect {
  BoxKind Kind;
  int Button;                 // pressed once the box has been checked
  const char* ReportMessage;  // the report's message line starts so
};

struct Scenario {
  const char* Name;
  const char* Road;  // what a user does and meets, in words
  Game GameBeside;
  const char* LauncherName;
  bool StartElsewhere;  // the launcher's current directory is another one
  bool HoldClipboard;   // the driver keeps the clipboard open during the run
  std::vector<Expect> Boxes;
  DWORD ExitCode;
  bool GameRuns;
  bool ClipboardGetsArgs;
};

const Expect kAnswerYes{BoxKind::Question, IDYES, nullptr};
const Expect kAnswerNo{BoxKind::Question, IDNO, nullptr};
const Expect kNoticeOk{BoxKind::Notice, IDOK, nullptr};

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
     Game::Absent, "launcher.exe", false, true,
     {{BoxKind::Report, IDOK, "Cannot open clipboard.\r\n"}}, 1, false, false},
    {"GameNotAProgram", "ra3.exe is not a program, answer Yes: the failure report, exit code 1",
     Game::NotAProgram, "launcher.exe", false, false,
     {kAnswerYes, {BoxKind::Report, IDOK, "Cannot run ra3.exe: "}}, 1, false, false},
};
// clang-format on

// Prints bytes with everything outside printable ASCII escaped.
std::string Escaped(const std::string& bytes) {
  std::string out;
  for (const unsigned char byte : bytes) {
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

// Waits in short slices, dispatching this thread's messages meanwhile, so a
// clipboard owner window of ours never stalls another program.
void Pump(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  } while (GetTickCount() - start < milliseconds);
}

HWND MakeWindow() {
  return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

bool OpenClipboardPatiently(HWND owner) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Pump(20);
  }
  return false;
}

bool SetClipboardText(const std::string& text) {
  const HWND owner = MakeWindow();
  if (!OpenClipboardPatiently(owner)) return false;
  EmptyClipboard();
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool taken = false;
  if (block != nullptr) {
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    taken = SetClipboardData(CF_TEXT, block) != nullptr;
    if (!taken) GlobalFree(block);
  }
  CloseClipboard();
  DestroyWindow(owner);
  return taken;
}

// The clipboard's CF_TEXT, or a note of why there is none.
std::string ClipboardText() {
  const HWND owner = MakeWindow();
  std::string text = "<clipboard could not be opened>";
  if (OpenClipboardPatiently(owner)) {
    text = "<no CF_TEXT>";
    const HANDLE block = GetClipboardData(CF_TEXT);
    const char* bytes = block != nullptr ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (bytes != nullptr) {
      text.assign(bytes, strnlen(bytes, GlobalSize(block)));
      GlobalUnlock(block);
    }
    CloseClipboard();
  }
  DestroyWindow(owner);
  return text;
}

std::string WindowArgsForThisScreen() {
  char text[64];
  std::snprintf(text, sizeof text, " -xres %d -yres %d", GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION));
  return text;
}

// The first box the process shows, or none when it ends or the time is up.
HWND WaitForBox(const PROCESS_INFORMATION& process, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    if (const HWND box = BoxOf(process.dwProcessId, true)) return box;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
    Pump(50);
  }
  return nullptr;
}

std::string WindowTextOf(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string BoxText(HWND box) {
  char text[1024] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}

bool ReadFileBytes(const std::string& path, std::string* bytes) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD read = 0;
  bytes->clear();
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes->append(buffer, read);
  CloseHandle(file);
  return true;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  CloseHandle(file);
  return ok;
}

// Saves what the screen shows of a window as a 24-bit BMP.
bool SaveWindowPicture(HWND window, const std::string& path) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const int stride = (width * 3 + 3) & ~3;
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(stride * height);

  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  const HBITMAP picture = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                           DIB_RGB_COLORS, &bits, nullptr, 0);
  bool saved = false;
  if (picture != nullptr) {
    const HGDIOBJ previous = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(static_cast<const char*>(bits), header.biSizeImage);
    saved = WriteFileBytes(path, bytes);
    SelectObject(memory, previous);
    DeleteObject(picture);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return saved;
}

bool IsHexDigits(const std::string& text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return !text.empty();
}

struct Paths {
  std::string Launcher, Game, Work, Shots;
};

// Checks one box against what the scenario expects; returns an empty text or
// what was wrong.
std::string CheckBox(HWND box, const Expect& expect, const Scenario& scenario,
                     const std::string& args) {
  const std::string caption = WindowTextOf(box);
  const std::string text = BoxText(box);
  std::string wantCaption, wantText;
  switch (expect.Kind) {
    case BoxKind::Question:
      wantCaption = kExpectedQuestionCaption;
      wantText = kExpectedQuestionText;
      break;
    case BoxKind::Notice:
      wantCaption = "ok";
      wantText = kExpectedNoticeHead + args + kExpectedNoticeTail;
      break;
    case BoxKind::Report: {
      if (caption != kReportCaption) return "report caption \"" + Escaped(caption) + "\"";
      const std::string head =
          std::string("Exception Exception in module ") + scenario.LauncherName + " at ";
      const std::size_t digits = sizeof(void*) * 2;
      const bool shaped = text.compare(0, head.size(), head) == 0 &&
                          text.size() > head.size() + digits + 3 &&
                          IsHexDigits(text.substr(head.size(), digits)) &&
                          text.compare(head.size() + digits, 3, ".\r\n") == 0;
      const std::string message = shaped ? text.substr(head.size() + digits + 3) : "";
      const std::string want = expect.ReportMessage;
      // A system reason comes with its placeholder filled in.
      const bool messageOk = message.compare(0, want.size(), want) == 0 && message.size() >= 3 &&
                             message.compare(message.size() - 3, 3, ".\r\n") == 0 &&
                             message.find("%1") == std::string::npos;
      if (!shaped || !messageOk) return "report text \"" + Escaped(text) + "\"";
      std::printf("    report: %s\n", Escaped(text).c_str());
      return "";
    }
  }
  if (caption != wantCaption) return "caption \"" + Escaped(caption) + "\"";
  if (text != wantText) return "text \"" + Escaped(text) + "\"";
  return "";
}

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

// Runs one scenario; returns an empty text when it passed, else the fault.
std::string Run(const Scenario& scenario, int number, const Paths& paths, const std::string& args) {
  const std::string dir = paths.Work + "\\" + std::to_string(number) + "-" + scenario.Name;
  CreateDirectoryA(paths.Work.c_str(), nullptr);
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string launcher = dir + "\\" + scenario.LauncherName;
  const std::string game = dir + "\\ra3.exe";
  const std::string record = dir + "\\ra3-ran.txt";
  DeleteFileA(record.c_str());
  if (!CopyFileA(paths.Launcher.c_str(), launcher.c_str(), FALSE)) return "cannot copy launcher";
  switch (scenario.GameBeside) {
    case Game::Absent:
      break;
    case Game::Program:
      if (!CopyFileA(paths.Game.c_str(), game.c_str(), FALSE)) return "cannot copy game";
      break;
    case Game::Directory:
      if (!CreateDirectoryA(game.c_str(), nullptr)) return "cannot make directory";
      break;
    case Game::NotAProgram:
      if (!WriteFileBytes(game, "this is not a program\r\n")) return "cannot write game";
      break;
  }

  if (!SetClipboardText(kSentinel)) return "cannot set the clipboard before the run";
  const HWND holder = scenario.HoldClipboard ? MakeWindow() : nullptr;
  if (holder != nullptr && !OpenClipboardPatiently(holder)) return "cannot hold the clipboard";

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string commandLine = "\"" + launcher + "\"";
  const std::string current = scenario.StartElsewhere ? paths.Work : dir;
  if (!CreateProcessA(launcher.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      current.c_str(), &startup, &process)) {
    return "cannot start launcher";
  }

  std::string fault;
  int shot = 0;
  for (const Expect& expect : scenario.Boxes) {
    const HWND box = WaitForBox(process, kBoxTimeoutMs);
    if (box == nullptr) {
      fault = std::string("no ") + BoxName(expect.Kind) + " box";
      break;
    }
    Pump(300);  // let it paint
    fault = CheckBox(box, expect, scenario, args);
    if (!fault.empty()) break;
    if (!paths.Shots.empty()) {
      const std::string picture = paths.Shots + "\\" + scenario.Name + "-" +
                                  std::to_string(++shot) + "-" + BoxName(expect.Kind) + ".bmp";
      if (!SaveWindowPicture(box, picture)) std::printf("    could not save %s\n", picture.c_str());
    }
    std::printf("    %s box shown; pressing %d\n", BoxName(expect.Kind), expect.Button);
    PostMessageA(box, WM_COMMAND, expect.Button, 0);
    // The next box must be a new one.
    const DWORD start = GetTickCount();
    while (IsWindow(box) && GetTickCount() - start < kBoxTimeoutMs) Pump(20);
    if (IsWindow(box)) {
      fault = std::string(BoxName(expect.Kind)) + " box did not close";
      break;
    }
  }

  if (fault.empty()) {
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT &&
           GetTickCount() - start < kExitTimeoutMs) {
      if (const HWND box = BoxOf(process.dwProcessId, true)) {
        fault = "unexpected box \"" + Escaped(WindowTextOf(box)) + "\": \"" +
                Escaped(BoxText(box)) + "\"";
        break;
      }
      Pump(50);
    }
    if (fault.empty() && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
      fault = "launcher did not end";
    }
  }
  if (!fault.empty()) TerminateProcess(process.hProcess, 99);
  WaitForSingleObject(process.hProcess, 5000);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (holder != nullptr) {
    CloseClipboard();
    DestroyWindow(holder);
  }
  if (!fault.empty()) return fault;

  std::printf("    exit code %lu\n", exitCode);
  if (exitCode != scenario.ExitCode) return "exit code " + std::to_string(exitCode);

  const std::string clipboard = ClipboardText();
  std::printf("    clipboard \"%s\"\n", Escaped(clipboard).c_str());
  const std::string wantClipboard = scenario.ClipboardGetsArgs ? args : kSentinel;
  if (clipboard != wantClipboard) return "clipboard \"" + Escaped(clipboard) + "\"";

  std::string ran;
  if (scenario.GameRuns) {
    const DWORD start = GetTickCount();
    while (!(ReadFileBytes(record, &ran) && ran.find('\n') != ran.rfind('\n')) &&
           GetTickCount() - start < kExitTimeoutMs) {
      Pump(50);
    }
    std::printf("    game recorded \"%s\"\n", Escaped(ran).c_str());
    // The shell hands the game its quoted path, one blank, then WindowArgs,
    // whose own leading blank makes two.
    const std::string want = "\"" + game + "\" " + args + "\n" + dir + "\n";
    if (ran != want) return "game recorded \"" + Escaped(ran) + "\", not \"" + Escaped(want) + "\"";
  } else if (ReadFileBytes(record, &ran)) {
    return "the game ran";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--show-clipboard") {
    std::printf("%s\n", Escaped(ClipboardText()).c_str());
    return 0;
  }
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: driver <launcher.exe> <game.exe> <work dir> [--shots <dir>] "
                 "[--scenario <name>]...\n");
    return 2;
  }
  Paths paths{argv[1], argv[2], argv[3], ""};
  std::vector<std::string> only;
  for (int i = 4; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--shots") paths.Shots = argv[i + 1];
    if (std::string(argv[i]) == "--scenario") only.push_back(argv[i + 1]);
  }
  if (!paths.Shots.empty()) CreateDirectoryA(paths.Shots.c_str(), nullptr);

  const std::string args = WindowArgsForThisScreen();
  std::printf("code page %u, WindowArgs for this screen \"%s\"\n", GetACP(), args.c_str());
  int passed = 0, failed = 0, retried = 0, number = 0;
  for (const Scenario& scenario : kScenarios) {
    ++number;
    bool wanted = only.empty();
    for (const std::string& name : only) wanted = wanted || name == scenario.Name;
    if (!wanted) continue;
    std::printf("%s: %s\n", scenario.Name, scenario.Road);
    std::fflush(stdout);
    std::string fault = Run(scenario, number, paths, args);
    if (!fault.empty()) {
      // Once in dozens of runs here a scenario failed and could not be made
      // to fail again; a second try, in a directory of its own, tells such a
      // stumble of the machine from a fault, which fails both. Said loudly.
      std::printf("RETRY %s: first try: %s\n", scenario.Name, fault.c_str());
      ++retried;
      fault = Run(scenario, number + 100, paths, args);
    }
    if (fault.empty()) {
      ++passed;
      std::printf("PASS %s\n", scenario.Name);
    } else {
      ++failed;
      std::printf("FAIL %s: %s\n", scenario.Name, fault.c_str());
    }
    std::fflush(stdout);
  }
  if (retried > 0) std::printf("%d scenario(s) were tried twice\n", retried);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 && passed > 0 ? 0 : 1;
}
