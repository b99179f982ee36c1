// An XPath 1.0 string literal for any text. XPath has no escape inside a literal, so a text that
// holds both quote characters is built with concat() from parts that each hold only one kind.
#pragma once

#include <string>

std::wstring XPathStringLiteral(const std::wstring& text);
