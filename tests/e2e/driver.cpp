// Drives the real launcher exe as a user would: prepares a directory for each
// scenario, starts the launcher there, finds each box it shows, checks the
// caption and text byte for byte, presses a button, then checks the exit
// code, every format on the clipboard and what the stand-in game recorded.
// Every wait has a timeout; a launcher that hangs fails its scenario and is
// ended. The launcher may be the 32-bit or the 64-bit build: the driver reads
// which from the file's headers.
//
// Every road also checks the launcher's own calls to the system, read from
// Wine's relay trace, which Wine writes to the driver's standard error: the
// caller sends that to the --trace file (call_trace.h has the rules).
//
//   driver <launcher.exe> <stand-in game.exe> <stand-in debugger.exe> <work directory>
//          --trace <file> [--shots <directory>] [--screen <width>x<height>]
//          [--scenario <name>]...
//   driver --show-clipboard
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../expected_texts.h"
#include "call_trace.h"
#include "find_box.h"

namespace {

const std::string kReportCaption = "Application Error";

// What the clipboard holds before each run: a text, a different wide text and
// a format of the suite's own, so that a hand-off that does not empty the
// clipboard first leaves something behind.
const std::string kSentinel = "clipboard before the run";
const std::wstring kWideSentinel = L"wide clipboard before the run";
const char kOwnFormatName[] = "Launcher end-to-end sentinel";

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

// The launcher's failure, as the system reports it when a debugger ends it.
constexpr DWORD kLauncherFailureCode = 0xE04C4E43;
const char kAeDebugKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug";

constexpr DWORD kBoxTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 20000;

enum class Game { Absent, Program, Directory, NotAProgram };
enum class BoxKind { Question, Notice, Report };
// Who AeDebug names for the run: the prefix's debugger that does not exist,
// or the stand-in, which takes the failure over or declines it.
enum class Debugger { None, TakesOver, Declines };

struct Expect {
  BoxKind Kind;
  int Button;  // pressed once the box has been checked
  // The report's message line; none for the launch failure, whose line the
  // driver asks the system for.
  const char* ReportMessage;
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
  const char* Folder = nullptr;  // the launcher and game lie in this subfolder
  Debugger JustInTime = Debugger::None;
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
     {kAnswerYes, {BoxKind::Report, IDOK, nullptr}}, 1, false, false},
    {"LongChineseFolder", "in a folder of over 300 GBK bytes, answer Yes: the game starts there",
     Game::Program, "launcher.exe", false, false, {kAnswerYes}, 0, true, false,
     kLongChineseFolder.c_str()},
    {"ReportNamesTheFileAsOnDisk", "a Chinese name with D5 5C and .EXE: the report names it so",
     Game::Absent, kChineseCapitalName, false, true,
     {{BoxKind::Report, IDOK, "Cannot open clipboard.\r\n"}}, 1, false, false},
    {"DebuggerTakesOver", "a just-in-time debugger is registered: it ends the run, no box",
     Game::Absent, "launcher.exe", false, true, {}, kLauncherFailureCode, false, false,
     nullptr, Debugger::TakesOver},
    {"DebuggerDeclines", "a just-in-time debugger is registered and declines: the failure report, exit code 1",
     Game::Absent, "launcher.exe", false, true,
     {{BoxKind::Report, IDOK, "Cannot open clipboard.\r\n"}}, 1, false, false,
     nullptr, Debugger::Declines},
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

// Hands a copy of bytes to the open clipboard as format.
bool PutOnClipboard(UINT format, const void* bytes, std::size_t size) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return false;
  memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  if (SetClipboardData(format, block) != nullptr) return true;
  GlobalFree(block);
  return false;
}

// Puts the sentinel's three formats on the clipboard.
bool SetSentinel() {
  const HWND owner = MakeWindow();
  if (!OpenClipboardPatiently(owner)) return false;
  EmptyClipboard();
  const bool set = PutOnClipboard(CF_TEXT, kSentinel.c_str(), kSentinel.size() + 1) &&
                   PutOnClipboard(CF_UNICODETEXT, kWideSentinel.c_str(),
                                  (kWideSentinel.size() + 1) * sizeof(wchar_t)) &&
                   PutOnClipboard(RegisterClipboardFormatA(kOwnFormatName), "sentinel", 9);
  CloseClipboard();
  DestroyWindow(owner);
  return set;
}

