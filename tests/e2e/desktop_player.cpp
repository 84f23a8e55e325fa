// The driver's side of the requests to the player at the Linux desktop.
#include "desktop_player.h"

#include <cstdint>

#include "clipboard.h"
#include "files.h"

namespace {

// How long the player may take over one request: its own waits (for the
// focus, for xclip) are shorter.
constexpr DWORD kAnswerTimeoutMs = 20000;

std::string folder;
// The player reads the requests in the order they are numbered, from 1.
int asked = 0;

// Writes a file whole under its name, so that the player never reads half of
// it: written beside it first, then renamed.
bool WriteWhole(const std::string& path, const std::string& bytes) {
  const std::string partial = path + ".partial";
  return WriteFileBytes(partial, bytes) &&
         MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Asks the player; returns an empty text and sets what it answered (the
// bytes after its first line, "ok" or else "none" where none is given), or
// the fault.
std::string Ask(const std::string& request, std::string* answer, bool* none = nullptr) {
  if (folder.empty()) return "no player at a desktop (--desktop)";
  const std::string number = std::to_string(++asked);
  if (!WriteWhole(folder + "\\request-" + number + ".txt", request + "\n")) {
    return "cannot write the request \"" + request + "\" for the player";
  }
  const std::string answerPath = folder + "\\answer-" + number + ".txt";
  std::string bytes;
  bool answered = false;
  const DWORD start = GetTickCount();
  while (!(answered = ReadFileBytes(answerPath, &bytes)) &&
         GetTickCount() - start < kAnswerTimeoutMs) {
    Pump(50);
  }
  if (!answered) {
    return "the player did not answer \"" + request + "\" in " +
           std::to_string(kAnswerTimeoutMs / 1000) + " s";
  }
  const std::size_t lineEnd = bytes.find('\n');
  const std::string status = bytes.substr(0, lineEnd);
  const bool isNone = none != nullptr && status == "none";
  if (status != "ok" && !isNone) return "the player, asked to " + request + ", answered: " + status;
  if (none != nullptr) *none = isNone;
  *answer = lineEnd == std::string::npos ? "" : bytes.substr(lineEnd + 1);
  return "";
}

std::string ReadClipboardOn(const char* request, LinuxClipboard* read) {
  bool none = false;
  std::string answer;
  if (const std::string fault = Ask(request, &answer, &none); !fault.empty()) return fault;
  read->HasText = !none;
  (none ? read->Said : read->Text) = answer;
  return "";
}

}  // namespace

void MeetPlayerIn(const std::string& shared) {
  folder = shared;
  CreateDirectoryA(folder.c_str(), nullptr);
}

std::string ReadXClipboard(LinuxClipboard* read) { return ReadClipboardOn("read-clipboard", read); }

std::string ReadWaylandClipboard(LinuxClipboard* read) {
  return ReadClipboardOn("read-wayland-clipboard", read);
}

std::string PressReturnOn(HWND box, std::string* how) {
  // Wine's X11 driver keeps each top-level window's X window in this property.
  const auto window = reinterpret_cast<std::uintptr_t>(GetPropA(box, "__wine_x11_whole_window"));
  if (window == 0) return "the box has no X window of its own";
  return Ask("press-return " + std::to_string(window), how);
}

std::string ReadXFreeArea(std::string* area) { return Ask("free-area", area); }

bool LeaveForHarness(const std::string& name, const std::string& bytes) {
  return !folder.empty() && WriteWhole(folder + "\\" + name, bytes);
}
