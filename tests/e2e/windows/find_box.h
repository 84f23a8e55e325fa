// Finds the message box a process shows, a top-level window of the dialog
// class "#32770" that belongs to it, and reads its caption and text.
#pragma once

#include <windows.h>

#include <string>

struct BoxSearch {
  DWORD ProcessId;
  bool VisibleOnly;
  HWND Found;
};

inline BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<BoxSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (owner == search->ProcessId && lstrcmpA(className, "#32770") == 0 &&
      (!search->VisibleOnly || IsWindowVisible(window))) {
    search->Found = window;
    return FALSE;
  }
  return TRUE;
}

// The process's box, or none yet.
inline HWND BoxOf(DWORD processId, bool visibleOnly) {
  BoxSearch search{processId, visibleOnly, nullptr};
  EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

inline std::string BoxCaption(HWND box) {
  char text[1024] = {};
  GetWindowTextA(box, text, sizeof text);
  return text;
}

// The text of the box's message: the static control with the id 0xFFFF.
inline std::string BoxText(HWND box) {
  char text[1024] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}
