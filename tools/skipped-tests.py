#!/usr/bin/env python3
"""The tests that ctest did not run, read from its JUnit results (ctest --output-junit): one line
each, with the test's name and the reason its output gave.

    skipped-tests.py <results.xml>

A test counts as skipped where ctest took it so (its SKIP_RETURN_CODE, or its
SKIP_REGULAR_EXPRESSION matched), and as disabled where its DISABLED property is set. Tests that
could not start are failures, which ctest's own summary lists.

The reason is what the test printed: for a GoogleTest skip, the message after the
"<file>:<line>: Skipped" line up to "[  SKIPPED ]"; for a script, its "SKIP: ..." line.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

# ctest's completion status of a skipped test starts with this (SKIP_RETURN_CODE=77,
# SKIP_REGULAR_EXPRESSION_MATCHED).
CTEST_SKIPPED = "SKIP_"
GTEST_SKIP_AT = re.compile(r"^(.*): Skipped$")
GTEST_SKIPPED = "[  SKIPPED ]"
SCRIPT_SKIP = "SKIP: "


def reasons_in(output):
    """Every skip reason the output gives, in order, each once."""
    found = []
    lines = output.splitlines()
    i = 0
    while i < len(lines):
        where = GTEST_SKIP_AT.match(lines[i])
        if where:
            message = []
            i += 1
            while i < len(lines) and not lines[i].startswith(GTEST_SKIPPED):
                if lines[i].strip():
                    message.append(lines[i].strip())
                i += 1
            found.append(" ".join(message) or "no reason printed (" + where.group(1) + ")")
            continue
        if lines[i].startswith(SCRIPT_SKIP):
            found.append(lines[i][len(SCRIPT_SKIP):].strip())
        i += 1
    return list(dict.fromkeys(found))


def reason_of(output):
    found = reasons_in(output)
    if found:
        return "; ".join(found)
    last = [line.strip() for line in output.splitlines() if line.strip()]
    return "no reason printed" + (", its last line: " + last[-1] if last else "")


def main():
    sys.stdout.reconfigure(errors="replace")
    try:
        cases = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError) as error:
        print("The skipped tests cannot be listed: " + str(error), file=sys.stderr)
        return 1

    for case in cases:
        name = case.get("name", "")
        skipped = case.find("skipped")
        if case.get("status") == "disabled":
            print("Disabled " + name)
        elif skipped is not None and skipped.get("message", "").startswith(CTEST_SKIPPED):
            print("Skipped " + name + ": " + reason_of(case.findtext("system-out", "")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
