"""The alarm sources as cabinet/AlarmSources.def lists them, for the design
generators: the C++ core compiles the same file in, so the designs cannot
drift from it."""

import ast
import os
import re

DEF_FILE = os.path.join(os.path.dirname(__file__), '..', '..', 'cabinet', 'AlarmSources.def')

FIELDS = ('position', 'kind', 'number', 'machine_name', 'led', 'caption', 'board_x', 'board_y',
          'reaction_key', 'switch_key', 'name_cache_key', 'default_name',
          'reaction_row', 'reaction_label', 'reaction_caption', 'reaction_edit', 'reaction_browse',
          'reaction_switch', 'chooser_title', 'name_slot', 'name_edit', 'board_name_order', 'unused_in_design')

_ROW = re.compile(r'^RMK40_ALARM_SOURCE\((.*)\)\s*$')
_ARG = re.compile(r'\s*("(?:[^"\\]|\\.)*"|[^,]+)\s*(?:,|$)')


def _value(text):
    if text.startswith('"'):
        # A C string literal of Windows-1252 bytes: \x escapes are bytes.
        return ast.literal_eval('b' + text).decode('cp1252')
    if re.fullmatch(r'-?\d+', text):
        return int(text)
    return text


def _row(arguments):
    values = [_value(m.group(1).strip()) for m in _ARG.finditer(arguments) if m.group(1).strip()]
    if len(values) != len(FIELDS):
        raise ValueError(f'{DEF_FILE}: a row needs {len(FIELDS)} fields: {arguments}')
    return dict(zip(FIELDS, values))


def alarm_sources():
    """Every row, by position."""
    with open(DEF_FILE, encoding='ascii') as f:
        rows = [_row(m.group(1)) for m in map(_ROW.match, f) if m]
    if [row['position'] for row in rows] != list(range(len(rows))):
        raise ValueError(f'{DEF_FILE}: positions out of order')
    return rows


def board_sources():
    """The evaluated sources in the alarm table's order: column by column,
    top to bottom."""
    return sorted((row for row in alarm_sources() if row['kind'] != 'NotEvaluated'),
                  key=lambda row: (row['board_x'], row['board_y']))


def reaction_sources():
    """The sources of the alarm-reactions rows, top to bottom."""
    return sorted((row for row in alarm_sources() if row['reaction_row'] >= 0), key=lambda row: row['reaction_row'])


def named_source(kind, number):
    """The source of a kind and number (phase 1, UPS 2, ...)."""
    return next(row for row in alarm_sources() if row['kind'] == kind and row['number'] == number)
