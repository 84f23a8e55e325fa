"""One screen of a setting, in the session's prefix: its X server (the
suite's own Xvfb, or the desktop's Xwayland), the prefix set for it as
winecfg sets it (the dpi, and whether the window manager manages Wine's
windows), its desktop, and its end; and the roads run on it, in its
setting's form. A bare screen has one driver run, over every road chosen
there, made once as the screen starts: its records or its fault are the
roads'. On a desktop each road has a driver of its own, beside the player
at the desktop, so that Wine can end after it and the clipboards can be
read once more. Each test keeps what its road saw in a folder of its own:
the driver's records, the relay trace, the boxes' pictures, the player's
requests and answers, and the desktop programs' logs."""

import glob
import json
import os
import re
import shutil
import sys
import tempfile
import time

import guide_commands
import linux_clipboards
import readings
import x_server
from bounds import (BUS_ADDRESS_SECONDS, DESKTOP_START_SECONDS, FIRST_WINDOW_SECONDS,
                    FREE_AREA_SECONDS, WINE_COMMAND_SECONDS, X_CLIENT_SECONDS)
from driver_run import DriverRun, saw
from linux_player import LinuxPlayer, centred
from programs import Program, log_words, stop_all
from waits import Fault, run, wait_until

# What keeps Wine's clipboard thread from sleeping on an unsent answer.
WAKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine_clipboard_waker.py")

# The system bus's settings as the system has them.
SYSTEM_BUS = "/usr/share/dbus-1/system.conf"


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


def keep(paths, folder):
    """Puts each file into folder, linked where it can be (the same file
    system), else copied."""
    os.makedirs(folder, exist_ok=True)
    for path in paths:
        into = os.path.join(folder, os.path.basename(path))
        try:
            os.link(path, into)
        except OSError:
            shutil.copy(path, into)


