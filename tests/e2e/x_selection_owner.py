"""Who owns the X side's CLIPBOARD selection: a line, said when the X side
holds what a road does not want, so that the message names whose text it is.

Run as a program on the display of the environment given (python3
x_selection_owner.py), as xclip is, so that DISPLAY and XAUTHORITY are the
screen's own. Windows programs' copies are served from Wine's selection
window; a window manager that keeps the clipboard after its owner is gone
(muffin, mutter) serves what it kept from a window of its own client. Which
client a window belongs to is its id without the bits the server lets each
client choose (the resource-id mask): the window manager's client is the
one that made the root's _NET_SUPPORTING_WM_CHECK window."""

import sys

from Xlib import X, display


def client_of(window_id, mask):
    return window_id & ~mask


def owner_line(screen):
    root = screen.screen().root
    owner = screen.get_selection_owner(screen.intern_atom("CLIPBOARD"))
    if owner == X.NONE:
        return "the X side's CLIPBOARD has no owner"
    said = f"the X side's CLIPBOARD is owned by window 0x{owner.id:x}"
    check = root.get_full_property(screen.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
    if check is None or not check.value:
        return f"{said}; no window manager says it is one (no _NET_SUPPORTING_WM_CHECK)"
    mask = screen.display.info.resource_id_mask
    manager = int(check.value[0])
    if client_of(owner.id, mask) == client_of(manager, mask):
        return (f"{said}, the window manager's own (its client made 0x{manager:x}, the "
                f"_NET_SUPPORTING_WM_CHECK window): the window manager serves a copy it kept")
    return (f"{said}, not the window manager's (whose client made 0x{manager:x}, the "
            f"_NET_SUPPORTING_WM_CHECK window)")


if __name__ == "__main__":
    print(owner_line(display.Display()))
    sys.exit(0)
