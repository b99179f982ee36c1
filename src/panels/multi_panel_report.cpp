/*
 * Pure rules of the multi panel's data and reports. The 92-byte record is parsed into a
 * MultiRecord, and power and failure are tested from it. Input reports are decoded into control
 * acts by rising edges and then into built-in client events. Display reports are built from the
 * record and the selected mode. Digit helpers turn a float into five panel digit codes, and
 * FitMultiReport adapts any report to a device's feature length.
 */
#include "panels/multi_panel_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "panels/record_fields.h"

// Listed in MultiEvent order; the panel maps them by index, so both lists must change together.
const char* const kMultiEventNames[kMultiEventCount] = {
    "AP_ALT_VAR_INC",        "AP_ALT_VAR_DEC",  "AP_VS_VAR_INC",          "AP_VS_VAR_DEC",
    "AP_SPD_VAR_INC",        "AP_SPD_VAR_DEC",  "HEADING_BUG_INC",        "HEADING_BUG_DEC",
    "VOR1_OBI_INC",          "VOR1_OBI_DEC",    "AP_MASTER",              "AP_PANEL_HEADING_HOLD",
    "AP_NAV1_HOLD",          "AP_APR_HOLD",     "AP_BC_HOLD",             "AP_PANEL_ALTITUDE_HOLD",
    "AP_VS_HOLD",            "AP_PANEL_SPEED_HOLD", "AUTO_THROTTLE_ARM",  "FLAPS_INCR",
    "FLAPS_DECR",            "ELEV_TRIM_UP",    "ELEV_TRIM_DN",
};

namespace {

bool Bit(uint8_t byte, int bit) { return (byte >> bit) & 1; }

// trunc(|x| / divisor) mod 10, in 32-bit floating point; a value that is not finite shows 0.
uint8_t DigitOf(float x, float divisor) {
    const float whole = std::trunc(std::fabs(x) / divisor);
    if (!std::isfinite(whole)) return 0;
    return static_cast<uint8_t>(std::fmod(whole, 10.0f));
}

constexpr MultiDigits kBlank = {kMultiDigitBlank, kMultiDigitBlank, kMultiDigitBlank, kMultiDigitBlank,
                                kMultiDigitBlank};

// The built-in events of the buttons, by lamp bit: byte 1 bit 7 is AP, byte 2 bits 0-6 the others.
constexpr MultiEvent kButtonEvents[8] = {kApMaster,  kApPanelHeadingHold, kApNav1Hold, kApPanelSpeedHold,
                                                         kApPanelAltitudeHold, kApVsHold, kApAprHold, kApBcHold};
// Byte 3, bits 0-3: the flaps lever and the trim wheel.
constexpr MultiControlAct::Control kLeverControls[4] = {
    MultiControlAct::Control::FlapsUp, MultiControlAct::Control::FlapsDown, MultiControlAct::Control::TrimDown,
    MultiControlAct::Control::TrimUp};

struct Lamp {
    // A pointer to the MultiRecord field that says whether this lamp's mode is engaged.
    int32_t MultiRecord::*engaged;
    uint8_t mask;
};
// Each mask is the lamp bit of the button whose event kButtonEvents lists at the same position,
// for example bit 3 for airspeed hold.
constexpr Lamp kLamps[] = {
    {&MultiRecord::master, 0x01},       {&MultiRecord::headingLock, 0x02},    {&MultiRecord::nav1Lock, 0x04},
    {&MultiRecord::airspeedHold, 0x08}, {&MultiRecord::altitudeLock, 0x10},   {&MultiRecord::verticalHold, 0x20},
    {&MultiRecord::approachHold, 0x40}, {&MultiRecord::backcourseHold, 0x80},
};

void Put(std::array<uint8_t, kMultiDisplayReportBytes>& report, size_t at, const MultiDigits& digits) {
    std::memcpy(report.data() + at, digits.data(), digits.size());
}

}  // namespace

