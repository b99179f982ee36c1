"""The cockpit report over a small snapshot folder: the contract's three files per snapshot, one
snapshot without the panels' file (a build without the panel provider) and one with a display
file cut short; and the annunciator named from a lamp programming of two panels."""

import base64
from html import escape as html_escape
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from html.parser import HTMLParser

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
sys.path.insert(0, HERE)

import cockpit_texts  # noqa: E402
from png_decode import decode_png  # noqa: E402

FIXTURE = os.path.join(HERE, "fixtures", "snapshots")
FRAME = os.path.join(SOURCE, "tests", "fixtures", "frames", "older_120_knots.png")
PROGRAMMING = os.path.join(HERE, "fixtures", "TesraProgramming.xml")
REPORT_SCRIPT = os.path.join(SOURCE, "tools", "cockpit_report.py")


class ReportReader(HTMLParser):
    """The parts of a report the tests look at, per section."""

    def __init__(self):
        super().__init__()
        self.sections = []
        self._display = None
        self._digit = None
        self._text_of = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        classes = (a.get("class") or "").split()
        if tag == "section" and "snapshot" in classes:
            self.sections.append({"label": a.get("data-label"), "images": [], "displays": {}, "lamps": {},
                                  "lamp_names": {}, "selectors": [], "gear": {}, "missing": [], "notes": [], "unplugged": 0,
                                  "events": [], "aircraft": []})
            return
        if not self.sections:
            return
        section = self.sections[-1]
        if tag == "img":
            section["images"].append(a)
        elif tag == "g" and "display" in classes:
            self._display = section["displays"].setdefault(a["data-display"], [])
        elif tag == "g" and "digit" in classes:
            self._digit = {"char": a["data-char"], "dot": a["data-dot"] == "1", "segments": ""}
            self._display.append(self._digit)
        elif tag == "rect" and "seg" in classes and "on" in classes:
            self._digit["segments"] += a["data-seg"]
        elif tag == "rect" and "lamp" in classes and "data-colour" in a:
            section["lamps"][int(a["data-lamp"])] = a["data-colour"]
            section["lamp_names"][int(a["data-lamp"])] = a.get("data-name")
        elif tag == "span" and "selector" in classes:
            section["selectors"].append((a["data-selector"], a["data-position"]))
        elif tag == "g" and "gear-lamp" in classes:
            section["gear"][a["data-leg"]] = a["data-state"]
        elif tag == "figure" and "unplugged" in classes:
            section["unplugged"] += 1
        elif tag == "p" and "aircraft" in classes:
            self._text_of = section["aircraft"]
            self._text_of.append("")
        elif (tag == "p" and ("missing" in classes or "lamp-note" in classes)) or tag == "li":
            self._text_of = section["events" if tag == "li" else "missing" if "missing" in classes else "notes"]
            self._text_of.append("")

    def handle_data(self, data):
        if self._text_of is not None:
            self._text_of[-1] += data

    def handle_endtag(self, tag):
        if tag in ("p", "li"):
            self._text_of = None


def segments_of(text):
    return [(p.char, p.dot, "".join(sorted(p.segments))) for p in text]


