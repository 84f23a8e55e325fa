// The clipboard around one run of the launcher: a sentinel of three formats
// put there before it, another program's hold on it during it, every format
// read back after it, and the two verdicts on what the run left there (a
// hand-off of WindowArgs, or the sentinel untouched).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Puts the sentinel's three formats on the clipboard: a text, a different
// wide text and a format of the suite's own, so that a hand-off that does not
// empty the clipboard first leaves something behind.
bool SetSentinel();

// The sentinel as a Linux program reads it as text: the wide one, since Wine
// gives the X side's text (UTF8_STRING) from CF_UNICODETEXT.
std::string SentinelOnTheLinuxSide();

// Opens the clipboard with a hidden window of the driver's as its owner,
// waiting a while for another program to close it: the window, or none when
// the clipboard could not be opened. Holding it so during a run is what
// another program that keeps it open does.
HWND OpenClipboardWithOwnWindow();
// Closes the clipboard OpenClipboardWithOwnWindow opened and destroys its
// window.
void CloseClipboardAndWindow(HWND owner);

// Every format on the clipboard, and the texts of the text formats.
struct Clipboard {
  bool Opened = false;
  std::vector<UINT> Formats;
  std::string Text, OemText;  // CF_TEXT, CF_OEMTEXT
  std::wstring WideText;      // CF_UNICODETEXT

  bool Has(UINT format) const;
};

Clipboard ReadClipboard();

// The formats by name and the texts, for the suite's output.
std::string Describe(const Clipboard& clipboard);

// After a hand-off the clipboard holds the launcher's text and nothing else:
// CF_TEXT, and only the forms the system makes of it. Returns an empty text
// or what is wrong.
std::string CheckHandedOff(const Clipboard& clipboard, const std::string& args);

// A run that hands nothing off leaves the sentinel as it was.
std::string CheckUntouched(const Clipboard& clipboard);

// Where the desktop has taken the clipboard from Wine and no window of
// Wine's has the focus, the clipboard holds the empty text the desktop
// serves then, as CF_TEXT. Returns an empty text or what is wrong.
std::string CheckTakenEmpty(const Clipboard& clipboard);
