// The player at the Linux desktop, for the roads on a desktop with a window
// manager and a panel: what a person there does with Linux programs beside
// Wine, carried out by desktop_player.sh on the X side. Each request is a
// file the driver writes in a folder the two share; the player carries it
// out with X tools and writes its answer beside it. Every wait is bounded.
#pragma once

#include <windows.h>

#include <string>

// The folder the driver and the player share, as the driver names it.
void MeetPlayerIn(const std::string& folder);

// The X CLIPBOARD selection as a Linux program reads it as text (xclip):
// returns an empty text and sets text, or the fault.
std::string ReadXClipboard(std::string* text);

// Presses Return on the keyboard, through the X server, once the box has the
// keyboard focus, as a player answers a box that comes up: returns an empty
// text, or the fault.
std::string PressReturnOn(HWND box);

// The desktop's free area as the X side gives it (_NET_WORKAREA), as
// "<width>x<height> at <x>,<y>": returns an empty text and sets area, or the
// fault.
std::string ReadXFreeArea(std::string* area);
