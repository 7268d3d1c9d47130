#!/usr/bin/env python3
"""Writes the designs of the main window's small dialogs: the port dialog
TForm2, the save prompt TForm5 and the about box Tueber (resources/main/).

Run from anywhere: python3 tools/ui/gen_main_dialogs.py [RESOURCES_DIR]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from uixml import boolean, enum, font, number, palette_text, pretty, rect, resources_root, string, ui, widget

NAVY = (0, 0, 128)
CUSTOM = [('TRotateLabel', 'QLabel', 'components/JLLabel.h')]


def dialog(name, width, height, title, children, bold_italic=False):
    body = (rect(0, 0, width, height) + string('windowTitle', title)
            + (font(None, bold=True, italic=True) if bold_italic else '') + ''.join(children))
    return f'<widget class="QDialog" name="{name}">{body}</widget>'


def port_dialog():
    return dialog('TForm2', 251, 48, 'Schnittstelle zur RMK40', [
        widget('QComboBox', 'ComBox', rect(8, 12, 113, 24), boolean('editable', True),
               enum('insertPolicy', 'QComboBox::NoInsert')),
        widget('QPushButton', 'BitBtn1', rect(132, 11, 75, 26), string('text', 'OK'),
               boolean('default', True)),
        widget('TRotateLabel', 'RotateLabel1', rect(222, 0, 22, 48), string('text', 'Demo->'),
               number('Escapement', 90, False), enum('TextStyle', 'TRotateLabel::tsRaised', False),
               boolean('AutoSize', True, False), font(11, bold=True, italic=True, family='Arial')),
    ], bold_italic=True)


def save_prompt():
    return dialog('TForm5', 183, 64, 'RMK40.INI', [
        # On one line the question would reach the dialog's edges: it takes two.
        widget('QLabel', 'Label1', rect(8, 4, 167, 26), string('text', 'geänderte Einstellungen speichern ?'),
               enum('alignment', 'Qt::AlignCenter'), boolean('wordWrap', True)),
        widget('QPushButton', 'Ja', rect(12, 32, 75, 25), string('text', '&Ja'), boolean('default', True)),
        widget('QPushButton', 'Nein', rect(96, 32, 75, 25), string('text', '&Nein')),
    ])


def about_box():
    lines = ['Programm zur Steuerung der Talvorn-RMK40 Schranküberwachung',
             'über eine serielle Schnittstelle unter Verwendung eines DLL-Treibers.',
             'Dieser Treiber ist in jede Anwendung unter Win 95/98 und NT integrierbar.']
    children = [widget('QLabel', f'Label{i + 1}', rect(16, 16 + 24 * i, 410, 20), string('text', text))
                for i, text in enumerate(lines)]
    panel = widget('QFrame', 'Panel1', rect(16, 104, 200, 112), enum('frameShape', 'QFrame::Panel'),
                   enum('frameShadow', 'QFrame::Sunken'), children=[
                       widget('QLabel', 'Image1', rect(12, 10, 64, 64)),
                       widget('QLabel', 'Version', rect(12, 82, 176, 20), string('text', 'Version 2.02'),
                              palette_text(NAVY)),
                   ])
    children += [panel, widget('QPushButton', 'OKButton', rect(340, 190, 80, 27), string('text', 'OK'),
                               boolean('default', True))]
    return dialog('Tueber', 436, 232, '...Über', children, bold_italic=True)


if __name__ == '__main__':
    root = os.path.join(resources_root(sys.argv), 'main')
    os.makedirs(root, exist_ok=True)
    for name, top in (('TForm2', port_dialog()), ('TForm5', save_prompt()), ('Tueber', about_box())):
        path = os.path.join(root, f'{name}.ui')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(pretty(ui(name, top, CUSTOM if name == 'TForm2' else ()), 'tools/ui/gen_main_dialogs.py'))
        print(path)
