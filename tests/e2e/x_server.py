"""A virtual X screen of the suite's own (Xvfb), and what the X side says of
its free area and monitors.

Started without resets (-noreset): by default an X server resets itself
whenever its last client disconnects, and a client that connects during the
reset is dropped. Here short clients come and go all the time beside the
others (xprop, xclip, a Wine program ending while the next starts), so
without it about one client in twenty started at once fails to open the
display (bench/x-server-stress.sh counts it). The server picks a free
display number itself and says it once it is ready (-displayfd)."""

import os
import secrets
import select
import shutil

from bounds import SHORT_PROGRAM_SECONDS, X_CLIENT_SECONDS, X_START_SECONDS
from programs import Program
from waits import Fault, run


class XServer:
    def __init__(self, size, folder, env, resets=False):
        """resets: the server resets when its last client leaves, as by
        default; for the stress benchmark's comparison only."""
        self.size = size
        self.auth = os.path.join(folder, "Xauthority")
        cookie = secrets.token_hex(16)
        # The server reads every cookie in its file; a client looks its
        # display up, so the display's own entry is added once it is known.
        run(["xauth", "-f", self.auth, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie],
            SHORT_PROGRAM_SECONDS, "xauth")
        read, write = os.pipe()
        try:
            self.server = Program(
                "Xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24",
                         *([] if resets else ["-noreset"]), "-nolisten", "tcp",
                         "-auth", self.auth],
                env, folder, pass_fds=(write,))
        finally:
            os.close(write)
        number = self._read_number(read)
        self.display = f":{number}"
        run(["xauth", "-f", self.auth, "add", self.display, "MIT-MAGIC-COOKIE-1", cookie],
            SHORT_PROGRAM_SECONDS, "xauth")
        self.env = dict(env, DISPLAY=self.display, XAUTHORITY=self.auth)

    def _read_number(self, read):
        text = b""
        with os.fdopen(read, "rb", buffering=0) as pipe:
            while not text.endswith(b"\n"):
                ready, _, _ = select.select([pipe], [], [], X_START_SECONDS)
                chunk = pipe.read(64) if ready else b""
                if not chunk:
                    self.server.stop()
                    raise Fault(f"no X server (Xvfb) started for a {self.size} screen in "
                                f"{X_START_SECONDS} s: {self.server.words()}")
                text += chunk
        return int(text)

    def stop(self):
        """Ends the server; a fault when it did not end."""
        fault = self.server.stop()
        if fault:
            raise Fault(f"an X server of the suite did not end: {fault}")


def free_area(env):
    """The X side's free area, _NET_WORKAREA's first four numbers, as
    "<width>x<height> at <x>,<y>", or "none" where the desktop gives none;
    and xprop's whole line."""
    said = run(["xprop", "-root", "_NET_WORKAREA"], X_CLIENT_SECONDS, "xprop -root _NET_WORKAREA",
               env=env, check=False)
    line = said.stdout.strip()
    if said.returncode != 0:
        raise Fault(f"the X side's free area is unreadable (xprop: {' '.join(line.split())})")
    prefix = "_NET_WORKAREA(CARDINAL) = "
    if not line.startswith(prefix):
        return "none", line
    x, y, width, height = (int(n) for n in line[len(prefix):].split(",")[:4])
    return f"{width}x{height} at {x},{y}", line


def monitor_work_areas(env):
    """The work area of each monitor as GTK's desktops give them on the X
    side (_GTK_WORKAREAS_D0), each as (x, y, width, height), none where
    the desktop gives none; and xprop's whole line. Wine takes these
    before _NET_WORKAREA."""
    said = run(["xprop", "-root", "_GTK_WORKAREAS_D0"], X_CLIENT_SECONDS,
               "xprop -root _GTK_WORKAREAS_D0", env=env, check=False)
    line = " ".join(said.stdout.split())
    prefix = "_GTK_WORKAREAS_D0(CARDINAL) = "
    if said.returncode != 0 or not line.startswith(prefix):
        return [], line
    numbers = [int(n) for n in line[len(prefix):].split(",")]
    return [tuple(numbers[i:i + 4]) for i in range(0, len(numbers) - 3, 4)], line


def monitors(env):
    """The monitors as xrandr lists them, on one line; None where xrandr is
    not there to ask."""
    if shutil.which("xrandr") is None:
        return None
    said = run(["xrandr", "--listmonitors"], X_CLIENT_SECONDS, "xrandr", env=env, check=False)
    return " ".join(said.stdout.split())