MultiRecord ParseMultiRecord(const uint8_t* bytes) {
    MultiRecord r{};
    // Every field is 4 bytes: the power block takes offsets 0-24, the five floats 28-44 and the
    // eleven ints 48-88, ending at 92.
    for (int i = 0; i < 7; ++i) r.power[i] = ReadInt(bytes, 4 * i);
    r.altitude = ReadFloat(bytes, 28);
    r.verticalSpeed = ReadFloat(bytes, 32);
    r.heading = ReadFloat(bytes, 36);
    r.airspeed = ReadFloat(bytes, 40);
    r.course = ReadFloat(bytes, 44);
    r.throttleArm = ReadInt(bytes, 48);
    r.master = ReadInt(bytes, 52);
    r.headingLock = ReadInt(bytes, 56);
    r.nav1Lock = ReadInt(bytes, 60);
    r.approachHold = ReadInt(bytes, 64);
    r.backcourseHold = ReadInt(bytes, 68);
    r.altitudeLock = ReadInt(bytes, 72);
    r.verticalHold = ReadInt(bytes, 76);
    r.airspeedHold = ReadInt(bytes, 80);
    r.partialPanelElectrical = ReadInt(bytes, 84);
    r.partialPanelAvionics = ReadInt(bytes, 88);
    return r;
}

bool IsMultiPowered(const MultiRecord& r) {
    // Power needs both an avionics switch (either of the first two) and at least one source
    // (battery or any alternator).
    const bool avionics = r.power[0] != 0 || r.power[1] != 0;
    const bool source = r.power[2] != 0 || r.power[3] != 0 || r.power[4] != 0 || r.power[5] != 0 || r.power[6] != 0;
    return avionics && source;
}

bool IsMultiFailed(const MultiRecord& r) { return r.partialPanelElectrical != 0 || r.partialPanelAvionics != 0; }

uint8_t ModeFromSelector(uint8_t selectorBits, uint8_t current) {
    // Only bits 0-4 count. For example, 0x03, a selector between ALT and VS, matches no case and
    // keeps current.
    switch (selectorBits & 0x1F) {
        case 0x01: return kModeAlt;
        case 0x02: return kModeVs;
        case 0x04: return kModeIas;
        case 0x08: return kModeHdg;
        case 0x10: return kModeCrs;
        default: return current;
    }
}

MultiControls DecodeMultiControls(const uint8_t* p, const uint8_t* c, uint8_t mode, const MultiRecord& record) {
    using Control = MultiControlAct::Control;
    // Only bits that are set now and were clear before count as presses. For example, p[1]=0x21
    // and c[1]=0x61 give 0x40, one knob decrease.
    const uint8_t pressed1 = c[1] & ~p[1];
    const uint8_t pressed2 = c[2] & ~p[2];
    const uint8_t pressed3 = c[3] & ~p[3];
    // The mode also comes from the pressed bits, so it changes only when a selector position first
    // makes contact.
    MultiControls controls{ModeFromSelector(pressed1, mode), {}};
    auto act = [&](Control control, uint8_t index = 0) { controls.acts.push_back({control, index}); };

    // The autopilot's own controls need a powered, working autopilot; the flaps, the trim and the
    // auto-throttle switch are the aircraft's and always act.
    if (IsMultiPowered(record) && !IsMultiFailed(record) && controls.mode <= kModeCrs) {
        if (Bit(pressed1, 5)) act(Control::KnobIncrease);
        if (Bit(pressed1, 6)) act(Control::KnobDecrease);
        if (Bit(pressed1, 7)) act(Control::Button, 0);
        for (int bit = 0; bit < 7; ++bit) {
            if (Bit(pressed2, bit)) act(Control::Button, static_cast<uint8_t>(bit + 1));
        }
    }
    // A level switch: it acts when it moves.
    if (Bit(c[2], 7) != Bit(p[2], 7)) act(Control::AutoThrottle, Bit(c[2], 7) ? 1 : 0);
    for (int bit = 0; bit < 4; ++bit) {
        if (Bit(pressed3, bit)) act(kLeverControls[bit]);
    }
    return controls;
}

std::optional<MultiEventSend> BuiltInMultiEvent(const MultiControlAct& act, uint8_t mode, const MultiRecord& record) {
    using Control = MultiControlAct::Control;
    switch (act.control) {
        // Each mode has an increase and decrease pair. For example, kModeHdg (3) gives
        // kApAltVarInc + 6, HEADING_BUG_INC.
        case Control::KnobIncrease: return MultiEventSend{static_cast<MultiEvent>(kApAltVarInc + 2 * mode), 0};
        case Control::KnobDecrease: return MultiEventSend{static_cast<MultiEvent>(kApAltVarDec + 2 * mode), 0};
        case Control::Button: return MultiEventSend{kButtonEvents[act.index], 0};
        case Control::AutoThrottle:
            // Sent only to move the simulator's arm to where it is not already.
            if ((act.index != 0) == (record.throttleArm != 0)) return std::nullopt;
            return MultiEventSend{kAutoThrottleArm, act.index};
        // Flaps up maps to FLAPS_DECR and flaps down to FLAPS_INCR.
        case Control::FlapsUp: return MultiEventSend{kFlapsDecr, 0};
        case Control::FlapsDown: return MultiEventSend{kFlapsIncr, 0};
        case Control::TrimDown: return MultiEventSend{kElevTrimDn, 0};
        case Control::TrimUp: return MultiEventSend{kElevTrimUp, 0};
    }
    return std::nullopt;
}

