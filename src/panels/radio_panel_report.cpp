/*
 * Turns the radio panel's raw reports and a simulator record into device state, simulator events
 * and display bytes. DecodeRadioInput writes the selector, button and knob bits of report bytes
 * 1-3 into the 16-byte RadioDeviceState. AcceptRadioReport compares previous and current bytes and
 * uses per-knob EncoderFilter state to decide whether a report is kept. RadioEventsFor walks each
 * available module's moved controls in MovedRadioControls order and asks BuiltInRadioControl for
 * each one; that call also flips the DME selection and transponder pair bytes, which the decoder
 * leaves alone. FormatRadioDisplays reads the same state and record to build the 21-byte display
 * report from four five-digit groups.
 */
#include "panels/radio_panel_report.h"

#include <cmath>
#include <cstring>

#include "panels/record_fields.h"

namespace {

bool Bit(uint8_t byte, int bit) { return (byte >> bit) & 1; }

// Index of the lowest set bit among the first `count` bits, or `count` when none is set.
uint8_t LowestBit(uint8_t byte, int count) {
    // With no bit set the result is `count`; for the seven selector bits that is 7, which equals
    // kNoMode.
    for (int bit = 0; bit < count; ++bit) {
        if (Bit(byte, bit)) return static_cast<uint8_t>(bit);
    }
    return static_cast<uint8_t>(count);
}

// The units digit of a value already truncated toward zero; values that are not finite show 0.
uint8_t UnitsDigit(float value) {
    if (!std::isfinite(value)) return 0;
    // Truncation then fmod keeps the last integer digit, e.g. 123.9 becomes 123 and then 3.
    return static_cast<uint8_t>(static_cast<int>(std::fmod(std::trunc(value), 10.0f)));
}

constexpr std::array<uint8_t, 5> kBlankDisplay = {kDigitBlank, kDigitBlank, kDigitBlank, kDigitBlank, kDigitBlank};

void Put(std::array<uint8_t, kRadioDisplayReportBytes>& report, size_t at, const std::array<uint8_t, 5>& digits) {
    // Copies exactly five digit codes; callers use offsets 1, 6, 11 and 16, so the last group ends
    // at byte 20 of the 21.
    std::memcpy(report.data() + at, digits.data(), 5);
}

// Active then standby display of one module.
std::pair<std::array<uint8_t, 5>, std::array<uint8_t, 5>> FormatModule(const RadioDeviceState& state, size_t module,
                                                                       const RadioRecord& record) {
    const uint8_t mode = state[module + kModeByte];
    const bool unavailable = IsModeUnavailable(record, mode);
    auto unlessUnavailable = [&](const std::array<uint8_t, 5>& digits) {
        // An unavailable mode keeps its layout but shows every digit of the group blank.
        return unavailable ? kBlankDisplay : digits;
    };
    switch (mode) {
        case kCom1:
        case kCom2: {
            // kCom1 and kCom2 are adjacent enum values, so the difference is array index 0 or 1;
            // NAV below works the same way.
            const int radio = mode - kCom1;
            return {unlessUnavailable(Bcd16Digits(record.comActive[radio])),
                    unlessUnavailable(Bcd16Digits(record.comStandby[radio]))};
        }
        case kNav1:
        case kNav2: {
            const int radio = mode - kNav1;
            return {unlessUnavailable(Bcd16Digits(record.navActive[radio])),
                    unlessUnavailable(Bcd16Digits(record.navStandby[radio]))};
        }
        case kAdf:
            return {unlessUnavailable(Bcd32Digits(record.adfActive)),
                    unlessUnavailable(Bcd32Digits(record.adfStandby))};
        case kDme: {
            // Selection byte 1 means DME 1 (index 0); any other value reads DME 2.
            const bool dme1 = state[module + kDmeSelectionByte] == 1;
            // While the button byte is set, the active group is blank and the standby group shows
            // the selected DME number between two marks, e.g. DME 2 gives blank, mark, 2, mark,
            // blank.
            if (state[module + kButtonByte] == 1) {
                const uint8_t n = dme1 ? 1 : 2;
                return {kBlankDisplay, {kDigitBlank, kDigitMark, n, kDigitMark, kDigitBlank}};
            }
            const float distance = record.dme[dme1 ? 0 : 1];
            const float speed = record.dmeSpeed[dme1 ? 0 : 1];
            // Both distance and speed must be positive to be shown; a zero or negative value in
            // either blanks both groups.
            if (distance > 0 && speed > 0) {
                return {unlessUnavailable(DecimalDigits(distance)), unlessUnavailable(DecimalDigits(speed))};
            }
            return {kBlankDisplay, kBlankDisplay};
        }
        case kXpdr: {
            // Only the standby group shows the code, as its four low nibbles after a leading
            // blank: 0x1200 gives blank, 1, 2, 0, 0.
            const uint32_t code = static_cast<uint32_t>(record.transponder);
            return {kBlankDisplay,
                    unlessUnavailable({kDigitBlank, static_cast<uint8_t>((code >> 12) & 0xF),
                                       static_cast<uint8_t>((code >> 8) & 0xF),
                                       static_cast<uint8_t>((code >> 4) & 0xF), static_cast<uint8_t>(code & 0xF)})};
        }
        // kNoMode, and any value beyond it, shows nothing.
        default:
            return {kBlankDisplay, kBlankDisplay};
    }
}

}  // namespace

