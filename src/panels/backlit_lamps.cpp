/*
 * Computes the backlit lamp report from one simulator record. EvaluateBacklitLamps returns every
 * lamp off unless the battery or an alternator is on, then runs its rule groups through one
 * LampPass. LampPass::Set lets a configured condition override the computed state, marks the
 * function asked, and writes the lens's green and red bits for its colour. After the rules,
 * conditions on functions no rule asked are applied. The master caution and warning come last
 * because they read whether any amber or red lens has lit.
 */
#include "panels/backlit_lamps.h"

#include <cstring>

// Listed in LampFunction order: LampFunctionNamed turns an index straight into the enum value.
const wchar_t* const kLampFunctionNames[kLampFunctionCount] = {
    L"EngineFire",
    L"Engine1Fire",
    L"Engine2Fire",
    L"Engine3Fire",
    L"Engine4Fire",
    L"LeftEngineFire",
    L"RightEngineFire",
    L"LowPressure",
    L"OilPressure",
    L"Engine1OilPressure",
    L"Engine2OilPressure",
    L"Engine3OilPressure",
    L"Engine4OilPressure",
    L"EngineOilTemp",
    L"Engine1OilTemp",
    L"Engine2OilTemp",
    L"Engine3OilTemp",
    L"Engine4OilTemp",
    L"RotorLowRpm",
    L"NAV",
    L"NAV1",
    L"NAV2",
    L"COM1",
    L"COM2",
    L"Both",
    L"DME",
    L"ADF",
    L"MKR",
    L"AutoPilot",
    L"APMaster",
    L"GPS",
    L"GearUp",
    L"GearDown",
    L"Down",
    L"Up",
    L"GearUnsafe",
    L"MasterCaution",
    L"MasterWarning",
    L"BeaconLight",
    L"LandingLights",
    L"ParkingBrakes",
    L"PitotHeat",
    L"StallWarning",
    L"DoorWarning",
    L"VacLow",
    L"StrobeLight",
    L"FuelLow",
    L"LeftFuelLow",
    L"RightFuelLow",
    L"CentreFuelLow",
    L"FuelCrossFeed",
};

// Exact, case-sensitive comparison; an unknown name returns kLampFunctionCount.
LampFunction LampFunctionNamed(std::wstring_view name) {
    for (int function = 0; function < kLampFunctionCount; ++function) {
        if (name == kLampFunctionNames[function]) return static_cast<LampFunction>(function);
    }
    return kLampFunctionCount;
}

// The report id comes first, then green bytes at 1 + position / 8 and red bytes at 4 + position /
// 8, as Set writes them.
BacklitLampReport AllLampsOff() { return {kBacklitLampReportId, 0, 0, 0, 0, 0, 0}; }

namespace {

// Limits the simulator reports below which (above which for temperature) a lamp warns.
constexpr float kLowOilPressurePsi = 25.0f;
constexpr float kHighOilTemperatureC = 115.0f;
constexpr float kLowFuelPressurePsi = 5.0f;
constexpr float kLowRotorRpm = 0.9f;
constexpr float kLowFuelShare = 0.1f;
constexpr float kLowSuctionInHg = 1.4f;
constexpr int32_t kHelicopterEngineType = 3;

// The state of one evaluation: the record, the lens configuration, the optional per-function
// overrides, the functions asked, the report being built, and whether a red or amber lens is lit.
class LampPass {
public:
    LampPass(const uint8_t* record, const LampConfig& config, const LampConditions* conditions)
        : m_record(record), m_config(config), m_conditions(conditions) {}

