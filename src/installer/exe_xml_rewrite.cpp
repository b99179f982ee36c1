#include "installer/exe_xml_rewrite.h"

#include <algorithm>

#include "installer/exe_xml.h"
#include "installer/exe_xml_encoding.h"

namespace {

ExeXmlRewrite Outcome(ExeXmlOutcome outcome) {
    ExeXmlRewrite rewrite;
    rewrite.outcome = outcome;
    return rewrite;
}

ExeXmlRewrite NotEncodable(std::wstring encodingName) {
    ExeXmlRewrite rewrite = Outcome(ExeXmlOutcome::PathNotEncodable);
    rewrite.encodingName = std::move(encodingName);
    return rewrite;
}

ExeXmlRewrite NotXml(ExeXmlParseError error) {
    ExeXmlRewrite rewrite = Outcome(ExeXmlOutcome::NotXml);
    rewrite.parseError = std::move(error);
    return rewrite;
}

ExeXmlRewrite Refused(ExeXmlVerdict verdict) {
    ExeXmlRewrite rewrite = Outcome(ExeXmlOutcome::LayoutRefused);
    rewrite.verdict = verdict;
    return rewrite;
}

// A new file declares Windows-1252, as the simulator's own does. A path that Windows-1252 cannot
// hold goes in UTF-8, and the declaration says so: refusing it would leave the user no way to
// register the program where it is.
std::optional<std::wstring> NewFileText(const ExeXmlRequest& request) {
    for (const ExeXmlEncoding encoding : {ExeXmlEncoding::Windows1252, ExeXmlEncoding::Utf8}) {
        const std::optional<std::wstring> name = EncodeForExeXml(request.name, encoding);
        const std::optional<std::wstring> path = EncodeForExeXml(request.programPath, encoding);
        if (name && path) return NewExeXmlText(*name, *path, encoding);
    }
    return std::nullopt;
}

}  // namespace

ExeXmlRewrite RewriteExeXml(std::string_view before, const ExeXmlRequest& request, const ExeXmlParser& parse) {
    const bool install = request.change == ExeXmlChange::Install;
    ExeXmlContent beforeContent;  // none for a new file
    std::wstring text;
    if (before.empty()) {
        if (!install) return Outcome(ExeXmlOutcome::NothingToRemove);
        const std::optional<std::wstring> newText = NewFileText(request);
        if (!newText) return NotEncodable(L"UTF-8");
        text = *newText;
    } else {
        const ExeXmlDeclaredEncoding declared = FindDeclaredEncoding(before);
        const std::optional<std::wstring> name = EncodeForExeXml(request.name, declared.encoding);
        const std::optional<std::wstring> path = EncodeForExeXml(request.programPath, declared.encoding);
        ExeXmlParseError parseError;
        const std::optional<ExeXmlContent> parsed = parse(before, &parseError);
        ExeXmlDocument document = ParseExeXml(ReadTextModePieces(before));
        if (install) {
            if (!parsed) return NotXml(std::move(parseError));
            if (!name || !path) return NotEncodable(declared.name);
            AddProgramEntry(document, *name, *path);
        } else if (!path || !RemoveProgramEntry(document, *path)) {
            // An entry the parser sees and the line rules do not (one written on a single line
            // with others) would stay registered while the box said "not installed".
            const bool seen = parsed && std::any_of(parsed->addons.begin(), parsed->addons.end(),
                                                    [&](const ExeXmlAddon& addon) {
                                                        return IsProgramAddon(addon, request.programPath);
                                                    });
            return seen ? Refused(ExeXmlVerdict::ProgramEntryNotRemoved) : Outcome(ExeXmlOutcome::NothingToRemove);
        } else if (!parsed) {
            return NotXml(std::move(parseError));
        }
        beforeContent = *parsed;
        text = FormatExeXml(document);
    }

    ExeXmlRewrite rewrite;
    // Cannot fail: every character of the text is a byte, read from the file or put in its form.
    WriteTextModeBytes(text, rewrite.bytes);
    const std::optional<ExeXmlContent> after = parse(rewrite.bytes, nullptr);
    if (!after) return Outcome(ExeXmlOutcome::RewriteNotWellFormed);
    const ExeXmlVerdict verdict = CheckExeXmlRewrite(beforeContent, *after, request.programPath, request.change);
    if (verdict != ExeXmlVerdict::Kept) return Refused(verdict);
    rewrite.outcome = rewrite.bytes == before ? ExeXmlOutcome::Unchanged : ExeXmlOutcome::Rewritten;
    return rewrite;
}

bool HoldsProgramEntry(std::string_view bytes, const std::wstring& programPath) {
    const std::optional<std::wstring> path = EncodeForExeXml(programPath, FindDeclaredEncoding(bytes).encoding);
    if (!path) return false;
    const ExeXmlDocument document = ParseExeXml(ReadTextModePieces(bytes));
    return std::any_of(document.entries.begin(), document.entries.end(),
                       [&](const LaunchAddonEntry& entry) { return IsProgramEntry(entry, *path); });
}
