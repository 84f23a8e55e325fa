"""One start and stop of the openbox setting's desktop on a new X screen,
as the end-to-end suite starts it (tests/e2e: Xvfb, openbox, the panel, the
wait for the free area), for bench/x-server-stress.sh: prints the fault and
exits 1 when it could not be started.
  desktop_start.py <folder> [--server-resets]"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from programs import stop_all  # noqa: E402
from screens import Screen  # noqa: E402
from settings import SETTING_NAMED  # noqa: E402
from waits import Fault  # noqa: E402
from wine import Wine  # noqa: E402


class Beside:
    """What a screen needs of the session's prefix: Wine's environment."""

    def __init__(self, folder):
        self.wine = Wine(folder)


def main(folder, resets):
    screen = Screen(SETTING_NAMED["openbox"], Beside(folder), folder)
    try:
        screen.start_x_server(resets)
        screen.start_desktop()
    except Fault as fault:
        print(fault)
        return 1
    finally:
        try:
            stop_all(screen.programs)
            if screen.x:
                screen.x.stop()
        except Fault as fault:
            print(fault)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], "--server-resets" in sys.argv[2:]))
