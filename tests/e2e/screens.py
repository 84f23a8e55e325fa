"""One screen of the suite, in the suite's prefix: its X server (the suite's
own Xvfb, or the desktop's Xwayland), the prefix set for it as winecfg sets
it (the dpi, and whether the window manager manages Wine's windows), its
desktop, and its end; and a road run on it, in its setting's form. On a
bare screen one driver runs every road chosen there and answers the boxes
itself. On a desktop each road has a driver of its own, beside the player
at the desktop, so that Wine can end after it and the clipboards can be
read once more."""

import os
import time

import linux_clipboards
import x_screen
from driver_run import DriverRun, saw
from linux_player import LinuxPlayer
from programs import Program, log_words, stop_all
from waits import Fault, wait_until

# Seconds Wine may take to end once its last program (the driver) is gone,
# which takes 1 or 2 s.
WINE_END_SECONDS = 30


class WatchedPid:
    """A program the desktop started itself (Plasma's shell), watched as
    the screen's own are."""

    def __init__(self, name, pid, screen):
        self.name, self.pid, self.screen = name, pid, screen

    def still_running(self):
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            raise Fault(f"{self.name} ended on display {self.screen.display}: "
                        f"{self.screen.log_of(self.name)}") from None


class Screen:
    def __init__(self, setting, suite):
        self.setting, self.suite, self.wine = setting, suite, suite.wine
        self.folder = os.path.join(suite.prefix, f"screen-{setting.name}")
        os.makedirs(self.folder, exist_ok=True)
        self.env = {key: value for key, value in self.wine.env.items()
                    if key not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")}
        self.programs, self.watched = [], {}
        self.x = None
        self.bare_run = None
        self.free_area = None

    @property
    def display(self):
        return self.env.get("DISPLAY") or "(none yet)"

    # The screen's life.

    def start(self):
        """Makes the screen; a fault names the program that failed and the
        display, after whatever the stop says of what was started."""
        try:
            self._start()
        except Fault as start_fault:
            try:
                self.stop()
            except Fault as stop_fault:
                raise Fault(f"{start_fault}; then {stop_fault}") from None
            raise

    def _start(self):
        setting = self.setting
        if setting.x_server == "Xvfb":
            self.start_x()
        self.wine.set_screen(setting.dpi, "Y" if setting.desktop else "N", self.env)
        if setting.desktop is not None:
            self.start_desktop()

    def start_x(self, resets=False):
        """The suite's own X server for the setting's screen."""
        self.x = x_screen.XScreen(self.setting.x_screen, self.folder, self.env, resets)
        self.env = self.x.env

    def start_desktop(self):
        """The setting's desktop, once it is ready: its free area whole."""
        self.setting.desktop.start(self)
        # Checked here, once and whole: only the Linux side sees it.
        self.wait_for_free_area(10)
        print(f"desktop: free area on the X side {self.free_area[0]} ({self.free_area[1]})")
        if (monitors := x_screen.monitors(self.env)) is not None:
            print(f"desktop: monitors on the X side: {monitors}")

    def stop(self):
        """Ends what the screen started: the desktop, Wine, the X server;
        one fault naming each that had not ended."""
        faults = []
        for stop in (lambda: stop_all(self.programs), lambda: self.wine.end(self.env),
                     lambda: self.x and self.x.stop()):
            try:
                stop()
            except Fault as fault:
                faults.append(str(fault))
        self.x = None
        if faults:
            raise Fault("; ".join(faults))

    # What a desktop's start uses.

    def start_program(self, name, command):
        program = Program(name, command, dict(self.env, HOME=self.folder), self.folder)
        self.programs.append(program)
        return program

    def watch_pid(self, name, pid):
        self.watched.setdefault(name, WatchedPid(name, pid, self))

    def log_of(self, name):
        """The log of a program of the screen's, by name, on one line."""
        return log_words(os.path.join(self.folder, f"{name}.log"))

    def wait(self, seconds, holds, what):
        """Waits until holds(), while every program of the screen runs."""
        return wait_until(holds, seconds, what,
                          lambda: [*self.programs, *self.watched.values()])

    def start_bus(self, bus):
        """A message bus of the desktop's own: the system bus, at its fixed
        place under /run, or the session bus, whose address it gives."""
        program = self.start_program(f"dbus-daemon-{bus}", ["dbus-daemon", f"--{bus}", "--nofork",
                                                     "--nopidfile", "--print-address=1"])
        address = self.wait(10, lambda: program.words() if "=" in program.words() else None,
                            lambda: f"dbus-daemon gave no address for the {bus} bus")
        if bus == "session":
            self.env["DBUS_SESSION_BUS_ADDRESS"] = address.split()[0]

    def free_area_fault(self):
        """Why the X side's free area is not the setting's; None when it is."""
        self.free_area = x_screen.free_area(self.env)
        if self.free_area[0] == self.setting.x_free_area:
            return None
        return (f"the free area of display {self.display} is {self.free_area[0]} on the X "
                f"side, not {self.setting.x_free_area}")

    def wait_for_free_area(self, seconds):
        """Waits until the X side's free area is the setting's."""
        self.wait(seconds, lambda: self.free_area_fault() is None, self.free_area_fault)

    # A road on it.

    def driver_options(self):
        return ["--screen", self.setting.screen_for_wine(), "--dpi", str(self.setting.dpi)]

    def run_road(self, road, chosen):
        """Runs the road, printing what was seen; returns its record when it
        kept every check, else raises its first fault. chosen: every road of
        this screen that this session runs, for a bare screen's one driver."""
        print(f"{self.setting.heading()}")
        if self.setting.desktop is None:
            # One driver for every road of the screen, run once: a driver
            # that timed out fails the roads after it too, without a rerun.
            if self.bare_run is None:
                try:
                    self.bare_run = DriverRun(self.wine, self.env, self.setting.name, chosen,
                                              self.driver_options())
                except Fault as fault:
                    self.bare_run = fault
            if isinstance(self.bare_run, Fault):
                raise self.bare_run
            return self._judge(self.bare_run, road)
        return self._run_on_desktop(road)

    def _judge(self, run, road, after=()):
        """Prints what the driver saw, then the lines after it; raises the
        driver's fault, if any."""
        if run.screen:
            print("\n".join(run.screen["saw"]))
        if run.screen_fault():
            raise Fault(run.screen_fault())
        record = run.record_of(road)
        print(f"{road}: {record['words']}")
        print("\n".join([*saw(record), *after]))
        self.suite.reports.extend((road, self.setting.name, report)
                                  for report in record.get("reports", []))
        if record["outcome"] == "broke":
            raise Fault(record["fault"])
        return record

    def _run_on_desktop(self, road):
        setting = self.setting
        # A desktop may pass through another free area while it settles.
        if fault := self.free_area_fault():
            raise Fault(fault)
        folder = self.wine.path("e2e", f"player-{setting.name}", road)
        player = LinuxPlayer(folder, self.env, setting.clipboards, setting.focus)
        options = [*self.driver_options(), "--work-area", setting.work_area,
                   "--player", f"C:\\e2e\\player-{setting.name}\\{road}"]
        faults_after, after = [], []
        try:
            run = DriverRun(self.wine, self.env, f"{setting.name}-{road}", [road], options)
        finally:
            try:
                player.stop()
            except Fault as fault:
                faults_after.append(str(fault))
            ended = time.monotonic()
            try:
                self.wine.wait_end(WINE_END_SECONDS, self.env)
                after.append(f"    Wine ended {time.monotonic() - ended:.1f} s after the driver")
            except Fault as fault:
                faults_after.append(str(fault))
        record = self._judge(run, road, after)
        if record["outcome"] != "kept":
            return record
        if faults_after:
            raise Fault("; ".join(faults_after))
        self._check_after_wine(player)
        return record

    def _check_after_wine(self, player):
        """Once Wine has ended: the X side's free area still the setting's,
        and the clipboards hold what this desktop makes of the text the road
        left there: kept byte for byte, or gone."""
        setting = self.setting
        if fault := self.free_area_fault():
            raise Fault(f"after the road: {fault}")
        print(f"    free area: {self.free_area[0]} on the X side; Wine's work area "
              f"{setting.work_area}")
        if player.left is None:
            raise Fault("the road left no text to compare once Wine had ended")
        want = player.left if setting.after_wine == "kept" else None
        seen, fault = linux_clipboards.check(setting.clipboards, "after Wine ended", want,
                                             self.env)
        print("\n".join("    " + line for line in seen))
        if fault and setting.after_wine == "kept":
            raise Fault(f"{fault}, though this desktop keeps the copied text")
        if fault:
            raise Fault(f"{fault}: on this desktop the copied text goes with Wine")