class CockpitReport(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="cockpit-report-")
        self.folder = os.path.join(self.work, "snapshots")
        shutil.copytree(FIXTURE, self.folder)
        shutil.copy(FRAME, os.path.join(self.folder, "snapshot-01-gauge1.png"))

    def tearDown(self):
        shutil.rmtree(self.work)

    def report(self, folder=None, extra=()):
        path = os.path.join(self.work, "report.html")
        run = subprocess.run([sys.executable, REPORT_SCRIPT, folder or self.folder, path, *extra],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), path)
        with open(path, encoding="utf-8") as file:
            html = file.read()
        reader = ReportReader()
        reader.feed(html)
        return html, reader.sections

    def test_one_section_per_snapshot_in_order_with_each_stand_ins_part(self):
        html, sections = self.report()
        self.assertEqual([s["label"] for s in sections],
                         ["radios tuned", "no panels in this build", "a half-written display file"])
        self.assertEqual(html.count('<section class="snapshot"'), 3)
        self.assertNotIn("src=\"snapshot-", html)  # self-contained: no file beside it is referred to

        first, second, third = sections
        self.assertEqual(first["missing"], ["no frame yet"])  # the unplugged gauge panel had none
        self.assertEqual(first["unplugged"], 1)
        self.assertEqual(first["events"], ["COM_RADIO_WHOLE_INC ×3", "COM_STBY_RADIO_SWAP", "AVIONICS_MASTER_SET 1"])
        self.assertEqual(first["gear"], {"nose": "green", "left": "red", "right": "off"})
        lit = {lamp: colour for lamp, colour in first["lamps"].items() if colour != "off"}
        self.assertEqual(lit, {0: "green", 11: "red", 23: "amber"})
        self.assertEqual(len(first["lamps"]), 24)

        self.assertIn("no panel record", second["missing"])
        self.assertEqual(second["displays"], {})
        self.assertTrue(any(m.startswith("no display record (unreadable") for m in third["missing"]), third["missing"])
        self.assertIn("GEAR_UP", third["events"])
        # The aircraft loaded at the snapshot, where the simulator's record names it (older ones do not).
        self.assertEqual(third["aircraft"], ["Aircraft: Nuvik <Skyliner> 700"])
        self.assertEqual(first["aircraft"], [])

    def test_the_gauge_frame_is_embedded_whole_with_its_size(self):
        _, sections = self.report()
        images = sections[0]["images"]
        self.assertEqual(len(images), 1)
        prefix = "data:image/png;base64,"
        self.assertTrue(images[0]["src"].startswith(prefix))
        embedded = base64.b64decode(images[0]["src"][len(prefix):])
        width, height, _, rows = decode_png(embedded)
        self.assertEqual((width, height), (320, 240))
        self.assertEqual((images[0]["width"], images[0]["height"]), ("320", "240"))
        with open(FRAME, "rb") as file:
            self.assertEqual(rows, decode_png(file.read())[3])

    def test_seven_segment_pictures_show_the_display_texts(self):
        _, sections = self.report()
        displays = sections[0]["displays"]
        drawn = {name: [(d["char"], d["dot"], "".join(sorted(d["segments"]))) for d in digits]
                 for name, digits in displays.items()}
        self.assertEqual(drawn["upper active"], [("1", False, "bc"), ("1", False, "bc"), ("8", True, "abcdefg"),
                                                 ("5", False, "acdfg"), ("0", False, "abcdef")])
        self.assertEqual(drawn["lower standby"], segments_of(cockpit_texts.radio_displays(
            "118.50 121.90 | 110.50 113.90")[3]))
        self.assertEqual([c for c, _, _ in drawn["lower standby"]], list("11390"))
        self.assertEqual(drawn["lower"], [("-", False, "g"), ("1", False, "bc"), ("5", False, "acdfg"),
                                          ("0", False, "abcdef"), ("0", False, "abcdef")])
        # The unlabelled multi display of the third snapshot: heading 180, the lower one dark.
        third = {name: "".join(d["char"] for d in digits) for name, digits in sections[2]["displays"].items()}
        self.assertEqual(third, {"upper": "  180", "lower": "     "})

    def test_texts_read_back_or_refused(self):
        cases = [
            (cockpit_texts.radio_displays, "  345  890.0 | 0031.7 -  12", [["  345", " 890.0"], ["0031.7", "-  12"]]),
            (cockpit_texts.radio_displays, "118.50 121.90 | 110.50", None),
            (cockpit_texts.radio_displays, "118.50 121.90 / 110.50 113.90", None),
            (cockpit_texts.radio_displays, None, None),
            (cockpit_texts.multi_display, "ALT 12300 | VS -1500 | AP HDG", ("12300", "-1500", {"AP", "HDG"})),
            (cockpit_texts.multi_display, "_____ | _____ |", ("_____", "_____", set())),
            (cockpit_texts.multi_display, "ALT 12300 | VS -1500 | AP XYZ", None),
            (cockpit_texts.gear_lamps, "GEAR N:green+red L:off R:red",
             [("nose", "green+red"), ("left", "off"), ("right", "red")]),
            (cockpit_texts.gear_lamps, "GEAR N:green L:red", None),
            (cockpit_texts.backlit_lamps, "G....... ...R.... .......A", "green" + "off" * 10 + "red" + "off" * 11 + "amber"),
            (cockpit_texts.backlit_lamps, "start", None),
            (cockpit_texts.backlit_lamps, "G....... ...X.... ........", None),
        ]
        for reader, text, expected in cases:
            with self.subTest(text=text):
                got = reader(text)
                if expected is None:
                    self.assertIsNone(got)
                elif reader is cockpit_texts.radio_displays:
                    shown = ["".join(p.char + ("." if p.dot else "") for p in d) for d in got]
                    self.assertEqual(shown, [item for pair in expected for item in pair])
                elif reader is cockpit_texts.multi_display:
                    self.assertEqual(("".join(p.char for p in got["upper"]), "".join(p.char for p in got["lower"]),
                                      got["lamps"]), expected)
                elif reader is cockpit_texts.backlit_lamps:
                    self.assertEqual("".join(got), expected)
                else:
                    self.assertEqual(got, expected)

    def test_the_annunciator_is_named_from_the_programming_of_its_serial(self):
        _, sections = self.report(extra=["--lamp-programming", PROGRAMMING])
        first = sections[0]
        names = first["lamp_names"]
        self.assertEqual(len(names), 24)
        # backlit1's own entry, not backlit9's; two functions on one lamp; an unknown function and
        # a position past the panel's last name nothing.
        self.assertEqual({lamp: names[lamp] for lamp in (0, 11, 12, 23)},
                         {0: "GearDown", 11: "EngineFire", 12: "GearUp/Up", 23: "MasterCaution"})
        self.assertEqual(names[5], "not programmed")
        self.assertEqual(sum(1 for name in names.values() if name == "not programmed"), 20)
        self.assertEqual(first["notes"], [])

        _, unnamed = self.report()
        self.assertEqual(set(unnamed[0]["lamp_names"].values()), {""})
        self.assertEqual(unnamed[0]["notes"], ["lamps unnamed: no lamp programming given"])
        with open(PROGRAMMING, encoding="utf-8") as file:
            other = os.path.join(self.work, "other.xml")
            with open(other, "w", encoding="utf-8") as copy:
                copy.write(file.read().replace('Id="backlit1"', 'Id="backlit2"'))
        _, unnamed = self.report(extra=["--lamp-programming", other])
        self.assertEqual(unnamed[0]["notes"], ["lamps unnamed: no lamp programming for serial backlit1"])

    def test_the_selectors_show_where_they_stand(self):
        _, sections = self.report()
        self.assertEqual(sections[0]["selectors"], [("upper", "com1"), ("lower", "nav1"), ("mode", "alt")])
        self.assertEqual(sections[2]["selectors"], [])  # a record without them

    def test_a_folder_without_snapshots_says_so(self):
        empty = os.path.join(self.work, "empty")
        os.mkdir(empty)
        html, sections = self.report(empty)
        self.assertEqual(sections, [])
        self.assertIn("No snapshot was written", html)

    def test_a_stopped_flight_shows_why_in_place_of_the_missing_snapshots(self):
        empty = os.path.join(self.work, "empty")
        os.mkdir(empty)
        reason = 'panel-record.txt:[    12 ms] line 3 not understood: "panel radio9 plug" (no such panel)'
        html, _ = self.report(empty, ["--stopped", "A stand-in did not understand the scenario:",
                                      "--stopped", reason])
        self.assertNotIn("No snapshot was written", html)
        self.assertIn("The flight was stopped before its end", html)
        self.assertIn(html_escape(reason), html)

    def test_a_missing_folder_is_refused(self):
        run = subprocess.run([sys.executable, REPORT_SCRIPT, os.path.join(self.work, "nowhere")],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("no folder", run.stderr)

    def test_an_image_name_outside_the_folder_is_not_read(self):
        shutil.copy(FRAME, os.path.join(self.work, "outside.png"))
        path = os.path.join(self.folder, "snapshot-02-displays.json")
        with open(path, encoding="utf-8") as file:
            text = file.read().replace('"image": null', '"image": "../outside.png"')
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        _, sections = self.report()
        self.assertEqual(sections[1]["images"], [])
        self.assertIn("frame ../outside.png missing", sections[1]["missing"])


if __name__ == "__main__":
    unittest.main()
