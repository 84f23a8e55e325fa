"""Keeps Wine's clipboard thread from sleeping on an answer it has not
sent, while a desktop road runs: every WAKE_SECONDS, a client message of
a type no one knows to the window that owns the CLIPBOARD selection.

Wine answers each request for its clipboard (a SelectionRequest) with an
XSendEvent, and flushes that thread's X connection only when it reads it
again; the answer to the last request it handled can wait in its output
buffer until then. The reader waits as long: xclip, a clipboard manager
fetching the text target by target, GNOME's bridge to Wayland. At a desktop
nothing else may reach that connection for seconds, so a read of the
launcher's text would hang, or a clipboard manager would not have its copy
when Wine ends. Any event Wine reads makes it flush first; one it does not
know it drops. The owner's other clients, and an owner other than Wine,
drop it alike.

Run as a program of its own beside the player (Xlib ends the process it
runs in when its display goes): python3 wine_clipboard_waker.py"""

import ctypes
import time

WAKE_SECONDS = 0.1
CLIENT_MESSAGE = 33  # X.h's ClientMessage


class ClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    # Xlib's XEvent is 24 longs whatever the kind.
    _fields_ = [("client", ClientMessageEvent), ("pad", ctypes.c_long * 24)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def main():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]

    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("wine_clipboard_waker: cannot open the display")
    # An owner that went between asking for it and the message (BadWindow)
    # is no fault: the next round asks again. Xlib's own handler would end
    # the program.
    ignore_errors = ERROR_HANDLER(lambda display, error: 0)
    x11.XSetErrorHandler(ignore_errors)
    clipboard = x11.XInternAtom(display, b"CLIPBOARD", 0)
    wake = XEvent()
    wake.client.type = CLIENT_MESSAGE
    wake.client.message_type = x11.XInternAtom(display, b"_LAUNCHER_E2E_WAKE", 0)
    wake.client.format = 32
    while True:
        owner = x11.XGetSelectionOwner(display, clipboard)
        if owner:
            wake.client.window = owner
            x11.XSendEvent(display, owner, 0, 0, ctypes.byref(wake))
            x11.XFlush(display)
        time.sleep(WAKE_SECONDS)


if __name__ == "__main__":
    main()
