// The variable registry of one gauge: the simulator variables its expressions read, bound to
// one SimConnect data definition, and the gauge's own local variables. Not thread-safe: the
// gauge page serialises every call with its render lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/ascii_case.h"

// Where a gauge's simulator variables are declared to the simulator. The product's binding adds
// them to the gauge's SimConnect data definition (gauge/gauge_simconnect.h).
class IGaugeSimulatorBinding {
public:
    virtual ~IGaugeSimulatorBinding() = default;
    // One 32-bit float datum with epsilon 0.01. Failures are the binding's to report: the datum
    // index is taken either way, so the data block keeps its layout.
    virtual void AddToDataDefinition(uint32_t definitionId, std::wstring_view name, std::wstring_view units,
                                     uint32_t datumId) = 0;
};

class GaugeVariables {
public:
    // Without a binding the registry declares nothing (a gauge evaluated with no simulator):
    // simulator variables still take their datum indices and read what ReceiveValues brings.
    // Whose are the L: variables. A gauge's are its own, as they always were for our gauge pages; an
    // aircraft profile's are the simulator's (the aircraft's own variables), declared and read
    // like A: variables.
    enum class LocalVariables { Gauge, Simulator };

    explicit GaugeVariables(IGaugeSimulatorBinding* simulator = nullptr,
                            LocalVariables locals = LocalVariables::Gauge)
        : m_simulator(simulator), m_localsAreSimulators(locals == LocalVariables::Simulator) {}

    // The letters A, E and P, in either case, name simulator variables; all others, the space of
    // a reference without a colon included, name locals.
    static bool IsSimulatorLetter(wchar_t letter);
    // As IsSimulatorLetter, and L too when this registry's L: variables are the simulator's.
    bool IsSimulatorVariable(wchar_t letter) const;

    // Set by the page before the gauge is loaded.
    void SetDefinitionId(uint32_t definitionId) { m_definitionId = definitionId; }
    uint32_t DefinitionId() const { return m_definitionId; }

    // A simulator variable is keyed by name and units (the letter is not part of the key) and is
    // declared once; a local is set to 0.0.
    void Register(wchar_t letter, std::wstring_view name, std::wstring_view units);
    // Registers every variable the expression reads, in "if{" and "els{" bodies too (not the
    // ones it only writes), then discards all values: both value arrays start again at 0.0.
    void RegisterExpressionVariables(std::wstring_view text);
    // The same for an expression in the simulator's own dialect (gauge/fsx_expression.h): every
    // variable it reads, whichever branch or jump reaches it; client events (K) are not variables.
    void RegisterFsxExpressionVariables(std::wstring_view text);

    // Unknown variables read 0.0; reading an unknown local creates it.
    float Get(wchar_t letter, std::wstring_view name, std::wstring_view units);
    // A simulator variable's working value only: nothing goes to the simulator, and the next
    // CopyReceivedToWorking overwrites it. Writes to unknown simulator variables are dropped.
    void Set(wchar_t letter, std::wstring_view name, std::wstring_view units, float value);

    // One block of 32-bit floats from the simulator, by datum index; size is its length in bytes.
    // A value is stored only when it moved by more than 0.005 (a NaN never is). True when
    // anything was stored.
    bool ReceiveValues(const void* data, size_t size);
    // Makes the received values those that expressions read.
    void CopyReceivedToWorking();

    // The datum index of a registered simulator variable (its place in ReceiveValues' block), or -1.
    int32_t DatumIndex(std::wstring_view name, std::wstring_view units);

    // Simulator variables registered so far; also the next datum index.
    int32_t Count() const { return m_count; }
    // "name,units" -> datum index, and name -> value; both ignore ASCII letter case.
    const std::map<std::wstring, int32_t, AsciiCaseLess>& SimulatorVariables() const { return m_simulatorVariables; }
    const std::map<std::wstring, float, AsciiCaseLess>& LocalVariables() const { return m_localVariables; }

private:
    // The working value of a known simulator variable, or null.
    float* FindWorkingValue(std::wstring_view name, std::wstring_view units);
    const std::wstring& SimulatorKey(std::wstring_view name, std::wstring_view units);
    // The name the simulator knows a variable by: an L: variable's keeps its letter ("L:Name"), so
    // that it is told apart from an A: variable of the same name and declared as the simulator
    // wants it. Valid until the next call.
    std::wstring_view SimulatorName(wchar_t letter, std::wstring_view name);

    IGaugeSimulatorBinding* m_simulator;  // not owned
    bool m_localsAreSimulators;
    std::vector<float> m_receivedValues;  // the simulator's latest values, by datum index
    std::vector<float> m_workingValues;   // what expressions read and write, by datum index
    int32_t m_count = 0;
    std::map<std::wstring, int32_t, AsciiCaseLess> m_simulatorVariables;
    std::map<std::wstring, float, AsciiCaseLess> m_localVariables;
    uint32_t m_definitionId = 0;
    std::wstring m_keyBuffer;  // reused for look-ups, so reading a variable allocates nothing
    std::wstring m_nameBuffer;  // the same for SimulatorName
};