// Every format on the clipboard, and the texts of the text formats.
struct Clipboard {
  bool Opened = false;
  std::vector<UINT> Formats;
  std::string Text, OemText;  // CF_TEXT, CF_OEMTEXT
  std::wstring WideText;      // CF_UNICODETEXT

  bool Has(UINT format) const {
    for (const UINT present : Formats) {
      if (present == format) return true;
    }
    return false;
  }
};

// The format's data up to its first zero unit, of the given unit.
template <typename Unit>
std::basic_string<Unit> ClipboardString(UINT format) {
  std::basic_string<Unit> text;
  const HANDLE block = GetClipboardData(format);
  const Unit* units = block != nullptr ? static_cast<const Unit*>(GlobalLock(block)) : nullptr;
  if (units != nullptr) {
    const std::size_t count = GlobalSize(block) / sizeof(Unit);
    std::size_t length = 0;
    while (length < count && units[length] != 0) ++length;
    text.assign(units, length);
    GlobalUnlock(block);
  }
  return text;
}

Clipboard ReadClipboard() {
  Clipboard clipboard;
  const HWND owner = MakeWindow();
  if (OpenClipboardPatiently(owner)) {
    clipboard.Opened = true;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
      clipboard.Formats.push_back(format);
    clipboard.Text = ClipboardString<char>(CF_TEXT);
    clipboard.OemText = ClipboardString<char>(CF_OEMTEXT);
    clipboard.WideText = ClipboardString<wchar_t>(CF_UNICODETEXT);
    CloseClipboard();
  }
  DestroyWindow(owner);
  return clipboard;
}

std::string Narrow(const std::wstring& wide) {
  std::string bytes;
  for (const wchar_t unit : wide) bytes += unit < 0x80 ? static_cast<char>(unit) : '?';
  return bytes;
}

std::string Describe(const Clipboard& clipboard) {
  if (!clipboard.Opened) return "<clipboard could not be opened>";
  std::string formats;
  for (const UINT format : clipboard.Formats) {
    char name[64] = {};
    if (GetClipboardFormatNameA(format, name, sizeof name) == 0) {
      std::snprintf(name, sizeof name, "%u", format);
    }
    formats += (formats.empty() ? "" : ", ") + std::string(name);
  }
  return "formats [" + formats + "], text \"" + Escaped(clipboard.Text) + "\", wide text \"" +
         Escaped(Narrow(clipboard.WideText)) + "\"";
}

// After a hand-off the clipboard holds the launcher's text and nothing else:
// CF_TEXT, and only the forms the system makes of it.
std::string CheckHandedOff(const Clipboard& clipboard, const std::string& args) {
  if (!clipboard.Opened || !clipboard.Has(CF_TEXT)) return "no CF_TEXT";
  for (const UINT format : clipboard.Formats) {
    if (format != CF_TEXT && format != CF_OEMTEXT && format != CF_UNICODETEXT &&
        format != CF_LOCALE) {
      return "a format left from before the run: " + std::to_string(format);
    }
  }
  if (clipboard.Text != args) return "CF_TEXT is not WindowArgs";
  if (clipboard.Has(CF_OEMTEXT) && clipboard.OemText != args) return "CF_OEMTEXT differs";
  if (clipboard.Has(CF_UNICODETEXT) && clipboard.WideText != std::wstring(args.begin(), args.end()))
    return "CF_UNICODETEXT is not WindowArgs";
  return "";
}

