"""Pictures of the cockpit's displays and lamps as inline SVG, drawn from what they show.

Each digit is a group that names its character and each segment names itself, lit or not, so
that a reader of the report (or a test) can tell what a picture shows without looking at it.
"""

import re
from html import escape

from cockpit_texts import MULTI_LAMPS

# One seven-segment position: a cell of DIGIT_WIDTH by DIGIT_HEIGHT, bars THICK wide.
DIGIT_WIDTH = 22
DIGIT_HEIGHT = 38
DIGIT_ADVANCE = 28
THICK = 4
SEGMENT_BOXES = {
    "a": (THICK, 0, DIGIT_WIDTH - 2 * THICK, THICK),
    "b": (DIGIT_WIDTH - THICK, THICK, THICK, 15),
    "c": (DIGIT_WIDTH - THICK, 19, THICK, 15),
    "d": (THICK, DIGIT_HEIGHT - THICK, DIGIT_WIDTH - 2 * THICK, THICK),
    "e": (0, 19, THICK, 15),
    "f": (0, THICK, THICK, 15),
    "g": (THICK, 17, DIGIT_WIDTH - 2 * THICK, THICK),
}

LAMP_FILLS = {"off": "#2a2a2a", "green": "#2fd05a", "amber": "#ffb020", "red": "#ff3b30"}
GEAR_FILLS = {"off": "#2a2a2a", "green": "#2fd05a", "red": "#ff3b30", "green+red": "#ffd60a"}


def _svg(width, height, body, label):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" role="img" '
            'aria-label="%s">%s</svg>' % (width, height, width, height, escape(label), body))


def seven_segment_digits(positions, x, y, colour, name):
    """SVG groups of the positions from (x, y): one <g class="digit"> each."""
    parts = ['<g class="display" data-display="%s">' % escape(name)]
    for index, position in enumerate(positions):
        parts.append('<g class="digit" data-char="%s" data-dot="%s" transform="translate(%d,%d)">'
                     % (escape(position.char), "1" if position.dot else "0", x + index * DIGIT_ADVANCE, y))
        for segment, (sx, sy, sw, sh) in SEGMENT_BOXES.items():
            lit = segment in position.segments
            parts.append('<rect class="seg %s" data-seg="%s" x="%d" y="%d" width="%d" height="%d" rx="1.5" fill="%s"/>'
                         % ("on" if lit else "off", segment, sx, sy, sw, sh, colour if lit else "#2a1212"))
        parts.append('<circle class="dp %s" cx="%d" cy="%d" r="2.5" fill="%s"/>'
                     % ("on" if position.dot else "off", DIGIT_WIDTH + 3, DIGIT_HEIGHT - 2,
                        colour if position.dot else "#2a1212"))
        parts.append("</g>")
    parts.append("</g>")
    return "".join(parts)


def _display_width(positions):
    return len(positions) * DIGIT_ADVANCE


