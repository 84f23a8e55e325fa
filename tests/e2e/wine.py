"""Wine for the suite: its environment and its prefix, set up and set as
scripts/wine-env.sh sets them (the one place that says how), and its end.
Every call is bounded; a fault says what did not happen."""

import os

from waits import Fault, run

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINE_ENV = os.path.join(CHECKOUT, "scripts", "wine-env.sh")
WINE64 = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"


def windows_path(path):
    """A Linux path as a Windows program names it: through Wine's Z: drive,
    which is the Linux root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def version():
    return run([WINE64, "--version"], 30, "wine --version").stdout.strip()


class Wine:
    """Wine in one prefix, for programs on the display that env names."""

    def __init__(self, prefix):
        self.prefix = prefix
        said = run(["bash", "-c", '. "$1" && env -0', "bash", WINE_ENV], 10, "wine-env.sh",
                   env=dict(os.environ, WINEPREFIX=prefix))
        self.env = dict(entry.split("=", 1) for entry in said.stdout.split("\0") if "=" in entry)

    def path(self, *parts):
        """A path under the prefix's C:\\ drive, on the Linux side."""
        return os.path.join(self.prefix, "drive_c", *parts)

    def sh(self, seconds, what, script, env=None):
        """Runs wine-env.sh's functions in bash; a function that fails says
        its wine_fault, which becomes the fault."""
        command = ["bash", "-c", f'. "$0"; {script} || {{ echo "$wine_fault"; exit 1; }}', WINE_ENV]
        said = run(command, seconds, what, env=dict(env or self.env, WINEPREFIX=self.prefix),
                   check=False)
        if said.returncode != 0:
            raise Fault(" ".join(said.stdout.split()) or f"{what} failed, saying nothing")
        return said.stdout

    def set_up(self, env):
        """Makes the prefix on the display env names."""
        return self.sh(700, "the Wine prefix's set-up", "wine_prefix_setup", env)

    def set_screen(self, dpi, managed, env):
        self.sh(120, "the prefix's screen settings", f"wine_set_screen {dpi} {managed}", env)

    def set_virtual_desktop(self, size, env):
        self.sh(120, "the prefix's virtual desktop", f"wine_set_virtual_desktop {size}", env)

    def wait_end(self, seconds, env):
        """Waits for Wine to end by itself: no Windows program left, its
        server gone; a fault names what was still running, and ends it."""
        self.sh(seconds + 20, "Wine's end", f"wine_wait_end {seconds}", env)

    def end(self, env):
        """Ends every Windows program and Wine's server now."""
        self.sh(40, "Wine's end", "wine_end", env)

    def kill(self):
        """Ends whatever of Wine is left, at the suite's end."""
        try:
            run([WINESERVER, "-k"], 10, "wineserver -k", check=False,
                env=dict(self.env, WINEPREFIX=self.prefix))
        except Fault:
            pass
