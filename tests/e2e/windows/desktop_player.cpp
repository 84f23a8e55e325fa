// The desktop's player, seen from the driver: each request is a file the
// driver writes in the folder it shares with linux_player.py, which
// carries it out with Linux programs and writes its answer beside it.
//   request-<n>.txt  the request on its first line, then what it needs (the
//                    text the clipboard must hold), n counting from 1
//   answer-<n>.txt   "ok" or the fault on its first line, then what the
//                    player saw, a line each, for the suite's output
// Each file is written whole under another name and renamed, so that the
// other side never reads half of it; every wait is bounded.
#include <cstdint>
#include <cstdio>

#include "clipboard.h"
#include "driver_bounds.h"
#include "escaped.h"
#include "files.h"
#include "player.h"
#include "records.h"
#include "screen_readings.h"
#include "waits.h"

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes) {
  const std::string partial = path + ".partial";
  return WriteFileBytes(partial, bytes) &&
         MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

class AtTheDesktop : public Player {
 public:
  explicit AtTheDesktop(const std::string& folder) : folder_(folder) {
    CreateDirectoryA(folder_.c_str(), nullptr);
  }

  // The sentinel come through to the Linux side before the launcher takes
  // the clipboard: a player's earlier copy is long settled, and Wine serves
  // the Linux side's requests in turn, so a clipboard manager's fetch of it
  // is done once the player has read it.
  std::string BeforeTheRun() override {
    return Ask("check-clipboards before the run", SentinelOnTheLinuxSide());
  }

  std::string WhileTheNoticeIsUp(const std::string& args) override {
    return Ask("check-clipboards while the notice is up", args);
  }

  std::string Answer(HWND box, const Expect& expect) override {
    Saw("%s box shown; pressing Return on the keyboard, its default button %d\n",
        BoxName(expect.Kind), expect.Button);
    if (GraphicsDriver() == "winewayland.drv") return ClickThenReturn(box);
    // Wine's X11 driver keeps a top-level window's own X window in this
    // property; a box Wine draws inside another X window of its own has none.
    const auto window =
        reinterpret_cast<std::uintptr_t>(GetPropA(box, "__wine_x11_whole_window"));
    return Ask("press-return " + (window == 0 ? std::string("none") : std::to_string(window)), "");
  }

  std::string AfterTheLauncherEnded(const std::string& left) override {
    return Ask("check-clipboards-left after the launcher ended", left);
  }

 private:
  // On Wine's own Wayland driver the box is a surface of the compositor's,
  // which takes input only from its own devices, places the box itself and
  // gives it the keyboard focus when it will: the player waits for the
  // compositor to show it, clicks the middle of its caption (its size and
  // that point in it, for the player to find it where the desktop puts
  // it) and waits for it to have the focus, then presses Return, all
  // through the compositor. The compositor knows the box by the
  // application's id Wine gives it, the file name of the box's program.
  std::string ClickThenReturn(HWND box) {
    RECT frame = {};
    POINT client = {0, 0};
    GetWindowRect(box, &frame);
    ClientToScreen(box, &client);
    const std::string size = std::to_string(frame.right - frame.left) + "x" +
                             std::to_string(frame.bottom - frame.top);
    const std::string point = std::to_string((frame.right - frame.left) / 2) + "," +
                              std::to_string((client.y - frame.top) / 2);
    const std::string fault = Ask("click-box " + ProgramFileName(box) + " " + size + " " + point, "");
    return fault.empty() ? Ask("press-return compositor", "") : fault;
  }

  // The file name of the program whose window it is, in UTF-8, as Wine
  // names its application to the compositor.
  static std::string ProgramFileName(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    wchar_t path[MAX_PATH] = L"";
    DWORD length = MAX_PATH;
    const bool read = process != nullptr && QueryFullProcessImageNameW(process, 0, path, &length);
    if (process != nullptr) CloseHandle(process);
    if (!read) return "(unknown)";
    const wchar_t* name = path;
    for (const wchar_t* at = path; *at != 0; ++at)
      if (*at == L'\\' || *at == L'/') name = at + 1;
    char utf8[MAX_PATH * 3] = "";
    WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
  }

  // Asks the player and prints what it saw; returns an empty text or the
  // fault it answered.
  std::string Ask(const std::string& request, const std::string& text) {
    const std::string number = std::to_string(++asked_);
    if (!WriteWhole(folder_ + "\\request-" + number + ".txt", request + "\n" + text)) {
      return "cannot write the request \"" + request + "\" for the player";
    }
    const std::string answerPath = folder_ + "\\answer-" + number + ".txt";
    std::string bytes;
    if (!WaitUntil(kAnswerMs, [&] { return ReadFileBytes(answerPath, &bytes); }))
      return "the player did not answer \"" + request + "\" " + HowLongItWaited();
    const std::size_t lineEnd = bytes.find('\n');
    const std::string status = bytes.substr(0, lineEnd);
    for (std::size_t at = lineEnd; at != std::string::npos && at + 1 < bytes.size();) {
      const std::size_t next = bytes.find('\n', at + 1);
      Saw("%s\n", Escaped(bytes.substr(at + 1, next - at - 1)).c_str());
      at = next;
    }
    return status == "ok" ? "" : status;
  }

  std::string folder_;
  // The player reads the requests in the order they are numbered, from 1.
  int asked_ = 0;
};

}  // namespace

std::unique_ptr<Player> DesktopPlayer(const std::string& sharedFolder) {
  return std::make_unique<AtTheDesktop>(sharedFolder);
}
