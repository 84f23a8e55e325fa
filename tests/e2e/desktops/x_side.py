"""The X side's window manager, as the desktops on X wait for it."""

from bounds import X_CLIENT_SECONDS


def xprop_root(screen, atom):
    return screen.run(["xprop", "-root", atom], X_CLIENT_SECONDS, "xprop", check=False).stdout


def wait_for_window_manager(screen, seconds, name):
    """Waits until a window manager, name, has taken the screen's X display
    (it names its check window on the root)."""
    screen.wait(seconds, lambda: "window id" in xprop_root(screen, "_NET_SUPPORTING_WM_CHECK"),
                lambda: f"{name} did not take display {screen.display} as its window manager")
