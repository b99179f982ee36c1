// The exe.xml reader and its rewrite on arbitrary bytes:
// 1. a rewritten file reads back to the document it was written from and rewrites to the same
//    bytes;
// 2. a rewrite that the check accepts, on install or uninstall, reads back to the same add-ons:
//    every other add-on's entry as it was, ours added or removed.
// There is no system XML service here: Debian's libxml2 stands in for it, its tree fed to the
// same element-tree builder the system's SAX reader feeds. The read-back of (2) walks libxml2's
// tree on its own (every field's whole text), apart from that builder and from the check.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/exe_xml.h"
#include "installer/exe_xml_rewrite.h"
#include "support/ascii_case.h"
#include "support/xml_tree_builder.h"

namespace {

// --- 1. the line reader and writer --------------------------------------------------------------

// A member the writer ended with a line feed it lacked (the file's last line) still counts as it.
bool SameLines(const std::wstring& read, const std::wstring& written) {
    return read == written || read + L'\n' == written;
}

bool SameDocument(const ExeXmlDocument& a, const ExeXmlDocument& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const LaunchAddonEntry& x = a.entries[i];
        const LaunchAddonEntry& y = b.entries[i];
        if (!SameLines(x.name, y.name) || !SameLines(x.disabled, y.disabled) || !SameLines(x.path, y.path) ||
            !SameLines(x.commandLine, y.commandLine)) {
            return false;
        }
    }
    return SameLines(a.declaration, b.declaration) && SameLines(a.documentLine, b.documentLine) &&
           SameLines(a.descr, b.descr) && SameLines(a.filename, b.filename) && SameLines(a.disabled, b.disabled) &&
           SameLines(a.manualLoad, b.manualLoad);
}

void CheckLineRoundTrip(std::string_view input) {
    ExeXmlReadState state;
    const ExeXmlDocument first = ParseExeXml(ReadTextModePieces(input), &state);
    std::string written;
    if (!WriteTextModeBytes(FormatExeXml(first), written)) std::abort();  // read text always fits one byte
    // An element still open at the end swallowed the rest of the file; written back, it swallows
    // what the writer puts after it, so such a file does not come back the same.
    if (state.continuationOpenAtEnd) return;
    ExeXmlReadState againState;
    const ExeXmlDocument again = ParseExeXml(ReadTextModePieces(written), &againState);
    if (againState.continuationOpenAtEnd || !SameDocument(first, again)) std::abort();
    std::string rewritten;
    if (!WriteTextModeBytes(FormatExeXml(again), rewritten) || rewritten != written) std::abort();
}

// --- libxml2 standing in for the system's parser ------------------------------------------------

struct XmlDocument {
    xmlDocPtr document;
    ~XmlDocument() {
        if (document) xmlFreeDoc(document);
    }
};

// The system's reader is told to refuse a DTD; without one, only the predefined entities exist.
xmlDocPtr ReadXml(std::string_view bytes) {
    xmlDocPtr document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document && (document->intSubset || document->extSubset || !xmlDocGetRootElement(document))) {
        xmlFreeDoc(document);
        return nullptr;
    }
    return document;
}

// libxml2 hands out valid UTF-8; wchar_t is 32 bits here.
std::wstring Wide(const xmlChar* text) {
    std::wstring wide;
    for (const unsigned char* p = text; p && *p;) {
        const unsigned char lead = *p++;
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3F);
        wide += static_cast<wchar_t>(c);
    }
    return wide;
}

// The events a SAX reader gives for the element, to the builder the product uses.
void Feed(CXmlTreeBuilder& builder, const xmlNode* element) {
    std::vector<CXmlTreeBuilder::Attribute> attributes;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
        attributes.emplace_back(Wide(attribute->name), Wide(value));
        xmlFree(value);
    }
    builder.StartElement(Wide(element->name), attributes);
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            Feed(builder, child);
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            builder.Characters(Wide(child->content));
        }
    }
    builder.EndElement();
}

std::optional<ExeXmlContent> ParseWithStandIn(std::string_view bytes, ExeXmlParseError*) {
    const XmlDocument xml{ReadXml(bytes)};
    if (!xml.document) return std::nullopt;
    CXmlTreeBuilder builder;
    Feed(builder, xmlDocGetRootElement(xml.document));
    return ExeXmlContentOf(*builder.TakeRoot());
}

// --- 2. the read-back of an accepted rewrite, on libxml2's own tree -----------------------------

struct Addon {
    std::vector<std::string> fields[4];  // Name, Disabled, Path, CommandLine: each one's whole text
    bool operator==(const Addon&) const = default;
};

struct ReadBack {
    std::string root;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Addon> addons;
};

std::string Text(xmlChar* owned) {
    std::string text = owned ? reinterpret_cast<const char*>(owned) : "";
    xmlFree(owned);
    return text;
}

std::string Name(const xmlChar* name) { return reinterpret_cast<const char*>(name); }

