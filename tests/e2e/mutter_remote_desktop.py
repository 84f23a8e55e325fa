"""GNOME's own input and clipboard, as a player's hand and a Linux
program reach them on headless GNOME: a remote-desktop session of
mutter's (org.gnome.Mutter.RemoteDesktop) on the screen's session bus,
made as the desktop starts and stopped with it.

Its pointer and keyboard are the seat's: mutter makes each the first time
it is used, so both are made at once, with a move of the pointer and a tap
of Shift, before any Wine program starts, as a player's seat has both from
the start; mutter adds them to the Wayland seat a moment later, which the
desktop waits for (desktops/wayland.py, wait_for_seat). Its clipboard is read as the
compositor holds it (SelectionRead, once EnableClipboard has been asked),
which needs no window's focus:
wl-paste on GNOME must have a surface of its own focused, and headless
GNOME focuses none of its own accord. The windows GNOME shows, and which
has the keyboard focus, are read as the desktop portal reads them (GNOME
Shell's Introspect, which answers only the portal's bus name: on the
screen's own bus, where no portal runs, the session takes that name).
Every call is bounded."""

import os
import select
import time

from gi.repository import Gio, GLib

from bounds import COMPOSITOR_CALL_SECONDS
from waits import Fault

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = "org.gnome.Mutter.RemoteDesktop.Session"
TEXT = "text/plain;charset=utf-8"
# Linux's codes for the left button, and X's keysyms for Shift and Return.
BUTTON_LEFT, SHIFT, RETURN = 0x110, 0xFFE1, 0xFF0D
# Where a move of the pointer starts from: far past the top left corner,
# where mutter holds it at the corner.
TO_THE_CORNER = -100000.0
# The bus name GNOME Shell's Introspect answers.
PORTAL = "org.freedesktop.impl.portal.desktop.gnome"
# RequestName's reply once the name is the caller's.
PRIMARY_OWNER = 1


class MutterRemoteDesktop:
    # What the session puts on the seat, as a player's seat has them.
    DEVICES = ("pointer", "keyboard")

    def __init__(self, bus_address):
        self.bus = None
        try:
            self.bus = Gio.DBusConnection.new_for_address_sync(
                bus_address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
            owned = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "RequestName",
                                       GLib.Variant("(su)", (PORTAL, 0)), None, 0,
                                       COMPOSITOR_CALL_SECONDS * 1000, None).unpack()[0]
            # Queued behind another owner, the session's window lists would
            # be refused later, far from the cause.
            if owned != PRIMARY_OWNER:
                self.stop()
                raise Fault(f"mutter's remote desktop could not be set up: the bus gave "
                            f"{PORTAL} to another (RequestName's reply {owned})")
            self.session = self._call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession",
                                      None)[0]
            self._session("Start")
            self._session("EnableClipboard", GLib.Variant("(a{sv})", ({},)))
            self._session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (0.0, 0.0)))
            self._key(SHIFT)
        except GLib.Error as error:
            self.stop()
            raise Fault(f"mutter's remote desktop could not be set up: {error.message}") from None

    def _call(self, path, interface, method, arguments, fds=False, service=SERVICE):
        timeout = COMPOSITOR_CALL_SECONDS * 1000
        if fds:
            return self.bus.call_with_unix_fd_list_sync(service, path, interface, method,
                                                        arguments, None, 0, timeout, None, None)
        return self.bus.call_sync(service, path, interface, method, arguments, None, 0, timeout,
                                  None).unpack()

    def _session(self, method, arguments=None, fds=False):
        return self._call(self.session, SESSION, method, arguments, fds)

    def _key(self, keysym):
        for pressed in (True, False):
            self._session("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, pressed)))

    def click(self, x, y):
        """A left click at x, y on the screen: the pointer moved to the top
        left corner, then by x, y from there."""
        try:
            self._session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (TO_THE_CORNER,) * 2))
            self._session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (float(x), float(y))))
            for pressed in (True, False):
                self._session("NotifyPointerButton", GLib.Variant("(ib)", (BUTTON_LEFT, pressed)))
        except GLib.Error as error:
            raise Fault(f"mutter's remote desktop could not click at {x},{y}: "
                        f"{error.message}") from None

    def press_return(self):
        try:
            self._key(RETURN)
        except GLib.Error as error:
            raise Fault(f"mutter's remote desktop could not press Return: "
                        f"{error.message}") from None

    def windows(self):
        """The windows GNOME shows: each its application's id (its
        wm-class), title, size and whether it has the keyboard focus."""
        try:
            shown = self._call("/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                               "GetWindows", None, service="org.gnome.Shell")[0]
        except GLib.Error as error:
            raise Fault(f"GNOME Shell did not list its windows: {error.message}") from None
        return [{"app": window.get("wm-class", ""), "title": window.get("title", ""),
                 "size": f"{window.get('width')}x{window.get('height')}",
                 "focused": bool(window.get("has-focus"))} for window in shown.values()]

    def read_clipboard(self, seconds):
        """The clipboard's text as GNOME holds it: (bytes, None), or (None,
        why it holds none)."""
        ends = time.monotonic() + min(seconds, COMPOSITOR_CALL_SECONDS)
        try:
            reply, fds = self._session("SelectionRead", GLib.Variant("(s)", (TEXT,)), fds=True)
        except GLib.Error as error:
            if "No selection owner" in error.message:
                return None, f"mutter's SelectionRead: {error.message.rpartition(': ')[2]}"
            raise Fault(f"mutter's remote desktop could not read the clipboard: "
                        f"{error.message}") from None
        fd = fds.get(reply.unpack()[0])
        data = b""
        try:
            while True:
                ready, _, _ = select.select([fd], [], [], max(0.0, ends - time.monotonic()))
                if not ready:
                    raise Fault(f"the clipboard's owner did not give its text to mutter's "
                                f"remote desktop in {COMPOSITOR_CALL_SECONDS} s")
                chunk = os.read(fd, 65536)
                if not chunk:
                    break
                data += chunk
        finally:
            os.close(fd)
        return (data, None) if data else (None, "mutter's SelectionRead: an empty text")

    def stop(self):
        """Ends the session, which takes its pointer and keyboard off the
        seat, and the connection."""
        if self.bus is None:
            return
        try:
            if getattr(self, "session", None):
                self._session("Stop")
        except GLib.Error:
            pass  # a session that ended with the desktop
        self.bus.close_sync(None)
        self.bus = None
