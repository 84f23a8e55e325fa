// The screen as Wine gives it to a program, read before any road.
#include "screen_readings.h"

#include <windows.h>

#include <cstdio>

std::string CheckWineOnTheDisplay() {
  // STATIC is a system class, so nothing has to be registered first, and without WS_VISIBLE the
  // 1x1 window never shows.
  const HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      nullptr, nullptr);
  if (window != nullptr) {
    DestroyWindow(window);
    return "";
  }
  std::string displays;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    char value[256] = "";
    // An unset variable returns 0 and leaves value empty. One too long for the buffer returns the
    // size it needs, at least 256, and leaves the contents undefined, so it is emptied and reads
    // as "not set".
    if (GetEnvironmentVariableA(name, value, sizeof value) >= sizeof value) value[0] = 0;
    displays += (displays.empty() ? "" : ", ") + std::string(name) + " " +
                (value[0] != 0 ? value : "not set");
  }
  return "Wine (its desktop process, explorer.exe) could not open its display (" + displays +
         "): no window can be made";
}

std::string GraphicsDriver() {
  for (const char* driver : {"winex11.drv", "winewayland.drv"}) {
    // GetModuleHandleA finds only a module already loaded and loads none itself.
    if (GetModuleHandleA(driver) != nullptr) return driver;
  }
  return "none";
}

ScreenReadings ReadScreen() {
  ScreenReadings readings;
  // The size and dpi must be read before the old context is put back, or they would come out
  // scaled.
  const DPI_AWARENESS_CONTEXT before =
      SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  readings.PhysicalWidth = GetSystemMetrics(SM_CXSCREEN);
  readings.PhysicalHeight = GetSystemMetrics(SM_CYSCREEN);
  const HDC display = GetDC(nullptr);
  readings.Dpi = GetDeviceCaps(display, LOGPIXELSX);
  ReleaseDC(nullptr, display);
  if (before != nullptr) SetThreadDpiAwarenessContext(before);
  // The dpi divides in the next line, so a failed reading falls back to 96, which leaves the width
  // unscaled.
  if (readings.Dpi <= 0) readings.Dpi = 96;
  // MulDiv rounds to the nearest: 1366 pixels at 120 dpi are 1092.8, so 1093.
  readings.ScaledWidth = MulDiv(readings.PhysicalWidth, 96, readings.Dpi);
  // Read in the thread's own context again, so PrimaryWidth can differ from PhysicalWidth though
  // both ask for SM_CXSCREEN.
  readings.Monitors = GetSystemMetrics(SM_CMONITORS);
  readings.PrimaryWidth = GetSystemMetrics(SM_CXSCREEN);
  readings.AllMonitorsWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  return readings;
}

namespace {

std::string Area(const RECT& area) {
  // Right and bottom lie just outside the area, so plain differences give the size. A monitor left
  // of the primary, from -1280 to 0, reads as 1280 wide at -1280.
  return std::to_string(area.right - area.left) + "x" + std::to_string(area.bottom - area.top) +
         " at " + std::to_string(area.left) + "," + std::to_string(area.top);
}

BOOL CALLBACK DescribeMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM text) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  // TRUE keeps the enumeration going, so a monitor that cannot be read is left out and the rest
  // still follow.
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  auto* described = reinterpret_cast<std::string*>(text);
  *described += (described->empty() ? "" : "; ") + Area(info.rcMonitor) +
                ((info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? ", primary" : "") + ", work area " +
                Area(info.rcWork);
  return TRUE;
}

}  // namespace

std::string DescribeMonitors() {
  std::string described;
  // The callback runs before this call returns, so it may write to the local string.
  EnumDisplayMonitors(nullptr, nullptr, DescribeMonitor, reinterpret_cast<LPARAM>(&described));
  return described.empty() ? "none" : described;
}

std::string Taskbar() {
  const HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
  RECT area = {};
  if (taskbar == nullptr || !IsWindowVisible(taskbar) || !GetWindowRect(taskbar, &area))
    return "none";
  return Area(area);
}

std::string WorkAreaOfThisScreen() {
  RECT area = {};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return "unknown";
  return Area(area);
}

std::string WindowArgsForThisScreen() {
  char text[64];
  // With metrics of 1280, 937 and 23 the text is " -xres 1280 -yres 960". Two ints of the greatest
  // length still fit in 64 bytes.
  std::snprintf(text, sizeof text, " -xres %d -yres %d", GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION));
  return text;
}

std::string HeightMetrics() {
  return "SM_CYFULLSCREEN " + std::to_string(GetSystemMetrics(SM_CYFULLSCREEN)) +
         " + SM_CYCAPTION " + std::to_string(GetSystemMetrics(SM_CYCAPTION));
}
