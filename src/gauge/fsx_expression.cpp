#include "gauge/fsx_expression.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

#include "gauge/fsx_expression_tokens.h"
#include "gauge/gauge_variables.h"
#include "support/ascii_case.h"

namespace {

using W = FsxWord;
using K = FsxTokenKind;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
static_assert(kFsxRegisterCount <= 64, "one bit per register marks it set");

double Truth(bool value) { return value ? 1.0 : 0.0; }

// Toward zero, for the bit operators, shift counts and "case": what has no 64-bit value (NaN, the
// infinities, anything beyond 2^63) is 0.
int64_t ToInteger(double x) {
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return 0;
    return static_cast<int64_t>(x);
}

// Into [0, period), by floored division rather than fmod, which costs more than the rest of a
// needle's expression. Rounding can leave the remainder a hair outside: below zero it takes one
// more period, and the period itself is 0 on a dial. NaN and the infinities give NaN.
double Wrap(double x, double period) {
    if (x >= 0.0 && x < period) return x;
    double r = x - period * std::floor(x / period);
    if (r < 0.0) r += period;
    return r >= period ? 0.0 : r;
}

double ShiftLeft(int64_t value, int64_t count) {
    if (count < 0 || count > 63) return 0.0;
    return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(value) << count));
}

double ShiftRight(int64_t value, int64_t count) {
    if (count < 0 || count > 63) return 0.0;
    return static_cast<double>(value >> count);
}

