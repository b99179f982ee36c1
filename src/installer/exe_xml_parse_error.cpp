#include "installer/exe_xml_parse_error.h"

#include <cwctype>

namespace {

std::wstring_view Trimmed(std::wstring_view text) {
    while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
    while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
    return text;
}

// The parser names the element left open and the end tag that came instead: "Launch.Addon line 8
// and SimBase.Document". A person finds the open element by its line.
std::wstring TagMismatch(std::wstring_view details) {
    const std::wstring_view kLine = L" line ";
    const std::wstring_view kAnd = L" and ";
    details = Trimmed(details);
    if (details.starts_with(L':')) details = Trimmed(details.substr(1));
    const size_t line = details.find(kLine);
    const size_t andAt = line == std::wstring_view::npos ? line : details.find(kAnd, line + kLine.size());
    if (andAt == std::wstring_view::npos) {
        return L"an end tag does not match its start tag (an end tag is missing or misspelt)";
    }
    const std::wstring_view open = details.substr(0, line);
    const std::wstring_view number = details.substr(line + kLine.size(), andAt - line - kLine.size());
    const std::wstring_view close = details.substr(andAt + kAnd.size());
    return L"the end tag </" + std::wstring(close) + L"> does not match the start tag <" + std::wstring(open) +
           L"> of line " + std::wstring(number) + L" (an end tag is missing or misspelt)";
}

// The parser says this of more elements after the top one, and also of a file that ends before
// its elements are closed.
std::wstring DocumentEnd(std::wstring_view) {
    return L"the document does not end where it should (everything must lie between <SimBase.Document> and "
           L"</SimBase.Document>, each element closed, nothing after)";
}

std::wstring HyphensInComment(std::wstring_view) {
    return L"a comment holds \"--\", which XML does not allow inside a comment";
}

std::wstring BadTagName(std::wstring_view) {
    return L"a tag starts with a character no element name can start with (an end tag is written with a "
           L"forward slash, as in </Path>)";
}

// The reasons the system's parser gives for the ways other installers break exe.xml, by how its
// words begin; what follows them is handed to the wording.
struct KnownReason {
    std::wstring_view parserStart;
    std::wstring (*plain)(std::wstring_view details);
};
constexpr KnownReason kKnownReasons[] = {
    {L"Opening and ending tag mismatch", TagMismatch},
    {L"Extra content at the end of the document", DocumentEnd},
    {L"Double hyphen within comment", HyphensInComment},
    {L"StartTag: invalid element name", BadTagName},
};

// The parser's words end in a line break or a full stop and may span lines: one line, without
// either, to go into our sentence.
std::wstring OneLine(std::wstring_view text) {
    text = Trimmed(text);
    if (text.ends_with(L'.')) text.remove_suffix(1);
    std::wstring line;
    for (const wchar_t c : text) {
        const bool lineBreak = c == L'\n' || c == L'\r';
        if (!lineBreak) {
            line += c;
        } else if (line.back() != L' ') {
            line += L' ';  // never empty here: the text was trimmed
        }
    }
    return line;
}

}  // namespace

std::wstring PlainExeXmlParseReason(std::wstring_view parserReason) {
    for (const KnownReason& known : kKnownReasons) {
        if (parserReason.starts_with(known.parserStart)) {
            return known.plain(parserReason.substr(known.parserStart.size()));
        }
    }
    return OneLine(parserReason);
}

std::wstring DescribeExeXmlParseError(const ExeXmlParseError& error) {
    std::wstring text = L"exe.xml";
    if (error.line > 0) text += L", line " + std::to_wstring(error.line);
    if (error.line > 0 && error.column > 0) text += L", column " + std::to_wstring(error.column);
    const std::wstring reason = PlainExeXmlParseReason(error.reason);
    return text + L": " + (reason.empty() ? L"not well-formed XML" : reason);
}

std::wstring BrokenExeXmlNote(const ExeXmlParseError& error) {
    return DescribeExeXmlParseError(error) + L". Another add-on's installer may have left it broken.";
}
