#!/usr/bin/env python3
"""Writes the designs of the three device set-up dialogs into resources/setup:
AlAkt.ui (TForm3, alarm reactions), MWerte.ui (TWerte, limits) and
PNames.ui (TPName, input names).

Positions and sizes are client coordinates. A fixed caption beside an edit or
list is its buddy, so that a screen reader names the control by what it reads
on the screen (the reaction rows, which show device names, are named by the
dialog). The rows of the alarm sources, their control names and design texts
come from cabinet/AlarmSources.def. Run from anywhere:
python3 tools/ui/gen_setup_dialogs.py [RESOURCES_DIR]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from alarm_sources import named_source, reaction_sources  # noqa: E402
from uixml import boolean, buddy, enum, number, pretty, rect, resources_root, string, ui, widget  # noqa: E402


def font(bold=False, underline=False):
    parts = ''
    if bold:
        parts += '<bold>true</bold>'
    if underline:
        parts += '<underline>true</underline>'
    return f'<property name="font"><font>{parts}</font></property>'


def fixed_size(w, h):
    return (f'<property name="minimumSize"><size><width>{w}</width><height>{h}</height></size></property>'
            f'<property name="maximumSize"><size><width>{w}</width><height>{h}</height></size></property>')


def dialog(cls, w, h, title, children):
    props = (rect(0, 0, w, h) + fixed_size(w, h) + string('windowTitle', title)
             + boolean('modal', True))
    return widget('QDialog', cls, props, children=children)


def label(name, x, y, w, h, text, *extra):
    return widget('QLabel', name, rect(x, y, w, h), string('text', text), *extra)


def edit(name, x, y, w, text='', enabled=True, *extra):
    props = [rect(x, y, w, 21), string('text', text)]
    if not enabled:
        props.append(boolean('enabled', False))
    return widget('QLineEdit', name, *props, *extra)


def button(name, x, y, w, h, text, *extra, default=False):
    props = [rect(x, y, w, h), string('text', text), *extra]
    if default:
        props.append(boolean('default', True))
    return widget('QPushButton', name, *props)


def picture(name, x, y):
    # The information picture is drawn from the style's standard icon at run time.
    return widget('QLabel', name, rect(x, y, 32, 32), string('text', ''))


# --- TForm3: alarm reactions ------------------------------------------------

def reactions():
    children = [
        label('Label1', 8, 10, 400, 17, 'ext. Programme zur Ausführung im Alarmfalle:', font(bold=True)),
        label('Label2', 492, 10, 80, 17, 'Ausführung', font(bold=True)),
    ]
    # The rows and their controls are the alarm sources' (cabinet/AlarmSources.def).
    for source in reaction_sources():
        y = 40 + 32 * source['reaction_row']
        # A long device name takes a second line rather than being cut.
        children.append(label(source['reaction_label'], 8, y - 5, 121, 30, source['reaction_caption'],
                              boolean('wordWrap', True)))
        children.append(edit(source['reaction_edit'], 132, y, 337))
        children.append(button(source['reaction_browse'], 476, y - 2, 25, 25, '...'))
        props = [rect(520, y + 2, 17, 17), string('text', '')]
        if source['unused_in_design']:
            props.append(boolean('enabled', False))
        children.append(widget('QCheckBox', source['reaction_switch'], *props))
    children += [
        picture('Image1', 16, 468),
        label('Label3', 60, 462, 300, 51,
              'Die aufgeführten Programme werden bei\n'
              'Aktivierung im Falle des Auftreten des entspr.\n'
              'Alarms ausgeführt.'),
        button('Setzen', 388, 474, 89, 30, 'Setzen', default=True),
        button('BitBtn1', 484, 474, 89, 30, '&Abbruch'),
    ]
    return dialog('TForm3', 583, 527, 'Alarm-Reaktionen', children)


# --- TWerte: limits ---------------------------------------------------------

def step_list(name, y):
    return widget('QComboBox', name, rect(128, y, 97, 24), boolean('editable', True),
                  enum('insertPolicy', 'QComboBox::NoInsert'))


def limits():
    children = [
        label('Label1', 12, 28, 113, 17, 'Lüfterschwellwert:', buddy('FanComboBox')),
        step_list('FanComboBox', 24),
        label('Label2', 12, 68, 113, 17, 'Temperaturalarm:', buddy('TAlarmComboBox')),
        step_list('TAlarmComboBox', 64),
        label('Label3', 12, 108, 113, 17, 'Feuchtealarm:', buddy('HumComboBox')),
        step_list('HumComboBox', 104),
        button('SetBorder', 16, 164, 97, 30, '&Setzen', default=True),
        button('Cancel', 128, 164, 97, 30, '&Abbruch'),
    ]
    return dialog('TWerte', 244, 212, 'Grenz- und Alarmwerte', children)


# --- TPName: input names ----------------------------------------------------

def names():
    heading = font(bold=True, underline=True)
    c = []
    n = iter(range(1, 100))

    def lab(x, y, w, text, *extra):
        c.append(label(f'Label{next(n)}', x, y, w, 17, text, *extra))

    # The edits of the named alarm sources carry the sources' design names
    # (cabinet/AlarmSources.def); an edit reads as its group and its caption.
    def name_edit(source, x, y, w, group, caption):
        c.append(edit(source['name_edit'], x, y, w, source['default_name'], not source['unused_in_design'],
                      string('accessibleName', f'{group} {caption}')))

    lab(8, 8, 180, 'Phasen:', heading)
    for i in range(3):
        source = named_source('Phase', i + 1)
        lab(8, 34 + 28 * i, 14, str(i + 1), buddy(source['name_edit']))
        name_edit(source, 24, 32 + 28 * i, 177, 'Phasen', str(i + 1))
    lab(216, 8, 180, 'Digitaleingänge:', heading)
    for i in range(3):
        source = named_source('DigitalInput', i + 1)
        lab(216, 34 + 28 * i, 14, str(i + 1), buddy(source['name_edit']))
        name_edit(source, 232, 32 + 28 * i, 177, 'Digitaleingänge', str(i + 1))
    lab(424, 8, 180, 'Sicherheit:', heading)
    lab(424, 32, 180, 'Sicherheitskontakt:', buddy('SecName'))
    c.append(edit('SecName', 424, 48, 183, 'Code-Schloß', True, string('accessibleName', 'Sicherheitskontakt')))
    lab(424, 76, 180, 'Türkontakt:', buddy('DoorName'))
    c.append(edit('DoorName', 424, 92, 183, 'Front-Türkontakt', True, string('accessibleName', 'Türkontakt')))
    for x, ups in [(8, 1), (216, 2)]:
        battery, mains = named_source('UpsBattery', ups), named_source('UpsMains', ups)
        lab(x, 128, 180, f'USV {ups}:', heading)
        lab(x, 152, 180, 'Batterie:', buddy(battery['name_edit']))
        name_edit(battery, x, 168, 193, f'USV {ups}', 'Batterie')
        lab(x, 196, 180, 'Eingang:', buddy(mains['name_edit']))
        name_edit(mains, x, 212, 193, f'USV {ups}', 'Eingang')
    c.append(picture('Image1', 424, 130))
    c.append(label('Label' + str(next(n)), 424, 166, 185, 115,
                   'Diese Bezeichnungen werden\n'
                   'in die RMK40 eingetragen und\n'
                   'können für Klartextmeldungen\n'
                   'abgefragt werden.\n'
                   'Nicht verwendete Anschlüsse\n'
                   'lassen sich in der RMK40 nicht\n'
                   'ändern.'))
    c.append(button('NameSet', 216, 288, 89, 30, '&Setzen', default=True))
    c.append(button('BitBtn2', 320, 288, 89, 30, '&Abbruch'))
    return dialog('TPName', 615, 331, 'Anschlußbezeichnungen der RMK40', c)


def main():
    out = os.path.join(resources_root(sys.argv), 'setup')
    os.makedirs(out, exist_ok=True)
    for file_name, cls, top in [('AlAkt.ui', 'TForm3', reactions()), ('MWerte.ui', 'TWerte', limits()),
                                ('PNames.ui', 'TPName', names())]:
        with open(os.path.join(out, file_name), 'w', encoding='utf-8') as f:
            f.write(pretty(ui(cls, top), 'tools/ui/gen_setup_dialogs.py'))


if __name__ == '__main__':
    main()
