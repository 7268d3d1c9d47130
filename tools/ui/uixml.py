"""Small helpers that write Qt Designer .ui XML from compact tables."""

from xml.sax.saxutils import escape


def rect(x, y, w, h):
    return (f'<property name="geometry"><rect><x>{x}</x><y>{y}</y>'
            f'<width>{w}</width><height>{h}</height></rect></property>')


def _property(name, value_xml, stdset):
    flag = '' if stdset else ' stdset="0"'
    return f'<property name="{name}"{flag}>{value_xml}</property>'


def string(name, text, stdset=True):
    return _property(name, f'<string>{escape(text)}</string>', stdset)


def number(name, value, stdset=True):
    return _property(name, f'<number>{value}</number>', stdset)


def boolean(name, value, stdset=True):
    return _property(name, f'<bool>{"true" if value else "false"}</bool>', stdset)


def enum(name, value, stdset=True):
    return _property(name, f'<enum>{value}</enum>', stdset)


def color(name, rgb, stdset=True):
    r, g, b = rgb
    return _property(name, f'<color><red>{r}</red><green>{g}</green><blue>{b}</blue></color>', stdset)


def font(pixel_size=None, bold=False, italic=False, family=None):
    parts = []
    if family:
        parts.append(f'<family>{family}</family>')
    if pixel_size:
        # Designer stores point sizes; the program's fonts are given in pixels,
        # at 96 dpi one point is 4/3 pixels.
        parts.append(f'<pointsize>{max(1, round(pixel_size * 3 / 4))}</pointsize>')
    if bold:
        parts.append('<bold>true</bold>')
    if italic:
        parts.append('<italic>true</italic>')
    return f'<property name="font"><font>{"".join(parts)}</font></property>'


def palette_text(rgb):
    """A foreground (window-text) colour for labels."""
    r, g, b = rgb
    brush = (f'<colorrole role="WindowText"><brush brushstyle="SolidPattern">'
             f'<color alpha="255"><red>{r}</red><green>{g}</green><blue>{b}</blue></color>'
             f'</brush></colorrole>')
    return (f'<property name="palette"><palette><active>{brush}</active>'
            f'<inactive>{brush}</inactive><disabled>{brush}</disabled></palette></property>')


def buddy(name):
    """The control a label captions: it names that control for assistive technology."""
    return f'<property name="buddy"><cstring>{name}</cstring></property>'


def widget(cls, name, *props, children=()):
    body = ''.join(props) + ''.join(children)
    return f'<widget class="{cls}" name="{name}">{body}</widget>'


def ui(cls, top, custom=()):
    customs = ''.join(
        f'<customwidget><class>{c}</class><extends>{base}</extends><header>{header}</header></customwidget>'
        for c, base, header in custom)
    customs = f'<customwidgets>{customs}</customwidgets>' if customs else ''
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0"><class>{cls}</class>'
            f'{top}{customs}<resources/><connections/></ui>\n')


def pretty(xml_text):
    import xml.dom.minidom
    return xml.dom.minidom.parseString(xml_text.encode('utf-8')).toprettyxml(indent=' ', encoding='UTF-8').decode('utf-8')
