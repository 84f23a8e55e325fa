// The bare screen's player: the driver answers each box with a window
// message; no program outside Wine reads the clipboard there.
#include <cstdio>

#include "player.h"
#include "records.h"

namespace {

class OnBareScreen : public Player {
 public:
  std::string BeforeTheRun() override { return ""; }
  std::string WhileTheNoticeIsUp(const std::string&) override { return ""; }
  std::string Answer(HWND box, const Expect& expect) override {
    Saw("%s box shown; pressing %d\n", BoxName(expect.Kind), expect.Button);
    PostMessageA(box, WM_COMMAND, expect.Button, 0);
    return "";
  }
  std::string AfterTheLauncherEnded(const std::string&) override { return ""; }
};

}  // namespace

std::unique_ptr<Player> BareScreenPlayer() { return std::make_unique<OnBareScreen>(); }