class Screen:
    def __init__(self, setting, wine, folder):
        """wine: the session's, in its prefix; folder: the setting's own,
        for its programs' logs and home."""
        self.setting, self.wine = setting, wine
        self.folder = folder
        self.env = {key: value for key, value in self.wine.env.items()
                    if key not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")}
        self.programs, self.watched = [], {}
        self.x_server = None
        self.bare_run = None  # a bare screen's one DriverRun
        self.ran_out = None  # the fault of a desktop road's driver that ran out of time
        self.free_area = None
        self.start_ends = None  # while its desktop starts: when its time is up
        self.runtime = None  # its sockets' folder, once one is needed
        self.compositor = None  # the compositor's own input, where the player's hand is it

    @property
    def display(self):
        return self.env.get("DISPLAY") or "(none yet)"

    def wine_env(self):
        """The environment Wine's programs run in: the screen's, but on
        Wine's own Wayland driver without the X display, so that Wine cannot
        reach the desktop through X at all."""
        if self.setting.wine_graphics == "wayland":
            return {key: value for key, value in self.env.items() if key != "DISPLAY"}
        return self.env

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
            self.start_x_server()
        self.wine.set_screen(setting.dpi, "Y" if setting.desktop else "N",
                             setting.prefix_graphics(), self.env)
        if setting.desktop is not None:
            self.start_desktop()

    def start_x_server(self, resets=False):
        """The suite's own X server for the setting's screen."""
        self.x_server = x_server.XServer(self.setting.x_size, self.folder, self.env, resets)
        self.env = self.x_server.env

    def start_desktop(self):
        """The setting's desktop, every wait of its start within the
        desktop's own time; then Wine's virtual desktop where the setting
        has one; once it is ready, its free area whole."""
        desktop = self.setting.desktop
        self.start_ends = time.monotonic() + DESKTOP_START_SECONDS
        try:
            desktop.start(self)
        finally:
            self.start_ends = None
        if getattr(desktop, "wine_virtual_desktop", None):
            self.wine.set_virtual_desktop(desktop.wine_virtual_desktop, self.env)
        # Checked here, once and whole: only the Linux side sees it.
        self.wait_for_free_area(FREE_AREA_SECONDS)
        print(f"desktop: free area on the X side {self.free_area[0]} ({self.free_area[1]})")
        if self.setting.compositor_free_area:
            print(f"desktop: the compositor's free area {self.setting.compositor_free_area}")
        if (monitors := x_server.monitors(self.env)) is not None:
            print(f"desktop: monitors on the X side: {monitors}")

    def stop(self):
        """Ends what the screen started: the desktop, Wine, the X server;
        one fault naming each that had not ended."""
        faults = []
        if self.compositor:
            self.compositor.stop()
            self.compositor = None
        for stop in (lambda: stop_all(self.programs), lambda: self.wine.end(self.env),
                     lambda: self.x_server and self.x_server.stop()):
            try:
                stop()
            except Fault as fault:
                faults.append(str(fault))
        self.x_server = None
        if self.runtime:
            shutil.rmtree(self.runtime, ignore_errors=True)
            self.runtime = None
        if faults:
            raise Fault("; ".join(faults))

    # What a desktop's start uses.

    def start_program(self, name, command):
        program = Program(name, command, dict(self.env, HOME=self.folder), self.folder)
        self.programs.append(program)
        return program

    def watch_pid(self, name, pid):
        self.watched.setdefault(name, WatchedPid(name, pid, self))

    def runtime_folder(self):
        """The screen's folder for its sockets (its buses', a Wayland
        desktop's): a short path in /tmp of its own, since a socket's path
        has at most 107 bytes and the setting's folder may be deep (a
        ctest case's lies in the build folder); removed at the stop."""
        if self.runtime is None:
            self.runtime = tempfile.mkdtemp(prefix="launcher-screen.", dir="/tmp")
        return self.runtime

    def log_of(self, name):
        """The log of a program of the screen's, by name, on one line."""
        return log_words(os.path.join(self.folder, f"{name}.log"))

    def within_the_start(self, seconds):
        """seconds, or, while the desktop starts, what is left of its time
        if that is less; a fault once it is up."""
        if self.start_ends is None:
            return seconds
        left = round(self.start_ends - time.monotonic())
        if left < 1:
            raise Fault(f"{self.setting.desktop.words()} did not start on display "
                        f"{self.display} in {DESKTOP_START_SECONDS} s")
        return min(seconds, left)

    def wait(self, seconds, holds, what):
        """Waits until holds(), while every program of the screen runs;
        while the desktop starts, within what is left of its time."""
        return wait_until(holds, self.within_the_start(seconds), what,
                          lambda: [*self.programs, *self.watched.values()])

    def wait_for_no_fault(self, seconds, fault, what=lambda last: last):
        """Waits until fault() says None, as wait does; when the time is up,
        what(the last fault it said) says what did not happen."""
        last = [None]

        def holds():
            last[0] = fault()
            return last[0] is None

        self.wait(seconds, holds, lambda: what(last[0]))

    def run(self, command, seconds, what, **options):
        """Runs a short program on the screen to its end (waits.run), while
        the desktop starts within what is left of its time."""
        options.setdefault("env", self.env)
        return run(command, self.within_the_start(seconds), what, **options)

    def start_bus(self, bus):
        """A message bus of the desktop's own, "session" or "system", found
        through the address it gives, in the environment. The system bus
        is the screen's own too, its socket in the screen's runtime folder:
        at the system's fixed place two screens side by side would share
        one."""
        bus_type = ["--session"] if bus == "session" else [f"--config-file={self.system_bus()}"]
        program = self.start_program(f"dbus-daemon-{bus}", ["dbus-daemon", *bus_type, "--nofork",
                                                     "--nopidfile", "--print-address=1"])
        address = self.wait(BUS_ADDRESS_SECONDS, lambda: program.words() if "=" in program.words() else None,
                            lambda: f"dbus-daemon gave no address for the {bus} bus")
        self.env[f"DBUS_{bus.upper()}_BUS_ADDRESS"] = address.split()[0]

    def system_bus(self):
        """The system bus's own settings, as the system has them, but for
        its socket, in the screen's runtime folder, for what only one bus on the
        machine can have (a pid file, a fork), and for the services it
        would start on demand: they would look for the bus at the fixed
        place, never find it, and hold the desktop up until their start
        timed out; asked for, they now fail at once, as the services this
        system lacks do."""
        with open(SYSTEM_BUS) as file:
            settings = file.read()
        for pattern, instead in ((r"<listen>[^<]*</listen>",
                                  f"<listen>unix:path={self.runtime_folder()}/system_bus_socket</listen>"),
                                 (r"<pidfile>[^<]*</pidfile>", ""), (r"<fork/>", ""),
                                 (r"<standard_system_servicedirs/>", ""),
                                 (r"<servicehelper>[^<]*</servicehelper>", ""),
                                 (r"<includedir>system.d</includedir>",
                                  f"<includedir>{os.path.dirname(SYSTEM_BUS)}/system.d</includedir>")):
            settings, found = re.subn(pattern, instead, settings)
            if found != 1:
                raise Fault(f"{SYSTEM_BUS} has {found} of {pattern}, not one: the screen's own "
                            f"system bus cannot be set up from it")
        path = os.path.join(self.folder, "system-bus.conf")
        with open(path, "w") as file:
            file.write(settings)
        return path

    def free_area_fault(self):
        """Why the X side's free area, or the compositor's own where the
        setting gives one, is not the setting's, or why it could not be
        read; None when both are."""
        try:
            self.free_area = x_server.free_area(self.env)
        except Fault as fault:
            return str(fault)
        if self.free_area[0] != self.setting.x_free_area:
            return (f"the free area of display {self.display} is {self.free_area[0]} on the X "
                    f"side, not {self.setting.x_free_area}")
        want = self.setting.compositor_free_area
        if want and (area := self.compositor.workspace_area()) != want:
            return f"the compositor's free area (its focused workspace) is {area}, not {want}"
        return None

    def wait_for_free_area(self, seconds):
        """Waits until the X side's free area, and the compositor's where
        the setting gives one, are the setting's, and the X side answers:
        GNOME starts Xwayland only once the first X client comes, and a busy
        machine may take longer than one client's bound to start it."""
        self.wait_for_no_fault(seconds, self.free_area_fault)

    def logs(self):
        return sorted(glob.glob(os.path.join(self.folder, "*.log")))

    # The roads on it.

    def run_bare(self, roads):
        """The bare screen's one driver run over those roads; it keeps its
        fault rather than raising it, for each road to fail with."""
        folder = os.path.join(self.folder, "driver")
        os.makedirs(folder)
        self.bare_run = DriverRun(self.wine, self.env, folder, roads)

    def judge_bare_road(self, road, folder):
        """The road's record from the screen's one run: printed, kept in
        folder, and judged; returns it, or raises the first fault."""
        run = self.bare_run
        keep([os.path.join(run.folder, "trace.txt"), run.records_path], folder)
        keep(glob.glob(os.path.join(run.folder, "pictures", f"{road}-*")),
             os.path.join(folder, "pictures"))
        keep(self.logs(), os.path.join(folder, "logs"))
        return self._judge(run, road, folder)

    def judge_run(self, run):
        """Prints what the driver saw of the screen; raises the run's fault,
        then the setting's, if any."""
        print(self.setting.heading())
        if run.readings:
            print("\n".join(run.readings["saw"]))
        if run.fault:
            raise Fault(run.fault)
        if fault := readings.fault(self.setting, run.readings):
            raise Fault(fault)

    def _judge(self, run, road, folder, after=(), before=()):
        """Prints what the driver saw, between the lines before it and after
        it; raises the run's fault, the setting's, then the road's, if any."""
        self.judge_run(run)
        record = run.roads[road]
        with open(os.path.join(folder, "record.json"), "w") as file:
            json.dump(record, file, indent=1)
        print(f"{road}: {record['words']}")
        print("\n".join([*before, *saw(record), *after]))
        if record["outcome"] == "broke":
            raise Fault(record["fault"])
        return record

    def run_desktop_road(self, road, folder):
        """The road on the desktop, its driver's run in folder, with the
        player beside it; returns its record, or raises the first fault."""
        setting = self.setting
        # A driver that hung, and was ended, leaves Wine and the desktop in a
        # state no road can trust: the roads after it fail with its fault.
        if self.ran_out:
            raise Fault(f"not run: a driver before it on this screen ran out of time: "
                        f"{self.ran_out}")
        # A desktop may pass through another free area while it settles.
        if fault := self.free_area_fault():
            raise Fault(fault)
        before = self._linux_copy(folder) if setting.wayland_copy_before else []
        if setting.guide_commands:
            before += self._guide_commands(folder)
        player_folder = os.path.join(folder, "player")
        player = LinuxPlayer(player_folder, self.env, setting, self.compositor)
        faults_after, after = [], []
        waker = None
        try:
            # From before the driver until Wine has ended: a clipboard
            # manager may still be fetching the text after the driver. Wine
            # on its own Wayland driver has no X connection to keep awake.
            if setting.wine_graphics == "x11":
                waker = Program("wine-clipboard-waker", [sys.executable, WAKER], self.env, folder)
            run = DriverRun(self.wine, self.wine_env(), folder, [road], player_folder,
                            setting.desktop_takes_the_clipboard)
        finally:
            try:
                player.stop()
            except Fault as fault:
                faults_after.append(str(fault))
            ended = time.monotonic()
            try:
                self.wine.wait_end(self.env)
                after.append(f"    Wine ended {time.monotonic() - ended:.1f} s after the driver")
            except Fault as fault:
                faults_after.append(str(fault))
            if waker:
                try:
                    waker.still_running()
                except Fault as fault:
                    faults_after.append(str(fault))
                if fault := waker.stop():
                    faults_after.append(fault)
            keep(self.logs(), os.path.join(folder, "logs"))
        if run.ran_out:
            self.ran_out = run.fault
        record = self._judge(run, road, folder, after, before)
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
        wants = linux_clipboards.wants_of(setting, player.left, "after_wine")
        seen, fault = linux_clipboards.check(wants, "after Wine ended", self.env,
                                             compositor=self.compositor)
        print("\n".join("    " + line for line in seen))
        if fault:
            held = {"wine": "the copied text", "linux": "a Linux program's own copy",
                    "nothing": "nothing"}
            table = ", ".join(f"the {side} side {held[setting.clipboard_holds(side, 'after_wine')]}"
                              for side in setting.clipboards)
            raise Fault(f"{fault}: once Wine has ended this desktop's table has {table}")

    def _guide_commands(self, folder):
        """The players' guide's commands that switch the prefix to Wine's
        X11 driver, run in the guide's order as a player's terminal runs
        them (on the desktop's X display), but for the last, the launcher's
        start, which the driver makes, in the prefix as the screen set it:
        for Wine's own Wayland driver, as the player's was. Returns what
        each did."""
        try:
            commands, start_of_the_launcher = guide_commands.before_the_launcher(
                self.setting.guide_commands)
        except guide_commands.GuideError as error:
            raise Fault(str(error)) from None
        seen = []
        with open(os.path.join(folder, "guide-commands.log"), "w") as log:
            for command in commands:
                start = time.monotonic()
                done = self.run(["bash", "-c", guide_commands.in_prefix(command, self.wine.prefix)],
                                WINE_COMMAND_SECONDS, f"the guide's command {command}",
                                check=False, env=dict(self.env, HOME=self.folder))
                log.write(f"$ {command}\n{done.stdout}")
                # wineserver -k ends with 1, saying nothing, where no Wine
                # was running in the prefix: nothing was left to end.
                idle = (command.endswith("wineserver -k") and done.returncode == 1
                        and not done.stdout.strip())
                if done.returncode != 0 and not idle:
                    raise Fault(f"the guide's command {command} ended with exit code "
                                f"{done.returncode}: {' '.join(done.stdout.split())}")
                seen.append(f"    the guide's command, {time.monotonic() - start:.1f} s: {command}"
                            + (" (no Wine was left running in the prefix)" if idle else ""))
        seen.append(f"    then the launcher's start, as the guide's last command: "
                    f"{start_of_the_launcher}")
        return seen

    def _linux_copy(self, folder):
        """A Linux program's own copy on the Wayland side, before the road:
        wl-copy, kept running to serve it (the earlier road's stopped).
        Where the compositor gives a program the clipboard only while it
        has the keyboard focus (GNOME), and has not given wl-copy's window
        the focus by itself, the player clicks that window, which the
        desktop centres, once. Then each side that must have the copy is
        read until it holds it, and the X side is read where it need not: a
        reader that cannot read the copy would make every "nothing" it
        reads after it say nothing."""
        for program in [p for p in self.programs if p.name == "wl-copy"]:
            self.programs.remove(program)
            if fault := program.stop():
                raise Fault(fault)
        copy = linux_clipboards.LINUX_PROGRAMS_COPY
        self.programs.append(Program("wl-copy", ["wl-copy", "--foreground", copy],
                                     dict(self.env, HOME=self.folder), folder))
        clicked = []

        def copied():
            try:
                text, _ = linux_clipboards.read("Wayland", self.env, X_CLIENT_SECONDS,
                                                self.compositor)
            except linux_clipboards.ClipboardUnreadable as error:
                raise Fault(f"the Wayland side's reader could not read back a Linux program's "
                            f"own copy: {error}") from None
            if text == copy:
                return True
            window = next((window for window in self.compositor.windows()
                           if window["title"] == "wl-clipboard"), None)
            if window and not window["focused"] and not clicked:
                clicked.append(centred(self.setting.x_free_area, window["size"], "0,0"))
                self.compositor.click(*clicked[0])
            return False

        self.wait(FIRST_WINDOW_SECONDS, copied, lambda: (
            "the Wayland side's reader did not read back a Linux program's own copy (wl-copy"
            + (f"; its window clicked at {clicked[0][0]},{clicked[0][1]}" if clicked else "")
            + "), so that its \"nothing\" would prove nothing,"))
        # The sides the table has hold the copy before the run must hold it
        # now; the others are read and said, no finding (no text of Wine's
        # is there yet).
        wants = linux_clipboards.wants_of(self.setting, None, "before_the_run")
        seen, fault = linux_clipboards.check(
            [(side, want) for side, want in wants if want is not None],
            "of a Linux program's own copy", self.env, compositor=self.compositor)
        if clicked:
            seen.insert(0, f"wl-copy's window clicked at {clicked[0][0]},{clicked[0][1]} for the "
                           f"focus it needs to copy")
        if fault:
            raise Fault(f"{fault}: a reader that cannot read a Linux program's own copy proves "
                        f"nothing with its \"nothing\"")
        for side, want in wants:
            if want is None:
                text, why = linux_clipboards.read(side, self.env, X_CLIENT_SECONDS, self.compositor)
                seen.append(f"{side} clipboard of a Linux program's own copy: "
                            f"{why or linux_clipboards.escaped(text)} (this desktop's table has "
                            f"the {side} side hold no such copy as the road starts: no finding)")
        return ["    " + line for line in seen]