def radio_panel_svg(displays):
    """The radio panel's four displays: upper active and standby above the lower ones."""
    names = ("upper active", "upper standby", "lower active", "lower standby")
    width = 2 * _display_width(displays[0]) + 40
    body = ['<rect width="%d" height="110" rx="6" fill="#111"/>' % width]
    for index, (display, name) in enumerate(zip(displays, names)):
        x = 10 + (index % 2) * (_display_width(displays[0]) + 20)
        y = 10 + (index // 2) * 52
        body.append(seven_segment_digits(display, x, y, "#ff3b30", name))
    return _svg(width, 110, "".join(body), "radio panel: " + ", ".join(names))


def multi_panel_svg(reading):
    """The multi panel's two displays with their labels, and its eight mode lamps."""
    width = _display_width(reading["upper"]) + 60
    height = 160
    body = ['<rect width="%d" height="%d" rx="6" fill="#111"/>' % (width, height)]
    for row, (key, label) in enumerate(zip(("upper", "lower"), reading["labels"])):
        y = 10 + row * 48
        body.append('<text x="6" y="%d" fill="#bbb" font-size="11" font-family="sans-serif">%s</text>'
                    % (y + 22, escape(label)))
        body.append(seven_segment_digits(reading[key], 44, y, "#ff3b30", key))
    for index, lamp in enumerate(MULTI_LAMPS):
        lit = lamp in reading["lamps"]
        x = 6 + (index % 4) * ((width - 12) // 4)
        y = 112 + (index // 4) * 22
        body.append('<g class="lamp %s" data-lamp="%s"><rect x="%d" y="%d" width="%d" height="18" rx="3" fill="%s"/>'
                    '<text x="%d" y="%d" fill="%s" font-size="10" font-family="sans-serif" text-anchor="middle">%s'
                    '</text></g>' % ("on" if lit else "off", lamp, x, y, (width - 12) // 4 - 4,
                                     LAMP_FILLS["green"] if lit else LAMP_FILLS["off"], x + ((width - 12) // 4 - 4) // 2,
                                     y + 13, "#000" if lit else "#777", lamp))
    return _svg(width, height, "".join(body), "multi panel: displays and lamps " + " ".join(sorted(reading["lamps"])))


def gear_lamps_svg(lamps):
    """The switch panel's three gear lamps, nose between the left and right legs."""
    places = {"left": 30, "nose": 80, "right": 130}
    body = ['<rect width="160" height="70" rx="6" fill="#111"/>']
    for leg, state in lamps:
        x = places[leg]
        body.append('<g class="gear-lamp" data-leg="%s" data-state="%s"><circle cx="%d" cy="28" r="16" fill="%s" '
                    'stroke="#555"/><text x="%d" y="62" fill="#bbb" font-size="10" font-family="sans-serif" '
                    'text-anchor="middle">%s</text></g>' % (leg, state, x, GEAR_FILLS[state], x, leg))
    return _svg(160, 70, "".join(body), "gear lamps: " + ", ".join("%s %s" % lamp for lamp in lamps))


LAMP_CELL = (80, 36)  # an annunciator lamp's cell: room for a function's name on two lines


def lamp_label_lines(names):
    """A lamp's functions as at most two short lines: "MasterWarning" as "Master", "Warning"."""
    words = []
    for name in names:
        words += re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|\d+", name) or [name]
        words.append("/")
    words = words[:-1]
    lines = [""]
    for word in words:
        if lines[-1] and len(lines[-1]) + 1 + len(word) > 12 and len(lines) < 2:
            lines.append(word)
        else:
            lines[-1] = (lines[-1] + " " + word).strip()
    return lines


def annunciator_svg(colours, names=None):
    """The backlit panel's 24 lamps in three rows of eight, each in its colour and, when the lamp
    programming is known, named by the functions programmed on it (names: 24 lists)."""
    cell_width, cell_height = LAMP_CELL
    width = 8 + 8 * (cell_width + 4)
    height = 8 + 3 * (cell_height + 4)
    body = ['<rect width="%d" height="%d" rx="6" fill="#111"/>' % (width, height)]
    for index, colour in enumerate(colours):
        x = 8 + (index % 8) * (cell_width + 4)
        y = 8 + (index // 8) * (cell_height + 4)
        functions = names[index] if names else []
        title = "/".join(functions) if functions else ("not programmed" if names else "")
        body.append('<g class="lamp-cell" data-lamp="%d"><rect class="lamp %s" data-lamp="%d" data-colour="%s" '
                    'data-name="%s" x="%d" y="%d" width="%d" height="%d" rx="3" fill="%s" stroke="#444"/>'
                    % (index, "on" if colour != "off" else "off", index, colour, escape(title), x, y, cell_width,
                       cell_height, LAMP_FILLS[colour]))
        lines = lamp_label_lines(functions) if functions else ([] if not names else ["-"])
        for row, line in enumerate(lines):
            body.append('<text x="%d" y="%d" fill="%s" font-size="10" font-family="sans-serif" text-anchor="middle">'
                        '%s</text>' % (x + cell_width // 2, y + (15 if len(lines) == 2 else 22) + row * 13,
                                       "#111" if colour != "off" else "#8a8f98", escape(line)))
        body.append("</g>")
    lit = sum(1 for colour in colours if colour != "off")
    named = ["%s %s" % ("/".join(n), c) for n, c in zip(names or [], colours) if n and c != "off"]
    label = "annunciator: %d of 24 lamps lit" % lit + (": " + ", ".join(named) if named else "")
    return _svg(width, height, "".join(body), label)


def gauge_leds_svg(leds):
    """A gauge panel's six soft-button LEDs."""
    body = []
    for index, lit in enumerate(leds):
        body.append('<circle class="led %s" data-led="%d" cx="%d" cy="8" r="6" fill="%s" stroke="#555"/>'
                    % ("on" if lit else "off", index + 1, 10 + index * 20, "#2fd05a" if lit else "#2a2a2a"))
    return _svg(20 * len(leds), 16, "".join(body), "LEDs " + " ".join("on" if lit else "off" for lit in leds))
