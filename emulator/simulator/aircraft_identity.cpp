/*
 * Helpers for the loaded aircraft's identity: its file path, the hashes of its input events and
 * the variable that holds an input event's value. It also carries out a custom event on its one
 * variable, reporting what WriteVariable changed.
 */
#include "emulator/simulator/aircraft_identity.h"

namespace emulator {

std::string AircraftFilePath(const std::string& title) {
    return "SimObjects\\Airplanes\\" + title + "\\aircraft.cfg";
}

uint64_t InputEventHash(const std::string& name) {
    // 64-bit FNV-1a: each byte is XORed in before the multiply. Bytes are taken as unsigned, so a
    // name gives the same hash whether char is signed or not.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : name) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::string InputEventVariable(const std::string& name) { return "B:" + name; }

std::vector<VariableChange> ApplyCustomEvent(const CustomEventEffect& effect, uint32_t data, Variables& variables) {
    std::vector<VariableChange> changes;
    const double now = ReadVariable(variables, effect.variable.c_str());
    double after = now;
    switch (effect.kind) {
        case CustomEventEffect::Kind::Add:
            after = now + effect.amount;
            break;
        case CustomEventEffect::Kind::SetToData:
            // The 32-bit data is reinterpreted as signed, so 4294967295 becomes -1.
            after = static_cast<int32_t>(data);
            break;
        case CustomEventEffect::Kind::Toggle:
            after = now != 0 ? 0 : 1;
            break;
    }
    WriteVariable(variables, effect.variable.c_str(), after, changes);
    return changes;
}

}  // namespace emulator
