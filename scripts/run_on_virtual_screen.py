"""The run command on a virtual screen: the release exe under 32-bit Wine
beside the stand-in game, on the road suite's bare 1024x768 screen, over
the roads a newcomer is shown. It is the end-to-end suite's own run: its
prefix set-up, its screen, its driver run (each record within its bound,
the exit code held to the records) and its judge of each road. It prints
what the player met on each road, then each box's picture saved as a PNG,
and exits 0 only when every road ran, kept every check and left a picture
of each of its boxes; else it ends with one line that names the fault and
the folder that keeps what the run saw.

  run_on_virtual_screen.py --seconds
      its bound at worst, for the command around it
  run_on_virtual_screen.py --prefix DIR --folder DIR --shots DIR
                           --launcher EXE --tools DIR [--driver EXE]

The run's folder keeps the driver's records, the relay trace of the
launcher's calls and Wine's other messages apart from it, the judge's
words on each road, the boxes' pictures and the screen's logs."""

import argparse
import contextlib
import glob
import os
import re
import shutil
import signal
import sys

CHECKOUT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(CHECKOUT, "tests", "e2e"))

import bounds  # noqa: E402
import harness  # noqa: E402
import person_view  # noqa: E402
import prefixes  # noqa: E402
import roads as road_table  # noqa: E402
from screens import Screen  # noqa: E402
from settings import SETTING_NAMED  # noqa: E402
from waits import Fault, run  # noqa: E402
from wine import Wine  # noqa: E402

ROADS = ("Absent", "PresentAndNo", "PresentAndYes", "ClipboardHeldElsewhere", "GameNotAProgram")
# The suite's bare screen: 1024x768 at 96 dpi, Wine's windows unmanaged,
# since no window manager runs there; the driver answers each box.
SETTING = SETTING_NAMED["bare"]
# A line of the relay trace, the one debug channel the driver turns on: led
# by the process and the thread (+pid). Any other line is a message of
# Wine's own ("wine: Unhandled exception ...") or of a program.
RELAY_LINE = re.compile(rb"^[0-9a-f]{4,8}:[0-9a-f]{4,8}:")


def boxes_of(table):
    """The boxes each road shows, in order, by kind (question, notice,
    report), as the driver names their pictures."""
    return {road: [box.split()[0] for box in table[road].boxes] for road in ROADS}


def seconds():
    boxes = sum(len(kinds) for kinds in boxes_of(road_table.read_table()).values())
    return bounds.run_command_seconds(SETTING, len(ROADS), boxes)


def split_trace(folder):
    """Wine's own messages moved out of the driver's standard error, which
    holds the relay trace, into wine-messages.txt beside it."""
    trace = os.path.join(folder, "trace.txt")
    if not os.path.exists(trace):
        return
    with open(trace, "rb") as file:
        lines = file.read().splitlines(keepends=True)
    with open(trace, "wb") as relay, open(os.path.join(folder, "wine-messages.txt"), "wb") as other:
        for line in lines:
            (relay if RELAY_LINE.match(line) else other).write(line)


def judged(screen, road, folder):
    """The road's record, judged as the suite judges it, the judge's words
    kept in the road's folder: the record, and its fault or None. A driver
    run without a fault has a record of every road asked for, in turn."""
    record = screen.bare_run.roads[road]
    with open(os.path.join(folder, "judged.txt"), "w") as words, contextlib.redirect_stdout(words):
        try:
            screen.judge_bare_road(road, folder)
        except Fault as fault:
            return record, str(fault)
    return record, None


def missing_pictures(run_folder, road, kinds):
    """The boxes of the road whose picture the driver did not save."""
    return [f"{number}-{kind}" for number, kind in enumerate(kinds, 1)
            if not os.path.exists(os.path.join(run_folder, "pictures",
                                               f"{road}-{number}-{kind}.bmp"))]


def save_pictures(run_folder, shots):
    """Each box's picture as a PNG in shots, without time stamps or other
    metadata, so that the same box gives the same bytes; returns them."""
    saved = []
    for picture in sorted(glob.glob(os.path.join(run_folder, "pictures", "*.bmp"))):
        png = os.path.join(shots, os.path.basename(picture)[:-4] + ".png")
        run(["convert", picture, "-strip", "-define", "png:exclude-chunks=date,time", png],
            bounds.SHORT_PROGRAM_SECONDS, f"convert {os.path.basename(picture)}")
        saved.append(png)
    return saved


def run_roads(options, table):
    """The run: the prefix, the screen, the driver over the roads, each
    road judged and printed. Returns the faults, by road ("" for the
    run's own)."""
    wine = Wine(options.prefix)
    logs = os.path.join(options.folder, "prefix-logs")
    os.makedirs(logs)
    said = prefixes.make_ready(wine, options.launcher, options.tools, logs,
                               bits=harness.RUN_COMMAND_BITS,
                               driver=options.driver)
    if said:
        print(said, flush=True)
    screen = Screen(SETTING, wine, options.folder)
    screen.start()
    try:
        screen.run_bare(list(ROADS))
    finally:
        try:
            screen.stop()
        finally:
            split_trace(screen.bare_run.folder if screen.bare_run else options.folder)
    driver_run = screen.bare_run
    if driver_run.fault:
        return {"": driver_run.fault}
    faults = {}
    for road, kinds in boxes_of(table).items():
        folder = os.path.join(options.folder, "roads", road)
        os.makedirs(folder)
        record, fault = judged(screen, road, folder)
        print("\n".join(person_view.road_lines(record)), flush=True)
        if fault is None and (missing := missing_pictures(driver_run.folder, road, kinds)):
            fault = f"no picture saved of its box {', '.join(missing)}"
        if fault:
            faults[road] = fault
    return faults


def shown_path(path):
    """A path as the person reads it: from where they are, if it lies
    below, else whole."""
    relative = os.path.relpath(path)
    return path if relative.startswith("..") else relative


def forget_passed_runs(folder):
    """This run marked passed, and the folders of the runs that passed
    before it removed: a failed run's folder stays until the person
    removes it."""
    runs = os.path.dirname(os.path.abspath(folder))
    for other in os.listdir(runs):
        other = os.path.join(runs, other)
        if os.path.exists(os.path.join(other, "passed")) and not os.path.samefile(other, folder):
            shutil.rmtree(other, ignore_errors=True)
    open(os.path.join(folder, "passed"), "w").close()


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", action="store_true")
    for name in ("--prefix", "--folder", "--shots", "--launcher", "--tools"):
        parser.add_argument(name)
    parser.add_argument("--driver")
    options = parser.parse_args(arguments)
    if options.seconds:
        print(seconds())
        return 0
    # The command's bound ends this with SIGTERM: the screen and Wine are
    # still stopped on the way out.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    table = road_table.read_table()
    # The shots are the last run's: a failed run leaves none there, its
    # pictures stay in its own folder.
    shutil.rmtree(options.shots, ignore_errors=True)
    os.makedirs(options.shots)
    try:
        faults = run_roads(options, table)
        if not faults:
            for png in save_pictures(os.path.join(options.folder, "driver"), options.shots):
                print(f"saved {shown_path(png)}")
    except Fault as fault:
        faults = {"": str(fault)}
    if faults:
        road, fault = next(iter(faults.items()))
        on = f"the road {road}: " if road else ""
        more = f" ({len(faults) - 1} more roads failed)" if len(faults) > 1 else ""
        print(f"run.sh: FAILED: {on}{fault}{more}; what it saw: {options.folder}", flush=True)
        return 1
    forget_passed_runs(options.folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
