// What the tests of both expression dialects share: a table of {expression, value} cases and
// the check of such a table against one evaluator.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct ExpressionCase {
    std::wstring text;
    float value;  // kNaN asks for NaN
};

inline void ExpectExpressionValues(std::initializer_list<ExpressionCase> cases,
                                   const std::function<float(const std::wstring&)>& evaluate) {
    for (const ExpressionCase& c : cases) {
        const float value = evaluate(c.text);
        const std::string text(c.text.begin(), c.text.end());
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << "\"" << text << "\" gave " << value;
        } else {
            EXPECT_FLOAT_EQ(value, c.value) << "\"" << text << "\"";
        }
    }
}
