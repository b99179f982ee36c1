"""The cockpit report as one self-contained HTML page: one section per snapshot.

Input is what cockpit_report.py read from a snapshot folder: per snapshot its ordinal, and for
each stand-in ("sim", "displays", "panels") a Record, plus the bytes of the PNG files the
displays' record names. Nothing here touches files.
"""

import base64
import struct
from html import escape

import cockpit_pictures as pictures
import cockpit_texts as texts

STAND_INS = (("sim", "simulator"), ("displays", "display"), ("panels", "panel"))
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Record:
    """One stand-in's snapshot file: its content, or why there is none."""

    def __init__(self, data=None, problem=None):
        self.data = data
        self.problem = problem  # None, "missing" or "unreadable: ..."

    @classmethod
    def missing(cls):
        return cls(problem="missing")


def png_size(data):
    """(width, height) from a PNG's header; None when the bytes are no PNG."""
    if not data or len(data) < 24 or not data.startswith(PNG_SIGNATURE) or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def event_runs(events):
    """Consecutive equal events as (name, data, count), oldest first."""
    runs = []
    for event in events:
        key = (str(event.get("name", "?")), event.get("data", 0))
        if runs and runs[-1][:2] == key:
            runs[-1] = (key[0], key[1], runs[-1][2] + 1)
        else:
            runs.append((key[0], key[1], 1))
    return runs


def _no_record(what, record):
    reason = "" if record.problem in (None, "missing") else " (%s)" % record.problem
    return '<p class="missing">no %s record%s</p>' % (what, escape(reason))


def _page(device):
    page = device.get("activePage")
    return "page %s" % page if page is not None else "no page"


def _figure(kind, caption, body, plugged=True):
    state = "" if plugged else " unplugged"
    note = "" if plugged else ' <span class="note">unplugged: as last shown</span>'
    return ('<figure class="device %s%s">%s<figcaption>%s%s</figcaption></figure>'
            % (kind, state, body, escape(caption), note))


def _gauge(device, images):
    caption = "%s · %s · %s" % (device.get("name"), device.get("serial") or "no serial", _page(device))
    name = device.get("image")
    data = images.get(name) if name else None
    size = png_size(data)
    if size:
        body = ('<img class="frame" alt="%s frame" width="%d" height="%d" src="data:image/png;base64,%s">'
                % (escape(str(device.get("name"))), size[0], size[1], base64.b64encode(data).decode("ascii")))
    elif name:
        body = '<p class="missing">frame %s %s</p>' % (escape(name), "is no PNG" if data else "missing")
    else:
        body = '<p class="missing">no frame yet</p>'
    leds = device.get("leds")
    if isinstance(leds, list):
        body += '<div class="leds">%s</div>' % pictures.gauge_leds_svg([bool(led) for led in leds])
    return _figure("gauge", caption, body, device.get("plugged", True))


def _text_display(device):
    lines = device.get("lines")
    if isinstance(lines, list):
        body = '<div class="lcd">%s</div>' % "".join(
            '<div class="lcd-line">%s</div>' % (escape(str(line)) if line else "&#160;") for line in lines)
    else:
        body = '<p class="missing">no lines yet</p>'
    caption = "%s · joystick text display · %s" % (device.get("name"), _page(device))
    return _figure("text", caption, body, device.get("plugged", True))


def _displays(record, images):
    if record.data is None:
        return [_no_record("display", record)]
    figures = []
    for device in record.data.get("devices", []):
        figures.append(_gauge(device, images) if device.get("kind") == "gauge" else _text_display(device))
    return figures or ['<p class="missing">no display device</p>']


def _as_text(value):
    return '<pre class="raw">%s</pre>' % escape(value if isinstance(value, str) else "nothing written yet")


def _selectors(panel):
    """Where the panel's mode selectors stand, under its picture: "upper selector: COM1" ..."""
    selectors = panel.get("selectors")
    if not isinstance(selectors, dict) or not selectors:
        return ""
    spans = []
    for which, position in selectors.items():
        what = "selector" if which == "mode" else "%s selector" % which  # the multi panel has one
        spans.append('<span class="selector" data-selector="%s" data-position="%s">%s: %s</span>'
                     % (escape(str(which)), escape(str(position)), escape(what), escape(str(position).upper())))
    return '<div class="selectors">%s</div>' % " · ".join(spans)


def _lamp_names(panel, programming):
    """The annunciator's names from the lamp programming for the panel's serial, and a note when
    there are none to be had."""
    serial = panel.get("serial")
    if programming is None:
        return None, "lamps unnamed: no lamp programming given"
    if not isinstance(serial, str):
        return None, "lamps unnamed: the record names no serial"
    names = texts.lamp_names(programming, serial)
    if names is None:
        return None, "lamps unnamed: no lamp programming for serial %s" % serial
    return names, None