// A run that hands nothing off leaves the sentinel as it was.
std::string CheckUntouched(const Clipboard& clipboard) {
  if (clipboard.Text != kSentinel || clipboard.WideText != kWideSentinel ||
      !clipboard.Has(RegisterClipboardFormatA(kOwnFormatName))) {
    return "the clipboard was changed";
  }
  return "";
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

// The file's bytes from offset on. Other processes may still be writing it
// (a record, the trace): their writes do not keep it from being read.
bool ReadFileBytes(const std::string& path, std::string* bytes, std::uint64_t offset = 0) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  bytes->clear();
  bool read = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
  char buffer[65536];
  DWORD count = 0;
  while (read && ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
    bytes->append(buffer, count);
  CloseHandle(file);
  return read;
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

// Names the functions Wine's relay channel logs, for every process that
// turns the channel on: only the launcher does (TracingEnvironment).
bool SetRelayedFunctions() {
  return RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Wine\\Debug", "RelayInclude", REG_SZ,
                         kRelayedFunctions,
                         static_cast<DWORD>(std::strlen(kRelayedFunctions) + 1)) == ERROR_SUCCESS;
}

// The driver's environment with Wine's relay channel on, each line led by
// its process id. Wine writes the trace to the standard error that the
// launcher inherits from the driver, which the caller sends to the --trace
// file.
std::string TracingEnvironment() {
  std::string block;
  char* const strings = GetEnvironmentStringsA();
  for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
    if (_strnicmp(entry, "WINEDEBUG=", 10) != 0) block.append(entry, std::strlen(entry) + 1);
  }
  FreeEnvironmentStringsA(strings);
  const char kTracing[] = "WINEDEBUG=-all,+pid,+relay";
  block.append(kTracing, sizeof kTracing);
  return block + '\0';
}

// A file's size, or 0 when it is not there yet.
std::uint64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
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
  std::string Launcher, Game, Debugger, Work, Shots;
  std::string Trace;  // where Wine writes the relay trace of the launcher's calls
};

// Where an image lies in memory: from its file's headers, or as the system
// loaded it into a process.
struct ImageRange {
  std::uint64_t Base = 0, Size = 0;
  bool Contains(std::uint64_t address) const { return address >= Base && address - Base < Size; }
};

// What the launcher file's PE headers say: its word size and the range it
// asks to be loaded at.
struct LauncherImage {
  bool ThirtyTwoBit = false;
  ImageRange Preferred;
};

// A report the launcher showed: its message line and its address.
struct Report {
  std::string Message;
  std::uint64_t Address = 0;
};

bool ReadLauncherImage(const std::string& path, LauncherImage* image) {
  std::string bytes;
  if (!ReadFileBytes(path, &bytes) || bytes.size() < 0x40) return false;
  std::uint32_t headerAt = 0;
  memcpy(&headerAt, bytes.data() + 0x3C, sizeof headerAt);
  if (headerAt > bytes.size() || bytes.size() - headerAt < sizeof(IMAGE_NT_HEADERS64) ||
      bytes.compare(headerAt, 4, std::string("PE\0\0", 4)) != 0) {
    return false;
  }
  IMAGE_NT_HEADERS32 headers32;
  IMAGE_NT_HEADERS64 headers64;
  memcpy(&headers32, bytes.data() + headerAt, sizeof headers32);
  memcpy(&headers64, bytes.data() + headerAt, sizeof headers64);
  if (headers32.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    image->ThirtyTwoBit = true;
    image->Preferred = {headers32.OptionalHeader.ImageBase, headers32.OptionalHeader.SizeOfImage};
    return true;
  }
  if (headers64.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    image->Preferred = {headers64.OptionalHeader.ImageBase, headers64.OptionalHeader.SizeOfImage};
    return true;
  }
  return false;
}

// The range of the process's own image as the system loaded it. Another
// process cannot read a process that runs under emulation (qemu-i386); Wine
// loads an exe there at its preferred base, so the file's range stands in,
// and the check says so.
ImageRange LoadedRange(HANDLE process, const LauncherImage& image, const char** from) {
  HMODULE modules[1] = {};
  DWORD needed = 0;
  MODULEINFO info = {};
  if (EnumProcessModulesEx(process, modules, sizeof modules, &needed, LIST_MODULES_ALL) &&
      needed >= sizeof modules[0] &&
      GetModuleInformation(process, modules[0], &info, sizeof info)) {
    *from = "as loaded";
    return {reinterpret_cast<std::uintptr_t>(info.lpBaseOfDll), info.SizeOfImage};
  }
  *from = "from the file's headers: the process cannot be read";
  return image.Preferred;
}