RadioDeviceState NewRadioDeviceState() {
    RadioDeviceState state{};
    // The decoder never writes this byte, so DME 1 stays selected until an ACT/STBY press in DME
    // mode flips it.
    state[kUpperModule + kDmeSelectionByte] = 1;
    state[kLowerModule + kDmeSelectionByte] = 1;
    return state;
}

RadioRecord ParseRadioRecord(const uint8_t* bytes) {
    // Fields sit at consecutive 4-byte offsets: seven power ints at 0-27, then frequencies and
    // transponder, four DME floats at 72-87, and status ints ending at 116. That makes 120 bytes,
    // and the caller must pass at least that many.
    RadioRecord r{};
    for (int i = 0; i < 7; ++i) r.power[i] = ReadInt(bytes, 4 * i);
    r.comActive[0] = ReadInt(bytes, 28);
    r.comStandby[0] = ReadInt(bytes, 32);
    r.comActive[1] = ReadInt(bytes, 36);
    r.comStandby[1] = ReadInt(bytes, 40);
    r.navActive[0] = ReadInt(bytes, 44);
    r.navStandby[0] = ReadInt(bytes, 48);
    r.navActive[1] = ReadInt(bytes, 52);
    r.navStandby[1] = ReadInt(bytes, 56);
    r.adfActive = ReadInt(bytes, 60);
    r.adfStandby = ReadInt(bytes, 64);
    r.transponder = ReadInt(bytes, 68);
    r.dme[0] = ReadFloat(bytes, 72);
    r.dmeSpeed[0] = ReadFloat(bytes, 76);
    r.dme[1] = ReadFloat(bytes, 80);
    r.dmeSpeed[1] = ReadFloat(bytes, 84);
    r.partialPanelElectrical = ReadInt(bytes, 88);
    r.comStatus[0] = ReadInt(bytes, 92);
    r.comStatus[1] = ReadInt(bytes, 96);
    r.navStatus[0] = ReadInt(bytes, 100);
    r.navStatus[1] = ReadInt(bytes, 104);
    r.adfStatus = ReadInt(bytes, 108);
    r.partialPanelTransponder = ReadInt(bytes, 112);
    r.partialPanelAvionics = ReadInt(bytes, 116);
    return r;
}

bool IsPowered(const RadioRecord& r) {
    // Power needs an avionics switch (either of the first two) and at least one source among
    // battery and alternators; the avionics master on with everything else 0 still reads as
    // unpowered.
    const bool avionics = r.power[0] != 0 || r.power[1] != 0;
    const bool source = r.power[2] != 0 || r.power[3] != 0 || r.power[4] != 0 || r.power[5] != 0 || r.power[6] != 0;
    return avionics && source;
}

bool IsModeUnavailable(const RadioRecord& r, uint8_t mode) {
    int32_t status = 0;
    switch (mode) {
        case kCom1: status = r.comStatus[0]; break;
        case kCom2: status = r.comStatus[1]; break;
        case kNav1: status = r.navStatus[0]; break;
        case kNav2: status = r.navStatus[1]; break;
        case kAdf: status = r.adfStatus; break;
        case kDme: status = r.partialPanelAvionics; break;
        case kXpdr: status = r.partialPanelTransponder; break;
        // Any mode outside COM1 to XPDR, such as kNoMode, is judged by the electrical
        // partial-panel value.
        default: status = r.partialPanelElectrical; break;
    }
    return status == 1 || status == 2;
}

