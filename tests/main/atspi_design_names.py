#!/usr/bin/python3
"""Reads the running monitor over AT-SPI as a black-box test would.

With ids: every control named here is found by its design-name suffix, and
reads what the screen shows. Without: no description carries a suffix.
Usage: atspi_design_names.py with-ids|without-ids
"""

import re
import subprocess
import sys
import time

import pyatspi

SUFFIX = re.compile(r'\[#([^\]]+)\]$')
# Design name -> the name a screen reader reads for it.
EXPECTED = {
    'TForm1': 'RMK40 - serielle Steuerung',
    'Cancel': 'Beenden',
    'LEDTemp': 'Temperatur',
    'TForm2': 'Schnittstelle zur RMK40',
    'BitBtn1': 'OK',
}


def walk(node, seen):
    try:
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None and hash(child) not in seen:
                seen.add(hash(child))
                yield from walk(child, seen)
    except Exception:  # a node that went away while walking
        return


def read_program():
    desktop = pyatspi.Registry.getDesktop(0)
    found = {}
    plain = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != 'rmk40mon':
            continue
        for node in walk(app, set()):
            description = node.description or ''
            m = SUFFIX.search(description)
            if m:
                found.setdefault(m.group(1), []).append(node.name)
            plain.append((node.name, description))
    return found, plain


def window_titles():
    """The titles of the program's windows as the X server has them."""
    ids = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', 'RMK40'],
                         capture_output=True, text=True).stdout.split()
    return sorted(subprocess.run(['xdotool', 'getwindowname', i], capture_output=True, text=True).stdout.strip()
                  for i in ids)


def main():
    with_ids = sys.argv[1] == 'with-ids'
    deadline = time.monotonic() + 60
    found, plain = {}, []
    while time.monotonic() < deadline:
        found, plain = read_program()
        names = {name for name, _ in plain}
        ready = all(k in found for k in EXPECTED) if with_ids else {'Beenden', 'OK'} <= names
        if ready:
            break
        time.sleep(0.5)
    failures = []
    if with_ids:
        # The captions alone: no application name appended.
        titles = window_titles()
        if titles != ['RMK40 - serielle Steuerung', 'Schnittstelle zur RMK40']:
            failures.append(f'window titles {titles}')
        for design, name in EXPECTED.items():
            if found.get(design) != [name]:
                failures.append(f'{design}: {found.get(design)} instead of [{name!r}]')
    else:
        if not plain:
            failures.append('the program is not on the accessibility bus')
        failures += [f'suffix without the variable: {n!r} {d!r}' for n, d in plain if SUFFIX.search(d)]
        failures += [f'reads as its design name: {n!r}' for n, _ in plain if n in ('Cancel', 'BitBtn1', 'TForm1')]
    for f in failures:
        print(f)
    print(f'{len(EXPECTED) if with_ids else 1} checked, {len(failures)} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
