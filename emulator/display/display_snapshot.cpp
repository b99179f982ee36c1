/*
 * Writes one snapshot into a folder: a JSON file describing each device the emulated displays
 * know, with its kind, plug state and active page, and, for a text display, the shown part of its
 * three lines, or, for a gauge panel, its serial, its six LEDs and the name of a PNG of the active
 * page's image written beside the JSON. The result is false when the JSON file cannot be written
 * or when a gauge image that exists could not be saved as a PNG; the JSON is written in both
 * cases.
 */
#include "emulator/display/display_snapshot.h"

#include "emulator/display/display_png.h"
#include "emulator/snapshot/snapshot_file.h"
#include "emulator/snapshot/snapshot_line.h"

namespace {

using emulator::JsonString;

// Measures the UTF-8 length first, then converts into a string of exactly that size; the empty
// case returns early because a length of 0 would mean failure.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// What a text line shows: its first characters, as many as the display has.
std::string ShownLine(const std::wstring& line) { return JsonString(Utf8(line.substr(0, kTextLineShown))); }

}  // namespace

bool WriteDisplaySnapshot(const EmulatedDisplays& displays, const emulator::DisplayAction& snapshot,
                          const std::wstring& folder) {
    // Tracks only gauge image writes; it is combined with the JSON write's result at the end.
    bool whole = true;
    std::string json = "{" + emulator::SnapshotHeadFields(snapshot.ordinal, snapshot.snapshot) + ", \"devices\": [";
    const std::vector<std::string> names = displays.DeviceNames();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const auto kind = emulator::DisplayKindOfName(name);
        // The device name decides the kind; a name that is neither kind is written as a text
        // display.
        const bool gauge = kind == DisplayKind::Gauge;
        const std::optional<uint32_t> active = displays.ActivePage(name);
        // The first entry starts on a new line and each later one after a comma, so the array has
        // no trailing comma.
        json += i == 0 ? "\n  " : ",\n  ";
        json += "{\"name\": " + JsonString(name) + ", \"kind\": " + (gauge ? "\"gauge\"" : "\"text\"") +
                ", \"plugged\": " + (displays.IsPlugged(name) ? "true" : "false");
        if (gauge) json += ", \"serial\": " + JsonString(Utf8(displays.Serial(name)));
        json += ", \"activePage\": " + (active ? std::to_string(*active) : std::string("null"));
        if (!gauge) {
            json += ", \"lines\": ";
            if (active) {
                const std::array<std::wstring, 3> lines = displays.Lines(name, *active);
                json += "[" + ShownLine(lines[0]) + ", " + ShownLine(lines[1]) + ", " + ShownLine(lines[2]) + "]";
            } else {
                json += "null";
            }
        } else {
            // With no active page there is no image, so no PNG is written and "image" is null
            // without counting as a failure.
            const std::vector<uint8_t> image = active ? displays.Image(name, *active) : std::vector<uint8_t>{};
            const std::string png = emulator::SnapshotFileName(snapshot.ordinal, name + ".png");
            const bool written =
                !image.empty() && SUCCEEDED(WriteGaugeImagePng(emulator::SnapshotPath(folder, png), image));
            // Only an image that exists but could not be written makes the snapshot incomplete.
            whole = whole && (image.empty() || written);
            json += ", \"image\": " + (written ? JsonString(png) : std::string("null")) + ", \"leds\": ";
            if (active) {
                const std::array<bool, 6> leds = displays.Leds(name, *active);
                json += "[";
                for (size_t led = 0; led < leds.size(); ++led) json += (led ? ", " : "") + std::string(leds[led] ? "true" : "false");
                json += "]";
            } else {
                json += "null";
            }
        }
        json += "}";
    }
    // With no devices the array closes on the same line, as "[]}".
    json += names.empty() ? "]}\n" : "\n]}\n";
    const std::string file = emulator::SnapshotFileName(snapshot.ordinal, "displays.json");
    // The JSON is written even after a PNG failure; the result then still reports false.
    return emulator::WriteSnapshotFile(folder, file, json) && whole;
}