void DecodeRadioInput(uint8_t b1, uint8_t b2, uint8_t b3, RadioDeviceState& s) {
    // The upper selector's positions are b1 bits 0-6; b3 bits 0-3 hold the upper module's fraction
    // and whole knob steps, and bits 4-7 hold the lower module's in the same pattern.
    s[kUpperModule + kModeByte] = LowestBit(b1, 7);
    s[kUpperModule + kButtonByte] = Bit(b2, 6);
    s[kUpperModule + kWholeIncByte] = Bit(b3, 2);
    s[kUpperModule + kWholeDecByte] = Bit(b3, 3);
    s[kUpperModule + kFractIncByte] = Bit(b3, 0);
    s[kUpperModule + kFractDecByte] = Bit(b3, 1);
    // The lower selector's COM1 position is b1 bit 7 and its other positions are b2 bits 0-5,
    // hence the offset of 1: b2 bit 0 gives kCom2, bit 5 gives kXpdr, and no bit gives kNoMode.
    s[kLowerModule + kModeByte] = Bit(b1, 7) ? static_cast<uint8_t>(kCom1) : static_cast<uint8_t>(1 + LowestBit(b2, 6));
    s[kLowerModule + kButtonByte] = Bit(b2, 7);
    s[kLowerModule + kWholeIncByte] = Bit(b3, 6);
    s[kLowerModule + kWholeDecByte] = Bit(b3, 7);
    s[kLowerModule + kFractIncByte] = Bit(b3, 4);
    s[kLowerModule + kFractDecByte] = Bit(b3, 5);
}

std::array<EncoderFilter, 4> NewRadioEncoderFilters() {
    std::array<EncoderFilter, 4> filters{};
    // Each filter owns one knob's increment/decrement bit pair in byte 3: upper fraction, upper
    // whole, lower fraction and lower whole, matching the decoder's bits.
    const uint16_t codes[4][2] = {{0x01, 0x02}, {0x04, 0x08}, {0x10, 0x20}, {0x40, 0x80}};
    for (size_t i = 0; i < 4; ++i) {
        filters[i].increaseCode = codes[i][0];
        filters[i].decreaseCode = codes[i][1];
    }
    return filters;
}

bool AcceptRadioReport(const uint8_t* previous, const uint8_t* current, std::array<EncoderFilter, 4>& filters,
                       uint32_t now) {
    // Any newly set selector or button bit in bytes 1-2 lets the report through unfiltered.
    if ((current[1] & ~previous[1]) != 0 || (current[2] & ~previous[2]) != 0) return true;
    // Only bits newly set in byte 3 count. A report with no new knob bit gives 0, and one with two
    // new knob bits is not a single code; neither matches a filter, so both are accepted.
    const uint16_t code = static_cast<uint16_t>(current[3] & ~previous[3]);
    for (EncoderFilter& filter : filters) {
        // A single new knob bit goes to its own filter's FilterStep, and that result decides the
        // report.
        if (filter.increaseCode == code || filter.decreaseCode == code) return FilterStep(filter, code, now);
    }
    return true;
}

std::vector<RadioEventSlot> RadioEventsFor(RadioDeviceState& state, const RadioRecord& record) {
    std::vector<RadioEventSlot> events;
    // When the panel is unpowered nothing is sent, and the DME and transponder bytes stay as they
    // are, because BuiltInRadioControl is never called.
    if (!IsPowered(record)) return events;
    for (size_t module : {kUpperModule, kLowerModule}) {
        // An unavailable module's controls are ignored entirely, including its button flips.
        if (IsModeUnavailable(record, state[module + kModeByte])) continue;
        for (const RadioControl control : MovedRadioControls(state, module)) {
            // Controls that only flip state give no slot and add nothing.
            if (const auto slot = BuiltInRadioControl(state, module, control)) events.push_back(*slot);
        }
    }
    return events;
}

std::vector<RadioControl> MovedRadioControls(const RadioDeviceState& state, size_t module) {
    using C = RadioControl;
    static constexpr C kButtonFirst[] = {C::ActStby, C::OuterIncrement, C::OuterDecrement, C::InnerIncrement,
                                         C::InnerDecrement};
    static constexpr C kButtonLast[] = {C::InnerIncrement, C::InnerDecrement, C::OuterIncrement, C::OuterDecrement,
                                        C::ActStby};
    // The state byte of each control, in RadioControl order.
    static constexpr size_t kByteOf[] = {kButtonByte, kWholeIncByte, kWholeDecByte, kFractIncByte, kFractDecByte};
    std::vector<RadioControl> moved;
    // In XPDR mode the knobs are handled before the button, so a knob turned in the same report as
    // a button press steps the pair chosen before the swap.
    for (const C control : state[module + kModeByte] == kXpdr ? kButtonLast : kButtonFirst) {
        // kByteOf is indexed by the RadioControl value, so either order finds the right state
        // byte.
        if (state[module + kByteOf[static_cast<size_t>(control)]]) moved.push_back(control);
    }
    return moved;
}

