"""The players' guide's command blocks that a road runs as the guide
gives them: the guide (README.zh-CN.md) owns the commands, each block
marked by a comment line before it (<!-- commands: NAME -->), and this
is their one reader, so that what a road runs is what a player reads.
The prefix the guide names (~/.wine-ra3) is the road's."""

import os
import re
import shlex

from wine import CHECKOUT

GUIDE = os.path.join(CHECKOUT, "README.zh-CN.md")
# The prefix as the guide names it.
PLAYERS_PREFIX = "~/.wine-ra3"


class GuideError(Exception):
    pass


def block(name, guide=GUIDE):
    """The commands of the guide's block of that name, a line each, as the
    player types them."""
    with open(guide, encoding="utf-8") as file:
        lines = file.read().splitlines()
    marker = f"<!-- commands: {name} -->"
    at = next((number for number, line in enumerate(lines) if line.strip() == marker), None)
    if at is None:
        raise GuideError(f"{os.path.basename(guide)} has no {marker}")
    indent = len(lines[at]) - len(lines[at].lstrip()) + 4
    commands = []
    for line in lines[at + 1:]:
        if not line.strip() and not commands:
            continue
        if not line.startswith(" " * indent) or not line.strip():
            break
        commands.append(line.strip())
    if not commands:
        raise GuideError(f"{os.path.basename(guide)}: {marker} is followed by no command block "
                         f"indented by {indent}")
    return commands


def before_the_launcher(name, guide=GUIDE):
    """The guide's block of that name as a road runs it: the commands before
    its last, and the last, the launcher's start, which the road's driver
    makes; a block that ends otherwise is refused."""
    commands = block(name, guide)
    if not commands[-1].endswith(" wine launcher.exe"):
        raise GuideError(f"the guide's {name} commands end with {commands[-1]}, not the "
                         f"launcher's start, which the driver makes")
    return commands[:-1], commands[-1]


def in_prefix(command, prefix):
    """The guide's command, in the road's prefix instead of the player's; a
    command of Linux's own (wl-copy) as it is."""
    if PLAYERS_PREFIX not in command and re.search(r"\bwine", command):
        raise GuideError(f"the guide's command names no prefix ({PLAYERS_PREFIX}): {command}")
    return command.replace(PLAYERS_PREFIX, shlex.quote(prefix))
