/*
 * Collects the variables a gauge's expressions read and holds their values. Registration gives
 * each distinct simulator variable, keyed by name and units, the next datum index and declares it
 * to the binding; every other variable becomes a local in its own map. Each
 * Register…ExpressionVariables call then zeroes both value arrays at the new count, so all
 * registration comes before any values arrive. At run time ReceiveValues stores moved values in
 * the received array, CopyReceivedToWorking copies them to the working array, and Get and Set
 * reach that array or the locals.
 */
#include "gauge/gauge_variables.h"

#include <algorithm>
#include <cstring>

#include "gauge/expression_tokens.h"
#include "gauge/fsx_expression_tokens.h"

namespace {

// Sensor noise below this does not count as a change, so it never wakes the renderer.
constexpr double kChangeBand = 0.005;

// The variables an expression reads, in its block bodies too. Bodies are shorter than their
// tokens, so this nests no deeper than the evaluator does.
void ScanReads(GaugeVariables& variables, std::wstring_view text) {
    GaugeTokenizer tokens(text);
    std::wstring_view token;
    while (tokens.Next(token)) {
        switch (ClassifyToken(token)) {
            case GaugeTokenKind::VariableRead: {
                const GaugeVariableReference reference = ParseVariableReference(token);
                variables.Register(reference.letter, reference.name, reference.units);
                break;
            }
            case GaugeTokenKind::IfBlock:
            case GaugeTokenKind::ElseBlock:
                // Block bodies are tokenized again recursively; an absent or empty body is
                // skipped.
                if (const auto body = ExtractBlockBody(token); body && !body->empty()) ScanReads(variables, *body);
                break;
            default: break;
        }
    }
}

// Blocks in this dialect are tokens in the flow like any other, so one pass finds every read.
void ScanFsxReads(GaugeVariables& variables, std::wstring_view text) {
    FsxTokenizer tokens(text);
    std::wstring_view token;
    while (tokens.Next(token)) {
        // Tokens not opening with a parenthesis are skipped without being classified.
        if (token.front() != L'(') continue;
        const FsxToken reference = ClassifyFsxToken(token);
        if (reference.kind == FsxTokenKind::VariableRead && reference.letter != L'K' && reference.letter != L'k') {
            variables.Register(reference.letter, reference.name, reference.units);
        }
    }
}

}  // namespace

bool GaugeVariables::IsSimulatorLetter(wchar_t letter) {
    switch (letter) {
        case L'A': case L'a': case L'E': case L'e': case L'P': case L'p': return true;
        default: return false;
    }
}

bool GaugeVariables::IsSimulatorVariable(wchar_t letter) const {
    return IsSimulatorLetter(letter) || (m_localsAreSimulators && (letter == L'L' || letter == L'l'));
}

const std::wstring& GaugeVariables::SimulatorKey(std::wstring_view name, std::wstring_view units) {
    m_keyBuffer.assign(name);
    m_keyBuffer += L',';
    // The key is "name,units" in one reused buffer, so the reference returned is overwritten by
    // the next call and must be used at once; the map's ASCII-case-insensitive ordering makes
    // "knots" and "KNOTS" one key.
    m_keyBuffer.append(units);
    return m_keyBuffer;
}

std::wstring_view GaugeVariables::SimulatorName(wchar_t letter, std::wstring_view name) {
    if (letter != L'L' && letter != L'l') return name;
    m_nameBuffer.assign(L"L:");
    m_nameBuffer.append(name);
    return m_nameBuffer;
}

void GaugeVariables::Register(wchar_t letter, std::wstring_view name, std::wstring_view units) {
    if (!IsSimulatorVariable(letter)) {
        // Registering a local resets it to 0.0 even when it already held a value.
        m_localVariables.insert_or_assign(std::wstring(name), 0.0f);
        return;
    }
    name = SimulatorName(letter, name);
    const std::wstring& key = SimulatorKey(name, units);
    if (m_simulatorVariables.count(key) != 0) return;
    // The datum index is the count so far and is taken even without a binding, so indices stay
    // consecutive from 0 and match the order of the received block.
    if (m_simulator) m_simulator->AddToDataDefinition(m_definitionId, name, units, static_cast<uint32_t>(m_count));
    m_simulatorVariables.emplace(key, m_count);
    ++m_count;
}

