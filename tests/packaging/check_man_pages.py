#!/usr/bin/env python3
"""Checks that the library's manual covers exactly its exports: one section-3
page per function of the public header (the 25 RMK40... calls of the default
connection and the rmk40_... handle calls), whose synopsis is the header's
declaration and which has the sections a C library page needs.

    check_man_pages.py HEADER MAN_SOURCE_DIR
"""

import os
import re
import sys

SECTIONS = ["NAME", "LIBRARY", "SYNOPSIS", "DESCRIPTION", "RETURN VALUE", "ERRORS", "SEE ALSO"]


def exports(header):
    text = open(header, encoding="ascii").read()
    found = {}
    for match in re.finditer(r"^RMK40_API\s+(.+?\b((?:RMK40|rmk40_)\w+)\s*\(.*?\));", text, re.M | re.S):
        # The calling convention is Windows' alone: the pages leave it out.
        found[match.group(2)] = normalise(match.group(1).replace("RMK40_CALL ", ""))
    return found


def normalise(declaration):
    return re.sub(r"\s+", " ", declaration.replace("*", " * ")).replace(" ,", ",").strip()


def synopsis(page_text):
    section = page_text.split("# SYNOPSIS", 1)[1].split("\n# ", 1)[0]
    lines = [l for l in section.splitlines() if l.strip() and "#include" not in l]
    plain = " ".join(lines).replace("\\*", "\0").replace("*", "").replace("\0", "*")
    plain = plain.replace("\\_", "\0").replace("_", "").replace("\0", "_")
    return normalise(plain.rstrip(";"))


def main(header, man_dir):
    problems = []
    declared = exports(header)
    classic = [name for name in declared if name.startswith("RMK40")]
    if len(classic) != 25:
        problems.append("expected the 25 exports in %s, found %d" % (header, len(classic)))
    pages = {name[: -len(".3.scd")] for name in os.listdir(man_dir) if name.endswith(".3.scd")}
    for name in sorted(set(declared) - pages):
        problems.append("%s has no page %s.3.scd" % (name, name))
    for name in sorted(pages - set(declared)):
        problems.append("%s.3.scd documents no export of the header" % name)
    for name in sorted(set(declared) & pages):
        text = open(os.path.join(man_dir, name + ".3.scd"), encoding="utf-8").read()
        if not text.startswith(name + "(3)"):
            problems.append("%s.3.scd: title is not %s(3)" % (name, name))
        missing = [s for s in SECTIONS if "\n# %s\n" % s not in text]
        if missing:
            problems.append("%s.3.scd: no section %s" % (name, ", ".join(missing)))
            continue
        if synopsis(text) != declared[name]:
            problems.append("%s.3.scd: synopsis '%s' differs from the header's '%s'"
                            % (name, synopsis(text), declared[name]))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
