/*
 * Tests how the system XML parser's messages about a broken exe.xml become plain words.
 * PlainExeXmlParseReason rewrites the messages it knows, filling in the tag names and line numbers
 * found in them. Other messages are joined onto one line, with trailing line breaks and a final
 * full stop dropped. DescribeExeXmlParseError and BrokenExeXmlNote add the file name and position.
 */
#include "installer/exe_xml_parse_error.h"

#include <gtest/gtest.h>

// The system parser's reasons for the ways other installers break exe.xml, as it words them.
TEST(ExeXmlParseError, KnownReasonsInPlainWords) {
    struct Case {
        const wchar_t* parser;
        const wchar_t* plain;
    };
    // The parser names the start tag and its line before the end tag. The plain sentence puts the
    // end tag first and keeps the line.
    const Case cases[] = {
        {L"Opening and ending tag mismatch: Launch.Addon line 8 and SimBase.Document\n",
         L"the end tag </SimBase.Document> does not match the start tag <Launch.Addon> of line 8 (an end tag is "
         L"missing or misspelt)"},
        {L"Opening and ending tag mismatch: Name line 12 and Nmae\n",
         L"the end tag </Nmae> does not match the start tag <Name> of line 12 (an end tag is missing or misspelt)"},
        {L"Opening and ending tag mismatch\n",  // without the names: the plain words still
         L"an end tag does not match its start tag (an end tag is missing or misspelt)"},
        {L"Extra content at the end of the document\n",
         L"the document does not end where it should (everything must lie between <SimBase.Document> and "
         L"</SimBase.Document>, each element closed, nothing after)"},
        {L"Double hyphen within comment: <!-- Map \n",
         L"a comment holds \"--\", which XML does not allow inside a comment"},
        {L"StartTag: invalid element name\n",
         L"a tag starts with a character no element name can start with (an end tag is written with a forward "
         L"slash, as in </Path>)"},
        // Words we have no mapping for stay the parser's own, on one line, ready for our sentence.
        {L"Premature end of data in tag Launch.Addon line 3\n", L"Premature end of data in tag Launch.Addon line 3"},
        {L"End tag 'SimBase.Document' does not match\r\nthe start tag 'Launch.Addon'.\r\n",
         L"End tag 'SimBase.Document' does not match the start tag 'Launch.Addon'"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainExeXmlParseReason(c.parser), c.plain) << c.parser;
}

TEST(ExeXmlParseError, WhereAndWhyInOneSentence) {
    struct Case {
        ExeXmlParseError error;
        const wchar_t* described;
    };
    // The fields are line, column and message, with zero meaning unknown. A zero column is left
    // out, a zero line drops the column too, and an empty message falls back to a fixed phrase.
    const Case cases[] = {
        {{3, 2, L"Double hyphen within comment: <!-- x\n"},
         L"exe.xml, line 3, column 2: a comment holds \"--\", which XML does not allow inside a comment"},
        {{4, 0, L"Unknown words.\n"}, L"exe.xml, line 4: Unknown words"},
        {{0, 7, L"Unknown words"}, L"exe.xml: Unknown words"},  // a column without its line says nothing
        {{0, 0, L""}, L"exe.xml: not well-formed XML"},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeExeXmlParseError(c.error), c.described) << c.described;
    // The note ends the described sentence with a full stop and adds a hint about another
    // installer.
    EXPECT_EQ(BrokenExeXmlNote({4, 0, L"Unknown words.\n"}),
              L"exe.xml, line 4: Unknown words. Another add-on's installer may have left it broken.");
}