// Checks one box against what the scenario expects; returns an empty text or
// what was wrong.
std::string CheckBox(HWND box, const Expect& expect, const Scenario& scenario,
                     const std::string& args, const LauncherImage& image, const ImageRange& range,
                     const std::string& launchFailure, std::vector<Report>* reports) {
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
      // The module as its file is named, and an address as wide as the
      // build's pointers: 8 digits from the 32-bit exe, 16 from the 64-bit.
      const std::string head =
          std::string("Exception Exception in module ") + scenario.LauncherName + " at ";
      const std::size_t digits = image.ThirtyTwoBit ? 8 : 16;
      const bool shaped = text.compare(0, head.size(), head) == 0 &&
                          text.size() > head.size() + digits + 3 &&
                          IsHexDigits(text.substr(head.size(), digits)) &&
                          text.compare(head.size() + digits, 3, ".\r\n") == 0;
      if (!shaped) return "report text \"" + Escaped(text) + "\"";
      const std::string message = text.substr(head.size() + digits + 3);
      const std::string want =
          expect.ReportMessage != nullptr ? expect.ReportMessage : launchFailure;
      if (message != want) {
        return "report message \"" + Escaped(message) + "\", not \"" + Escaped(want) + "\"";
      }
      std::printf("    report: %s\n", Escaped(text).c_str());
      // The address is where the launcher's own code gave up, not somewhere
      // in the system's libraries.
      const std::uint64_t address =
          std::strtoull(text.substr(head.size(), digits).c_str(), nullptr, 16);
      if (!range.Contains(address)) return "report address outside the launcher's image";
      reports->push_back({message, address});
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

// The launcher's process as one run started it: its id, where its image
// lay, and where its part of the relay trace begins.
struct Launched {
  DWORD ProcessId = 0;
  ImageRange Range;
  std::uint64_t TraceStart = 0;
};

// Starts the launcher with the clipboard set (and held, where the scenario
// says), checks and answers each box it shows, then checks that it ends, its
// exit code and the clipboard. Returns an empty text or the fault.
std::string StartAndAnswer(const Scenario& scenario, const Paths& paths, const std::string& args,
                           const LauncherImage& image, const std::string& launcher,
                           const std::string& place, const std::string& launchFailure,
                           std::vector<Report>* reports, Launched* launched) {
  if (!SetSentinel()) return "cannot set the clipboard before the run";
  const HWND holder = scenario.HoldClipboard ? MakeWindow() : nullptr;
  if (holder != nullptr && !OpenClipboardPatiently(holder)) return "cannot hold the clipboard";

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string commandLine = "\"" + launcher + "\"";
  const std::string current = scenario.StartElsewhere ? paths.Work : place;
  launched->TraceStart = FileSize(paths.Trace);
  std::string environment = TracingEnvironment();
  if (!CreateProcessA(launcher.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                      &environment[0], current.c_str(), &startup, &process)) {
    return "cannot start launcher";
  }
  launched->ProcessId = process.dwProcessId;
  // Until a box shows, the process may still be loading its libraries; a
  // road without boxes keeps the range the file asks for.
  launched->Range = image.Preferred;

  std::string fault;
  int shot = 0;
  for (const Expect& expect : scenario.Boxes) {
    const HWND box = WaitForBox(process, kBoxTimeoutMs);
    if (box == nullptr) {
      fault = std::string("no ") + BoxName(expect.Kind) + " box";
      break;
    }
    Pump(300);  // let it paint
    if (&expect == &scenario.Boxes.front()) {
      const char* from = "";
      launched->Range = LoadedRange(process.hProcess, image, &from);
      std::printf("    launcher image %08llX-%08llX (%s)\n",
                  static_cast<unsigned long long>(launched->Range.Base),
                  static_cast<unsigned long long>(launched->Range.Base + launched->Range.Size),
                  from);
    }
    fault = CheckBox(box, expect, scenario, args, image, launched->Range, launchFailure, reports);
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

  std::printf("    exit code %lu (%08lX)\n", exitCode, exitCode);
  if (exitCode != scenario.ExitCode) return "exit code " + std::to_string(exitCode);

  const Clipboard clipboard = ReadClipboard();
  std::printf("    clipboard: %s\n", Describe(clipboard).c_str());
  const std::string clipboardFault =
      scenario.ClipboardGetsArgs ? CheckHandedOff(clipboard, args) : CheckUntouched(clipboard);
  if (!clipboardFault.empty()) return "clipboard: " + clipboardFault;

  return "";
}

// The bytes of a record that another process writes, once complete says
// they are whole, or as they are when the time is up.
std::string ReadWhenComplete(const std::string& path, bool (*complete)(const std::string&)) {
  std::string bytes;
  const DWORD start = GetTickCount();
  while (!(ReadFileBytes(path, &bytes) && complete(bytes)) &&
         GetTickCount() - start < kExitTimeoutMs) {
    Pump(50);
  }
  return bytes;
}

// The registry's two views: 64-bit processes read the one, 32-bit processes
// the other.
const REGSAM kRegistryViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

// The just-in-time debugger the system starts for an unhandled failure, as
// AeDebug names it in one view; empty when the entry cannot be read.
std::string JustInTimeDebugger(REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAeDebugKey, 0, KEY_QUERY_VALUE | view, &key) !=
      ERROR_SUCCESS) {
    return "";
  }
  char value[1024] = {};
  DWORD size = sizeof value - 1;
  const bool read = RegQueryValueExA(key, "Debugger", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return read ? value : "";
}

bool SetJustInTimeDebugger(REGSAM view, const std::string& command) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAeDebugKey, 0, KEY_SET_VALUE | view, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  const bool set =
      RegSetValueExA(key, "Debugger", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>(command.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

// Every box's style on the road, as the launcher must ask for it.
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

// Checks the launcher's own calls to the system on this road against the
// rules Windows holds them to; returns an empty text or every broken rule.
std::string CheckCalls(const Scenario& scenario, const Paths& paths, const Launched& launched,
                       const std::string& args, const std::string& game, const std::string& place,
                       bool ranToItsEnd) {
  std::string trace;
  ReadFileBytes(paths.Trace, &trace, launched.TraceStart);  // none read: no calls, a fault
  const std::vector<TracedCall> calls =
      ReadOwnCalls(trace, launched.ProcessId, launched.Range.Base, launched.Range.Size);
  RoadFacts road;
  road.ClipboardText = args;
  road.StartsGame = !scenario.Boxes.empty() && scenario.Boxes.front().Kind == BoxKind::Question &&
                    scenario.Boxes.front().Button == IDYES;
  road.BoxStyles = BoxStyles(scenario);
  road.GameFile = game;
  road.GameParameters = args;
  road.GameDirectory = place + "\\";
  road.RanToItsEnd = ranToItsEnd;
  const std::vector<std::string> broken = BrokenCallRules(calls, road);
  if (broken.empty()) {
    std::printf("    calls: %u of the launcher's own, every rule kept\n",
                static_cast<unsigned>(calls.size()));
    return "";
  }
  std::printf("    the launcher's own calls:\n");
  for (const TracedCall& call : calls) std::printf("      %s\n", Escaped(call.Line).c_str());
  std::string fault;
  for (const std::string& rule : broken) fault += (fault.empty() ? "" : "; ") + Escaped(rule);
  return "calls: " + fault;
}

// The report's line for a game that cannot be run: what the system says when
// the driver itself starts the file as the launcher does, in the language it
// speaks to the player (language 0), with the file's name for its "%1", the
// line end dropped, and a full stop unless it ends with one ("." or "。").
std::string LaunchFailureLine(const std::string& game, const std::string& args,
                              const std::string& place) {
  std::string line = "Cannot run ra3.exe";
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", game.c_str(), args.c_str(), place.c_str(), SW_SHOW));
  const DWORD error = GetLastError();
  char reason[512] = {};
  const DWORD length =
      started > 32 ? 0
                   : FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, error, 0, reason, sizeof reason, nullptr);
  std::string text(reason, length);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at))
    text.replace(at, 2, "ra3.exe");
  if (!text.empty()) line += ": " + text;
  const bool stop =
      line.back() == '.' || (line.size() >= 2 && line.substr(line.size() - 2) == "\xA1\xA3");
  std::printf("    the system's reason for this file: error %lu, \"%s\"\n", error,
              Escaped(text).c_str());
  return line + (stop ? "" : ".") + "\r\n";
}

