#!/usr/bin/env python3
"""Writes resources/main/TForm1.ui, the main window's design.

Positions and sizes are the board's fixed layout (client coordinates below
the menu); the alarm table's rows come from cabinet/AlarmSources.def. Run from
anywhere: python3 tools/ui/gen_main_window.py [RESOURCES_DIR]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from alarm_sources import board_sources
from uixml import (boolean, color, enum, font, number, palette_text, pretty, rect,
                   resources_root, string, ui, widget)

NAVY = (0, 0, 128)
RED = (255, 0, 0)
TEAL = (0, 128, 128)
MAROON = (128, 0, 0)

CUSTOM = [
    ('TTrend', 'QFrame', 'components/Trend.h'),
    ('TLED', 'QWidget', 'components/sled.h'),
    ('TFAN', 'QWidget', 'components/sfan.h'),
    ('TRotateLabel', 'QLabel', 'components/JLLabel.h'),
]


def label(name, x, y, w, h, text, *extra, align=None):
    props = [rect(x, y, w, h), string('text', text)]
    if align:
        props.append(enum('alignment', align))
    return widget('QLabel', name, *props, *extra)


def value_label(name, x, y, text, w=80, h=24):
    # The indent keeps the italic overhang of the last character inside; the
    # width keeps a two-digit value clear of the fan picture at its left.
    return label(name, x, y, w, h, text, font(21, bold=True, italic=True, family='Arial'),
                 palette_text(NAVY), number('indent', 7), align='Qt::AlignRight|Qt::AlignVCenter')


def small_navy(name, x, y, text):
    return label(name, x, y, 40, 14, text, font(11, family='Arial'), palette_text(NAVY))


def heading(name, x, y, text, w=120, h=16):
    return label(name, x, y, w, h, text, font(13, bold=True, family='Arial'))


def trend(name, x, y, w, h, lo, hi, style, twin, colour, base):
    props = [rect(x, y, w, h), number('MinVal', lo, False), number('MaxVal', hi, False),
             number('Divisions', 100, False), enum('Style', f'TTrend::{style}', False),
             number('Options', 2 if twin else 0, False), color('Color', colour, False),
             color('ColorBase', base, False), enum('BorderStyle', 'TTrend::bsSingle', False),
             string('Caption', name, False)]
    return widget('TTrend', name, *props)


def scale(name, x, y, w, h, text):
    return widget('TRotateLabel', name, rect(x, y, w, h), string('text', text),
                  number('Escapement', 15, False), enum('TextStyle', 'TRotateLabel::tsRaised', False),
                  boolean('AutoSize', True, False), font(11, family='Arial'))


def track_bar(name, x, y, w, h, top, position):
    return widget('QSlider', name, rect(x, y, w, h), enum('orientation', 'Qt::Vertical'),
                  number('minimum', 0), number('maximum', top), number('pageStep', 1),
                  number('value', position), boolean('invertedAppearance', True),
                  boolean('invertedControls', True),
                  enum('tickPosition', 'QSlider::TicksRight'), number('tickInterval', 1))


def led(name, x, y):
    return widget('TLED', name, rect(x, y, 17, 17), enum('LEDFarbe', 'TLED::Tue', False),
                  enum('LEDEinAus', 'TLED::Deact', False))


def mark(name, x, y):
    return label(name, x, y, 10, 28, '!', font(24, bold=True, family='Arial'),
                 palette_text(RED), boolean('visible', False))


# Where each column's captions end: before the next column's LEDs and
# headings, the last column before the mark that lights over its first row.
CAPTION_WIDTHS = {8: 96, 136: 136, 296: 128, 448: 128, 600: 120}


def alarm_panel():
    children = []
    for source in board_sources():
        led_name, x, y = source['led'], source['board_x'], source['board_y']
        caption_name, caption = source['caption'], source['default_name']
        children.append(led(led_name, x, y))
        # Two lines beside the LED: a long device name wraps and shrinks to fit.
        children.append(label(caption_name, x + 22, y - 3, CAPTION_WIDTHS[x], 22, caption, font(12, family='Arial'),
                              boolean('wordWrap', True), align='Qt::AlignLeft|Qt::AlignVCenter'))
    children.append(heading('USV1', 296, 8, 'USV1', 60))
    children.append(heading('USV2', 448, 8, 'USV2', 60))
    children += [mark('FanAlarm', 104, 0), mark('SecAlarm', 104, 48), mark('D1Alarm', 744, 0)]
    return widget('QFrame', 'Panel1', rect(8, 392, 769, 81), enum('frameShape', 'QFrame::Panel'),
                  enum('frameShadow', 'QFrame::Raised'), children=children)


def central():
    c = []
    # Title and picture.
    c.append(label('Talvorn', 16, 4, 190, 52, 'Talvorn', font(43, italic=True, family='Times New Roman'),
                   palette_text(RED)))
    c.append(label('LabelR', 206, 12, 12, 12, 'R', font(9, bold=True, family='Arial'), palette_text(RED)))
    c.append(label('LabelRMK40', 220, 18, 110, 36, 'RMK40', font(28, bold=True, italic=True, family='Arial'),
                   palette_text(NAVY)))
    c.append(label('FLabel', 24, 62, 110, 16, '(Firmwareversion', font(12, italic=True, family='Arial'),
                   boolean('visible', False)))
    c.append(label('FVersion', 134, 62, 60, 16, '', font(12, italic=True, family='Arial'),
                   boolean('visible', False)))
    c.append(widget('QLabel', 'Image1', rect(417, 4, 369, 97), string('text', ''),
                    boolean('scaledContents', False)))
    c.append(label('LDate', 336, 16, 80, 16, '', font(12, italic=True, family='Arial'), align='Qt::AlignCenter'))
    c.append(label('LTime', 336, 32, 80, 16, '', font(12, italic=True, family='Arial'), align='Qt::AlignCenter'))

    # Headings.
    c.append(heading('LabelTemperatur', 32, 110, 'Temperatur:'))
    c.append(heading('LabelFeuchte', 32, 238, 'Luftfeuchtigkeit:', 140))
    c.append(heading('LabelPhasen', 440, 110, 'Phasen:'))
    for i, y in enumerate((150, 230, 310)):
        c.append(heading(f'LabelPhase{i + 1}', 426, y, str(i + 1), 12))
    c.append(label('LabelLuefter', 299, 129, 40, 14, 'Lüfter:', font(11, family='Arial')))
    c.append(label('LabelTAlarm', 345, 110, 46, 14, 'Alarm:', font(11, family='Arial')))
    c.append(label('LabelHAlarm', 296, 242, 46, 14, 'Alarm:', font(11, family='Arial')))
    c.append(heading('LabelAlarmTabelle', 8, 374, 'Alarm-Tabelle'))

    # The fan picture lies below the temperature value, whose first digit it would cover.
    c.append(widget('TFAN', 'FanStatus', rect(296, 184, 33, 33), enum('FANSet', 'TFAN::FANAus', False)))

    # Values.
    c.append(value_label('Temp', 312, 176, '23°C'))
    c.append(value_label('Humin', 312, 296, '35%'))
    for i, y in enumerate((144, 224, 304)):
        c.append(value_label(f'Phase{i + 1}', 718, y, 'n.a.', w=72))

    # Charts and their scales.
    c.append(trend('TrendTemp', 32, 128, 265, 97, 0, 50, 'tsLine', True, (0, 128, 0), (255, 0, 0)))
    c.append(trend('TrendHum', 32, 256, 265, 97, 0, 100, 'tsLine', True, (0, 0, 255), (255, 0, 0)))
    c.append(trend('TrendP1', 440, 128, 257, 65, 150, 250, 'tsFilled', False, (0, 255, 0), (128, 128, 128)))
    c.append(trend('TrendP2', 440, 208, 257, 65, 150, 250, 'tsFilled', False, (0, 128, 128), (0, 255, 255)))
    c.append(trend('TrendP3', 440, 288, 257, 65, 150, 250, 'tsFilled', False, (128, 128, 0), (0, 255, 255)))
    for name, x, y, w, h, text in [
        ('RotateLabel3', 8, 128, 25, 18, '50°C'), ('RotateLabel13', 8, 172, 25, 18, '25°C'),
        ('RotateLabel4', 12, 216, 19, 17, '0°C'), ('RotateLabel5', 3, 256, 30, 20, '100%'),
        ('RotateLabel14', 8, 300, 24, 18, '50%'), ('RotateLabel6', 14, 344, 18, 17, '0%'),
        ('RotateLabel7', 696, 120, 28, 19, '250V'), ('RotateLabel9', 696, 200, 28, 19, '250V'),
        ('RotateLabel11', 696, 280, 28, 19, '250V'), ('RotateLabel8', 696, 176, 28, 19, '150V'),
        ('RotateLabel10', 696, 256, 28, 19, '150V'), ('RotateLabel12', 696, 336, 28, 19, '150V'),
    ]:
        c.append(scale(name, x, y, w, h, text))
    axis = 0
    for left, width, top in ((32, 265, 226), (32, 265, 354), (440, 257, 354)):
        # Two pixels in from the chart's edge keep "t-4min" clear of the scale below it.
        for text, x, align in (('t-4min', left + 2, 'Qt::AlignLeft'),
                               ('t-2min', left + width // 2 - 20, 'Qt::AlignHCenter'),
                               ('t', left + width - 40, 'Qt::AlignRight')):
            axis += 1
            c.append(label(f'TimeAxis{axis}', x, top, 40, 13, text, font(10, family='Arial'),
                           align=align + '|Qt::AlignTop'))

    # Thresholds. Each caption keeps clear of its bar's tick marks, the
    # temperature-alarm bar of the fan caption beside it; the humidity bar is
    # tall enough for its handle to travel its own length.
    c.append(track_bar('FanBar', 304, 145, 17, 42, 3, 3))
    c.append(track_bar('TAlarmBar', 353, 127, 17, 42, 3, 3))
    c.append(track_bar('HumAlarmBar', 304, 259, 17, 30, 1, 1))
    c.append(small_navy('TFan', 324, 159, '25°C'))
    c.append(small_navy('TAlarm', 373, 141, '35°C'))
    c.append(small_navy('HAlarm', 324, 261, '90%'))

    c.append(alarm_panel())
    c.append(label('MessLab', 576, 368, 210, 20, 'Meßwertemitschnitt läuft...',
                   font(16, bold=True, italic=True, family='Arial'), palette_text(TEAL), boolean('visible', False)))
    c.append(widget('TRotateLabel', 'DemoModus', rect(280, 470, 171, 36), string('text', 'Demo-Modus'),
                    number('Escapement', 2, False), enum('TextStyle', 'TRotateLabel::tsRaised', False),
                    boolean('AutoSize', True, False), boolean('Transparent', True, False),
                    font(27, bold=True, italic=True, family='Arial'), palette_text(RED),
                    boolean('visible', False)))
    c.append(widget('QPushButton', 'Cancel', rect(680, 480, 97, 27), string('text', '&Beenden')))
    return widget('QWidget', 'centralwidget', children=c)


def action(name, text, checkable=False):
    props = string('text', text) + (boolean('checkable', True) if checkable else '')
    return f'<action name="{name}">{props}</action>'


def menu(name, title, items):
    entries = ''.join(f'<addaction name="{i}"/>' for i in items)
    return f'<widget class="QMenu" name="{name}">{string("title", title)}{entries}</widget>'


def menubar():
    outputs = menu('SteuerungAusgaenge', 'Steuerung Ausgänge direkt', ['FanSetM', 'SecSetM', 'Dig1SetM'])
    errorlog = menu('ErrorLOGFile', 'Error LOG-File', ['VLOG', 'CLOG'])
    menus = [
        menu('Datei', 'Datei', ['Beenden']),
        menu('GeraeteSetup', 'Geräte-Setup', ['Anschlussbezeichnungen', 'GrenzUndAlarmwerte']).replace(
            '</widget>', outputs + '<addaction name="SteuerungAusgaenge"/></widget>', 1),
        menu('LOGFiles', 'LOG-Files', ['Messwertemitschnitt']).replace(
            '</widget>', errorlog + '<addaction name="ErrorLOGFile"/></widget>', 1),
        menu('Programm', 'Programm', ['AlarmReaktionen1']),
        menu('Hilfe', 'Hilfe', ['Ueber', 'ZuHilfe']),
    ]
    order = ''.join(f'<addaction name="{n}"/>' for n in ['Datei', 'GeraeteSetup', 'LOGFiles', 'Programm', 'Hilfe'])
    return f'<widget class="QMenuBar" name="MainMenu1">{"".join(menus)}{order}</widget>'


def actions():
    return ''.join([
        action('Beenden', 'Beenden'),
        action('Anschlussbezeichnungen', 'Anschlußbezeichnungen'),
        action('GrenzUndAlarmwerte', 'Grenz- und Alarmwerte'),
        action('FanSetM', 'Lüfter EIN', True),
        action('SecSetM', 'Sicherheitsalarm EIN', True),
        action('Dig1SetM', 'Digitalausgang1 EIN', True),
        action('Messwertemitschnitt', 'Meßwerte-Mitschnitt'),
        action('VLOG', 'View '),
        action('CLOG', 'Clear'),
        action('AlarmReaktionen1', 'Alarm-Reaktionen'),
        action('Ueber', 'Über...'),
        action('ZuHilfe', 'zu Hilfe'),
    ])


def main_window():
    status = widget('QStatusBar', 'StatusBar1', boolean('sizeGripEnabled', False))
    body = (rect(0, 0, 794, 548) + string('windowTitle', 'RMK40 - serielle Steuerung') + central() + menubar() + status + actions())
    return f'<widget class="QMainWindow" name="TForm1">{body}</widget>'


if __name__ == '__main__':
    path = os.path.join(resources_root(sys.argv), 'main', 'TForm1.ui')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(pretty(ui('TForm1', main_window(), CUSTOM), 'tools/ui/gen_main_window.py from cabinet/AlarmSources.def'))
    print(path)
