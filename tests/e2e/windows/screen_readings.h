// The driver's screen readings: the screen as Wine gives it to a program,
// read before any road and reported in the readings record for the suite
// to judge: the screen as a
// program with DPI awareness reads it and as the launcher (which has none)
// reads it, the dpi, the monitors, the work area and the taskbar Wine gives
// a program, Wine's graphics driver, and the WindowArgs the launcher's rule
// gives on this screen. One check is the driver's own, since no road can
// run without it: that Wine has its display.
#pragma once

#include <string>
#include <vector>

// The screen as a program with DPI awareness reads it, in real pixels, with
// the dpi, and the width a program without it must read at that dpi; and,
// as a program without it is told, the primary monitor's width and all
// monitors' together.
struct ScreenReadings {
  int Dpi = 96;
  int PhysicalWidth = 0, PhysicalHeight = 0;
  int ScaledWidth = 0;  // physical width × 96 / dpi, rounded
  int Monitors = 1;     // SM_CMONITORS
  int PrimaryWidth = 0, AllMonitorsWidth = 0;  // SM_CXSCREEN, SM_CXVIRTUALSCREEN
};

// Whether Wine has its display: its graphics driver, loaded by its desktop
// process (explorer.exe) and by each program, opens the display first (the
// X display, or the Wayland compositor's), and without it Wine makes no
// top-level window at all, so that every road would fail at its first box
// instead. Returns an empty text or the fault.
std::string CheckWineOnTheDisplay();

// Wine's graphics driver in this process, as loaded once a window has been
// made: "winex11.drv" (through the X display), "winewayland.drv" (Wine's
// own Wayland driver, a client of the compositor's), or "none".
std::string GraphicsDriver();

// The screen in real pixels and the dpi, read on this thread made
// per-monitor DPI aware for the reading only (the driver itself is not DPI
// aware), and the monitors as the driver is told of them.
ScreenReadings ReadScreen();

// Each monitor as a program without DPI awareness is told of it, for the
// suite's output: "<width>x<height> at <x>,<y>[, primary], work area
// <area>", separated by "; ".
std::string DescribeMonitors();

// Where Wine's taskbar lies (the window of class Shell_TrayWnd), as
// "<width>x<height> at <x>,<y>", or "none" where Wine shows none.
std::string Taskbar();

// The work area, the screen less the panels, as SPI_GETWORKAREA gives it to
// a program on this screen: "<width>x<height> at <x>,<y>".
std::string WorkAreaOfThisScreen();

// " -xres <SM_CXSCREEN> -yres <SM_CYFULLSCREEN + SM_CYCAPTION>", as read by
// a program without DPI awareness.
std::string WindowArgsForThisScreen();

// SM_CYFULLSCREEN and SM_CYCAPTION, the two metrics the height comes from,
// for the suite's output: "SM_CYFULLSCREEN <n> + SM_CYCAPTION <n>".
std::string HeightMetrics();