def _panel(panel, programming=None):
    kind = panel.get("kind")
    name = str(panel.get("name"))
    if kind == "radio":
        reading = texts.radio_displays(panel.get("display"))
        body = pictures.radio_panel_svg(reading) if reading else _as_text(panel.get("display"))
        body += _selectors(panel)
        caption = name + " · radio panel"
    elif kind == "multi":
        reading = texts.multi_display(panel.get("display"))
        body = pictures.multi_panel_svg(reading) if reading else _as_text(panel.get("display"))
        body += _selectors(panel)
        caption = name + " · multi panel"
    elif kind == "switch":
        reading = texts.gear_lamps(panel.get("lamps"))
        body = pictures.gear_lamps_svg(reading) if reading else _as_text(panel.get("lamps"))
        caption = name + " · switch panel gear lamps"
    elif kind == "backlit":
        reading = texts.backlit_lamps(panel.get("lamps"))
        names, note = _lamp_names(panel, programming)
        body = pictures.annunciator_svg(reading, names) if reading else _as_text(panel.get("lamps"))
        if note:
            body += '<p class="lamp-note">%s</p>' % escape(note)
        caption = name + " · annunciator"
        if panel.get("serial"):
            caption += " · serial %s" % panel.get("serial")
    else:
        body = _as_text(str(panel.get("display", panel.get("lamps"))))
        caption = "%s · %s" % (name, kind)
    return _figure("panel " + str(kind), caption, body, panel.get("plugged", True))


def _panels(record, programming):
    if record.data is None:
        return [_no_record("panel", record)]
    return ([_panel(panel, programming) for panel in record.data.get("panels", [])]
            or ['<p class="missing">no panel</p>'])


def _events(record, first):
    if record.data is None:
        return _no_record("simulator", record)
    runs = event_runs(record.data.get("events", []))
    since = "since the flight started" if first else "since the previous snapshot"
    if not runs:
        return '<p class="events">No client event %s.</p>' % since
    items = "".join('<li><code>%s</code>%s%s</li>' % (escape(name), " %s" % escape(str(data)) if data else "",
                                                      " ×%d" % count if count > 1 else "")
                    for name, data, count in runs)
    return '<div class="events"><p>Client events %s:</p><ol>%s</ol></div>' % (since, items)


def _aircraft(record):
    """The aircraft loaded at the snapshot, as the simulator's record names it; nothing without one."""
    title = record.data.get("aircraft") if record.data is not None else None
    if not isinstance(title, str) or not title:
        return ""
    return '<p class="aircraft">Aircraft: <span class="title">%s</span></p>' % escape(title)


def _label_and_time(records):
    for name, _ in STAND_INS:
        data = records[name].data
        if data is not None:
            return str(data.get("label", "")), data.get("atMs")
    return "", None


def snapshot_section(ordinal, records, images, first, programming=None):
    """One <section class="snapshot">: its label, the devices, and the events before it.
    programming: the text of the backlit panels' TesraProgramming.xml, or None."""
    label, at = _label_and_time(records)
    when = ' <span class="at">at %.1f s</span>' % (at / 1000.0) if isinstance(at, (int, float)) else ""
    return ('<section class="snapshot" id="snapshot-%02d" data-label="%s">\n<h2>%d. %s%s</h2>\n%s'
            '<div class="devices">%s</div>\n<div class="devices">%s</div>\n%s\n</section>\n'
            % (ordinal, escape(label), ordinal, escape(label or "(no label)"), when, _aircraft(records["sim"]),
               "".join(_displays(records["displays"], images)), "".join(_panels(records["panels"], programming)),
               _events(records["sim"], first)))


STYLE = """
body { background: #1d2126; color: #e6e6e6; font-family: sans-serif; margin: 16px; }
h1 { font-size: 22px; } h2 { font-size: 17px; margin: 4px 0 10px; }
.at { color: #9aa; font-weight: normal; font-size: 13px; }
section.snapshot { border: 1px solid #3a4048; border-radius: 8px; padding: 10px 14px; margin: 0 0 14px;
  background: #252a30; }
.devices { display: flex; flex-wrap: wrap; gap: 12px; align-items: flex-start; margin-bottom: 8px; }
figure.device { margin: 0; padding: 6px; background: #2e343b; border-radius: 6px; }
figure.unplugged { opacity: 0.45; }
figcaption { font-size: 11px; color: #aab; margin-top: 4px; }
.note { color: #f90; }
img.frame { display: block; image-rendering: pixelated; border: 1px solid #000; }
.lcd { background: #9fbf4f; color: #12200a; font-family: monospace; font-size: 15px; padding: 6px 8px;
  border-radius: 4px; border: 3px solid #333; min-width: 16ch; }
.lcd-line { white-space: pre; line-height: 1.3; }
.missing { color: #f7a; font-style: italic; margin: 4px 0; }
pre.raw { margin: 0; color: #ddd; }
.aircraft { font-size: 13px; color: #ccd; margin: 0 0 8px; } .aircraft .title { color: #fff; }
.events { font-size: 12px; color: #ccd; } .events ol { margin: 2px 0; columns: 3; }
.selectors { font-size: 12px; color: #dde; margin-top: 4px; }
.lamp-note { font-size: 11px; color: #aab; margin: 4px 0 0; }
"""


def report_html(title, snapshots, stopped=None, programming=None):
    """The whole page. snapshots: [(ordinal, {stand-in: Record}, {image name: bytes or None})].
    stopped: why the flight ended early (lines of text), or None. programming: the text of the
    lamp programming the backlit panels were given (TesraProgramming.xml), or None."""
    sections = [snapshot_section(ordinal, records, images, index == 0, programming)
                for index, (ordinal, records, images) in enumerate(snapshots)]
    if stopped:
        sections.insert(0, '<p class="missing">The flight was stopped before its end:</p>\n<pre class="raw">%s</pre>\n'
                        % escape("\n".join(stopped)))
    elif not sections:
        sections = ['<p class="missing">No snapshot was written: the stand-ins of this run wrote no '
                    'snapshot file.</p>\n']
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n'
            '<style>%s</style>\n</head>\n<body>\n<h1>%s</h1>\n%s</body>\n</html>\n'
            % (escape(title), STYLE, escape(title), "".join(sections)))
