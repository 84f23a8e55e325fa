"""The table of roads, roads.txt, and its one reader. The suite reads it
when the tests are collected; the build runs this file to write the table
into the driver as a C++ header (python3 roads.py --header <file>), so that
the driver and the suite have the same roads and no second parser exists.
A table that breaks a rule stops both, naming the file, the line and the
key."""

import hashlib
import os
import re
import sys
from dataclasses import dataclass

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "roads.txt")

# Each box a road can meet, in the table's words, and how the driver knows
# it: its kind, the button pressed on it, and the report's message line
# (empty for the launch failure, whose line the driver asks the system for).
BOXES = {
    "question Yes": ("Question", "IDYES", b""),
    "question No": ("Question", "IDNO", b""),
    "notice OK": ("Notice", "IDOK", b""),
    "report clipboard": ("Report", "IDOK", b"Cannot open clipboard.\r\n"),
    "report launch": ("Report", "IDOK", b""),
}
# Return presses a box's default button: Yes on the question, OK elsewhere.
ANSWERED_BY_RETURN = {"question Yes", "notice OK", "report clipboard", "report launch"}
BESIDE = {"nothing": "Absent", "the game": "Program", "a directory": "Directory",
          "not a program": "NotAProgram"}
DEBUGGER = {"none": "None", "takes over": "TakesOver", "declines": "Declines"}
STARTED_FROM = ("beside", "elsewhere")
YES_NO = ("yes", "no")
LARGEST_EXIT_CODE = 0xFFFFFFFF
BUILDS = (32, 64)

REQUIRED = ("Road", "Words", "Beside", "Boxes", "Exit code", "Game runs",
            "Clipboard gets the text")
OPTIONAL = ("Launcher", "Folder", "Folder repeats", "Started from", "Clipboard held", "Debugger",
            "Builds", "Why not on the others", "Run by no setting")


class TableError(Exception):
    """A rule of the table broken: its message names the file, the line and
    the key."""


@dataclass(frozen=True)
class Road:
    name: str
    words: str
    beside: str
    boxes: tuple
    exit_code: int
    game_runs: bool
    clipboard_gets_the_text: bool
    launcher: str
    folder: str
    started_elsewhere: bool
    clipboard_held: bool
    debugger: str
    builds: tuple
    why_not_on_the_others: str
    run_by_no_setting: str
    line: int  # where its stanza begins in the table

    def why_not_on(self, bits):
        """Why the road is not on the build of those bits; None when it is."""
        return None if bits in self.builds else self.why_not_on_the_others

    def why_return_cannot_answer(self):
        """Why a player who answers each box with Return cannot take this
        road; None when one can."""
        for box in self.boxes:
            if box not in ANSWERED_BY_RETURN:
                kind, answer = box.split(" ", 1)
                return (f"Return presses the {kind} box's default button, Yes, and this road "
                        f"answers {answer}")
        return None


class _Stanza:
    """One road's lines as written: each key's value and line."""

    def __init__(self, path, line):
        self.path, self.line, self.fields = path, line, {}

    def fault(self, key, why):
        number = self.fields[key][1] if key in self.fields else self.line
        return TableError(f"{self.path} line {number}, {key}: {why}")

    def text(self, key, default=""):
        return self.fields[key][0] if key in self.fields else default

    def one_of(self, key, allowed, default=None):
        value = self.text(key, default)
        if value not in allowed:
            raise self.fault(key, f"{value!r} is not one of {', '.join(allowed)}")
        return value

    def yes(self, key, default="no"):
        return self.one_of(key, YES_NO, default) == "yes"

    def gbk(self, key, default=""):
        value = self.text(key, default)
        try:
            value.encode("gbk")
        except UnicodeEncodeError:
            raise self.fault(key, f"{value!r} has a character code page 936 lacks") from None
        return value

    def road(self):
        for key in REQUIRED:
            if key not in self.fields:
                raise TableError(f"{self.path} line {self.line}, {key}: the road "
                                 f"{self.text('Road', '(unnamed)')} has no {key}")
        name = self.text("Road")
        if not re.fullmatch(r"[A-Z][A-Za-z0-9]*", name):
            raise self.fault("Road", f"{name!r} is not a name of letters and digits")
        boxes = () if self.text("Boxes") == "none" else tuple(self.text("Boxes").split("; "))
        for box in boxes:
            if box not in BOXES:
                raise self.fault("Boxes", f"{box!r} is not one of none, {', '.join(BOXES)}")
        exit_code_text = self.text("Exit code")
        if not re.fullmatch(r"[0-9]+|0x[0-9A-Fa-f]+", exit_code_text):
            raise self.fault("Exit code", f"{exit_code_text!r} is not a decimal or 0x number")
        exit_code = int(exit_code_text, 16 if exit_code_text.startswith("0x") else 10)
        if exit_code > LARGEST_EXIT_CODE:
            raise self.fault("Exit code", f"{exit_code_text} is past 0xFFFFFFFF, the largest "
                                          f"exit code a Windows program has")
        builds_text = self.text("Builds", "32 64")
        builds = tuple(int(bits) for bits in builds_text.split() if bits.isdigit())
        if (not builds or len(builds) != len(builds_text.split())
                or any(bits not in BUILDS for bits in builds) or len(set(builds)) != len(builds)):
            raise self.fault("Builds", f"{builds_text!r} is not some of 32 64")
        why = self.text("Why not on the others")
        if len(builds) < len(BUILDS) and not why:
            raise self.fault("Builds", "a road on some builds only says why not on the others")
        if len(builds) == len(BUILDS) and why:
            raise self.fault("Why not on the others", "the road runs on every build")
        folder = self.gbk("Folder")
        repeats = self.text("Folder repeats", "1")
        if not re.fullmatch(r"[1-9][0-9]*", repeats):
            raise self.fault("Folder repeats", f"{repeats!r} is not a count from 1")
        if "Folder repeats" in self.fields and not folder:
            raise self.fault("Folder repeats", "the road has no Folder to repeat")
        return Road(name=name, words=self.text("Words"),
                    beside=self.one_of("Beside", tuple(BESIDE)), boxes=boxes,
                    exit_code=exit_code, game_runs=self.yes("Game runs"),
                    clipboard_gets_the_text=self.yes("Clipboard gets the text"),
                    launcher=self.gbk("Launcher", "launcher.exe"),
                    folder=folder * int(repeats),
                    started_elsewhere=self.one_of("Started from", STARTED_FROM,
                                                  "beside") == "elsewhere",
                    clipboard_held=self.yes("Clipboard held"),
                    debugger=self.one_of("Debugger", tuple(DEBUGGER), "none"),
                    builds=builds, why_not_on_the_others=why,
                    run_by_no_setting=self.text("Run by no setting"), line=self.line)


