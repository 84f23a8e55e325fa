"""The JUnit XML of several of the test command's pytest runs in one file:
each run's test suite, named by its test, under one testsuites element;
a run that wrote none (a test that did not run) is named on standard
error and left out.

  python3 junit.py <file> <output folder> <test>...
"""

import os
import sys
import xml.etree.ElementTree as ElementTree


def main(arguments):
    if len(arguments) < 3:
        sys.exit("usage: junit.py <file> <output folder> <test>...")
    path, folder, tests = arguments[0], arguments[1], arguments[2:]
    suites = ElementTree.Element("testsuites")
    for test in tests:
        try:
            tree = ElementTree.parse(os.path.join(folder, f"{test}.xml"))
        except (OSError, ElementTree.ParseError) as error:
            print(f"junit.py: {test} wrote no JUnit XML, left out ({error})", file=sys.stderr)
            continue
        root = tree.getroot()
        for suite in ([root] if root.tag == "testsuite" else root.iter("testsuite")):
            suite.set("name", test)
            suites.append(suite)
    ElementTree.ElementTree(suites).write(path, encoding="utf-8", xml_declaration=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
