"""The table of roads, roads.txt, as the suite's Linux side reads it: the
same file the driver is built with. Only what the Linux side decides on is
kept: each road's name, words, builds and boxes."""

import os
from dataclasses import dataclass

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "roads.txt")
# Return presses a box's default button: Yes on the question, OK elsewhere.
DEFAULT_ANSWERS = {"question Yes", "notice OK", "report clipboard", "report launch"}


@dataclass(frozen=True)
class Road:
    name: str
    words: str
    boxes: tuple
    builds: tuple
    why_not_on_the_others: str

    def why_not_on(self, bits):
        """Why the road is not on the build of those bits; None when it is."""
        return None if bits in self.builds else self.why_not_on_the_others

    def why_return_cannot_answer(self):
        """Why a player who answers each box with Return cannot take this
        road; None when one can."""
        for box in self.boxes:
            if box not in DEFAULT_ANSWERS:
                kind, answer = box.split(" ", 1)
                return (f"Return presses the {kind} box's default button, Yes, and this road "
                        f"answers {answer}")
        return None


def read_table(path=TABLE):
    """Every road of the table, by name, in its order."""
    roads, stanza = {}, {}
    with open(path, encoding="utf-8") as table:
        lines = [line.rstrip("\n") for line in table] + [""]
    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            continue
        if not line:
            if stanza:
                road = Road(stanza["Road"], stanza["Words"],
                            tuple(stanza["Boxes"].split("; ")) if stanza["Boxes"] != "none" else (),
                            tuple(int(bits) for bits in stanza.get("Builds", "32 64").split()),
                            stanza.get("Why not on the others", ""))
                roads[road.name] = road
            stanza = {}
            continue
        key, colon, value = line.partition(": ")
        if not colon:
            raise ValueError(f"{path} line {number} is not a field of a road: {line}")
        stanza[key] = value
    return roads