void GaugeVariables::RegisterExpressionVariables(std::wstring_view text) {
    ScanReads(*this, text);
    // Resizing discards every value, received ones included, so a later registration starts all
    // variables again at 0.0.
    m_receivedValues.assign(static_cast<size_t>(m_count), 0.0f);
    m_workingValues.assign(static_cast<size_t>(m_count), 0.0f);
}

void GaugeVariables::RegisterFsxExpressionVariables(std::wstring_view text) {
    ScanFsxReads(*this, text);
    m_receivedValues.assign(static_cast<size_t>(m_count), 0.0f);
    m_workingValues.assign(static_cast<size_t>(m_count), 0.0f);
}

int32_t GaugeVariables::DatumIndex(std::wstring_view name, std::wstring_view units) {
    const auto found = m_simulatorVariables.find(SimulatorKey(name, units));
    return found == m_simulatorVariables.end() ? -1 : found->second;
}

float* GaugeVariables::FindWorkingValue(std::wstring_view name, std::wstring_view units) {
    // A variable registered after the arrays were last sized has no value yet.
    const int32_t index = DatumIndex(name, units);
    // The size check also covers a variable added through Register alone, whose index lies past
    // arrays sized earlier.
    if (index < 0 || index >= m_count || static_cast<size_t>(index) >= m_workingValues.size()) return nullptr;
    return &m_workingValues[static_cast<size_t>(index)];
}

float GaugeVariables::Get(wchar_t letter, std::wstring_view name, std::wstring_view units) {
    if (IsSimulatorVariable(letter)) {
        const float* value = FindWorkingValue(SimulatorName(letter, name), units);
        return value ? *value : 0.0f;
    }
    const auto found = m_localVariables.find(name);
    if (found != m_localVariables.end()) return found->second;
    m_localVariables.emplace(std::wstring(name), 0.0f);
    return 0.0f;
}

void GaugeVariables::Set(wchar_t letter, std::wstring_view name, std::wstring_view units, float value) {
    if (IsSimulatorVariable(letter)) {
        if (float* working = FindWorkingValue(SimulatorName(letter, name), units)) *working = value;
        return;
    }
    const auto found = m_localVariables.find(name);
    if (found != m_localVariables.end()) {
        found->second = value;
    } else {
        m_localVariables.emplace(std::wstring(name), value);
    }
}

bool GaugeVariables::ReceiveValues(const void* data, size_t size) {
    if (data == nullptr || m_count <= 0) return false;
    // A short block (a definition the simulator cut short) leaves the values it lacks as they were.
    const size_t values = std::min({static_cast<size_t>(m_count), m_receivedValues.size(), size / sizeof(float)});
    const auto* bytes = static_cast<const unsigned char*>(data);
    bool changed = false;
    for (size_t i = 0; i < values; ++i) {
        float received;
        // memcpy reads the float without assuming the block is aligned for it.
        std::memcpy(&received, bytes + i * sizeof(float), sizeof received);
        const double before = m_receivedValues[i];
        // The band is measured from the stored value, not the previous block: from 1.0, a value of
        // 1.003 is ignored, but a drift to 1.006 over later blocks is stored; a NaN fails both
        // comparisons and is never stored.
        if (received > before + kChangeBand || received < before - kChangeBand) {
            m_receivedValues[i] = received;
            changed = true;
        }
    }
    return changed;
}

void GaugeVariables::CopyReceivedToWorking() {
    const size_t values = std::min({static_cast<size_t>(m_count), m_receivedValues.size(), m_workingValues.size()});
    std::copy_n(m_receivedValues.begin(), values, m_workingValues.begin());
}
