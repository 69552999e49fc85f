#!/usr/bin/env python3
"""Lists every test that did not run in a ctest run, with the reason it gave.

Usage: scripts/list-skipped.py RESULTS.xml [LABEL]
RESULTS.xml is ctest's --output-junit file. A GoogleTest skip gives the
message after its "Skipped" line; a test skipped by its
SKIP_REGULAR_EXPRESSION gives the line that matched ("... skipped: why").
Prints nothing but a count when every test ran.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree


def reason(output):
    lines = (output or "").splitlines()
    for i, line in enumerate(lines):
        # GoogleTest: "file:line: Skipped", then the message up to the
        # "[  SKIPPED ]" line.
        if re.search(r": Skipped$", line):
            message = []
            for follow in lines[i + 1:]:
                if follow.startswith("[  SKIPPED ]"):
                    break
                message.append(follow.strip())
            return " ".join(m for m in message if m) or "(no reason given)"
    for line in lines:
        if "skipped: " in line:
            return line.split("skipped: ", 1)[1].strip()
    return "(no reason given)"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    label = sys.argv[2] if len(sys.argv) == 3 else ""
    root = ElementTree.parse(sys.argv[1]).getroot()
    skipped = []
    for case in root.iter("testcase"):
        if case.get("status") == "run" and case.find("skipped") is None:
            continue
        if case.find("failure") is not None:
            continue
        out = case.find("system-out")
        skipped.append((case.get("name"), reason(out.text if out is not None else "")))
    prefix = label + ": " if label else ""
    total = len(list(root.iter("testcase")))
    print("%s%d of %d tests skipped%s" % (prefix, len(skipped), total, ":" if skipped else ""))
    for name, why in skipped:
        print("  skipped %s: %s" % (name, why))


if __name__ == "__main__":
    main()
