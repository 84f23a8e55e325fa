// The player at the Linux desktop, for the roads on a player's desktop: what
// a person there does with Linux programs beside Wine, carried out by
// desktop_player.sh. Each request is a file the driver writes in a folder
// the two share; the player carries it out with Linux tools and writes its
// answer beside it. Every wait is bounded.
#pragma once

#include <windows.h>

#include <string>

// The folder the driver and the player share, as the driver names it.
void MeetPlayerIn(const std::string& folder);

// What a Linux program read from a clipboard as text: the text, or that
// there was none, with the program's own words.
struct LinuxClipboard {
  bool HasText = false;
  std::string Text;
  std::string Said;  // when there is no text
};

// The X CLIPBOARD selection as a Linux program reads it (xclip), and the
// Wayland clipboard as a Wayland program reads it (wl-paste): returns an
// empty text and sets read, or the fault (the program could not ask).
std::string ReadXClipboard(LinuxClipboard* read);
std::string ReadWaylandClipboard(LinuxClipboard* read);

// Presses Return on the keyboard, through the X server, as a player answers
// a box that comes up: once the box has the keyboard focus, or on a desktop
// that names no active window, with the pointer resting on it. Returns an
// empty text and sets how it went, or the fault.
std::string PressReturnOn(HWND box, std::string* how);

// The desktop's free area as the X side gives it (_NET_WORKAREA), as
// "<width>x<height> at <x>,<y>", or "none" where the desktop gives none:
// returns an empty text and sets area, or the fault.
std::string ReadXFreeArea(std::string* area);

// Writes a file in the shared folder for the harness, whole.
bool LeaveForHarness(const std::string& name, const std::string& bytes);
