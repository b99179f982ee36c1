// One install or uninstall applied to exe.xml's bytes. The line rules make the new file; it is
// taken only when the XML parser finds in it every other add-on's entry as it was, plus ours
// (install) or minus ours (uninstall). Pure: the parse is handed in (the system's XML service in
// the product, a stand-in where there is none).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "installer/exe_xml_check.h"
#include "installer/exe_xml_parse_error.h"

// The content of the bytes, or nothing when they are not well-formed XML; then error (when
// given) says where the parser stopped.
using ExeXmlParser = std::function<std::optional<ExeXmlContent>(std::string_view bytes, ExeXmlParseError* error)>;

struct ExeXmlRequest {
    ExeXmlChange change = ExeXmlChange::Install;
    std::wstring name;         // of a new entry
    std::wstring programPath;  // as the system gives it
};

enum class ExeXmlOutcome {
    Rewritten,              // bytes hold the file's new content
    Unchanged,              // the file already is what the rewrite would write
    NothingToRemove,        // uninstall: no entry of the program in the file
    PathNotEncodable,       // the file's encoding (encodingName) cannot hold the program path
    NotXml,                 // the file is not well-formed: which add-ons it holds is unknown
    RewriteNotWellFormed,   // the line rules would leave a file that is not XML
    LayoutRefused,          // the rewrite would change what verdict says
};

struct ExeXmlRewrite {
    ExeXmlOutcome outcome = ExeXmlOutcome::LayoutRefused;
    std::string bytes;         // Rewritten: the new file
    std::wstring encodingName; // PathNotEncodable
    ExeXmlVerdict verdict = ExeXmlVerdict::Kept;  // LayoutRefused
    ExeXmlParseError parseError;                  // NotXml: where the file is broken
};

// before: the file's bytes, empty when it is missing or empty (install then writes a new file).
ExeXmlRewrite RewriteExeXml(std::string_view before, const ExeXmlRequest& request, const ExeXmlParser& parse);

// The line rules find an entry of the program, its path compared in the file's form.
bool HoldsProgramEntry(std::string_view bytes, const std::wstring& programPath);
