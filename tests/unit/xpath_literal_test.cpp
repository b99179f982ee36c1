// XPath literals for texts holding quote characters (panel serials come from the device).
#include "support/xpath_literal.h"

#include <gtest/gtest.h>

TEST(XPathLiteral, QuotesEveryTextSoThatTheQueryCannotBeBroken) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"GP-0001", L"'GP-0001'"},
        {L"", L"''"},
        {L"O'Hare", L"\"O'Hare\""},
        {L"say \"hi\"", L"'say \"hi\"'"},
        {L"a'b\"c", L"concat('a', \"'\", 'b\"c')"},
        {L"'\"'", L"concat(\"'\", '\"', \"'\")"},
        {L"x''\"", L"concat('x', \"'\", \"'\", '\"')"},
    };
    for (const auto& [text, literal] : cases) EXPECT_EQ(XPathStringLiteral(text), literal);
}
