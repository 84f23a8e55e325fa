"""What the Wayland desktops share: a session's runtime folder and buses,
the displays the compositor gives its session, and the seat a Wayland
client reads."""

import os
import subprocess
import sys
import time

from bounds import COMPOSITOR_CALL_SECONDS, SEAT_SECONDS

E2E = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEAT = os.path.join(E2E, "wayland_seat.py")


class WaylandSession:
    """What a Wayland desktop's session needs around it: a runtime directory
    of its own (the screen's), and both buses, each its own."""

    @staticmethod
    def start(screen):
        screen.env["XDG_RUNTIME_DIR"] = screen.runtime_folder()
        screen.start_bus("system")
        screen.start_bus("session")


def session_displays(screen, *also):
    """Sets the displays (and the variables named in also) from the
    environment the compositor gave the session's first command, once that
    command has written it down (session.env in the screen's folder)."""
    env_file = os.path.join(screen.folder, "session.env")
    if not os.path.exists(env_file):
        return False
    with open(env_file) as file:
        session = dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", *also):
        screen.env[name] = session.get(name, "")
    return True


def seat_fault(screen, needs):
    """Why the compositor's seats, read as a Wayland client reads them
    (wayland_seat.py), do not yet offer each of needs ("pointer",
    "keyboard"), or None once one seat offers them all."""
    said = screen.run([sys.executable, SEAT], COMPOSITOR_CALL_SECONDS, "wayland_seat.py",
                      check=False, stderr=subprocess.PIPE)
    if said.returncode != 0:
        return (f"wayland_seat.py could not read the seats (exit code {said.returncode}: "
                f"{' '.join(said.stderr.split()) or 'it said nothing'})")
    seats = [line.split("\t") for line in said.stdout.splitlines() if "\t" in line]
    if not seats:
        return "it offers no seat at all"
    missing = {name: [need for need in needs if need not in offered.split()]
               for name, offered in seats}
    if not all(missing.values()):
        return None
    return "; ".join(f"{name} offers {offered or 'nothing'}, no {' and no '.join(missing[name])}"
                     for name, offered in seats)


def wait_for_seat(screen, needs, made_by):
    """Waits until the compositor's seat offers each of needs, which
    made_by made: a Wayland client reads the seat's capabilities once, as
    it starts, and one that needs a keyboard (wl-copy taking the focus on
    GNOME) gives up where the seat offers none yet."""
    start = time.monotonic()
    screen.wait_for_no_fault(SEAT_SECONDS, lambda: seat_fault(screen, needs), lambda last: (
        f"the Wayland seat of {screen.env.get('WAYLAND_DISPLAY')} did not offer the "
        f"{' and the '.join(needs)} that {made_by} makes: {last}"))
    print(f"desktop: the Wayland seat offers the {' and the '.join(needs)} "
          f"({time.monotonic() - start:.1f} s after {made_by} made them)")
