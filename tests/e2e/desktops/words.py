"""What a desktop's heading says: the versions of its packages, and the
words for Wine's own Wayland driver on it."""

import re

from bounds import SHORT_PROGRAM_SECONDS
from waits import run


def package_version(package):
    """A Debian package's upstream version (4.18.1 of 4.18.1-1)."""
    version = run(["dpkg-query", "-W", "-f=${Version}", package], SHORT_PROGRAM_SECONDS, "dpkg-query",
                  check=False).stdout
    return re.sub(r"^[0-9]+:|-.*$", "", version)


def wayland_driver_words(hand):
    """What a desktop's heading says of Wine's own Wayland driver on it."""
    return (f", Wine's own Wayland driver (Wine {package_version('wine')}), new windows centred, "
            f"the player's hand {hand}")
