/*
 * Turns the simulator's switch record and the panel's input and lamp reports into plain values,
 * keeping no state between calls. ParseSwitchRecord reads the record in datum order.
 * DecodeSwitchInput compares the current input report with the previous one and with that record
 * to choose client events, with MagnetoTurnedTo and GearLeverMoved for the controls that act only
 * on a change. SwitchGearLamps builds the lamp byte from the leg positions when SwitchLampsPowered
 * allows it, and FitSwitchLampReport shapes that byte for the device.
 */
#include "panels/switch_panel_report.h"

#include <algorithm>

#include "panels/record_fields.h"

// The names are indexed by SwitchEvent values, so their order must match the enum entry for entry.
const char* const kSwitchEventNames[kSwitchEventCount] = {
    "GEAR_UP",           "GEAR_DOWN",           "TOGGLE_MASTER_BATTERY",   "TOGGLE_ALTERNATOR1",
    "TOGGLE_ALTERNATOR2", "TOGGLE_ALTERNATOR3", "TOGGLE_ALTERNATOR4",      "AVIONICS_MASTER_SET",
    "TOGGLE_ELECT_FUEL_PUMP1", "TOGGLE_ELECT_FUEL_PUMP2", "TOGGLE_ELECT_FUEL_PUMP3", "TOGGLE_ELECT_FUEL_PUMP4",
    "ANTI_ICE_SET",      "PITOT_HEAT_TOGGLE",   "COWLFLAP1_SET",           "COWLFLAP2_SET",
    "COWLFLAP3_SET",     "COWLFLAP4_SET",       "PANEL_LIGHTS_TOGGLE",     "TOGGLE_BEACON_LIGHTS",
    "TOGGLE_NAV_LIGHTS", "STROBES_TOGGLE",      "TOGGLE_TAXI_LIGHTS",      "LANDING_LIGHTS_TOGGLE",
    "MAGNETO1_SET",      "MAGNETO2_SET",        "MAGNETO3_SET",            "MAGNETO4_SET",
};

namespace {

bool Bit(const uint8_t* report, int byte, int bit) { return (report[byte] >> bit) & 1; }

// Cowl flaps fully open when the switch is on; the set events take 0 (open) to 16383 (closed).
constexpr uint32_t kCowlFlapsClosed = 16383;

// Toggle events carry no data, so a toggle is sent only when switch and aircraft disagree: switch
// on with battery 0 sends one toggle, and matching values send nothing.
void Follow(bool on, int32_t simulated, SwitchEvent toggle, std::vector<SwitchEventSend>& events) {
    if (static_cast<int32_t>(on) != simulated) events.push_back({toggle, 0});
}

}  // namespace

SwitchRecord ParseSwitchRecord(const uint8_t* bytes) {
    SwitchRecord r{};
    size_t at = 0;
    // Each read advances four bytes, so the calls below must follow the datum order: 27 fields of
    // 4 bytes make the 108 of kSwitchRecordBytes.
    const auto i32 = [&] { const int32_t v = ReadInt(bytes, at); at += 4; return v; };
    const auto f32 = [&] { const float v = ReadFloat(bytes, at); at += 4; return v; };
    r.battery = i32();
    for (int32_t& a : r.alternators) a = i32();
    r.avionics = i32();
    for (int32_t& p : r.fuelPumps) p = i32();
    r.antiIce = i32();
    r.pitotHeat = i32();
    for (float& c : r.cowlFlaps) c = f32();
    for (int32_t& l : r.lights) l = i32();
    r.gearHandle = i32();
    r.gearRetractable = i32();
    r.gearCenter = f32();
    r.gearLeft = f32();
    r.gearRight = f32();
    return r;
}

// The first set bit in position order wins, so with two bits set the lower position is returned.
int MagnetoPosition(const uint8_t* report) {
    if (Bit(report, 2, 5)) return 1;
    if (Bit(report, 2, 6)) return 2;
    if (Bit(report, 2, 7)) return 3;
    if (Bit(report, 3, 0)) return 4;
    if (Bit(report, 3, 1)) return 5;
    return 0;
}

int MagnetoTurnedTo(const uint8_t* previous, const uint8_t* current) {
    const int position = MagnetoPosition(current);
    // Turning from 2 to 3 returns 3; leaving position 3 for no bit returns 0, the same as no
    // change.
    return position != MagnetoPosition(previous) ? position : 0;
}

std::optional<SwitchEvent> GearLeverMoved(const uint8_t* p, const uint8_t* c) {
    // Only an edge counts: a lever held at one end in both reports sends nothing.
    if (Bit(c, 3, 2) && !Bit(p, 3, 2)) return kGearUp;
    if (Bit(c, 3, 3) && !Bit(p, 3, 3)) return kGearDown;
    return std::nullopt;
}

