#!/usr/bin/env python3
"""Writes the cockpit report of a snapshot folder: one self-contained report.html.

    python3 tools/cockpit_report.py SNAPSHOT_FOLDER [REPORT_FILE] [--title TITLE] [--stopped TEXT]...
                                    [--lamp-programming TesraProgramming.xml]

The folder holds what the stand-ins wrote at each snapshot line of a scenario
(snapshot-NN-sim.json, snapshot-NN-displays.json, snapshot-NN-panels.json and the gauge frames
beside them). A stand-in's file that is missing or unreadable is shown as such. The report goes
to REPORT_FILE (default: report.html beside the folder) and its path is printed. Each --stopped
line says why the flight ended early; the report shows them first. With --lamp-programming, the
annunciator's lamps are named from that file's programming for the backlit panel's serial.
"""

import argparse
import json
import os
import re
import sys

import cockpit_html

FILE_NAME = re.compile(r"^snapshot-(\d{2,})-(sim|displays|panels)\.json$")


def read_record(path):
    if not os.path.exists(path):
        return cockpit_html.Record.missing()
    try:
        with open(path, encoding="utf-8") as file:
            data = json.load(file)
    except (OSError, ValueError) as error:
        return cockpit_html.Record(problem="unreadable: %s" % error)
    if not isinstance(data, dict):
        return cockpit_html.Record(problem="unreadable: not a JSON object")
    return cockpit_html.Record(data=data)


def read_image(folder, name):
    # Only a file of the folder itself: the name comes from a file we did not write.
    if not isinstance(name, str) or os.path.basename(name) != name:
        return None
    try:
        with open(os.path.join(folder, name), "rb") as file:
            return file.read()
    except OSError:
        return None


def read_snapshots(folder):
    """[(ordinal, {stand-in: Record}, {image name: bytes or None})] in ordinal order."""
    ordinals = set()
    for name in os.listdir(folder):
        match = FILE_NAME.match(name)
        if match:
            ordinals.add(int(match.group(1)))
    snapshots = []
    for ordinal in sorted(ordinals):
        records = {stand_in: read_record(os.path.join(folder, "snapshot-%02d-%s.json" % (ordinal, stand_in)))
                   for stand_in, _ in cockpit_html.STAND_INS}
        images = {}
        displays = records["displays"].data
        for device in (displays or {}).get("devices", []):
            name = device.get("image") if isinstance(device, dict) else None
            if name:
                images[name] = read_image(folder, name)
        snapshots.append((ordinal, records, images))
    return snapshots


def write_whole(path, text):
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as file:
        file.write(text)
    os.replace(temporary, path)


def main(arguments):
    parser = argparse.ArgumentParser(description="The cockpit report of a snapshot folder.")
    parser.add_argument("folder")
    parser.add_argument("report", nargs="?")
    parser.add_argument("--title", default="NuvikFlightSimX: the emulated cockpit")
    parser.add_argument("--stopped", action="append", default=[], help="why the flight ended early")
    parser.add_argument("--lamp-programming", metavar="FILE",
                        help="the TesraProgramming.xml the backlit panels were given: names their lamps")
    options = parser.parse_args(arguments)
    if not os.path.isdir(options.folder):
        print("cockpit_report: no folder %s" % options.folder, file=sys.stderr)
        return 1
    programming = None
    if options.lamp_programming:
        try:
            with open(options.lamp_programming, encoding="utf-8-sig") as file:
                programming = file.read()
        except (OSError, ValueError) as error:
            print("cockpit_report: the lamp programming cannot be read: %s" % error, file=sys.stderr)
            return 1
    report = options.report or os.path.join(os.path.dirname(os.path.abspath(options.folder)), "report.html")
    snapshots = read_snapshots(options.folder)
    write_whole(report, cockpit_html.report_html(options.title, snapshots, options.stopped, programming))
    print(report)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