def read_table(path=TABLE):
    """Every road of the table, by name, in its order; raises TableError."""
    roads, stanza = {}, None
    with open(path, encoding="utf-8") as table:
        lines = [line.rstrip("\n") for line in table] + [""]
    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            continue
        if not line:
            if stanza is not None:
                road = stanza.road()
                if road.name in roads:
                    raise stanza.fault("Road", f"{road.name} is given twice, first at line "
                                               f"{roads[road.name].line}")
                roads[road.name] = road
            stanza = None
            continue
        key, colon, value = line.partition(": ")
        if not colon or not value:
            raise TableError(f"{path} line {number}: {line!r} is not \"Key: value\"")
        stanza = stanza or _Stanza(path, number)
        if key not in REQUIRED and key not in OPTIONAL:
            raise TableError(f"{path} line {number}, {key}: no key is called {key!r}: the keys "
                             f"are {', '.join(REQUIRED + OPTIONAL)}")
        if key in stanza.fields:
            raise TableError(f"{path} line {number}, {key}: given twice in one road")
        stanza.fields[key] = (value, number)
    return roads


def cpp_text(data):
    """Bytes as a C++ string literal: every byte outside printable ASCII,
    and the quote and backslash, as a three-digit octal escape."""
    return '"' + "".join(chr(b) if 0x20 <= b < 0x7F and b not in b'"\\?' else f"\\{b:03o}"
                         for b in data) + '"'


def cpp_table(roads):
    """The table as the driver is built with it (roads.h declares Road)."""
    lines = ["// Made from tests/e2e/roads.txt by tests/e2e/roads.py at build time.",
             "#pragma once", "", '#include "roads.h"', "",
             "inline std::vector<Road> TableOfRoads() {", "  std::vector<Road> roads;"]
    for road in roads.values():
        boxes = ", ".join(f"{{BoxKind::{BOXES[box][0]}, {BOXES[box][1]}, "
                          f"{cpp_text(BOXES[box][2])}}}" for box in road.boxes)
        lines += [
            "  {", "    Road road;",
            f"    road.Name = {cpp_text(road.name.encode())};",
            f"    road.Words = {cpp_text(road.words.encode())};",
            f"    road.Beside = BesideLauncher::{BESIDE[road.beside]};",
            f"    road.Launcher = {cpp_text(road.launcher.encode('gbk'))};",
            f"    road.Folder = {cpp_text(road.folder.encode('gbk'))};",
            f"    road.StartedElsewhere = {str(road.started_elsewhere).lower()};",
            f"    road.ClipboardHeld = {str(road.clipboard_held).lower()};",
            f"    road.Boxes = {{{boxes}}};",
            f"    road.ExitCode = 0x{road.exit_code:X}u;",
            f"    road.GameRuns = {str(road.game_runs).lower()};",
            f"    road.ClipboardGetsTheText = {str(road.clipboard_gets_the_text).lower()};",
            f"    road.Debugger = DebuggerNamed::{DEBUGGER[road.debugger]};",
            "    roads.push_back(road);", "  }"]
    return "\n".join(lines + ["  return roads;", "}", ""])


# How the driver's exe names the table it was built from: this mark, then
# the SHA-256 of the header's table, in hexadecimal. Any change to what the
# driver is given changes it; a comment of roads.txt does not.
DIGEST_MARK = "table of roads, sha256 "


def digest_of(table):
    """The digest of the table's C++ text."""
    return hashlib.sha256(table.encode("utf-8")).hexdigest()


def table_digest(roads):
    """The digest a driver built from these roads carries."""
    return digest_of(cpp_table(roads))


def cpp_header(roads):
    """The driver's header: the table, then its digest."""
    table = cpp_table(roads)
    return (table + "\n// The digest of the table above, which the suite finds in the "
            "driver's exe.\n"
            f'inline constexpr char kTableDigest[] = "{DIGEST_MARK}{digest_of(table)}";\n')


def digest_in_exe(path):
    """The digest of the table the driver's exe at path was built from, read
    from its bytes without running it; None when it carries none."""
    with open(path, "rb") as exe:
        found = re.search(re.escape(DIGEST_MARK.encode()) + rb"([0-9a-f]{64})", exe.read())
    return found.group(1).decode() if found else None


def write_header(path):
    """Writes the header, replacing the file only when it changes."""
    text = cpp_header(read_table())
    try:
        with open(path, encoding="utf-8") as old:
            if old.read() == text:
                return
    except OSError:
        pass
    with open(path + ".new", "w", encoding="utf-8") as new:
        new.write(text)
    os.replace(path + ".new", path)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "--header":
        sys.exit("usage: roads.py --header <file>")
    try:
        write_header(sys.argv[2])
    except TableError as error:
        sys.exit(f"roads.py: {error}")