std::vector<SwitchEventSend> DecodeSwitchInput(const uint8_t* p, const uint8_t* c, const SwitchRecord& record) {
    std::vector<SwitchEventSend> events;

    Follow(Bit(c, 1, 0), record.battery, kToggleMasterBattery, events);
    for (int engine = 0; engine < 4; ++engine) {
        // One switch bit drives all four alternators, but each engine is compared with its own
        // value, so only the engines that disagree get a toggle.
        Follow(Bit(c, 1, 1), record.alternators[engine], static_cast<SwitchEvent>(kToggleAlternator1 + engine), events);
    }
    for (int engine = 0; engine < 4; ++engine) {
        Follow(Bit(c, 1, 3), record.fuelPumps[engine], static_cast<SwitchEvent>(kToggleFuelPump1 + engine), events);
    }
    Follow(Bit(c, 1, 5), record.pitotHeat, kPitotHeatToggle, events);
    // Panel lights on byte 1 bit 7; beacon, nav, strobe, taxi and landing on byte 2 bits 0-4.
    Follow(Bit(c, 1, 7), record.lights[0], kPanelLightsToggle, events);
    for (int light = 1; light < 6; ++light) {
        // Light n reads byte 2 bit n-1 and sends the event n after kPanelLightsToggle: light 3
        // reads bit 2 and sends kStrobesToggle.
        Follow(Bit(c, 2, light - 1), record.lights[light], static_cast<SwitchEvent>(kPanelLightsToggle + light), events);
    }

    // Cowl flaps are set rather than followed, and only when their bit changed, so moving them in
    // the simulator is left alone until the switch moves.
    if (Bit(p, 1, 6) != Bit(c, 1, 6)) {
        const uint32_t data = Bit(c, 1, 6) ? 0 : kCowlFlapsClosed;
        for (int engine = 0; engine < 4; ++engine) events.push_back({static_cast<SwitchEvent>(kCowlFlap1Set + engine), data});
    }
    if (Bit(p, 1, 4) != Bit(c, 1, 4)) events.push_back({kAntiIceSet, Bit(c, 1, 4)});

    if (const int magneto = MagnetoTurnedTo(p, c)) {
        for (int engine = 0; engine < 4; ++engine) {
            // Positions 1 to 5 are sent as 0 to 4, the same value to each of the four magneto
            // events.
            events.push_back({static_cast<SwitchEvent>(kMagneto1Set + engine), static_cast<uint32_t>(magneto - 1)});
        }
    }

    if (const std::optional<SwitchEvent> lever = GearLeverMoved(p, c)) events.push_back({*lever, 0});

    // Avionics is compared with the record like the followed switches, but sent as a set event
    // carrying the switch bit.
    if (static_cast<int32_t>(Bit(c, 1, 2)) != record.avionics) events.push_back({kAvionicsMasterSet, Bit(c, 1, 2)});
    return events;
}

bool SwitchLampsPowered(const SwitchRecord& record) {
    bool powered = record.battery != 0;
    for (int32_t alternator : record.alternators) powered = powered || alternator != 0;
    return powered;
}

std::optional<uint8_t> SwitchGearLamps(const SwitchRecord& record) {
    // Checked before power, so a fixed gear yields nothing even when the bus is dead.
    if (record.gearRetractable == 0) return std::nullopt;
    if (!SwitchLampsPowered(record)) return 0;
    uint8_t lamps = 0;
    const float legs[3] = {record.gearCenter, record.gearLeft, record.gearRight};
    for (int leg = 0; leg < 3; ++leg) {
        // Above 0.99 a leg is down, from 0.01 it is in transit, below that it is retracted and
        // dark; shifting by the leg index reaches its bit, so a left leg at 0.5 sets 0x08 << 1 =
        // 0x10.
        if (legs[leg] > 0.99f) {
            lamps |= static_cast<uint8_t>(kGearCenterDown << leg);
        } else if (legs[leg] >= 0.01f) {
            lamps |= static_cast<uint8_t>(kGearCenterTransit << leg);
        }
    }
    return lamps;
}

std::vector<uint8_t> FitSwitchLampReport(uint8_t lamps, size_t featureLength) {
    // A length of 1 keeps only the report id; a length of 4 gives {0, lamps, 0, 0}.
    const uint8_t report[kSwitchLampReportBytes] = {0, lamps};
    std::vector<uint8_t> fitted(featureLength, 0);
    std::copy_n(report, std::min(kSwitchLampReportBytes, featureLength), fitted.begin());
    return fitted;
}
