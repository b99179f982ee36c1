/*
 * Turns the simulator dialect's text into classified tokens. FsxTokenizer cuts the text at blanks,
 * except that a token opening with a parenthesis or a quote runs to its closing character.
 * ClassifyFsxToken then tries, in order, a variable reference, a string, a number, the keyword
 * table, the block braces, and the numbered register and label forms; the first match decides. The
 * keyword table is built and sorted at compile time over packed keys and searched by binary
 * search. FsxBlockDepthChange is also what the evaluator's block skipping counts with, so both see
 * braces alike.
 */
#include "gauge/fsx_expression_tokens.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "support/ascii_case.h"

namespace {

using W = FsxWord;
using K = FsxTokenKind;
constexpr size_t npos = std::wstring_view::npos;

// Up to eight ASCII characters folded to lower case, one byte each: the key a token is looked up
// by, so finding a word costs a few integer comparisons. 0 for text that cannot be a word.
constexpr uint64_t PackWord(std::wstring_view text) {
    // No byte of a key is 0, so texts of different lengths never share a key.
    if (text.empty() || text.size() > 8) return 0;
    uint64_t key = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<uint32_t>(FoldAsciiCase(text[i]));
        if (c == 0 || c > 0x7F) return 0;
        key |= uint64_t(c) << (8 * i);
    }
    return key;
}

struct WordEntry {
    uint64_t key;
    FsxWord word;
};

constexpr WordEntry Entry(std::wstring_view text, FsxWord word) { return {PackWord(text), word}; }

// Every spelling of every operator. The comparisons also come as words ("gt"), and as the XML
// escapes some gauges carry once more than their files need ("&gt;").
constexpr auto kWords = [] {
    std::array words{
        Entry(L"+", W::Add), Entry(L"-", W::Subtract), Entry(L"*", W::Multiply), Entry(L"/", W::Divide),
        Entry(L"%", W::Remainder), Entry(L"++", W::Increment), Entry(L"--", W::Decrement),
        Entry(L"/-/", W::Negate), Entry(L"neg", W::Negate), Entry(L"abs", W::Abs), Entry(L"int", W::Truncate),
        Entry(L"flr", W::Floor), Entry(L"ceil", W::Ceil), Entry(L"near", W::Nearest), Entry(L"min", W::Min),
        Entry(L"max", W::Max), Entry(L"sqr", W::Square), Entry(L"sqrt", W::Sqrt), Entry(L"pow", W::Pow),
        Entry(L"exp", W::Exp), Entry(L"ln", W::NaturalLog), Entry(L"lg", W::Log10), Entry(L"log", W::LogBase),
        Entry(L"div", W::IntegerDivide), Entry(L"rng", W::InRange),

        Entry(L"pi", W::Pi), Entry(L"rand", W::Random), Entry(L"eps", W::Epsilon),

        Entry(L"sin", W::Sin), Entry(L"cos", W::Cos), Entry(L"tg", W::Tan), Entry(L"ctg", W::Cotan),
        Entry(L"asin", W::Asin), Entry(L"acos", W::Acos), Entry(L"atg", W::Atan), Entry(L"atg2", W::Atan2),
        Entry(L"dgrd", W::DegreesToRadians), Entry(L"rddg", W::RadiansToDegrees),
        Entry(L"dnor", W::NormalizeDegrees), Entry(L"d360", W::NormalizeDegrees),
        Entry(L"rnor", W::NormalizeRadians), Entry(L"r360", W::NormalizeRadians),

        Entry(L"==", W::Equal), Entry(L"eq", W::Equal),
        Entry(L"!=", W::NotEqual), Entry(L"ne", W::NotEqual),
        Entry(L">", W::Greater), Entry(L"gt", W::Greater), Entry(L"&gt;", W::Greater),
        Entry(L"<", W::Less), Entry(L"lt", W::Less), Entry(L"&lt;", W::Less),
        Entry(L">=", W::GreaterOrEqual), Entry(L"ge", W::GreaterOrEqual), Entry(L"&gt;=", W::GreaterOrEqual),
        Entry(L"<=", W::LessOrEqual), Entry(L"le", W::LessOrEqual), Entry(L"&lt;=", W::LessOrEqual),
        Entry(L"?", W::Choose),
        Entry(L"!", W::Not), Entry(L"not", W::Not),
        Entry(L"&&", W::And), Entry(L"and", W::And),
        Entry(L"||", W::Or), Entry(L"or", W::Or),

        Entry(L"&", W::BitAnd), Entry(L"|", W::BitOr), Entry(L"^", W::BitXor), Entry(L"~", W::BitNot),
        Entry(L">>", W::ShiftRight), Entry(L"<<", W::ShiftLeft),

        Entry(L"c", W::Clear), Entry(L"d", W::Duplicate), Entry(L"r", W::Swap), Entry(L"p", W::Discard),
        Entry(L"b", W::Backup), Entry(L"case", W::Case), Entry(L"quit", W::Quit),
    };
    // Sorted at compile time; FindWord's lower_bound and the duplicate check below both rely on
    // this order.
    std::sort(words.begin(), words.end(), [](const WordEntry& a, const WordEntry& b) { return a.key < b.key; });
    return words;
}();

