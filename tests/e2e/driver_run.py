"""One run of the driver under Wine, over the roads asked for, and what it
said: one JSON record a line (records.h), written as each is known, to
records.jsonl in the run's folder. Wine writes the relay trace of the
launcher's calls to the driver's standard error, trace.txt there, which the
driver reads back; the boxes' pictures go to pictures/. Each record must
come within its bound (bounds.py): a driver that hangs is ended and named,
with the road it was on, long before the test's own limit. Once it has
ended, its exit code must say what its records say."""

import json
import os

import bounds
from programs import Program, display_words
from waits import Fault, wait_until
from wine import windows_path

# What the driver's exit code says (driver.cpp).
EXIT_RAN_EVERY_ROAD, EXIT_READINGS_FAULT, EXIT_REFUSED = 0, 1, 2


# How the lines that Wine writes itself, not through a debug channel, begin,
# and the err channel's before a thread has its id; the driver's
# WineOwnErrors picks the same when the launcher's start fails.
WINE_OWN_LINES = ("wine:", "wineserver:", "wine client error", "preloader:", "err:")


class DriverRun:
    """A finished run of the driver: its readings record, its road records by
    name; or the fault that ended it, which every road of it shares, and
    whether that was a bound running out."""

    def __init__(self, wine, env, folder, roads, player_folder=None, desktop_takes_the_clipboard=None):
        self.folder, self.roads_asked = folder, roads
        self.records_path = os.path.join(folder, "records.jsonl")
        self.readings, self.refused, self.roads, self.other = None, None, {}, []
        self.fault = None
        self.ran_out = False  # the fault is a bound that ran out
        bin_dir = "C:\\e2e\\bin\\"
        command = [wine.env["WINE64"], bin_dir + "driver.exe", bin_dir + "launcher.exe",
                   bin_dir + "game.exe", bin_dir + "debugger.exe",
                   f"C:\\e2e\\work-{os.path.basename(folder)}",
                   "--trace", windows_path(os.path.join(folder, "trace.txt")),
                   "--shots", windows_path(os.path.join(folder, "pictures"))]
        if player_folder:
            command += ["--player", windows_path(player_folder)]
        if desktop_takes_the_clipboard:
            command += ["--desktop-takes-the-clipboard", desktop_takes_the_clipboard]
        for road in roads:
            command += ["--table-road", road]
        self.display = display_words(env)
        # Wine's own errors about the driver go to its standard error, the
        # trace, beside the launcher's relay lines: without them a driver
        # that Wine could not start or ended at its start says nothing.
        env = dict(env, WINEDEBUG="-all,err+all")
        self.driver = None
        try:
            self.driver = Program("driver", command, env, folder,
                                  output=(self.records_path, os.path.join(folder, "trace.txt")))
            self._read_records()
        except Fault as fault:
            self.fault = str(fault)
        finally:
            if self.driver:
                self.driver.stop()

    def _read_records(self):
        """Reads each record as it comes, each within its bound, then the
        driver's end and its exit code."""
        for number, waiting_for in enumerate(["readings", *self.roads_asked]):
            seconds = bounds.driver_record_seconds(number)
            try:
                lines = wait_until(lambda: self._next_or_end(number), seconds, lambda: "")
            except Fault:
                self.ran_out = True
                raise Fault(self._hung(waiting_for, number, seconds)) from None
            if lines is True:
                raise Fault(self._ended_early(waiting_for))
            if fault := self._out_of_turn(lines[0], number, waiting_for):
                raise Fault(fault)
            self._take(lines[0])
            if self.refused or (number == 0 and self.readings_fault()):
                break
        try:
            wait_until(self._ended, bounds.DRIVER_END_SECONDS, lambda: "")
        except Fault:
            self.ran_out = True
            raise Fault(f"time ran out: the driver did not end on {self.display} in "
                        f"{bounds.DRIVER_END_SECONDS} s after its last record") from None
        exit_code = self.driver.process.returncode
        wanted = (EXIT_REFUSED if self.refused else
                  EXIT_READINGS_FAULT if self.readings_fault() else EXIT_RAN_EVERY_ROAD)
        if exit_code != wanted:
            raise Fault(f"the driver ended with exit code {exit_code}, not {wanted}, after its "
                        f"records of {self._records_said()}{self._said()}")
        if self.refused:
            raise Fault(self.refused["fault"])
        if self.readings_fault():
            raise Fault(self.readings_fault())

    def _next_or_end(self, read):
        """The records after the first read ones; True when the driver has
        ended without another; None while it runs."""
        ended = self._ended()
        return self._lines_after(read) or ended

    def _records_said(self):
        return ", ".join(["the screen readings", *self.roads]) if self.readings else "nothing"

    def _lines_after(self, read):
        """The whole lines of records.jsonl after the first read, or None."""
        with open(self.records_path, "rb") as records:
            lines = records.read().decode("ascii", errors="replace").split("\n")[:-1]
        records = []
        for line in lines:
            try:
                records.append(json.loads(line))
            except ValueError:
                if line not in self.other:
                    self.other.append(line)
        return records[read:] or None

    def _ended(self):
        return self.driver.process.poll() is not None

    def _take(self, record):
        kind = record.get("record")
        if kind == "readings":
            self.readings = record
        elif kind == "refused":
            self.refused = record
        elif kind == "road":
            self.roads[record["road"]] = record

    def _out_of_turn(self, record, number, waiting_for):
        """Why the number-th record is not the one the run waits for (its
        screen readings first, then each road asked for, in order), or
        None; a refusal may come at any turn."""
        kind = record.get("record")
        if kind == "refused":
            return None
        if number == 0:
            return None if kind == "readings" else (
                f"the driver's first record is a {kind} record, not its screen readings")
        if kind == "road" and record.get("road") == waiting_for:
            return None
        what = f"of the road {record.get('road')}" if kind == "road" else f"a {kind} record"
        after = f"the road {self.roads_asked[number - 2]}" if number > 1 else "its screen readings"
        return (f"the driver's record after {after} is {what}, not of the road {waiting_for}: "
                f"it left {waiting_for} out (its records: {self.records_path})")

    def _hung(self, waiting_for, number, seconds):
        what = "its screen readings" if number == 0 else f"the road {waiting_for}"
        done = (f", after {number - 1} of its {len(self.roads_asked)} roads"
                if number > 1 else "")
        return (f"time ran out: the driver did not finish {what} on {self.display} in "
                f"{seconds} s{done} (its records: {self.records_path})")

    def _ended_early(self, waiting_for):
        code = self.driver.process.returncode
        what = "its screen readings" if waiting_for == "readings" else f"the road {waiting_for}"
        return f"the driver ended (exit code {code}) before {what}{self._said()}{self._wine_said()}"

    def _said(self):
        return f": it also said {' '.join(self.other)[-500:]}" if self.other else ""

    def _wine_said(self):
        """Wine's own errors in the trace (its loader's, preloader's and
        server's own lines, "wine client error" lines, and the err channel's
        lines), the last of them, on one line, as the driver quotes them for
        the launcher."""
        try:
            with open(os.path.join(self.folder, "trace.txt"), "rb") as trace:
                lines = trace.read().decode("utf-8", errors="replace").splitlines()
        except OSError:
            return ""
        errors = [line for line in lines
                  if line.startswith(WINE_OWN_LINES) or ":err:" in line]
        return f"; Wine said: {' '.join(errors)[-500:]}" if errors else "; Wine said nothing"

    def readings_fault(self):
        """The fault of the driver's own checks of its screen readings, or None."""
        if self.readings is None or not self.readings["fault"]:
            return None
        failed = next((check["check"] for check in self.readings["checks"] if check["fault"]),
                      "the screen")
        return f"{failed}: {self.readings['fault']}"


def saw(record, indent="    "):
    """What a record saw, as lines to print."""
    return [indent + line for line in record["saw"]]
