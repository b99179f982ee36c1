#include "panels/multi_panel_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "panels/record_fields.h"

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

// Byte 2 of the input report, bits 0-6: the buttons other than AP.
constexpr MultiEvent kButtonEvents[7] = {kApPanelHeadingHold, kApNav1Hold, kApPanelSpeedHold, kApPanelAltitudeHold,
                                         kApVsHold,           kApAprHold,  kApBcHold};
// Byte 3, bits 0-3: the flaps lever and the trim wheel.
constexpr MultiEvent kLeverEvents[4] = {kFlapsDecr, kFlapsIncr, kElevTrimDn, kElevTrimUp};

struct Lamp {
    int32_t MultiRecord::*engaged;
    uint8_t mask;
};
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
    const bool avionics = r.power[0] != 0 || r.power[1] != 0;
    const bool source = r.power[2] != 0 || r.power[3] != 0 || r.power[4] != 0 || r.power[5] != 0 || r.power[6] != 0;
    return avionics && source;
}

bool IsMultiFailed(const MultiRecord& r) { return r.partialPanelElectrical != 0 || r.partialPanelAvionics != 0; }

uint8_t ModeFromSelector(uint8_t selectorBits, uint8_t current) {
    switch (selectorBits & 0x1F) {
        case 0x01: return kModeAlt;
        case 0x02: return kModeVs;
        case 0x04: return kModeIas;
        case 0x08: return kModeHdg;
        case 0x10: return kModeCrs;
        default: return current;
    }
}

MultiInput DecodeMultiInput(const uint8_t* p, const uint8_t* c, uint8_t mode, const MultiRecord& record) {
    const uint8_t pressed1 = c[1] & ~p[1];
    const uint8_t pressed2 = c[2] & ~p[2];
    const uint8_t pressed3 = c[3] & ~p[3];
    MultiInput input{ModeFromSelector(pressed1, mode), {}};
    auto send = [&](MultiEvent event, uint32_t data = 0) { input.events.push_back({event, data}); };

    // The autopilot's own controls need a powered, working autopilot; the flaps, the trim and the
    // auto-throttle switch are the aircraft's and always act.
    if (IsMultiPowered(record) && !IsMultiFailed(record) && input.mode <= kModeCrs) {
        const int row = 2 * input.mode;
        if (Bit(pressed1, 5)) send(static_cast<MultiEvent>(kApAltVarInc + row));
        if (Bit(pressed1, 6)) send(static_cast<MultiEvent>(kApAltVarDec + row));
        if (Bit(pressed1, 7)) send(kApMaster);
        for (int bit = 0; bit < 7; ++bit) {
            if (Bit(pressed2, bit)) send(kButtonEvents[bit]);
        }
    }
    // A level switch: sent when it moves to a position the simulator does not report already.
    const bool throttle = Bit(c[2], 7);
    if (throttle != Bit(p[2], 7) && throttle != (record.throttleArm != 0)) send(kAutoThrottleArm, throttle ? 1 : 0);
    for (int bit = 0; bit < 4; ++bit) {
        if (Bit(pressed3, bit)) send(kLeverEvents[bit]);
    }
    return input;
}

MultiDigits AltitudeDigits(float x, bool failed) {
    if (failed) return kBlank;
    return {DigitOf(x, 10000.0f), DigitOf(x, 1000.0f), DigitOf(x, 100.0f), 0, 0};
}

MultiDigits VerticalSpeedDigits(float x, bool failed) {
    if (failed) return kBlank;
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
    return {kMultiDigitBlank, kMultiDigitBlank, DigitOf(x, 100.0f), DigitOf(x, 10.0f), DigitOf(x, 1.0f)};
}

std::array<uint8_t, kMultiDisplayReportBytes> FormatMultiDisplays(uint8_t mode, const MultiRecord& r) {
    std::array<uint8_t, kMultiDisplayReportBytes> report{};
    Put(report, 1, kBlank);
    Put(report, 6, kBlank);
    if (!IsMultiPowered(r)) return report;
    const bool failed = IsMultiFailed(r);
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
    if (!failed) {
        for (const Lamp& lamp : kLamps) {
            if (r.*lamp.engaged != 0) report[kMultiLampByte] |= lamp.mask;
        }
    }
    return report;
}

std::array<uint8_t, kMultiClosedReportBytes> ClosedMultiDisplays() {
    std::array<uint8_t, kMultiClosedReportBytes> report{};
    std::fill(report.begin() + 1, report.begin() + 11, kMultiDigitClosed);
    return report;
}

std::vector<uint8_t> FitMultiReport(const uint8_t* bytes, size_t count, size_t featureLength) {
    std::vector<uint8_t> report(featureLength, 0);
    std::copy_n(bytes, std::min(count, featureLength), report.begin());
    return report;
}