MultiInput DecodeMultiInput(const uint8_t* p, const uint8_t* c, uint8_t mode, const MultiRecord& record) {
    const MultiControls controls = DecodeMultiControls(p, c, mode, record);
    MultiInput input{controls.mode, {}};
    for (const MultiControlAct& act : controls.acts) {
        if (const auto send = BuiltInMultiEvent(act, controls.mode, record)) input.events.push_back(*send);
    }
    return input;
}

MultiDigits AltitudeDigits(float x, bool failed) {
    if (failed) return kBlank;
    // Ten-thousands, thousands and hundreds, then two fixed zeros. For example, 12345 shows 1 2 3
    // 0 0.
    return {DigitOf(x, 10000.0f), DigitOf(x, 1000.0f), DigitOf(x, 100.0f), 0, 0};
}

MultiDigits VerticalSpeedDigits(float x, bool failed) {
    if (failed) return kBlank;
    // Examples: -1500 shows minus 1 5 0 0; -500 shows blank minus 5 0 0; 800 shows blank blank 8 0
    // 0; 2500 shows blank 2 5 0 0.
    MultiDigits digits{kMultiDigitBlank, kMultiDigitBlank, DigitOf(x, 100.0f), 0, 0};
    if (x < -999.9f) {
        digits[0] = kMultiDigitMinus;
        digits[1] = DigitOf(x, 1000.0f);
    } else if (x > 999.9f) {
        digits[1] = DigitOf(x, 1000.0f);
    } else if (x < 0) {
        digits[1] = kMultiDigitMinus;
    }
    return digits;
}

MultiDigits ThreeDigits(float x, bool failed) {
    if (failed) return kBlank;
    // The hundreds, tens and units go in positions 2-4, and the first two positions stay blank.
    // For example, 275 shows blank blank 2 7 5.
    return {kMultiDigitBlank, kMultiDigitBlank, DigitOf(x, 100.0f), DigitOf(x, 10.0f), DigitOf(x, 1.0f)};
}

std::array<uint8_t, kMultiDisplayReportBytes> FormatMultiDisplays(uint8_t mode, const MultiRecord& r) {
    // Byte 0 (the report id) and the lamp byte start at 0, and both displays start blank.
    std::array<uint8_t, kMultiDisplayReportBytes> report{};
    Put(report, 1, kBlank);
    Put(report, 6, kBlank);
    if (!IsMultiPowered(r)) return report;
    const bool failed = IsMultiFailed(r);
    // In IAS, HDG and CRS only the upper display shows a value; the lower one stays blank.
    switch (mode) {
        case kModeAlt:
        case kModeVs:
            Put(report, 1, AltitudeDigits(r.altitude, failed));
            Put(report, 6, VerticalSpeedDigits(r.verticalSpeed, failed));
            break;
        case kModeIas: Put(report, 1, ThreeDigits(r.airspeed, failed)); break;
        case kModeHdg: Put(report, 1, ThreeDigits(r.heading, failed)); break;
        case kModeCrs: Put(report, 1, ThreeDigits(r.course, failed)); break;
        default: break;
    }
    // A failed autopilot shows blank digits and no lamps even while powered.
    if (!failed) {
        for (const Lamp& lamp : kLamps) {
            if (r.*lamp.engaged != 0) report[kMultiLampByte] |= lamp.mask;
        }
    }
    return report;
}

std::array<uint8_t, kMultiClosedReportBytes> ClosedMultiDisplays() {
    std::array<uint8_t, kMultiClosedReportBytes> report{};
    // Bytes 1-10 are set to 0x0F; bytes 0, 11 and 12 stay 0.
    std::fill(report.begin() + 1, report.begin() + 11, kMultiDigitClosed);
    return report;
}

std::vector<uint8_t> FitMultiReport(const uint8_t* bytes, size_t count, size_t featureLength) {
    // Positions past count are zero-filled, and bytes past featureLength are dropped.
    std::vector<uint8_t> report(featureLength, 0);
    std::copy_n(bytes, std::min(count, featureLength), report.begin());
    return report;
}