// Names two different failures whose reports gave one and the same address;
// empty when they differ.
std::string SameReportAddress(const std::vector<Report>& seen) {
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      if (seen[i].Message != seen[j].Message && seen[i].Address == seen[j].Address) {
        char address[32];
        std::snprintf(address, sizeof address, "%llX",
                      static_cast<unsigned long long>(seen[i].Address));
        return "\"" + Escaped(seen[i].Message) + "\" and \"" + Escaped(seen[j].Message) +
               "\" both at " + address;
      }
    }
  }
  return "";
}

// Runs one scenario; returns an empty text when it passed, else the fault.
std::string Run(const Scenario& scenario, int number, const Paths& paths, const std::string& args,
                const LauncherImage& image, std::vector<Report>* reports) {
  const std::string dir = paths.Work + "\\" + std::to_string(number) + "-" + scenario.Name;
  CreateDirectoryA(paths.Work.c_str(), nullptr);
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string place = scenario.Folder != nullptr ? dir + "\\" + scenario.Folder : dir;
  if (scenario.Folder != nullptr) {
    if (!CreateDirectoryA(place.c_str(), nullptr)) return "cannot make the folder";
    std::printf("    folder of %u bytes, %d characters\n", static_cast<unsigned>(place.size()),
                MultiByteToWideChar(CP_ACP, 0, place.c_str(), -1, nullptr, 0) - 1);
  }
  const std::string launcher = place + "\\" + scenario.LauncherName;
  const std::string game = place + "\\ra3.exe";
  const std::string record = place + "\\ra3-ran.txt";
  const std::string debuggerRecord = dir + "\\debugger-saw.txt";
  DeleteFileA(record.c_str());
  DeleteFileA(debuggerRecord.c_str());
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

  // The prefix names a debugger that does not exist; these scenarios name
  // the stand-in in both views for their run only, then put the prefix's
  // entries back.
  const bool standIn = scenario.JustInTime != Debugger::None;
  std::string prefixDebugger[2];
  if (standIn) {
    const std::string command = "\"" + paths.Debugger + "\" " +
                                (scenario.JustInTime == Debugger::Declines ? "--decline " : "") +
                                "\"" + debuggerRecord + "\" %ld %ld";
    for (int view = 0; view < 2; ++view) {
      prefixDebugger[view] = JustInTimeDebugger(kRegistryViews[view]);
      if (!SetJustInTimeDebugger(kRegistryViews[view], command)) {
        return "cannot register the stand-in debugger";
      }
    }
  }
  // The launch failure's line is the system's own reason for this file, in
  // the player's language, as the system gives it to whoever starts it so.
  const std::string launchFailure =
      scenario.GameBeside == Game::NotAProgram ? LaunchFailureLine(game, args, place) : "";
  Launched launched;
  const std::string fault = StartAndAnswer(scenario, paths, args, image, launcher, place,
                                           launchFailure, reports, &launched);
  for (int view = 0; view < 2 && standIn; ++view) {
    if (!SetJustInTimeDebugger(kRegistryViews[view], prefixDebugger[view])) {
      return "cannot unregister the stand-in debugger";
    }
  }
  // The calls are checked on a road that failed too, as far as it went: a
  // slip in them often shows first as a wrong box.
  const std::string broken = launched.ProcessId == 0 ? ""
                                                     : CheckCalls(scenario, paths, launched, args,
                                                                  game, place, fault.empty());
  if (!fault.empty()) return broken.empty() ? fault : fault + "; " + broken;
  if (!broken.empty()) return broken;

  if (scenario.JustInTime == Debugger::Declines) {
    // The system offers the failure to the debugger before the report.
    const std::string want = "started for " + std::to_string(launched.ProcessId) + "\n";
    const std::string saw = ReadWhenComplete(
        debuggerRecord, [](const std::string& saw) { return !saw.empty() && saw.back() == '\n'; });
    std::printf("    debugger saw \"%s\"\n", Escaped(saw).c_str());
    if (saw != want) return "the debugger was not offered the failure first";
  }
  if (scenario.JustInTime == Debugger::TakesOver) {
    const std::string saw = ReadWhenComplete(debuggerRecord, [](const std::string& saw) {
      return saw.find("exit ") != std::string::npos;  // written when the process ended
    });
    std::printf("    debugger saw \"%s\"\n", Escaped(saw).c_str());
    char want[64];
    std::snprintf(want, sizeof want, "unhandled %08lX\nexit %08lX\n", kLauncherFailureCode,
                  kLauncherFailureCode);
    if (saw.find(want) == std::string::npos) return "the debugger did not take the failure over";
  }

  std::string ran;
  if (scenario.GameRuns) {
    ran = ReadWhenComplete(record, [](const std::string& lines) {
      return std::count(lines.begin(), lines.end(), '\n') == 3;  // every line is there
    });
    std::printf("    game recorded \"%s\"\n", Escaped(ran).c_str());
    // The shell hands the game its quoted path, one blank, then WindowArgs,
    // whose own leading blank makes two; and the show command asked for.
    const std::string want =
        "\"" + game + "\" " + args + "\n" + place + "\nshow " + std::to_string(SW_SHOW) + "\n";
    if (ran != want) return "game recorded \"" + Escaped(ran) + "\", not \"" + Escaped(want) + "\"";
  } else if (ReadFileBytes(record, &ran)) {
    return "the game ran";
  }
  return "";
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--show-clipboard") {
    std::printf("%s\n", Escaped(ReadClipboard().Text).c_str());
    return 0;
  }
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: driver <launcher.exe> <game.exe> <debugger.exe> <work dir> "
                 "--trace <file> [--shots <dir>] [--screen <width>x<height>] "
                 "[--scenario <name>]...\n");
    return 2;
  }
  Paths paths{argv[1], argv[2], argv[3], argv[4], "", ""};
  std::vector<std::string> only;
  std::string screen;
  for (int i = 5; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--shots") paths.Shots = argv[i + 1];
    if (option == "--trace") paths.Trace = argv[i + 1];
    if (option == "--screen") screen = argv[i + 1];
    if (option == "--scenario") only.push_back(argv[i + 1]);
  }
  for (const std::string& name : only) {
    bool known = false;
    for (const Scenario& scenario : kScenarios) known = known || name == scenario.Name;
    if (!known) {
      std::printf("FAIL no scenario is named %s\n", name.c_str());
      return 1;
    }
  }
  if (!paths.Shots.empty()) CreateDirectoryA(paths.Shots.c_str(), nullptr);
  if (paths.Trace.empty()) {
    std::printf("FAIL no --trace: the launcher's calls must be checked on every road\n");
    return 1;
  }
  if (!SetRelayedFunctions()) {
    std::printf("FAIL cannot name the relayed functions in the registry\n");
    return 1;
  }

  LauncherImage image;
  if (!ReadLauncherImage(paths.Launcher, &image)) {
    std::printf("FAIL %s is not a PE image\n", paths.Launcher.c_str());
    return 1;
  }
  std::printf("launcher %s: %s, preferred image %08llX-%08llX\n", paths.Launcher.c_str(),
              image.ThirtyTwoBit ? "32-bit (PE32)" : "64-bit (PE32+)",
              static_cast<unsigned long long>(image.Preferred.Base),
              static_cast<unsigned long long>(image.Preferred.Base + image.Preferred.Size));
  const std::string thisScreen = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                                 std::to_string(GetSystemMetrics(SM_CYSCREEN));
  if (!screen.empty() && screen != thisScreen) {
    std::printf("FAIL the screen is %s, not %s\n", thisScreen.c_str(), screen.c_str());
    return 1;
  }
  const std::string args = WindowArgsForThisScreen();
  std::printf("code page %u, screen %s, WindowArgs for this screen \"%s\"\n", GetACP(),
              thisScreen.c_str(), args.c_str());
  int passed = 0, failed = 0, number = 0;
  // Where each road's report said the flow gave up.
  std::vector<Report> reports;
  for (const Scenario& scenario : kScenarios) {
    ++number;
    bool wanted = only.empty();
    for (const std::string& name : only) wanted = wanted || name == scenario.Name;
    if (!wanted) continue;
    if (scenario.JustInTime == Debugger::TakesOver && image.ThirtyTwoBit) {
      // Under qemu-i386 a debugger's attach ends the 32-bit process.
      std::printf("NOT ON THIS BUILD %s: a debugger is shown on the 64-bit build only\n",
                  scenario.Name);
      continue;
    }
    std::printf("%s: %s\n", scenario.Name, scenario.Road);
    std::fflush(stdout);
    const std::string fault = Run(scenario, number, paths, args, image, &reports);
    if (fault.empty()) {
      ++passed;
      std::printf("PASS %s\n", scenario.Name);
    } else {
      ++failed;
      std::printf("FAIL %s: %s\n", scenario.Name, fault.c_str());
    }
    std::fflush(stdout);
  }
  // Two different failures give up at two different places in the flow: one
  // address for both would be an address taken inside the raise itself.
  if (const std::string same = SameReportAddress(reports); !same.empty()) {
    ++failed;
    std::printf("FAIL ReportAddressesDiffer: %s\n", same.c_str());
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 && passed > 0 ? 0 : 1;
}