std::optional<ReadBack> ReadAddons(std::string_view bytes) {
    const XmlDocument xml{ReadXml(bytes)};
    if (!xml.document) return std::nullopt;
    const xmlNode* root = xmlDocGetRootElement(xml.document);
    ReadBack read{Name(root->name), {}, {}};
    for (const xmlAttr* attribute = root->properties; attribute; attribute = attribute->next) {
        read.attributes.emplace_back(Name(attribute->name),
                                     Text(xmlNodeListGetString(xml.document, attribute->children, 1)));
    }
    static const char* const kFields[] = {"Name", "Disabled", "Path", "CommandLine"};
    for (const xmlNode* entry = root->children; entry; entry = entry->next) {
        if (entry->type != XML_ELEMENT_NODE || Name(entry->name) != "Launch.Addon") continue;
        Addon addon;
        for (const xmlNode* field = entry->children; field; field = field->next) {
            if (field->type != XML_ELEMENT_NODE) continue;
            for (int i = 0; i < 4; ++i) {
                if (Name(field->name) == kFields[i]) addon.fields[i].push_back(Text(xmlNodeGetContent(field)));
            }
        }
        read.addons.push_back(std::move(addon));
    }
    return read;
}

bool IsOurs(const Addon& addon, std::string_view programUtf8) {
    return addon.fields[2].size() == 1 && EqualsIgnoreAsciiCase<char>(addon.fields[2][0], programUtf8);
}

bool IsSibling(const Addon& addon) {
    if (addon.fields[2].size() != 1) return false;
    const std::string& path = addon.fields[2][0];
    const size_t separator = path.rfind('\\');
    if (separator == std::string::npos) return false;
    const std::string_view file = std::string_view(path).substr(separator + 1);
    return EqualsIgnoreAsciiCase<char>(file, "TamoPanels.exe") || EqualsIgnoreAsciiCase<char>(file, "AltivoPlugin.exe");
}

std::vector<Addon> Others(const ReadBack& read, std::string_view programUtf8, bool withoutSiblings) {
    std::vector<Addon> others;
    for (const Addon& addon : read.addons) {
        if (!IsOurs(addon, programUtf8) && !(withoutSiblings && IsSibling(addon))) others.push_back(addon);
    }
    return others;
}

size_t CountOurs(const ReadBack& read, std::string_view programUtf8) {
    size_t count = 0;
    for (const Addon& addon : read.addons) count += IsOurs(addon, programUtf8) ? 1 : 0;
    return count;
}

struct Program {
    std::wstring path;
    std::string utf8;
};

void CheckAcceptedRewrite(std::string_view input, const Program& program, ExeXmlChange change) {
    const ExeXmlRewrite rewrite = RewriteExeXml(
        input, ExeXmlRequest{change, L"Korvane Microsoft Flight Simulator Plugin", program.path}, ParseWithStandIn);
    if (rewrite.outcome != ExeXmlOutcome::Rewritten && rewrite.outcome != ExeXmlOutcome::Unchanged) return;
    const std::string_view written = rewrite.outcome == ExeXmlOutcome::Rewritten ? rewrite.bytes : input;
    const std::optional<ReadBack> after = ReadAddons(written);
    if (!after) std::abort();  // accepted, yet not XML

    const bool install = change == ExeXmlChange::Install;
    if (input.empty()) {
        if (!install || !Others(*after, program.utf8, false).empty()) std::abort();
    } else {
        const std::optional<ReadBack> before = ReadAddons(input);
        if (!before || before->root != after->root || before->attributes != after->attributes ||
            Others(*before, program.utf8, install) != Others(*after, program.utf8, install)) {
            std::abort();  // another add-on's entry lost or changed
        }
        if (!install && (CountOurs(*before, program.utf8) == 0 || CountOurs(*after, program.utf8) != 0)) std::abort();
    }
    if (install) {
        bool enabled = false;
        for (const Addon& addon : after->addons) {
            enabled = enabled || (IsOurs(addon, program.utf8) && addon.fields[1].size() == 1 &&
                                  EqualsIgnoreAsciiCase<char>(addon.fields[1][0], "False"));
        }
        if (!enabled) std::abort();
    }
}

void IgnoreXmlError(void*, const char*, ...) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlError);  // a malformed input is no news
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckLineRoundTrip(input);
    static const Program kPrograms[] = {
        {L"C:\\Tools\\NuvikFlightSimX.exe", "C:\\Tools\\NuvikFlightSimX.exe"},
        {L"C:\\Users\\Jos\u00E9\\NuvikFlightSimX.exe", "C:\\Users\\Jos\xC3\xA9\\NuvikFlightSimX.exe"},
    };
    for (const Program& program : kPrograms) {
        CheckAcceptedRewrite(input, program, ExeXmlChange::Install);
        CheckAcceptedRewrite(input, program, ExeXmlChange::Uninstall);
    }
    return 0;
}
