"""The clipboard as Linux programs read it as text: the X side's CLIPBOARD
selection with xclip, then, where the desktop has one, the Wayland side's
clipboard with wl-paste, or, where the compositor's own reader is the one
that works there (GNOME's: wl-paste needs a focus headless GNOME gives no
new window by itself), with that. Read by the player at the desktop while
Wine runs, and by the suite once Wine has ended and after a Linux program's
own copy (screens.py), which shows that a reader reads."""

import os
import re
import subprocess
import sys
import time

from waits import Fault, run
from bounds import X_CLIENT_SECONDS

# The program that says whose window serves the X side's CLIPBOARD.
OWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "x_selection_owner.py")
# The pause before a side that does not yet hold the text is read again.
READ_AGAIN_SECONDS = 0.1
# What a Linux program copies on the Wayland side before a road where
# Windows programs' copies reach no Linux side.
LINUX_PROGRAMS_COPY = b"a Linux program's copy before the run"

READERS = {
    "X": (["xclip", "-o", "-selection", "clipboard"], r"target [A-Z0-9_]+ not available"),
    "Wayland": (["wl-paste", "--no-newline"], r"Nothing is copied|No selection|No suitable type"),
}


def escaped(data):
    """Bytes as the suite prints them: printable ASCII as it is, every other
    byte as \\xNN."""
    return "".join(chr(b) if 0x20 <= b < 0x7F else f"\\x{b:02X}" for b in data)


def read(side, env, seconds, compositor=None):
    """What one side holds: (bytes, None), or (None, why it holds none), or
    raises ClipboardUnreadable. The Wayland side is read by the compositor's
    own reader where it has one."""
    if side == "Wayland" and hasattr(compositor, "read_clipboard"):
        try:
            return compositor.read_clipboard(seconds)
        except Fault as fault:
            raise ClipboardUnreadable(str(fault)) from None
    command, nothing = READERS[side]
    try:
        done = run(command, seconds, command[0], check=False, env=env, text=False,
                   stderr=subprocess.PIPE)
    except Fault:
        raise ClipboardUnreadable(f"{command[0]} could not read the clipboard in "
                                  f"{seconds:.0f} s") from None
    said = " ".join(done.stderr.decode(errors="replace").split())
    if done.returncode == 0 and done.stdout:
        return done.stdout, None
    if not said or re.search(nothing, said):
        return None, f"{command[0]}: {said or 'an empty text'}"
    raise ClipboardUnreadable(f"{command[0]} could not read the clipboard: {said}")


def read_until_held(side, want, env, seconds, compositor=None):
    """What one side holds (as read()), read again until it is want, within
    seconds in all; read once where want is None. Wine takes the X
    selection in its clipboard thread once the clipboard has changed, not
    in the call that changes it, so that a read just after the change may
    find the selection as it was: seen under load as "target STRING not
    available", and the text 0.2 s later."""
    ends = time.monotonic() + seconds
    while True:
        text, why_none = read(side, env, ends - time.monotonic(), compositor)
        # Each read again has a second at least.
        if want is None or text == want or ends - time.monotonic() < READ_AGAIN_SECONDS + 1:
            return text, why_none
        time.sleep(READ_AGAIN_SECONDS)


class ClipboardUnreadable(Fault):
    """A reader that could not tell what a side holds: a fault in one line,
    as the suite's own are, wherever it is read."""


def check(wants, when, env, seconds=lambda: X_CLIENT_SECONDS, compositor=None):
    """Each side of wants, (side, bytes or None) in the order read, must
    hold exactly those bytes, or, with None, nothing; each read within
    seconds() (a short client's bound, or what is left of the player's
    request: a busy Wine may take longer than a client's bound to give its
    text). Returns what each side held, a line each, and the fault on the
    first side that does not (None when every side does)."""
    seen = []
    for side, want in wants:
        try:
            text, why_none = read_until_held(side, want, env, seconds(), compositor)
        except ClipboardUnreadable as error:
            return seen, f"{side} clipboard {when}: {error}"
        held = f'"{escaped(text)}"' if text is not None else f"nothing ({why_none})"
        seen.append(f"{side} clipboard {when}: {held}")
        if text != want:
            wanted = "nothing" if want is None else f'"{escaped(want)}"'
            owner = f"; {x_selection_owner(env)}" if side == "X" else ""
            return seen, f"{side} clipboard {when}: {held}, not {wanted}{owner}"
    return seen, None


def x_selection_owner(env):
    """Whose window serves the X side's CLIPBOARD (x_selection_owner.py), a
    line, or why it could not be told."""
    try:
        done = run([sys.executable, OWNER], X_CLIENT_SECONDS, "x_selection_owner.py", env=env)
    except Fault as fault:
        return f"its owner could not be told: {fault}"
    return done.stdout.strip()


def wants_of(setting, wine_text, point):
    """What each side the setting reads must hold at a point of a road
    (a field of settings.Side), (side, bytes or None) in order: the text on Wine's
    clipboard, a Linux program's own copy, or nothing, as the setting's
    table says."""
    texts = {"wine": wine_text, "linux": LINUX_PROGRAMS_COPY, "nothing": None}
    return [(side, texts[setting.clipboard_holds(side, point)]) for side in setting.clipboards]
