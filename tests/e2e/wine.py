"""Wine for the suite: its environment and its prefix, set up and set as
scripts/wine-env.sh sets them (the one place that says how), and its end.
Every call is bounded; a fault says what did not happen."""

import os

import bounds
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
    return run([WINE64, "--version"], bounds.WINE_VERSION_SECONDS, "wine --version").stdout.strip()


class Wine:
    """Wine in one prefix, for programs on the display that env names."""

    def __init__(self, prefix):
        self.prefix = prefix
        said = run(["bash", "-c", '. "$1" && env -0', "bash", WINE_ENV], bounds.SHORT_PROGRAM_SECONDS,
                   "wine-env.sh",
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
        return self.sh(bounds.PREFIX_SET_UP_SECONDS, "the Wine prefix's set-up",
                       f"wine_prefix_setup {bounds.WINEBOOT_SECONDS} {bounds.REGEDIT_SECONDS} "
                       f"{bounds.PREFIX_END_SECONDS} {bounds.WINESERVER_SECONDS}", env)

    def set_screen(self, dpi, managed, graphics, env):
        self.sh(bounds.REGISTRY_SECONDS, "the prefix's screen settings",
                f"wine_set_screen {dpi} {managed} {graphics} {self._registry_bounds()}", env)

    def set_virtual_desktop(self, size, env):
        self.sh(bounds.REGISTRY_SECONDS, "the prefix's virtual desktop",
                f"wine_set_virtual_desktop {size} {self._registry_bounds()}", env)

    @staticmethod
    def _registry_bounds():
        return f"{bounds.REGEDIT_SECONDS} {bounds.WINESERVER_SECONDS}"

    def wait_end(self, env):
        """Waits for Wine to end by itself: no Windows program left, its
        server gone; a fault names what was still running, and ends it."""
        self.sh(bounds.WINE_WAIT_END_SECONDS, "Wine's end",
                f"wine_wait_end {bounds.WINE_END_SECONDS} {bounds.WINESERVER_SECONDS}", env)

    def end(self, env):
        """Ends every Windows program and Wine's server now."""
        self.sh(bounds.WINE_ENDED_NOW_SECONDS, "Wine's end",
                f"wine_end {bounds.WINESERVER_SECONDS}", env)

    def kill(self):
        """Ends whatever of Wine is left, at the suite's end."""
        try:
            run([WINESERVER, "-k"], bounds.WINESERVER_SECONDS, "wineserver -k", check=False,
                env=dict(self.env, WINEPREFIX=self.prefix))
        except Fault:
            pass
