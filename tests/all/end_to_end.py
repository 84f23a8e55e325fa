"""The end-to-end tests of the test command's CTest project, as its
CMakeLists.txt reads them: one a Wine, build and setting (settings.py),
each with its cost, its worst time (bounds.py), so that CTest starts the
longest first. Printed as a CMake list of wine:bits:setting:cost."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))

import bounds  # noqa: E402
from settings import SETTINGS  # noqa: E402

WINES = (8, 10)
BUILDS = (64, 32)


def tests():
    return [(wine, bits, setting.name, bounds.setting_seconds(setting, len(setting.roads)))
            for wine in WINES for bits in BUILDS for setting in SETTINGS
            if wine in setting.wines]


if __name__ == "__main__":
    print(";".join(f"{wine}:{bits}:{name}:{cost}" for wine, bits, name, cost in tests()))