// A small generator per thread: "rand" needs no quality, and no lock.
double NextRandom() {
    thread_local uint64_t state = 0x9E3779B97F4A7C15ull;
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<double>((state * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
}

bool IsLetter(wchar_t letter, wchar_t wanted) { return FoldAsciiCase(letter) == FoldAsciiCase(wanted); }

// The state of one evaluation: the cursor in the text, the stack, the registers.
class FsxMachine {
public:
    FsxMachine(GaugeExpressionContext& context, std::wstring_view text) : m_context(context), m_tokens(text) {}

    double Run() {
        std::wstring_view token;
        while (!m_stopped && NextToken(token)) Execute(token);
        return Top();
    }

private:
    void Push(double value) {
        if (m_depth == kFsxStackDepth) {
            std::memmove(m_stack, m_stack + 1, (kFsxStackDepth - 1) * sizeof(double));
            --m_depth;
        }
        m_stack[m_depth++] = value;
    }
    double Pop() { return m_depth > 0 ? m_stack[--m_depth] : 0.0; }
    double Top() const { return m_depth > 0 ? m_stack[m_depth - 1] : 0.0; }

    template <typename F>
    void Unary(F f) {
        Push(f(Pop()));
    }
    template <typename F>
    void Binary(F f) {
        const double b = Pop();
        const double a = Pop();
        Push(f(a, b));
    }
    template <typename F>
    void Bits(F f) {
        const int64_t b = ToInteger(Pop());
        const int64_t a = ToInteger(Pop());
        Push(f(a, b));
    }

    void SetRegister(uint32_t index, double value) {
        m_registers[index] = value;
        m_registersSet |= uint64_t(1) << index;
    }
    double Register(uint32_t index) const { return (m_registersSet >> index) & 1 ? m_registers[index] : 0.0; }

    void Execute(std::wstring_view text) {
        const FsxToken token = ClassifyFsxToken(text);
        switch (token.kind) {
            case K::Unknown: break;
            case K::Number: Push(token.number); break;
            case K::String: Push(0.0); break;
            case K::VariableRead: Read(token); break;
            case K::VariableWrite: Write(token); break;
            case K::Word: Apply(token.word); break;
            case K::StoreRegister: SetRegister(token.index, Top()); break;
            case K::LoadRegister: Push(Register(token.index)); break;
            case K::PopToRegister: SetRegister(token.index, Pop()); break;
            case K::Jump: JumpTo(token.index); break;
            case K::Label: break;
            case K::IfOpen:
                if (Pop() == 0.0) {
                    SkipBlock();
                    EnterElseIfNext();
                }
                break;
            // Reached in the flow, its "if{" body ran (or it has no "if{"): the other branch is skipped.
            case K::ElseOpen: SkipBlock(); break;
            case K::BlockClose: break;
        }
    }

    // K is write-only: reading it gives 0 and creates nothing.
    void Read(const FsxToken& token) {
        if (IsLetter(token.letter, L'K') || !m_context.variables) {
            Push(0.0);
            return;
        }
        Push(m_context.variables->Get(token.letter, token.name, token.units));
    }

    // A write consumes the value it stores.
    void Write(const FsxToken& token) {
        const double exact = Pop();  // a sink gets it whole: an L: variable holds a double
        const auto value = static_cast<float>(exact);
        if (IsLetter(token.letter, L'K')) {
            if (m_context.events) m_context.events->SendEvent(token.name, value);
            return;
        }
        if (m_context.writes) m_context.writes->WriteVariable(token.letter, token.name, token.units, exact);
        if (m_context.variables) m_context.variables->Set(token.letter, token.name, token.units, value);
    }

    // Past the "}" that matches an opening already read; the rest of the text when none does.
    void SkipBlock() {
        int depth = 1;
        std::wstring_view token;
        while (depth > 0 && NextToken(token)) depth += FsxBlockDepthChange(token);
    }

    void EnterElseIfNext() {
        const size_t here = m_tokens.Position();
        std::wstring_view token;
        if (NextToken(token) && ClassifyFsxToken(token).kind == K::ElseOpen) return;
        m_tokens.Seek(here);
    }

    // Every token the evaluation reads comes through here, so the step budget sees them all.
    bool NextToken(std::wstring_view& token) {
        if (m_jumped && ++m_steps > kFsxStepsAfterFirstJump) {
            m_stopped = true;
            return false;
        }
        return m_tokens.Next(token);
    }

    // To just past the first ":N" in the text, wherever it stands. The labels are found in one
    // pass at the first jump, so a loop pays no search per turn.
    void JumpTo(uint32_t label) {
        if (!m_jumped) {
            FindLabels();
            m_jumped = true;
        }
        if (m_labels[label] != kNoLabel) m_tokens.Seek(m_labels[label]);
    }

    void FindLabels() {
        std::fill(std::begin(m_labels), std::end(m_labels), kNoLabel);
        FsxTokenizer scan(m_tokens.Text());
        std::wstring_view token;
        while (scan.Next(token)) {
            if (token.front() != L':') continue;
            const FsxToken found = ClassifyFsxToken(token);
            if (found.kind == K::Label && m_labels[found.index] == kNoLabel) m_labels[found.index] = scan.Position();
        }
    }

    void SelectCase() {
        const int64_t index = ToInteger(Pop());
        const int64_t count = ToInteger(Pop());
        // Values the stack lacks read as 0 like any missing operand; they need not be removed.
        const size_t values = count <= 0 ? 0 : static_cast<size_t>(std::min<int64_t>(count, int64_t(m_depth)));
        const bool inside = index >= 0 && index < static_cast<int64_t>(values);
        const double chosen = inside ? m_stack[m_depth - 1 - static_cast<size_t>(index)] : 0.0;
        m_depth -= values;
        Push(chosen);
    }

    void Apply(FsxWord word) {
        switch (word) {
            case W::None: break;
            case W::Add: Binary([](double a, double b) { return a + b; }); break;
            case W::Subtract: Binary([](double a, double b) { return a - b; }); break;
            case W::Multiply: Binary([](double a, double b) { return a * b; }); break;
            case W::Divide: Binary([](double a, double b) { return a / b; }); break;
            case W::Remainder: Binary([](double a, double b) { return std::fmod(a, b); }); break;
            case W::Increment: Unary([](double a) { return a + 1.0; }); break;
            case W::Decrement: Unary([](double a) { return a - 1.0; }); break;
            case W::Negate: Unary([](double a) { return -a; }); break;
            case W::Abs: Unary([](double a) { return std::fabs(a); }); break;
            case W::Truncate: Unary([](double a) { return std::trunc(a); }); break;
            case W::Floor: Unary([](double a) { return std::floor(a); }); break;
            case W::Ceil: Unary([](double a) { return std::ceil(a); }); break;
            case W::Nearest: Unary([](double a) { return std::round(a); }); break;  // halves away from zero
            case W::Min: Binary([](double a, double b) { return a < b ? a : b; }); break;
            case W::Max: Binary([](double a, double b) { return a > b ? a : b; }); break;
            case W::Square: Unary([](double a) { return a * a; }); break;
            case W::Sqrt: Unary([](double a) { return std::sqrt(a); }); break;
            case W::Pow: Binary([](double a, double b) { return std::pow(a, b); }); break;
            case W::Exp: Unary([](double a) { return std::exp(a); }); break;
            case W::NaturalLog: Unary([](double a) { return std::log(a); }); break;
            case W::Log10: Unary([](double a) { return std::log10(a); }); break;
            case W::LogBase: Binary([](double a, double b) { return std::log(a) / std::log(b); }); break;
            case W::IntegerDivide: Binary([](double a, double b) { return std::trunc(a / b); }); break;
            case W::InRange: {
                const double high = Pop();
                const double low = Pop();
                const double value = Pop();
                Push(Truth(low <= value && value <= high));
                break;
            }
            case W::Pi: Push(kPi); break;
            case W::Random: Push(NextRandom()); break;
            // The precision of the simulator's variables, which arrive as 32-bit floats.
            case W::Epsilon: Push(std::numeric_limits<float>::epsilon()); break;
            case W::Sin: Unary([](double a) { return std::sin(a); }); break;
            case W::Cos: Unary([](double a) { return std::cos(a); }); break;
            case W::Tan: Unary([](double a) { return std::tan(a); }); break;
            case W::Cotan: Unary([](double a) { return 1.0 / std::tan(a); }); break;
            case W::Asin: Unary([](double a) { return std::asin(a); }); break;
            case W::Acos: Unary([](double a) { return std::acos(a); }); break;
            case W::Atan: Unary([](double a) { return std::atan(a); }); break;
            case W::Atan2: Binary([](double a, double b) { return std::atan2(a, b); }); break;
            case W::DegreesToRadians: Unary([](double a) { return a * kPi / 180.0; }); break;
            case W::RadiansToDegrees: Unary([](double a) { return a * 180.0 / kPi; }); break;
            case W::NormalizeDegrees: Unary([](double a) { return Wrap(a, 360.0); }); break;
            case W::NormalizeRadians: Unary([](double a) { return Wrap(a, kTwoPi); }); break;
            case W::Equal: Binary([](double a, double b) { return Truth(a == b); }); break;
            case W::NotEqual: Binary([](double a, double b) { return Truth(a != b); }); break;
            case W::Greater: Binary([](double a, double b) { return Truth(a > b); }); break;
            case W::Less: Binary([](double a, double b) { return Truth(a < b); }); break;
            case W::GreaterOrEqual: Binary([](double a, double b) { return Truth(a >= b); }); break;
            case W::LessOrEqual: Binary([](double a, double b) { return Truth(a <= b); }); break;
            case W::Choose: {
                const double condition = Pop();
                const double otherwise = Pop();
                const double then = Pop();
                Push(condition != 0.0 ? then : otherwise);
                break;
            }
            case W::Not: Unary([](double a) { return Truth(a == 0.0); }); break;
            case W::And: Binary([](double a, double b) { return Truth(a != 0.0 && b != 0.0); }); break;
            case W::Or: Binary([](double a, double b) { return Truth(a != 0.0 || b != 0.0); }); break;
            case W::BitAnd: Bits([](int64_t a, int64_t b) { return static_cast<double>(a & b); }); break;
            case W::BitOr: Bits([](int64_t a, int64_t b) { return static_cast<double>(a | b); }); break;
            case W::BitXor: Bits([](int64_t a, int64_t b) { return static_cast<double>(a ^ b); }); break;
            case W::BitNot: Unary([](double a) { return static_cast<double>(~ToInteger(a)); }); break;
            case W::ShiftRight: Bits(ShiftRight); break;
            case W::ShiftLeft: Bits(ShiftLeft); break;
            case W::Clear: m_depth = 0; break;
            case W::Duplicate: {
                const double a = Pop();
                Push(a);
                Push(a);
                break;
            }
            case W::Swap: {
                const double b = Pop();
                const double a = Pop();
                Push(b);
                Push(a);
                break;
            }
            case W::Discard:
            case W::Backup: Pop(); break;
            case W::Case: SelectCase(); break;
            case W::Quit: m_stopped = true; break;
        }
    }

    GaugeExpressionContext& m_context;
    FsxTokenizer m_tokens;
    double m_stack[kFsxStackDepth];
    size_t m_depth = 0;
    double m_registers[kFsxRegisterCount];
    uint64_t m_registersSet = 0;  // bit N: register N was stored this evaluation
    static constexpr size_t kNoLabel = SIZE_MAX;
    size_t m_labels[kFsxLabelCount];  // where the text goes on after each label; filled at the first jump
    bool m_jumped = false;
    int m_steps = 0;  // tokens read since the first jump
    bool m_stopped = false;
};

}  // namespace

float EvaluateFsxExpression(GaugeExpressionContext& context, const wchar_t* text, size_t length) {
    if (text == nullptr) return 0.0f;
    FsxMachine machine(context, std::wstring_view(text, length));
    return static_cast<float>(machine.Run());
}
