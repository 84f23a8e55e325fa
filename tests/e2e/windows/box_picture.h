// Pictures of the boxes, for the README and the players' guide: what the
// screen shows of a window, saved as a 24-bit BMP (scripts/run.sh turns them
// into PNGs).
#pragma once

#include <windows.h>

#include <string>

bool SaveWindowPicture(HWND window, const std::string& path);