std::optional<RadioEventSlot> BuiltInRadioControl(RadioDeviceState& state, size_t module, RadioControl control) {
    const uint8_t mode = state[module + kModeByte];
    // COM1 through ADF are the enum's first five values, so one test covers them; the control
    // picks the row and the mode picks the column.
    if (mode <= kAdf) {
        switch (control) {
            case RadioControl::ActStby: return RadioEventSlot{false, kSwapRow, mode};
            case RadioControl::OuterIncrement: return RadioEventSlot{false, kWholeIncRow, mode};
            case RadioControl::OuterDecrement: return RadioEventSlot{false, kWholeDecRow, mode};
            case RadioControl::InnerIncrement: return RadioEventSlot{false, kFractIncRow, mode};
            case RadioControl::InnerDecrement: return RadioEventSlot{false, kFractDecRow, mode};
        }
    } else if (mode == kDme) {
        // DME mode sends no knob events; the button toggles the selection byte between 1 and 0.
        if (control == RadioControl::ActStby) state[module + kDmeSelectionByte] ^= 1;
    } else if (mode == kXpdr) {
        // The pair the button chose: the outer knob steps thousands or tens, the inner hundreds or units.
        const bool high = state[module + kTransponderPairByte] == 1;
        // With the pair byte at 0, as in a fresh state, an outer increment sends kXpndr10Inc;
        // after one button press it sends kXpndr1000Inc.
        auto transponder = [&](RadioTransponderEvent highEvent, RadioTransponderEvent lowEvent) {
            return RadioEventSlot{true, static_cast<uint8_t>(high ? highEvent : lowEvent), mode};
        };
        switch (control) {
            // The swap itself sends nothing and falls through to nullopt.
            case RadioControl::ActStby: state[module + kTransponderPairByte] ^= 1; break;
            case RadioControl::OuterIncrement: return transponder(kXpndr1000Inc, kXpndr10Inc);
            case RadioControl::OuterDecrement: return transponder(kXpndr1000Dec, kXpndr10Dec);
            case RadioControl::InnerIncrement: return transponder(kXpndr100Inc, kXpndr1Inc);
            case RadioControl::InnerDecrement: return transponder(kXpndr100Dec, kXpndr1Dec);
        }
    }
    // kNoMode and a DME knob also end here, with no event.
    return std::nullopt;
}

std::array<uint8_t, kRadioDisplayReportBytes> BlankRadioDisplays() {
    std::array<uint8_t, kRadioDisplayReportBytes> report;
    report.fill(kDigitBlank);
    // Byte 0 is 0, as in FormatRadioDisplays; bytes 1-20 hold blank codes.
    report[0] = 0;
    return report;
}

std::array<uint8_t, kRadioDisplayReportBytes> FormatRadioDisplays(const RadioDeviceState& state,
                                                                  const RadioRecord& record) {
    if (!IsPowered(record)) return BlankRadioDisplays();
    // Zero-initialised so that byte 0 is 0; the four groups below overwrite every other byte.
    std::array<uint8_t, kRadioDisplayReportBytes> report{};
    const auto upper = FormatModule(state, kUpperModule, record);
    const auto lower = FormatModule(state, kLowerModule, record);
    Put(report, 1, upper.first);
    Put(report, 6, upper.second);
    Put(report, 11, lower.first);
    Put(report, 16, lower.second);
    return report;
}

std::array<uint8_t, 5> Bcd16Digits(uint32_t v) {
    // A leading 1 is forced and the point follows the second BCD digit: 0x2345 gives 1, 2, 3 with
    // point (0xD3), 4, 5, which reads 123.45.
    return {0x01, static_cast<uint8_t>((v >> 12) & 0xF), static_cast<uint8_t>(((v >> 8) & 0xF) + kDigitPoint),
            static_cast<uint8_t>((v >> 4) & 0xF), static_cast<uint8_t>(v & 0xF)};
}

std::array<uint8_t, 5> Bcd32Digits(uint32_t v) {
    // The five highest nibbles, with the point after the fourth, and the low 12 bits dropped:
    // 0x03790000 gives 0, 3, 7, 9 with point, 0, which reads 0379.0.
    return {static_cast<uint8_t>((v >> 28) & 0xF), static_cast<uint8_t>((v >> 24) & 0xF),
            static_cast<uint8_t>((v >> 20) & 0xF), static_cast<uint8_t>(((v >> 16) & 0xF) + kDigitPoint),
            static_cast<uint8_t>((v >> 12) & 0xF)};
}

std::array<uint8_t, 5> DecimalDigits(float x) {
    // Hundreds, tens, units with point, then tenths: 45.5 gives blank, 0, 4, 5 with point, 5. A
    // value of 1234.5 loses its thousands digit and reads 234.5.
    return {kDigitBlank, UnitsDigit(x / 100.0f), UnitsDigit(x / 10.0f),
            static_cast<uint8_t>(UnitsDigit(x) + kDigitPoint), UnitsDigit(x * 10.0f)};
}
