"""The player's keyboard on sway: a virtual keyboard on the compositor's
seat (zwp_virtual_keyboard_v1, described in virtual-keyboard.xml), with the
whole "us" keymap as libxkbcommon compiles it (xkbcli), as a player's
keyboard has one. A headless sway's seat has no keyboard until a program
adds one; this one is added as the desktop starts and stays for the
screen's life, so that Wine meets a seat that already has its keyboard, as
a player's Wine does. It takes requests on a socket of its own, a line
each, and answers each with a line, "ok" or why not:
  press-return      Return pressed and let go, to the window with the focus

  python3 sway_keyboard.py <folder> <socket>
<folder> keeps the protocol's Python (wayland_protocols.py)."""

import os
import socket
import subprocess
import sys
import time

from pywayland.protocol.wayland import WlSeat

import wayland_protocols
from bounds import SHORT_PROGRAM_SECONDS

DESCRIPTION = os.path.join(wayland_protocols.OWN_DESCRIPTIONS, "virtual-keyboard.xml")
MANAGER = "zwp_virtual_keyboard_manager_v1"
# The keymap's format (xkb_v1), and Linux's code of Return; pressed and let go.
XKB_V1, KEY_ENTER = 1, 28
PRESSED, RELEASED = 1, 0


def keymap():
    """The "us" keymap's text, ended by its zero, as the protocol takes it."""
    return subprocess.run(["xkbcli", "compile-keymap", "--layout", "us"], check=True,
                          capture_output=True, timeout=SHORT_PROGRAM_SECONDS).stdout + b"\0"


def main(folder, path):
    protocol = wayland_protocols.load(folder, DESCRIPTION)
    display, manager = wayland_protocols.bind(MANAGER, protocol.ZwpVirtualKeyboardManagerV1, 1)
    if manager is None:
        print(f"the compositor offers no {MANAGER}", file=sys.stderr)
        return 1
    _, seat = wayland_protocols.bind("wl_seat", WlSeat, 1, display)
    keyboard = manager.create_virtual_keyboard(seat)
    text = keymap()
    fd = os.memfd_create("keymap")
    os.write(fd, text)
    keyboard.keymap(XKB_V1, fd, len(text))
    os.close(fd)
    display.roundtrip()
    listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listening.bind(path + ".partial")
    listening.listen()
    # Ready once the socket is there: the keyboard is on the seat.
    os.replace(path + ".partial", path)
    print("the virtual keyboard is on the seat", flush=True)
    start = time.monotonic()
    while True:
        connection, _ = listening.accept()
        with connection, connection.makefile("rw") as talk:
            request = talk.readline().strip()
            if request == "press-return":
                for state in (PRESSED, RELEASED):
                    keyboard.key(int((time.monotonic() - start) * 1000), KEY_ENTER, state)
                    display.roundtrip()
                talk.write("ok\n")
            else:
                talk.write(f"no such request: {request}\n")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