    int32_t Int(int datum) const {
        uint32_t value = 0;
        // Little-endian whatever the host: bytes 01 00 00 00 at 4 * datum give 1.
        for (int i = 3; i >= 0; --i) value = (value << 8) | m_record[4 * datum + i];
        return static_cast<int32_t>(value);
    }
    float Float(int datum) const {
        // The same four bytes taken as a float's bits.
        const uint32_t bits = static_cast<uint32_t>(Int(datum));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool Bool(int datum) const { return Int(datum) != 0; }

    void Set(LampFunction function, bool lit) {
        // A condition holding a value replaces the rule's result, so an overridden lamp follows it
        // whatever the record says.
        if (m_conditions && (*m_conditions)[function]) lit = *(*m_conditions)[function];
        // Marked before the position check, so a lamp off the panel still counts as asked.
        m_asked[function] = true;
        const Lens& lens = m_config[function];
        // Positions outside the panel are refused as the programming is read; this keeps a
        // hand-made configuration from writing past the report all the same.
        if (lens.position < 0 || lens.position >= kBacklitPositions) return;
        // Example: position 10 sets bit 2 of byte 2 for green and of byte 5 for red.
        uint8_t& green = m_report[1 + lens.position / 8];
        uint8_t& red = m_report[4 + lens.position / 8];
        const uint8_t mask = static_cast<uint8_t>(1u << (lens.position % 8));
        // Off clears both bits; green sets only green, red only red, and amber both. A lit lens of
        // another colour keeps its bits.
        if (!lit) {
            green &= static_cast<uint8_t>(~mask);
            red &= static_cast<uint8_t>(~mask);
        } else if (lens.colour == kColourGreen) {
            green |= mask;
            red &= static_cast<uint8_t>(~mask);
        } else if (lens.colour == kColourRed) {
            green &= static_cast<uint8_t>(~mask);
            red |= mask;
            // Only lit red and amber lenses feed the master lamps.
            m_redLit = true;
        } else if (lens.colour == kColourAmber) {
            green |= mask;
            red |= mask;
            m_amberLit = true;
        }
    }

    // The functions with a condition whose rule this pass did not ask; the master lamps keep
    // their turn after every other.
    void SetConditionsNotAsked() {
        if (!m_conditions) return;
        for (int function = 0; function < kLampFunctionCount; ++function) {
            if (function == kLampMasterCaution || function == kLampMasterWarning) continue;
            // Set with false still lets the condition's own value decide, so such a lamp follows
            // its condition.
            if ((*m_conditions)[function] && !m_asked[function]) Set(static_cast<LampFunction>(function), false);
        }
    }

    bool RedLit() const { return m_redLit; }
    bool AmberLit() const { return m_amberLit; }
    const BacklitLampReport& Report() const { return m_report; }

private:
    const uint8_t* m_record;
    const LampConfig& m_config;
    const LampConditions* m_conditions;
    std::array<bool, kLampFunctionCount> m_asked{};
    BacklitLampReport m_report = AllLampsOff();
    bool m_redLit = false;
    bool m_amberLit = false;
};

// A tank of no capacity never reads low (its share would be infinite or not a number).
bool LowShare(float quantity, float capacity) { return capacity != 0.0f && quantity / capacity < kLowFuelShare; }

// One datum picks exactly one of GPS and NAV; ADF lights for either ADF sound.
void RadiosAndAutopilot(LampPass& pass) {
    pass.Set(kLampGps, pass.Bool(kDatumGpsDrivesNav1));
    pass.Set(kLampNav, !pass.Bool(kDatumGpsDrivesNav1));
    pass.Set(kLampNav1, pass.Bool(kDatumNavSound1));
    pass.Set(kLampNav2, pass.Bool(kDatumNavSound2));
    pass.Set(kLampCom1, pass.Bool(kDatumComTransmit1));
    pass.Set(kLampCom2, pass.Bool(kDatumComTransmit2));
    pass.Set(kLampBoth, pass.Bool(kDatumComReceiveAll));
    pass.Set(kLampDme, pass.Bool(kDatumDmeSound));
    pass.Set(kLampAdf, pass.Bool(kDatumAdfSound0) || pass.Bool(kDatumAdfSound1));
    pass.Set(kLampMkr, pass.Bool(kDatumMarkerSound));
    pass.Set(kLampAutoPilot, pass.Bool(kDatumApAvailable));
    pass.Set(kLampApMaster, pass.Bool(kDatumApMaster));
}

// The lamps of one engine-count group: a single engine, a twin, or four engines; other counts
// light none of them.
struct EngineGroup {
    LampFunction any;           // lit when any engine's own lamp would be
    LampFunction perEngine[4];  // engine 1-4
    int firstDatum;             // the value of engine 1; engines 2-4 follow
    bool (*warns)(float value);
};

bool LowOilPressure(float psi) { return psi < kLowOilPressurePsi; }
bool HighOilTemperature(float celsius) { return celsius > kHighOilTemperatureC; }

// Only the first engines entries of perEngine are used. A single engine lights Engine1's lamp
// besides the group lamp. A twin at 20 and 60 psi lights OilPressure and Engine1OilPressure but
// not Engine2's.
void EngineWarnings(LampPass& pass, const EngineGroup& group, int engines) {
    bool any = false;
    for (int engine = 0; engine < engines; ++engine) any = any || group.warns(pass.Float(group.firstDatum + engine));
    pass.Set(group.any, any);
    for (int engine = 0; engine < engines; ++engine) {
        pass.Set(group.perEngine[engine], group.warns(pass.Float(group.firstDatum + engine)));
    }
}

void EngineFire(LampPass& pass, int engines) {
    static const LampFunction kSingle[] = {kLampEngineFire};
    static const LampFunction kTwin[] = {kLampLeftEngineFire, kLampRightEngineFire};
    static const LampFunction kFour[] = {kLampEngine1Fire, kLampEngine2Fire, kLampEngine3Fire, kLampEngine4Fire};
    // Only called with 1, 2 or 4 engines; engine k's fire reads kDatumEngineFire1 + k.
    const LampFunction* lamps = engines == 1 ? kSingle : engines == 2 ? kTwin : kFour;
    for (int engine = 0; engine < engines; ++engine) pass.Set(lamps[engine], pass.Bool(kDatumEngineFire1 + engine));
}

void Engines(LampPass& pass) {
    const int engines = pass.Int(kDatumEngineCount);
    // Other counts, 3 or 0 among them, ask no engine, oil or fuel-pressure lamp, so those stay off
    // unless SetConditionsNotAsked applies a condition.
    if (engines != 1 && engines != 2 && engines != 4) return;
    EngineFire(pass, engines);
    EngineWarnings(
        pass,
        {kLampOilPressure,
         {kLampEngine1OilPressure, kLampEngine2OilPressure, kLampEngine3OilPressure, kLampEngine4OilPressure},
         kDatumOilPressure1,
         LowOilPressure},
        engines);
    EngineWarnings(pass,
                   {kLampEngineOilTemp,
                    {kLampEngine1OilTemp, kLampEngine2OilTemp, kLampEngine3OilTemp, kLampEngine4OilTemp},
                    kDatumOilTemperature1,
                    HighOilTemperature},
                   engines);
    bool lowFuelPressure = false;
    // Any engine under 5 psi lights the single LowPressure lamp, e.g. 4.9 on engine 2 of a twin.
    for (int engine = 0; engine < engines; ++engine) {
        lowFuelPressure = lowFuelPressure || pass.Float(kDatumFuelPressure1 + engine) < kLowFuelPressurePsi;
    }
    pass.Set(kLampLowPressure, lowFuelPressure);
}

void Rotor(LampPass& pass) {
    // Other engine types never ask the rotor lamp.
    if (pass.Int(kDatumEngineType) != kHelicopterEngineType) return;
    pass.Set(kLampRotorLowRpm, pass.Float(kDatumRotorRpm) < kLowRotorRpm);
}

void Fuel(LampPass& pass) {
    // Each tank compares quantity / capacity with 0.1: 9 of 100 lights, and 10 of 100 does not.
    pass.Set(kLampCentreFuelLow, LowShare(pass.Float(kDatumCentreQuantity), pass.Float(kDatumCentreCapacity)));
    pass.Set(kLampLeftFuelLow, LowShare(pass.Float(kDatumLeftQuantity), pass.Float(kDatumLeftCapacity)));
    pass.Set(kLampRightFuelLow, LowShare(pass.Float(kDatumRightQuantity), pass.Float(kDatumRightCapacity)));
    pass.Set(kLampFuelLow, LowShare(pass.Float(kDatumTotalQuantity), pass.Float(kDatumTotalCapacity)));
    pass.Set(kLampFuelCrossFeed, pass.Bool(kDatumCrossFeed));
}

// The record asks for the gear's extension as a fraction: exactly 0 is up and locked, exactly 1
// down and locked, anything between (or not a number) in transit.
void Gear(LampPass& pass) {
    const float extended = pass.Float(kDatumGearExtended);
    // Example: 0.5 is neither, so only GearUnsafe lights; GearUp/Up and GearDown/Down are set
    // alike.
    const bool up = extended == 0.0f;
    const bool down = extended == 1.0f;
    pass.Set(kLampGearUp, up);
    pass.Set(kLampUp, up);
    pass.Set(kLampGearDown, down);
    pass.Set(kLampDown, down);
    pass.Set(kLampGearUnsafe, !up && !down);
}

void LightsAndWarnings(LampPass& pass) {
    pass.Set(kLampBeaconLight, pass.Bool(kDatumBeacon));
    pass.Set(kLampLandingLights, pass.Bool(kDatumLanding));
    pass.Set(kLampStrobeLight, pass.Bool(kDatumStrobe));
    pass.Set(kLampParkingBrakes, pass.Bool(kDatumParkingBrake));
    pass.Set(kLampPitotHeat, pass.Bool(kDatumPitotHeat));
    pass.Set(kLampStallWarning, pass.Bool(kDatumStallWarning));
    pass.Set(kLampDoorWarning, !(pass.Float(kDatumCanopyOpen) == 0.0f));  // not a number counts as open
    // Not a number compares false here, so it leaves VacLow off.
    pass.Set(kLampVacLow, pass.Float(kDatumSuction) < kLowSuctionInHg);
}

void MasterLamps(LampPass& pass) {
    // Caution is set first, so if its own lens is red it also feeds the warning's RedLit.
    pass.Set(kLampMasterCaution, pass.AmberLit());
    pass.Set(kLampMasterWarning, pass.RedLit());
}

}  // namespace

BacklitLampReport EvaluateBacklitLamps(const uint8_t* record, const LampConfig& config,
                                       const LampConditions* conditions) {
    LampPass pass(record, config, conditions);
    // The battery or any alternator datum from 1 to 4 powers the panel.
    bool powered = pass.Bool(kDatumBattery);
    for (int alternator = kDatumAlternator1; alternator <= kDatumAlternator4; ++alternator) {
        powered = powered || pass.Bool(alternator);
    }
    // Unpowered, every lamp is off and no condition applies.
    if (!powered) return AllLampsOff();
    RadiosAndAutopilot(pass);
    Engines(pass);
    Rotor(pass);
    Fuel(pass);
    Gear(pass);
    LightsAndWarnings(pass);
    // Runs after every rule group and before MasterLamps, so conditions applied here count toward
    // red and amber.
    pass.SetConditionsNotAsked();
    MasterLamps(pass);
    return pass.Report();
}
