/*
 * Evaluates reverse-Polish gauge expressions. The tokenizer splits the text, ClassifyGaugeToken
 * names each token's kind and word, and Execute applies it to a float stack that lives for one
 * evaluation. The context is the only state that carries across evaluations: its variable registry
 * is read and written by parenthesised variable tokens, and its conditionFlag carries the last if{
 * result to a later els{. Blocks recurse through EvaluateExpression on a fresh context that shares
 * only the registry. Operators short of operands are skipped, so malformed text still yields a
 * value.
 */
#include "gauge/expression.h"

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string_view>
#include <vector>

#include "gauge/expression_tokens.h"
#include "gauge/expression_words.h"
#include "gauge/gauge_variables.h"
#include "gauge/wrap_angle.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Its one value per token at most keeps the stack within the length of the text it evaluates.
using ValueStack = std::vector<float>;

// Callers check the stack's size first, because back() on an empty vector is undefined.
float Pop(ValueStack& stack) {
    const float top = stack.back();
    stack.pop_back();
    return top;
}

// Toward zero; whatever has no 32-bit value (out of range, infinite, NaN) becomes the most
// negative one, as the processor's conversion gives it.
int32_t TruncateToInt32(float x) {
    // 2147483648.0f is exactly 2^31, so the accepted range is [-2^31, 2^31). For example, 3.9
    // gives 3, -3.9 gives -3 and 3e9 gives INT32_MIN, and NaN fails both comparisons.
    if (x >= -2147483648.0f && x < 2147483648.0f) return static_cast<int32_t>(x);
    return INT32_MIN;
}

// A token of decimal digits (possibly none), converted as double and narrowed to float.
float ReadNumber(std::wstring_view digits) {
    // Nineteen digits stay below 10^19, so the loop cannot overflow. For example, "0042" gives 42,
    // and an empty token gives 0.
    if (digits.size() <= 19) {  // below 2^64: the integer converts to the same double as the text
        uint64_t value = 0;
        for (wchar_t c : digits) value = value * 10 + uint64_t(c - L'0');
        return static_cast<float>(static_cast<double>(value));
    }
    // Longer runs go through wcstod. The tokenizer's cap on token length keeps the digits within
    // this buffer and leaves room for the terminator.
    wchar_t text[kMaxGaugeTokenLength + 1];
    digits.copy(text, kMaxGaugeTokenLength);
    text[digits.size()] = L'\0';
    return static_cast<float>(std::wcstod(text, nullptr));
}

// x has already been popped, so Discard leaves it off the stack and Duplicate pushes it twice. The
// angle words use the float pi, so 180 dgrd gives kPi.
void ApplyUnary(GaugeWord word, float x, ValueStack& stack) {
    switch (word) {
        case GaugeWord::Negate: stack.push_back(-x); break;
        case GaugeWord::Increment: stack.push_back(x + 1.0f); break;
        case GaugeWord::Decrement: stack.push_back(x - 1.0f); break;
        case GaugeWord::Truncate: stack.push_back(static_cast<float>(TruncateToInt32(x))); break;
        case GaugeWord::Abs: stack.push_back(std::fabs(x)); break;
        case GaugeWord::Floor: stack.push_back(std::floor(x)); break;
        case GaugeWord::Ceil: stack.push_back(std::ceil(x)); break;
        case GaugeWord::Cos: stack.push_back(std::cos(x)); break;
        case GaugeWord::Sin: stack.push_back(std::sin(x)); break;
        case GaugeWord::Tan: stack.push_back(std::tan(x)); break;
        case GaugeWord::Acos: stack.push_back(std::acos(x)); break;
        case GaugeWord::Asin: stack.push_back(std::asin(x)); break;
        case GaugeWord::Atan: stack.push_back(std::atan(x)); break;
        case GaugeWord::NaturalLog: stack.push_back(std::log(x)); break;
        case GaugeWord::Exp: stack.push_back(std::exp(x)); break;
        case GaugeWord::Square: stack.push_back(x * x); break;
        case GaugeWord::Sqrt: stack.push_back(std::sqrt(x)); break;
        case GaugeWord::Unchanged: stack.push_back(x); break;
        case GaugeWord::Duplicate:
            stack.push_back(x);
            stack.push_back(x);
            break;
        case GaugeWord::Discard: break;
        case GaugeWord::NormalizeDegrees: stack.push_back(WrapAngle(x, 360.0f)); break;
        case GaugeWord::RadiansToDegrees: stack.push_back(x * 180.0f / kPi); break;
        case GaugeWord::DegreesToRadians: stack.push_back(x * kPi / 180.0f); break;
        case GaugeWord::NormalizeRadians: stack.push_back(WrapAngle(x, kTwoPi)); break;
        default: break;
    }
}

float IntegerDivide(float x, float y) {
    const int32_t dividend = TruncateToInt32(x);
    const int32_t divisor = TruncateToInt32(y);
    // The two divisions the processor faults on give 0.
    if (divisor == 0 || (dividend == INT32_MIN && divisor == -1)) return 0.0f;
    // Integer division truncates toward zero, so 7.9 div -2.5 becomes 7 / -2 = -3.
    return static_cast<float>(dividend / divisor);
}