// After the sort, equal neighbours mean a spelling listed twice, and a zero key means a spelling
// too long or not ASCII.
constexpr bool KeysValidAndDistinct() {
    for (size_t i = 0; i < kWords.size(); ++i) {
        if (kWords[i].key == 0 || (i > 0 && kWords[i].key == kWords[i - 1].key)) return false;
    }
    return true;
}
static_assert(KeysValidAndDistinct(), "every word fits a key, and no spelling appears twice");

FsxWord FindWord(std::wstring_view token) {
    const uint64_t key = PackWord(token);
    if (key == 0) return W::None;
    const auto found = std::lower_bound(kWords.begin(), kWords.end(), key,
                                        [](const WordEntry& entry, uint64_t k) { return entry.key < k; });
    // A missing key makes lower_bound land on a larger key or the end, hence the equality check.
    return found != kWords.end() && found->key == key ? found->word : W::None;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring_view Trim(std::wstring_view text) {
    while (!text.empty() && IsFsxBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsFsxBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The powers of ten a double holds exactly: a mantissa below 2^53 divided by one of them is
// correctly rounded, so short decimals need no general conversion.
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Fifteen digits stay below 10^15, under 2^53, so the mantissa is exact. Fraction digits never
// exceed all digits, so the index into kExactPowersOfTen stays within its 16 entries.
constexpr size_t kFastDigits = 15;

// What a literal from_chars finds out of range would be: infinite when its decimal magnitude is
// positive, zero when negative. The magnitude is the count of integer digits after leading zeros
// (or minus the fraction's leading zeros) plus the exponent.
double OutOfRangeValue(std::wstring_view digits, bool negative) {
    // For example, "1e400": one integer digit plus exponent 400 gives 401, so infinity. In
    // "0.0001e-400", three fraction zeros give -3, plus -400, so 0.
    long magnitude = 0;
    size_t i = 0;
    while (i < digits.size() && digits[i] == L'0') ++i;
    size_t integerDigits = 0;
    while (i < digits.size() && IsDigit(digits[i])) ++i, ++integerDigits;
    if (integerDigits > 0) {
        magnitude = static_cast<long>(integerDigits);
    } else if (i < digits.size() && digits[i] == L'.') {
        ++i;
        while (i < digits.size() && digits[i] == L'0') ++i, --magnitude;
    }
    const size_t e = digits.find_first_of(L"eE");
    if (e != npos) {
        size_t j = e + 1;
        const bool negativeExponent = j < digits.size() && digits[j] == L'-';
        if (j < digits.size() && (digits[j] == L'-' || digits[j] == L'+')) ++j;
        long exponent = 0;
        // Reading stops once the exponent reaches a million, so the long cannot overflow however
        // many digits follow.
        for (; j < digits.size() && exponent < 1000000; ++j) exponent = exponent * 10 + (digits[j] - L'0');
        magnitude += negativeExponent ? -exponent : exponent;
    }
    const double value = magnitude > 0 ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

// [+-] (digits [. [digits]] | . digits) [(e|E) [+-] digits], the whole token, nothing else.
bool ParseNumber(std::wstring_view token, double& value) {
    size_t i = 0;
    // The token is never empty here, since ClassifyFsxToken returns early on an empty one.
    const bool negative = token[0] == L'-';
    if (token[0] == L'-' || token[0] == L'+') ++i;
    const size_t start = i;
    // The mantissa only matters for the short literals of the fast path below.
    uint64_t mantissa = 0;
    size_t digits = 0;
    size_t fractionDigits = 0;
    auto take = [&](wchar_t c) {
        // Digits past the fifteenth are still counted, which sends the literal to the general
        // conversion, but they no longer grow the mantissa.
        if (digits++ < kFastDigits) mantissa = mantissa * 10 + uint64_t(c - L'0');
    };
    for (; i < token.size() && IsDigit(token[i]); ++i) take(token[i]);
    if (i < token.size() && token[i] == L'.') {
        for (++i; i < token.size() && IsDigit(token[i]); ++i, ++fractionDigits) take(token[i]);
    }
    // A lone ".", "-", "+" or "--" has no digits, so ClassifyFsxToken goes on to look it up as a
    // word.
    if (digits == 0) return false;
    bool exponent = false;
    if (i < token.size() && (token[i] == L'e' || token[i] == L'E')) {
        exponent = true;
        ++i;
        if (i < token.size() && (token[i] == L'-' || token[i] == L'+')) ++i;
        const size_t exponentStart = i;
        while (i < token.size() && IsDigit(token[i])) ++i;
        // An exponent marker needs digits: "1e" and "1e+" are no numbers.
        if (i == exponentStart) return false;
    }
    if (i != token.size()) return false;

    if (!exponent && digits <= kFastDigits) {
        // For example, "12.5" gives mantissa 125 with one fraction digit, and 125 / 10 = 12.5.
        const double magnitude = static_cast<double>(mantissa) / kExactPowersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
        return true;
    }
    // Long or scaled literals: the general conversion, independent of the locale. Every character
    // is ASCII by now.
    const std::wstring_view unsignedText = token.substr(start);
    // The sign was stepped over at start and is applied afterwards. The checks above let only
    // ASCII digits, '.', 'e', 'E' and signs through, so the narrowing copy changes no character.
    std::string narrow(unsignedText.begin(), unsignedText.end());
    double magnitude = 0.0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), magnitude);
    // On result_out_of_range, from_chars leaves magnitude untouched, so the value comes from the
    // decimal magnitude instead.
    if (result.ec == std::errc::result_out_of_range) {
        value = OutOfRangeValue(unsignedText, negative);
    } else {
        value = negative ? -magnitude : magnitude;
    }
    return true;
}

// (X:Name[, units]) or (>X:Name[, units]). A reference that is not closed, has no letter and
// colon, or no name is no reference.
FsxToken ClassifyReference(std::wstring_view token) {
    FsxToken result;
    // A reference the tokenizer found unclosed runs to the end of the text without a final ')' and
    // is rejected here.
    if (token.size() < 2 || token.back() != L')') return result;
    std::wstring_view inner = Trim(token.substr(1, token.size() - 2));
    FsxTokenKind kind = K::VariableRead;
    if (!inner.empty() && inner.front() == L'>') {
        kind = K::VariableWrite;
        inner = Trim(inner.substr(1));
    } else if (inner.substr(0, 4) == L"&gt;") {
        kind = K::VariableWrite;
        inner = Trim(inner.substr(4));
    }
    // At least a letter, a colon and one character. For example, "(>K:EVENT)" gives a write with
    // letter K, name EVENT and no units.
    if (inner.size() < 3 || inner[1] != L':') return result;
    const wchar_t letter = FoldAsciiCase(inner[0]);
    if (letter < L'a' || letter > L'z') return result;
    const std::wstring_view rest = inner.substr(2);
    const size_t comma = rest.find(L',');
    const std::wstring_view name = Trim(rest.substr(0, comma));
    if (name.empty()) return result;
    result.kind = kind;
    // The letter keeps its case as written; only the range check used the folded form.
    result.letter = inner[0];
    result.name = name;
    if (comma != npos) result.units = Trim(rest.substr(comma + 1));
    return result;
}

// A prefix followed by one to three digits naming a number below limit: "s12", "g3", ":0".
bool ReadNumbered(std::wstring_view token, std::wstring_view prefix, uint32_t limit, uint32_t& index) {
    // One to three digits keep the value below 1000. For example, "s12" with prefix "s" gives 12,
    // while "s" alone or "s1234" fails.
    if (token.size() <= prefix.size() || token.size() > prefix.size() + 3) return false;
    // The prefix matches in either case, so "S3" reads like "s3".
    if (!EqualsIgnoreAsciiCase(token.substr(0, prefix.size()), prefix)) return false;
    uint32_t value = 0;
    for (wchar_t c : token.substr(prefix.size())) {
        if (!IsDigit(c)) return false;
        value = value * 10 + uint32_t(c - L'0');
    }
    if (value >= limit) return false;
    index = value;
    return true;
}

}  // namespace

bool IsFsxBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// With no NUL, find gives npos and substr keeps the whole text.
FsxTokenizer::FsxTokenizer(std::wstring_view text) : m_text(text.substr(0, text.find(L'\0'))) {}

bool FsxTokenizer::Next(std::wstring_view& token) {
    const size_t size = m_text.size();
    size_t start = m_cursor;
    while (start < size && IsFsxBlank(m_text[start])) ++start;
    if (start >= size) {
        // Parking the cursor at the end keeps every later call returning false.
        m_cursor = size;
        return false;
    }
    size_t end;
    const wchar_t first = m_text[start];
    // The token takes in blanks and ends right after the first matching closer, so "(A:X)+" yields
    // "(A:X)" and then "+". With no closer it takes the rest of the text.
    if (first == L'(' || first == L'\'') {
        const size_t close = m_text.find(first == L'(' ? L')' : L'\'', start + 1);
        end = close == npos ? size : close + 1;
    } else {
        end = start + 1;
        while (end < size && !IsFsxBlank(m_text[end])) ++end;
    }
    token = m_text.substr(start, end - start);
    m_cursor = end;
    return true;
}

int FsxBlockDepthChange(std::wstring_view token) {
    // Only a token that is exactly "}" closes; a brace joined to other text counts for nothing.
    if (token == L"}") return -1;
    if (EqualsIgnoreAsciiCase(token, std::wstring_view(L"if{")) || EqualsIgnoreAsciiCase(token, std::wstring_view(L"els{"))) {
        return 1;
    }
    return 0;
}

FsxToken ClassifyFsxToken(std::wstring_view token) {
    FsxToken result;
    // The tokenizer never yields an empty token, but one passed here stays Unknown.
    if (token.empty()) return result;
    const wchar_t first = token.front();
    // A token starting with '(' is a reference or nothing.
    if (first == L'(') return ClassifyReference(token);
    if (first == L'\'') {
        result.kind = K::String;
        return result;
    }
    // A failed number, such as "-" or "++", falls through to the keyword table.
    if ((IsDigit(first) || first == L'.' || first == L'-' || first == L'+') && ParseNumber(token, result.number)) {
        result.kind = K::Number;
        return result;
    }
    if (const FsxWord word = FindWord(token); word != W::None) {
        result.kind = K::Word;
        result.word = word;
        return result;
    }
    switch (FsxBlockDepthChange(token)) {
        case -1: result.kind = K::BlockClose; return result;
        // Any other opener is "els{", the only other spelling FsxBlockDepthChange counts.
        case 1: result.kind = (first == L'i' || first == L'I') ? K::IfOpen : K::ElseOpen; return result;
        default: break;
    }
    struct Numbered {
        std::wstring_view prefix;
        uint32_t limit;
        FsxTokenKind kind;
    };
    static constexpr Numbered kNumbered[] = {
        {L"sp", kFsxRegisterCount, K::PopToRegister}, {L"s", kFsxRegisterCount, K::StoreRegister},
        {L"l", kFsxRegisterCount, K::LoadRegister},   {L"g", kFsxLabelCount, K::Jump},
        {L":", kFsxLabelCount, K::Label},
    };
    for (const Numbered& numbered : kNumbered) {
        // A prefix must cover everything before the digits. For example, "sp3" fails against "s"
        // because 'p' is no digit.
        if (ReadNumbered(token, numbered.prefix, numbered.limit, result.index)) {
            result.kind = numbered.kind;
            return result;
        }
    }
    // Anything else is Unknown, which the evaluator skips.
    return result;
}
