// The two kinds of emulated display device.
#pragma once

enum class DisplayKind {
    Text,   // the joystick's three-line text display (16 characters a line)
    Gauge,  // the 320x240 gauge display panel with six LEDs and soft buttons
};
