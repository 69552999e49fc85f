#!/usr/bin/env python3
"""Lists every test that did not run, with the reason it gave.

Usage: scripts/list-skipped.py LABEL RESULTS.xml ...
Each RESULTS.xml is ctest's --output-junit file or GoogleTest's own
(GTEST_OUTPUT=xml:DIR/, for the programs that ctest runs as one test). A
GoogleTest skip gives the message after its "Skipped" line; a test skipped
by its SKIP_REGULAR_EXPRESSION gives the line that matched ("... skipped:
why"). Prints only a count when every test ran.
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


def cases(path):
    """(name, skipped, reason) for each test case of one results file."""
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        if case.get("result") is not None:
            # GoogleTest's own file: the reason is the skip's message,
            # after the file:line it starts with.
            name = "%s.%s" % (case.get("classname"), case.get("name"))
            skip = case.find("skipped")
            if case.get("result") != "skipped" or skip is None:
                yield name, False, ""
                continue
            message = (skip.get("message") or "").split("\n", 1)
            yield name, True, (message[-1].strip() or "(no reason given)")
            continue
        if (case.get("status") == "run" and case.find("skipped") is None) or \
                case.find("failure") is not None:
            yield case.get("name"), False, ""
            continue
        out = case.find("system-out")
        yield case.get("name"), True, reason(out.text if out is not None else "")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    label = sys.argv[1]
    found = [c for path in sys.argv[2:] for c in cases(path)]
    skipped = [(name, why) for name, was_skipped, why in found if was_skipped]
    print("%s: %d of %d tests skipped%s" % (label, len(skipped), len(found),
                                             ":" if skipped else ""))
    for name, why in skipped:
        print("  skipped %s: %s" % (name, why))


if __name__ == "__main__":
    main()
