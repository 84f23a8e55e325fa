// The clipboard around one run, through the driver's own hidden windows.
#include "clipboard.h"

#include <cstdio>
#include <cstring>

#include "driver_bounds.h"
#include "escaped.h"
#include "waits.h"

namespace {

// Works the clipboard through short-lived hidden windows: it fills it with known data, copies its
// contents into a Clipboard value and judges that value. The checks read the copy, so they run
// after the clipboard has been closed again. A window got from OpenClipboardWithOwnWindow must go
// back through CloseClipboardAndWindow, or other programs stay locked out.
const std::string kSentinel = "clipboard before the run";
const std::wstring kWideSentinel = L"wide clipboard before the run";
// Registering the same name again yields the same format number, so SetSentinel and CheckUntouched
// agree without sharing it.
const char kOwnFormatName[] = "Launcher end-to-end sentinel";

HWND MakeWindow() {
  // A message-only window of a predefined class: it is never shown and needs no class
  // registration.
  return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

bool OpenClipboardPatiently(HWND owner) {
  // OpenClipboard fails at once while another window holds the clipboard, hence the retries.
  return WaitUntil(kClipboardOpenMs, [owner] { return OpenClipboard(owner) != FALSE; });
}

// Hands a copy of bytes to the open clipboard as format.
bool PutOnClipboard(UINT format, const void* bytes, std::size_t size) {
  // SetClipboardData requires a movable block.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return false;
  memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  // On success the system owns the block, so it is freed only on failure.
  if (SetClipboardData(format, block) != nullptr) return true;
  GlobalFree(block);
  return false;
}

// The format's data up to its first zero unit, of the given unit.
template <typename Unit>
std::basic_string<Unit> ClipboardString(UINT format) {
  std::basic_string<Unit> text;
  // The block stays the clipboard's: it is copied from, never freed, and only while the clipboard
  // is open.
  const HANDLE block = GetClipboardData(format);
  const Unit* units = block != nullptr ? static_cast<const Unit*>(GlobalLock(block)) : nullptr;
  if (units != nullptr) {
    // GlobalSize may exceed the size asked for, so this is just an upper bound for data without a
    // zero: L"abc" in 8 bytes gives a count of 4 and a length of 3.
    const std::size_t count = GlobalSize(block) / sizeof(Unit);
    std::size_t length = 0;
    while (length < count && units[length] != 0) ++length;
    text.assign(units, length);
    GlobalUnlock(block);
  }
  return text;
}

std::string Narrow(const std::wstring& wide) {
  std::string bytes;
  for (const wchar_t unit : wide) bytes += unit < 0x80 ? static_cast<char>(unit) : '?';
  return bytes;
}

}  // namespace

bool SetSentinel() {
  const HWND owner = OpenClipboardWithOwnWindow();
  if (owner == nullptr) return false;
  // Emptying also makes the window the clipboard's owner, which SetClipboardData needs.
  EmptyClipboard();
  // The sizes include the closing zero, as in 9 for "sentinel". The first failure skips the
  // remaining formats, but the clipboard is still closed.
  const bool set = PutOnClipboard(CF_TEXT, kSentinel.c_str(), kSentinel.size() + 1) &&
                   PutOnClipboard(CF_UNICODETEXT, kWideSentinel.c_str(),
                                  (kWideSentinel.size() + 1) * sizeof(wchar_t)) &&
                   PutOnClipboard(RegisterClipboardFormatA(kOwnFormatName), "sentinel", 9);
  CloseClipboardAndWindow(owner);
  return set;
}

std::string SentinelOnTheLinuxSide() { return Narrow(kWideSentinel); }

HWND OpenClipboardWithOwnWindow() {
  const HWND owner = MakeWindow();
  if (owner == nullptr) return nullptr;
  if (OpenClipboardPatiently(owner)) return owner;
  DestroyWindow(owner);
  return nullptr;
}

void CloseClipboardAndWindow(HWND owner) {
  CloseClipboard();
  DestroyWindow(owner);
}

bool Clipboard::Has(UINT format) const {
  for (const UINT present : Formats) {
    if (present == format) return true;
  }
  return false;
}

Clipboard ReadClipboard() {
  Clipboard clipboard;
  if (const HWND owner = OpenClipboardWithOwnWindow()) {
    clipboard.Opened = true;
    // Zero both starts and ends the enumeration, which also lists formats the system converts from
    // others.
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
      clipboard.Formats.push_back(format);
    // An absent format reads as an empty text too; only Formats tells the two apart.
    clipboard.Text = ClipboardString<char>(CF_TEXT);
    clipboard.OemText = ClipboardString<char>(CF_OEMTEXT);
    clipboard.WideText = ClipboardString<wchar_t>(CF_UNICODETEXT);
    CloseClipboardAndWindow(owner);
  }
  return clipboard;
}

std::string Describe(const Clipboard& clipboard) {
  if (!clipboard.Opened) return "<clipboard could not be opened>";
  std::string formats;
  for (const UINT format : clipboard.Formats) {
    char name[64] = {};
    // Predefined formats have no registered name and show as numbers, CF_TEXT as 1.
    if (GetClipboardFormatNameA(format, name, sizeof name) == 0) {
      std::snprintf(name, sizeof name, "%u", format);
    }
    formats += (formats.empty() ? "" : ", ") + std::string(name);
  }
  return "formats [" + formats + "], text \"" + Escaped(clipboard.Text) + "\", wide text \"" +
         Escaped(Narrow(clipboard.WideText)) + "\"";
}

std::string CheckHandedOff(const Clipboard& clipboard, const std::string& args) {
  if (!clipboard.Opened || !clipboard.Has(CF_TEXT)) return "no CF_TEXT";
  for (const UINT format : clipboard.Formats) {
    // Besides CF_TEXT, these are the formats the system derives from it.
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

std::string CheckTakenEmpty(const Clipboard& clipboard) {
  if (!clipboard.Opened || !clipboard.Has(CF_TEXT)) return "no CF_TEXT";
  if (!clipboard.Text.empty()) return "CF_TEXT is not the empty text the desktop serves";
  return "";
}

std::string CheckUntouched(const Clipboard& clipboard) {
  // A clipboard that could not be opened has empty texts, so it fails here as well.
  if (clipboard.Text != kSentinel || clipboard.WideText != kWideSentinel ||
      !clipboard.Has(RegisterClipboardFormatA(kOwnFormatName))) {
    return "the clipboard was changed";
  }
  return "";
}