// x is the deeper operand and y the top, so "10 4 -" gives 6 and "10 4 &gt;" gives 1. Exchange
// pushes the two back swapped, and Zero (the word log) consumes both and leaves 0.
void ApplyBinary(GaugeWord word, float x, float y, ValueStack& stack) {
    switch (word) {
        case GaugeWord::Add: stack.push_back(x + y); break;
        case GaugeWord::Subtract: stack.push_back(x - y); break;
        case GaugeWord::Multiply: stack.push_back(x * y); break;
        case GaugeWord::Divide: stack.push_back(x / y); break;
        case GaugeWord::Min: stack.push_back(x < y ? x : y); break;
        case GaugeWord::Max: stack.push_back(x > y ? x : y); break;
        case GaugeWord::Pow: stack.push_back(std::pow(x, y)); break;
        case GaugeWord::Atan2: stack.push_back(std::atan2(x, y)); break;
        case GaugeWord::IntegerDivide: stack.push_back(IntegerDivide(x, y)); break;
        case GaugeWord::Zero: stack.push_back(0.0f); break;
        case GaugeWord::Exchange:
            stack.push_back(y);
            stack.push_back(x);
            break;
        case GaugeWord::Equal: stack.push_back(x == y ? 1.0f : 0.0f); break;
        // Comparisons with NaN are false, so for a NaN operand == gives 0 and != gives 1.
        case GaugeWord::NotEqual: stack.push_back(x == y ? 0.0f : 1.0f); break;
        case GaugeWord::Greater: stack.push_back(x > y ? 1.0f : 0.0f); break;
        case GaugeWord::Less: stack.push_back(x < y ? 1.0f : 0.0f); break;
        case GaugeWord::GreaterOrEqual: stack.push_back(x >= y ? 1.0f : 0.0f); break;
        case GaugeWord::LessOrEqual: stack.push_back(x <= y ? 1.0f : 0.0f); break;
        default: break;
    }
}

// A block runs on a stack of its own and cannot reach the values around it. Its body is at least
// five characters shorter than its token ("if{", the character before the last brace, the brace),
// and the tokenizer keeps tokens to 255 characters, so blocks nest at most 51 deep.
float EvaluateBlock(const GaugeExpressionContext& outer, std::wstring_view token) {
    // For example, "if{ 5 }" opens at index 2 and closes at 6, so the body is "5" and the block
    // yields 5. A missing or empty body yields 0 without evaluating anything.
    const std::optional<std::wstring_view> body = ExtractBlockBody(token);
    if (!body || body->empty()) return 0.0f;
    // The inner context starts with conditionFlag false, so an els{ inside the block cannot answer
    // an if{ outside it, and flags set inside never reach the outer context.
    GaugeExpressionContext inner{outer.variables, false};
    return EvaluateExpression(inner, body->data(), body->size());
}

void Execute(GaugeExpressionContext& context, ValueStack& stack, std::wstring_view token) {
    const GaugeTokenClass tokenClass = ClassifyGaugeToken(token);
    switch (tokenClass.kind) {
        case GaugeTokenKind::Unknown: break;
        case GaugeTokenKind::Number: stack.push_back(ReadNumber(token)); break;
        case GaugeTokenKind::VariableRead: {
            const GaugeVariableReference reference = ParseVariableReference(token);
            // Without a registry a read still pushes 0.0, so later operators find the operand
            // count they expect.
            stack.push_back(context.variables ? context.variables->Get(reference.letter, reference.name, reference.units)
                                              : 0.0f);
            break;
        }
        case GaugeTokenKind::VariableWrite:
            if (!stack.empty() && context.variables) {
                const GaugeVariableReference reference = ParseVariableReference(token);
                // Set receives the top without popping it, so the written value stays available to
                // the rest of the expression.
                context.variables->Set(reference.letter, reference.name, reference.units, stack.back());
            }
            break;
        case GaugeTokenKind::StackWord:
            // Drop is the remaining stack word, and it pops one value only when there is one.
            if (tokenClass.word == GaugeWord::Pi) stack.push_back(kPi);
            else if (tokenClass.word == GaugeWord::Clear) stack.clear();
            else if (!stack.empty()) stack.pop_back();
            break;
        case GaugeTokenKind::UnaryOperator:
            if (!stack.empty()) ApplyUnary(tokenClass.word, Pop(stack), stack);
            break;
        case GaugeTokenKind::BinaryOperator:
        case GaugeTokenKind::Comparison:
            if (stack.size() >= 2) {
                const float y = Pop(stack);
                const float x = Pop(stack);
                ApplyBinary(tokenClass.word, x, y, stack);
            }
            break;
        case GaugeTokenKind::IfBlock:
            if (!stack.empty()) {
                // Zero, negatives and NaN all count as false. With an empty stack the flag is left
                // as it was.
                context.conditionFlag = Pop(stack) > 0.0f;
                if (context.conditionFlag) stack.push_back(EvaluateBlock(context, token));
            }
            break;
        case GaugeTokenKind::ElseBlock:
            // els{ never changes the flag. In "0 if{ 5 } els{ 7 }" the if pops 0, sets the flag
            // false and pushes nothing, and then the els pushes 7.
            if (!context.conditionFlag) stack.push_back(EvaluateBlock(context, token));
            break;
    }
}

}  // namespace

float EvaluateExpression(GaugeExpressionContext& context, const wchar_t* text, size_t length) {
    if (text == nullptr) return 0.0f;
    ValueStack stack;
    GaugeTokenizer tokens(std::wstring_view(text, length));
    std::wstring_view token;
    while (tokens.Next(token)) Execute(context, stack, token);
    // Values below the top are discarded, so "1 2" evaluates to 2.
    return stack.empty() ? 0.0f : stack.back();
}
