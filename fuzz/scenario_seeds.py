#!/usr/bin/env python3
"""Writes the seeds of the scenario fuzz target (fuzz/scenario_fuzz.cpp): each text as raw runs
of bytes, so the seeds stay the same when the target's word table changes.

    python3 fuzz/scenario_seeds.py
"""
import os

SEEDS = {
    "all_three": """# the simulator, a text display, a gauge panel and the panels
0 run
0 panel radio1 plug
0 panel multi1 plug
0 panel switch1 plug
0 display text1 plug
500 simstart
1000 set "COM ACTIVE FREQUENCY:1" 118.5
2000 display gauge1 plug serial GP-1234
2500 display text1 page next
3000 panel radio1 knob outer +3 # COM1
3100 panel radio1 knob lower inner -2
3200 panel radio1 select lower nav2
3300 panel radio1 button act
3400 display gauge1 hold up left
3500 display gauge1 release up left
4000 panel multi1 knob -100
4100 panel multi1 throttle arm
4200 panel switch1 set mag both
4300 panel switch1 set gear up
4400 display gauge1 png "C:\\frames\\g.png"
7000 snapshot "gear up"
8000 fail transmit
8100 allow transmit
9000 quit
""",
    "lines_not_understood": "1 display text1 press\r\n2 panel radio1 knob +101\n"
                            "3 snapshot \"unclosed\n4294967296 pause\n  # only a comment\n"
                            "4294967295 panel radio2 knob inner +100\n5 set \"X\" 1e999\n",
    "knob_turn_at_the_clock_end": "4294967295 panel radio2 knob inner +100\n",
    "crs_of_their_own": "0 run\r\r\n0 display text1 plug\r\r\n0 snapshot \"cr\"\r\r\n\r\r\n0 panel radio1 plug\r\n",
    "labels": "0 snapshot \"\xc3\xa9t\xc3\xa9\"\n1 snapshot \"\xff\x01\"  # odd bytes\n2 snapshot \"\" x\n",
}


def encode(text):
    data = text.encode("latin-1") if isinstance(text, str) else text
    out = b""
    for at in range(0, len(data), 31):
        chunk = data[at:at + 31]
        out += bytes([0xFF, len(chunk)]) + chunk
    return out


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "scenario")
    os.makedirs(folder, exist_ok=True)
    for name, text in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(encode(text))


if __name__ == "__main__":
    main()
