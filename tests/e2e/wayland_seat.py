"""The seats a Wayland compositor offers its clients, read as a client
reads them: each wl_seat global bound and its capabilities event taken,
a line each, its name, a tab, then what it offers of "pointer",
"keyboard" and "touch", space-separated (nothing after the tab where it
offers none). A client such as wl-copy reads the same event when it
starts, and gives up where it needs a keyboard and the seat offers none.
Run as a program of its own, so that the caller bounds it whole (a
Wayland round trip has no time-out).

  python3 wayland_seat.py      on the compositor at WAYLAND_DISPLAY
"""

import sys

from pywayland.client import Display
from pywayland.protocol.wayland import WlSeat

# wl_seat's capability bits, in the order they are printed.
CAPABILITIES = (("pointer", 1), ("keyboard", 2), ("touch", 4))
# The version that has the seat's name event.
NAMED = 2


def offered(bits):
    return " ".join(word for word, bit in CAPABILITIES if bits & bit)


def main():
    display = Display()
    display.connect()
    seats = []

    def on_global(registry, name, interface, version):
        if interface == "wl_seat":
            seat = registry.bind(name, WlSeat, min(version, NAMED))
            seen = {"name": f"seat {name}", "capabilities": None}
            seat.dispatcher["name"] = lambda proxy, named: seen.__setitem__("name", named)
            seat.dispatcher["capabilities"] = (
                lambda proxy, bits: seen.__setitem__("capabilities", bits))
            seats.append(seen)

    registry = display.get_registry()
    registry.dispatcher["global"] = on_global
    # The globals, then each seat's first events.
    display.roundtrip()
    display.roundtrip()
    for seen in seats:
        print(f"{seen['name']}\t{offered(seen['capabilities'] or 0)}")
    display.disconnect()
    return 0


if __name__ == "__main__":
    sys.exit(main())
