"""The windows KWin shows, as its window management protocol
(org_kde_plasma_window_management) tells of them, which KWin offers with
its permission checks off: a line each, its application's id, its
geometry, whether it is the active one (has the keyboard focus), and its
title, separated by tabs. Run as a program of its own, so that the caller
bounds it whole.

  python3 kwin_windows.py <folder>     <folder> keeps the protocol's Python
"""

import os
import sys

import wayland_protocols

INTERFACE = "org_kde_plasma_window_management"
# org_kde_plasma_window_management's state flag of the active window.
ACTIVE = 0x1


def main(arguments):
    protocol = wayland_protocols.load(arguments[0], os.path.join(
        wayland_protocols.KWIN_DESCRIPTIONS, "plasma-window-management.xml"))
    display, management = wayland_protocols.bind(INTERFACE, protocol.OrgKdePlasmaWindowManagement, 16)
    if management is None:
        print(f"KWin offers no {INTERFACE}: its permission checks are on", file=sys.stderr)
        return 1
    uuids, windows = [], []
    management.dispatcher["window_with_uuid"] = lambda proxy, number, uuid: uuids.append(uuid)
    display.roundtrip()
    for uuid in uuids:
        window = management.get_window_by_uuid(uuid)
        seen = {"app": "", "title": "", "geometry": "", "active": False}

        def keep(key, convert, seen=seen):
            return lambda proxy, *values: seen.__setitem__(key, convert(*values))

        window.dispatcher["app_id_changed"] = keep("app", str)
        window.dispatcher["title_changed"] = keep("title", str)
        window.dispatcher["state_changed"] = keep("active", lambda flags: bool(flags & ACTIVE))
        window.dispatcher["geometry"] = keep("geometry", lambda x, y, w, h: f"{w}x{h} at {x},{y}")
        windows.append(seen)
    display.roundtrip()
    display.roundtrip()
    for seen in windows:
        print("\t".join([seen["app"], seen["geometry"], str(int(seen["active"])), seen["title"]]))
    display.disconnect()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
