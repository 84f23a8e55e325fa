"""The Python of the compositors' own Wayland protocols, made from their
descriptions by pywayland's scanner into a folder of the caller's, once,
and a connection to the compositor with one of their globals bound, for
the programs that speak them: KWin's (plasma-wayland-protocols:
kwin_fake_input.py, kwin_windows.py) and the virtual keyboard wlroots
offers (the suite's own description: sway_keyboard.py)."""

import importlib
import keyword
import os
import shutil
import sys
import tempfile

import pywayland.protocol.wayland
from pywayland.client import Display
from pywayland.scanner import Protocol

KWIN_DESCRIPTIONS = "/usr/share/plasma-wayland-protocols"
OWN_DESCRIPTIONS = os.path.dirname(os.path.abspath(__file__))
# The core protocol, which pywayland brings made: a protocol that names its
# interfaces (wl_surface, wl_output) imports them from a package beside it.
CORE = os.path.dirname(pywayland.protocol.wayland.__file__)
# The package the protocols' Python is made in, in the caller's folder.
PACKAGE = "wayland_protocols_made"


def described(folder, description):
    """The protocol's description (the path of its XML), as a copy in
    folder whose arguments named as Python's keywords
    (plasma-window-management's "is") are renamed, for the scanner writes
    each argument's name into Python as it is."""
    with open(description) as file:
        text = file.read()
    for word in keyword.kwlist:
        text = text.replace(f'<arg name="{word}"', f'<arg name="{word}_"')
    path = os.path.join(folder, os.path.basename(description))
    with open(path, "w") as file:
        file.write(text)
    return path


def load(folder, description):
    """The protocol described in description (its XML), as a module, its Python
    made in folder where it is not there yet: made beside it, then put in
    place whole, so that a run ended half way leaves nothing half made. The
    scanner's Python imports the interfaces it names of another protocol
    from a package beside its own, within one package: PACKAGE, which holds
    the core protocol too."""
    protocol = Protocol.parse_file(described(folder, description))
    package = os.path.join(folder, PACKAGE)
    target = os.path.join(package, protocol.name)
    if not os.path.isdir(target):
        os.makedirs(package, exist_ok=True)
        open(os.path.join(package, "__init__.py"), "a").close()
        if not os.path.exists(os.path.join(package, "wayland")):
            os.symlink(CORE, os.path.join(package, "wayland"))
        imports = {file[:-len(".py")]: "wayland" for file in os.listdir(CORE)
                   if file.startswith("wl_") and file.endswith(".py")}
        imports.update({interface.name: protocol.name for interface in protocol.interface})
        scratch = tempfile.mkdtemp(dir=folder)
        protocol.output(scratch, imports)
        os.replace(os.path.join(scratch, protocol.name), target)
        shutil.rmtree(scratch)
    if folder not in sys.path:
        sys.path.insert(0, folder)
    return importlib.import_module(f"{PACKAGE}.{protocol.name}")


def bind(interface, proxy_type, version, display=None):
    """A connection to the compositor (WAYLAND_DISPLAY), or display, and
    its global of that interface bound, at most at that version: (display,
    proxy), or (display, None) where it offers none."""
    if display is None:
        display = Display()
        display.connect()
    bound = []

    def on_global(registry, name, offered, offered_version):
        if offered == interface:
            bound.append(registry.bind(name, proxy_type, min(offered_version, version)))

    registry = display.get_registry()
    registry.dispatcher["global"] = on_global
    display.roundtrip()
    return display, (bound[0] if bound else None)
