// The narrow path form that carries wide paths through the cabinet library.
#include "support/cab_path_codec.h"

#include <gtest/gtest.h>

TEST(CabPathCodec, EncodeAndDecodeKnownForms) {
    const std::pair<std::wstring, std::string> cases[] = {
        {L"C:\\Gauges\\pack.cab", "C:\\Gauges\\pack.cab"},
        {L"caf\u00E9\u00FF", "caf\xE9\xFF"},                // below 0x100: one byte each
        {L"a<b", "a<>b"},
        {L"\u4E2D", "<Ti0>"},                               // 010011 100010 110100: 19, 34, 52
        {L"a\u4E2Db", "a<Ti0>b"},
        {L"\u4E2D\u6587", "<Ti1lhw>"},                      // one run for consecutive units
        {L"\u4E2D<\u6587", "<Ti0><><ZYc>"},
        {L"\u0100\uFFFF\u0100", "<AQD//wEA>"},              // 48 bits: eight groups, no padding
        {L"", ""},
    };
    for (const auto& [wide, narrow] : cases) {
        EXPECT_EQ(EncodePath(wide), narrow);
        EXPECT_EQ(DecodePath(narrow), wide);
        EXPECT_LE(narrow.size(), 5 * wide.size() + 1);
    }
}

TEST(CabPathCodec, DecodeOfFormsTheEncoderNeverWrites) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"<>", L"<"},
        {"<Ti", L""},            // a run cut off at the end: twelve bits are dropped
        {"<Ti0", L"\u4E2D"},
        {"<Ti0.", L"\u4E2D."},   // any other byte closes the run and stands for itself
        {"<Ti0<Ti0>", L"\u4E2D<Ti0>"},  // "<" inside a run is such a byte: the rest is plain
        {"<<", L"<"},
        {">>", L">>"},           // outside a run ">" is itself
        {"<AAA>", std::wstring(1, L'\0')},
        {"<XA>", L""},           // twelve bits make no unit
        {"<AFw>", L"\\"},        // an encoded run can spell a separator
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& [narrow, wide] : cases) EXPECT_EQ(DecodePath(narrow), wide) << narrow;
}

TEST(CabPathCodec, UnicodeEncodedMeansHoldingAnOpeningBracket) {
    EXPECT_FALSE(IsUnicodeEncoded("C:\\x\\y.cab"));
    EXPECT_TRUE(IsUnicodeEncoded(EncodePath(L"C:\\\u4E2D\\y.cab")));
    EXPECT_TRUE(IsUnicodeEncoded(EncodePath(L"a<b")));
}
