"""The panels' display and lamp texts of a snapshot, read back into what each digit and lamp shows.

The virtual panels write what the add-on last sent to a panel as text (see the decoders in
emulator/panels/*_text.h): the radio panel's four displays, "118.50 121.90 | 110.50 113.90"; the
multi panel's two displays and lamps, "ALT 12300 | VS -1500 | AP HDG"; the switch panel's gear
lamps, "GEAR N:green L:red R:off"; the backlit panel's 24 lamps, "........ ...R.... ........".
Each reader returns None for a text it does not recognise, so that the report shows the text as
it came instead of a wrong picture. The backlit panel's lamps are named from its lamp programming
(TesraProgramming.xml), by the serial the panel declares.
"""

import re
from xml.etree import ElementTree

DISPLAY_POSITIONS = 5

# The segments each character lights, named as usual: a top, b top right, c bottom right,
# d bottom, e bottom left, f top left, g middle. '_' is the code a device is left with as it
# closes; '?' a code the decoder did not know.
SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
    "-": "g", " ": "", "_": "d", "?": "abeg",
}

MULTI_LAMPS = ("AP", "HDG", "NAV", "IAS", "ALT", "VS", "APR", "REV")
GEAR_LEGS = (("N", "nose"), ("L", "left"), ("R", "right"))
GEAR_STATES = ("green", "red", "off", "green+red")
BACKLIT_LAMPS = 24
BACKLIT_COLOURS = {".": "off", "G": "green", "A": "amber", "R": "red"}


class Position:
    """One seven-segment position: its character and whether its decimal point is lit."""

    def __init__(self, char, dot=False):
        self.char = char
        self.dot = dot

    @property
    def segments(self):
        return SEGMENTS[self.char]

    def __eq__(self, other):
        return (self.char, self.dot) == (other.char, other.dot)

    def __repr__(self):
        return "Position(%r, %r)" % (self.char, self.dot)


def _read_display(text, at, dots):
    """Five positions from text[at:]; (positions, index after them) or None."""
    positions = []
    for _ in range(DISPLAY_POSITIONS):
        if at >= len(text) or text[at] not in SEGMENTS:
            return None
        position = Position(text[at])
        at += 1
        if dots and position.char.isdigit() and at < len(text) and text[at] == ".":
            position.dot = True
            at += 1
        positions.append(position)
    return positions, at


def _expect(text, at, literal):
    return at + len(literal) if text.startswith(literal, at) else None


def radio_displays(text):
    """The radio panel's upper active, upper standby, lower active and lower standby displays."""
    if not isinstance(text, str):
        return None
    displays = []
    at = 0
    for separator in ("", " ", " | ", " "):
        at = _expect(text, at, separator)
        if at is None:
            return None
        read = _read_display(text, at, dots=True)
        if read is None:
            return None
        display, at = read
        displays.append(display)
    return displays if at == len(text) else None


def multi_display(text):
    """The multi panel's displays and lamps: {"upper", "lower", "labels", "lamps"}."""
    if not isinstance(text, str):
        return None
    labelled = text.startswith("ALT ")
    labels = ("ALT", "VS") if labelled else ("", "")
    at = 4 if labelled else 0
    read = _read_display(text, at, dots=False)
    if read is None:
        return None
    upper, at = read
    at = _expect(text, at, " | VS " if labelled else " | ")
    if at is None:
        return None
    read = _read_display(text, at, dots=False)
    if read is None:
        return None
    lower, at = read
    at = _expect(text, at, " |")
    if at is None:
        return None
    lamps = text[at:].split()
    if any(lamp not in MULTI_LAMPS for lamp in lamps):
        return None
    return {"upper": upper, "lower": lower, "labels": labels, "lamps": set(lamps)}


def gear_lamps(text):
    """The switch panel's gear lamps: [("nose", "green"), ("left", "red"), ("right", "off")]."""
    if not isinstance(text, str):
        return None
    words = text.split(" ")
    if len(words) != 4 or words[0] != "GEAR":
        return None
    lamps = []
    for word, (letter, leg) in zip(words[1:], GEAR_LEGS):
        name, _, state = word.partition(":")
        if name != letter or state not in GEAR_STATES:
            return None
        lamps.append((leg, state))
    return lamps


def backlit_lamps(text):
    """The backlit panel's 24 lamps as colour names ("off", "green", "amber", "red")."""
    if not isinstance(text, str):
        return None
    groups = text.split(" ")
    if len(groups) != 3 or any(len(group) != 8 for group in groups):
        return None
    lamps = "".join(groups)
    if any(lamp not in BACKLIT_COLOURS for lamp in lamps):
        return None
    return [BACKLIT_COLOURS[lamp] for lamp in lamps]


# The backlit panel's lamp functions: a Lense naming anything else lights no lamp.
LAMP_FUNCTIONS = frozenset((
    "EngineFire", "Engine1Fire", "Engine2Fire", "Engine3Fire", "Engine4Fire", "LeftEngineFire", "RightEngineFire",
    "LowPressure", "OilPressure", "Engine1OilPressure", "Engine2OilPressure", "Engine3OilPressure",
    "Engine4OilPressure", "EngineOilTemp", "Engine1OilTemp", "Engine2OilTemp", "Engine3OilTemp", "Engine4OilTemp",
    "RotorLowRpm", "NAV", "NAV1", "NAV2", "COM1", "COM2", "Both", "DME", "ADF", "MKR", "AutoPilot", "APMaster", "GPS",
    "GearUp", "GearDown", "Down", "Up", "GearUnsafe", "MasterCaution", "MasterWarning", "BeaconLight",
    "LandingLights", "ParkingBrakes", "PitotHeat", "StallWarning", "DoorWarning", "VacLow", "StrobeLight", "FuelLow",
    "LeftFuelLow", "RightFuelLow", "CentreFuelLow", "FuelCrossFeed"))


def _leading_integer(text):
    """The number at the start of the text as the add-on reads an Assignment: blanks and a sign
    first, digits until another character; 0 for none."""
    match = re.match(r"\s*([+-]?\d+)", text or "")
    return int(match.group(1)) if match else 0


def lamp_names(programming, serial):
    """The backlit panel's 24 positions named from a TesraProgramming.xml text, for the panel of
    that serial, as the add-on reads the file: each Lense of the TesraProgramming element whose Id
    is the serial, its children Id, Colour and Assignment (the last of each counts). A list of 24
    entries, each the lamp functions on that position in file order ([] for none); None when the
    text is no such file or has no programming for the serial."""
    if not isinstance(programming, str) or not isinstance(serial, str):
        return None
    try:
        root = ElementTree.fromstring(programming)
    except ElementTree.ParseError:
        return None
    tesras = ([root] if root.tag == "Tesra" else []) + root.findall(".//Tesra")
    entries = [entry for tesra in tesras for entry in tesra.findall("TesraProgramming") if entry.get("Id") == serial]
    if not entries:
        return None
    names = [[] for _ in range(BACKLIT_LAMPS)]
    for entry in entries:
        for lens in entry.findall("Lense"):
            name, position = "", -1
            for child in lens:
                if child.tag == "Id":
                    name = child.text or ""
                elif child.tag == "Assignment":
                    position = _leading_integer(child.text)
            if name in LAMP_FUNCTIONS and 0 <= position < BACKLIT_LAMPS and name not in names[position]:
                names[position].append(name)
    return names
