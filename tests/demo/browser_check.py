#!/usr/bin/env python3
"""Opens a cockpit report in headless Chromium and checks that it rendered.

    browser_check.py REPORT --sections N --screenshot PNG

A copy of the report with a small script added is loaded and its DOM dumped: the script writes
what the browser made of the page (sections, each image's natural size, the drawn pictures) into
the DOM. The report itself is then photographed; the screenshot must not be one colour.
Prints what it found; exit code 1 with the reasons when something did not render.
"""

import argparse
import html
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_decode import decode_png, distinct_colours  # noqa: E402

CHROMIUM = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars"]
WIDTH = 1280

# Runs once the page and its images have loaded.
PROBE = """
<script>
window.addEventListener('load', function () {
  var lines = ['sections ' + document.querySelectorAll('section.snapshot').length];
  Array.prototype.forEach.call(document.images, function (img) {
    lines.push('image ' + (img.complete ? 'complete' : 'pending') + ' ' + img.naturalWidth + 'x' +
               img.naturalHeight + ' ' + img.getAttribute('width') + 'x' + img.getAttribute('height'));
  });
  var pictures = document.querySelectorAll('svg');
  var drawn = Array.prototype.filter.call(pictures, function (svg) {
    var box = svg.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  });
  lines.push('pictures ' + pictures.length + ' drawn ' + drawn.length);
  lines.push('no-panel-record ' + Array.prototype.filter.call(document.querySelectorAll('.missing'), function (p) {
    return p.textContent.indexOf('no panel record') === 0;
  }).length);
  lines.push('height ' + document.documentElement.scrollHeight);
  var out = document.createElement('pre');
  out.id = 'render-check';
  out.textContent = lines.join('\\n');
  document.body.appendChild(out);
});
</script>
"""


def chromium(arguments, timeout=120):
    return subprocess.run(CHROMIUM + arguments, capture_output=True, text=True, timeout=timeout)


def rendered_facts(report):
    with open(report, encoding="utf-8") as file:
        page = file.read()
    with tempfile.TemporaryDirectory() as folder:
        probe = os.path.join(folder, "probe.html")
        with open(probe, "w", encoding="utf-8") as file:
            file.write(page.replace("</body>", PROBE + "</body>", 1))
        run = chromium(["--window-size=%d,1000" % WIDTH, "--virtual-time-budget=10000", "--dump-dom",
                        "file://" + probe])
    found = re.search(r'<pre id="render-check">(.*?)</pre>', run.stdout, re.S)
    if not found:
        return None, "the probe wrote nothing (chromium exit code %d): %s" % (run.returncode, run.stderr[-500:])
    return html.unescape(found.group(1)).splitlines(), None


def main(arguments):
    parser = argparse.ArgumentParser()
    parser.add_argument("report")
    parser.add_argument("--sections", type=int, required=True)
    parser.add_argument("--screenshot", required=True)
    options = parser.parse_args(arguments)

    facts, problem = rendered_facts(options.report)
    if facts is None:
        print("FAIL: " + problem)
        return 1
    print("\n".join("rendered: " + fact for fact in facts))
    values = dict(fact.split(" ", 1) for fact in facts if not fact.startswith("image "))
    images = [fact.split()[1:] for fact in facts if fact.startswith("image ")]
    failures = []
    if int(values["sections"]) != options.sections:
        failures.append("%s sections, not %d" % (values["sections"], options.sections))
    if not images:
        failures.append("no image")
    for state, natural, declared in images:
        if state != "complete" or natural.startswith("0x") or natural != declared:
            failures.append("image %s, %s, declared %s" % (state, natural, declared))
    total, drawn = values["pictures"].split(" drawn ")
    if int(total) == 0 or total != drawn:
        failures.append("%s of %s pictures drawn" % (drawn, total))
    without_panels = int(values["no-panel-record"])
    if without_panels:
        failures.append("%d sections say no panel record" % without_panels)

    height = min(max(int(values["height"]), 600), 16000)
    if os.path.exists(options.screenshot):
        os.remove(options.screenshot)
    chromium(["--window-size=%d,%d" % (WIDTH, height), "--screenshot=" + os.path.abspath(options.screenshot),
              "file://" + os.path.abspath(options.report)])
    if not os.path.exists(options.screenshot):
        failures.append("no screenshot")
    else:
        with open(options.screenshot, "rb") as file:
            width, shot_height, channels, rows = decode_png(file.read())
        colours = distinct_colours(width, channels, rows)
        print("screenshot: %s, %dx%d, %s colours" % (options.screenshot, width, shot_height,
                                                    "1000 or more" if colours >= 1000 else colours))
        if colours < 2:
            failures.append("the screenshot is one colour")

    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
