// Who answers the launcher's boxes and looks at the clipboard where a player
// would paste, around one road. On a bare screen that is the driver itself:
// a window message answers each box, and nothing outside Wine is looked at.
// On a Linux desktop it is the player at that desktop (the suite's Linux
// side, beside Wine): Return pressed through the X server answers each box, and
// Linux programs read the clipboard (X, then Wayland where the desktop has
// it) before the run, while the notice is up and after the launcher ended;
// the harness reads it once more after Wine has ended. The road runner
// calls each at its point of the road and stops at the first fault. Which
// roads a player can answer is the suite's choice, made before the driver
// starts.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "roads.h"

class Player {
 public:
  virtual ~Player() = default;
  // Before the launcher starts, with the driver's sentinel on the clipboard.
  virtual std::string BeforeTheRun() = 0;
  // While the notice is up, with the launcher's text on the clipboard.
  virtual std::string WhileTheNoticeIsUp(const std::string& args) = 0;
  // Answers a box, already checked, with the button the road expects.
  virtual std::string Answer(HWND box, const Expect& expect) = 0;
  // Once the launcher has ended, while Wine still runs: what the road leaves
  // on the clipboard, also kept for the read after Wine has ended.
  virtual std::string AfterTheLauncherEnded(const std::string& left) = 0;
};

std::unique_ptr<Player> BareScreenPlayer();
// The player at the desktop, met in the folder the two share.
std::unique_ptr<Player> DesktopPlayer(const std::string& sharedFolder);
