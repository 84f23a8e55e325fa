"""KWin's own input, as a player's hand reaches it on headless Plasma:
KWin's fake-input protocol (org_kde_kwin_fake_input), whose devices are
the seat's. KWin offers the protocol only to the programs its permission
checks let have it, so the desktop starts KWin with those checks off
(KWIN_WAYLAND_NO_PERMISSION_CHECKS). Run as a program of its own, one
request a run, so that the caller bounds it whole (a Wayland round trip
has no time-out).

  python3 kwin_fake_input.py <folder> click <x> <y>   a left click there
  python3 kwin_fake_input.py <folder> press-return    Return pressed and let go
<folder> keeps the protocol's Python (wayland_protocols.py).
"""

import os
import sys

import wayland_protocols

INTERFACE = "org_kde_kwin_fake_input"
# Linux's codes for the left button and for Return; pressed and let go.
BUTTON_LEFT, KEY_ENTER = 0x110, 28
PRESSED, RELEASED = 1, 0


def main(arguments):
    folder, request = arguments[0], arguments[1:]
    protocol = wayland_protocols.load(folder, os.path.join(wayland_protocols.KWIN_DESCRIPTIONS,
                                                         "fake-input.xml"))
    display, fake_input = wayland_protocols.bind(INTERFACE, protocol.OrgKdeKwinFakeInput, 5)
    if fake_input is None:
        print(f"KWin offers no {INTERFACE}: its permission checks are on", file=sys.stderr)
        return 1
    fake_input.authenticate("the launcher's tests", "the player at the desktop")
    if request[0] == "click" and len(request) == 3:
        fake_input.pointer_motion_absolute(float(request[1]), float(request[2]))
        for state in (PRESSED, RELEASED):
            fake_input.button(BUTTON_LEFT, state)
            display.roundtrip()
    elif request == ["press-return"]:
        for state in (PRESSED, RELEASED):
            fake_input.keyboard_key(KEY_ENTER, state)
            display.roundtrip()
    else:
        print(f"no such request: {' '.join(request)}", file=sys.stderr)
        return 2
    display.disconnect()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
