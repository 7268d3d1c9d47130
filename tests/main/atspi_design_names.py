#!/usr/bin/python3
"""Reads the running monitor over AT-SPI as a black-box test would.

With ids: every control named here is found by its design-name suffix, and
reads what the screen shows, with the role and value a screen reader
announces. Without: no description carries a suffix.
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
    'Panel1': 'Alarm-Tabelle',
    'SecAlarm': 'Sicherheitsalarm-Ausgang eingeschaltet',
}
# Design name -> the role a screen reader announces for it.
EXPECTED_ROLES = {
    'LEDTemp': 'check box',
    'FanStatus': 'check box',
    'FanBar': 'slider',
    'Panel1': 'panel',
    # Where an alarm's begin or end appears, for a screen reader to say.
    'AlarmNotice': 'notification',
}
# Design name -> the value it gives over the value interface: the threshold
# in its unit, not the bar's position.
EXPECTED_VALUES = {
    'FanBar': 25.0,
    'HumAlarmBar': 90.0,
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


def value_of(node):
    try:
        return node.queryValue().currentValue
    except NotImplementedError:
        return None


def read_program():
    desktop = pyatspi.Registry.getDesktop(0)
    found = {}
    roles = {}
    values = {}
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
                roles[m.group(1)] = node.getRoleName()
                values[m.group(1)] = value_of(node)
            plain.append((node.name, description))
    return found, roles, values, plain


def window_titles():
    """The titles of the program's windows as the X server has them."""
    ids = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', 'RMK40'],
                         capture_output=True, text=True).stdout.split()
    return sorted(subprocess.run(['xdotool', 'getwindowname', i], capture_output=True, text=True).stdout.strip()
                  for i in ids)


def main():
    with_ids = sys.argv[1] == 'with-ids'
    deadline = time.monotonic() + 60
    found, roles, values, plain = {}, {}, {}, []
    while time.monotonic() < deadline:
        found, roles, values, plain = read_program()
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
        for design, role in EXPECTED_ROLES.items():
            if roles.get(design) != role:
                failures.append(f'{design}: role {roles.get(design)!r} instead of {role!r}')
        for design, value in EXPECTED_VALUES.items():
            if values.get(design) != value:
                failures.append(f'{design}: value {values.get(design)!r} instead of {value!r}')
    else:
        if not plain:
            failures.append('the program is not on the accessibility bus')
        failures += [f'suffix without the variable: {n!r} {d!r}' for n, d in plain if SUFFIX.search(d)]
        failures += [f'reads as its design name: {n!r}' for n, _ in plain if n in ('Cancel', 'BitBtn1', 'TForm1')]
    for f in failures:
        print(f)
    checked = len(EXPECTED) + len(EXPECTED_ROLES) + len(EXPECTED_VALUES) if with_ids else 1
    print(f'{checked} checked, {len(failures)} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
