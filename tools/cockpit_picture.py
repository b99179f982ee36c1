#!/usr/bin/env python3
"""A picture of one snapshot of a cockpit report, as headless Chromium renders it.

    python3 tools/cockpit_picture.py REPORT OUT.png [--snapshot N]

The report's page is copied with only the chosen snapshot's section (the last one unless N is
given) and photographed 1280 pixels wide, as tall as that section. docs/cockpit.png is the demo
flight's engine fire: after `bash scripts/demo.sh`,
    python3 tools/cockpit_picture.py build/demo/report.html docs/cockpit.png --snapshot 12
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

CHROMIUM = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars"]
WIDTH = 1280
SECTION = re.compile(r'<section class="snapshot" id="snapshot-(\d+)".*?</section>\n', re.S)
# Writes the page's height into the DOM once it has loaded.
PROBE = ("<script>window.addEventListener('load', function () { var out = document.createElement('pre');"
         " out.id = 'page-height'; out.textContent = document.documentElement.scrollHeight;"
         " document.body.appendChild(out); });</script>")


def one_section(page, snapshot):
    """The page with only the section of that snapshot number (None: the last); None if absent."""
    sections = list(SECTION.finditer(page))
    chosen = [s for s in sections if snapshot is None or int(s.group(1)) == snapshot]
    if not chosen:
        return None
    keep = chosen[-1]
    start, end = sections[0].start(), sections[-1].end()
    return page[:start] + keep.group(0) + page[end:]


def chromium(arguments):
    return subprocess.run(CHROMIUM + arguments, capture_output=True, text=True, timeout=120)


def main(arguments):
    parser = argparse.ArgumentParser(description="A picture of one snapshot of a cockpit report.")
    parser.add_argument("report")
    parser.add_argument("out")
    parser.add_argument("--snapshot", type=int, help="the snapshot's number (default: the last)")
    options = parser.parse_args(arguments)
    try:
        with open(options.report, encoding="utf-8") as file:
            page = one_section(file.read(), options.snapshot)
    except OSError as error:
        print("cockpit_picture: %s" % error, file=sys.stderr)
        return 1
    if page is None:
        print("cockpit_picture: no such snapshot in %s" % options.report, file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as folder:
        shown = os.path.join(folder, "snapshot.html")
        with open(shown, "w", encoding="utf-8") as file:
            file.write(page)
        probe = os.path.join(folder, "probe.html")
        with open(probe, "w", encoding="utf-8") as file:
            file.write(page.replace("</body>", PROBE + "</body>", 1))
        run = chromium(["--window-size=%d,1000" % WIDTH, "--virtual-time-budget=10000", "--dump-dom",
                        "file://" + probe])
        height = re.search(r'<pre id="page-height">(\d+)</pre>', run.stdout)
        if not height:
            print("cockpit_picture: chromium did not render the page: %s" % run.stderr[-300:], file=sys.stderr)
            return 1
        out = os.path.abspath(options.out)
        if os.path.exists(out):
            os.remove(out)
        chromium(["--window-size=%d,%s" % (WIDTH, height.group(1)), "--screenshot=" + out, "file://" + shown])
    if not os.path.exists(out):
        print("cockpit_picture: chromium wrote no picture", file=sys.stderr)
        return 1
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
