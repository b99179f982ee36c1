#include "installer/exe_xml.h"

#include "support/ascii_case.h"

namespace {

bool Has(const std::wstring& line, const wchar_t* tag) { return line.find(tag) != std::wstring::npos; }

// One element the reader keeps: where its text goes, and the tags that open and close it.
struct KeptElement {
    const wchar_t* open;
    const wchar_t* close;
};

constexpr KeptElement kHeaderElements[] = {
    {L"<Descr>", L"</Descr>"},
    {L"<Filename>", L"</Filename>"},
    {L"<Disabled>", L"</Disabled>"},
    {L"<Launch.ManualLoad>", L"</Launch.ManualLoad>"},
};

constexpr KeptElement kEntryElements[] = {
    {L"<Name>", L"</Name>"},
    {L"<Disabled>", L"</Disabled>"},
    {L"<Path>", L"</Path>"},
    {L"<CommandLine>", L"</CommandLine>"},
};

constexpr int kNone = -1;

std::wstring* HeaderMember(ExeXmlDocument& document, int index) {
    std::wstring* members[] = {&document.descr, &document.filename, &document.disabled, &document.manualLoad};
    return members[index];
}

std::wstring* EntryField(LaunchAddonEntry& entry, int index) {
    std::wstring* fields[] = {&entry.name, &entry.disabled, &entry.path, &entry.commandLine};
    return fields[index];
}

// Takes a line into one of the elements: replaces the element's text when the line opens it, and
// returns the element whose closing tag is still awaited (kNone when none is, or the line opens
// no element).
template <size_t N, typename Target>
int TakeOpeningLine(const std::wstring& line, const KeptElement (&elements)[N], Target target, bool* taken) {
    for (size_t i = 0; i < N; ++i) {
        if (Has(line, elements[i].open)) {
            *target(static_cast<int>(i)) = line;
            *taken = true;
            return Has(line, elements[i].close) ? kNone : static_cast<int>(i);
        }
    }
    *taken = false;
    return kNone;
}

// Appends a line to an element that awaits its closing tag; kNone once the tag came.
template <size_t N>
int Continue(std::wstring& text, const std::wstring& line, const KeptElement (&elements)[N], int open) {
    text += line;
    return Has(line, elements[open].close) ? kNone : open;
}

// Reads one Launch.Addon element from the line after its opening tag; returns the index of the
// line after its end (or the end of the file).
size_t ReadEntry(const std::vector<std::wstring>& pieces, size_t at, LaunchAddonEntry& entry, bool* openAtEnd) {
    int open = kNone;
    for (; at < pieces.size(); ++at) {
        const std::wstring& line = pieces[at];
        if (open != kNone) {
            open = Continue(*EntryField(entry, open), line, kEntryElements, open);
            continue;
        }
        if (Has(line, L"</Launch.Addon>")) return at + 1;
        bool taken = false;
        open = TakeOpeningLine(line, kEntryElements, [&](int i) { return EntryField(entry, i); }, &taken);
    }
    *openAtEnd = open != kNone;
    return at;
}

std::wstring WithLineFeed(const std::wstring& text) {
    // Only the file's last line can lack its line feed; written as it stands, the next line
    // written would be glued to it.
    if (text.empty() || text.back() == L'\n') return text;
    return text + L'\n';
}

}  // namespace

std::vector<std::wstring> ReadTextModePieces(std::string_view bytes) {
    std::vector<std::wstring> pieces;
    std::wstring piece;
    for (size_t i = 0; i < bytes.size(); ++i) {
        wchar_t c = static_cast<unsigned char>(bytes[i]);
        if (c == L'\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            c = L'\n';
            ++i;
        }
        piece += c;
        if (c == L'\n' || piece.size() == kTextModePieceChars) {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

bool WriteTextModeBytes(std::wstring_view text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size() + text.size() / 16);
    for (wchar_t c : text) {
        if (static_cast<unsigned long>(c) > 0xFF) return false;
        if (c == L'\n') bytes += '\r';
        bytes += static_cast<char>(static_cast<unsigned char>(c));
    }
    return true;
}

ExeXmlDocument ParseExeXml(const std::vector<std::wstring>& pieces, ExeXmlReadState* state) {
    ExeXmlDocument document;
    bool entryOpenAtEnd = false;
    int open = kNone;  // the header element awaiting its closing tag
    for (size_t at = 0; at < pieces.size();) {
        const std::wstring& line = pieces[at++];
        // A line taken as declaration, document line or entry is not a header line as well:
        // kept twice, it would be written twice.
        if (Has(line, L"<?xml")) {
            document.declaration += line;
        } else if (Has(line, L"<SimBase.Document")) {
            document.documentLine += line;
        } else if (Has(line, L"<Launch.Addon>")) {
            LaunchAddonEntry entry;
            at = ReadEntry(pieces, at, entry, &entryOpenAtEnd);
            document.entries.push_back(std::move(entry));
        } else if (open != kNone) {
            open = Continue(*HeaderMember(document, open), line, kHeaderElements, open);
        } else {
            bool taken = false;
            open = TakeOpeningLine(line, kHeaderElements, [&](int i) { return HeaderMember(document, i); }, &taken);
        }
    }
    if (state) state->continuationOpenAtEnd = entryOpenAtEnd || open != kNone;
    return document;
}

std::wstring FormatExeXml(const ExeXmlDocument& document) {
    std::wstring text;
    for (const std::wstring* member : {&document.declaration, &document.documentLine, &document.descr,
                                       &document.filename, &document.disabled, &document.manualLoad}) {
        text += WithLineFeed(*member);
    }
    text += L"\n";
    for (const LaunchAddonEntry& entry : document.entries) {
        text += L"\t\t<Launch.Addon>\n";
        text += WithLineFeed(entry.name);
        text += WithLineFeed(entry.disabled);
        text += WithLineFeed(entry.path);
        text += WithLineFeed(entry.commandLine);
        text += L"\t\t</Launch.Addon>\n\n";
    }
    text += L"</SimBase.Document>\n";
    return text;
}

LaunchAddonEntry NewLaunchAddonEntry(const std::wstring& name, const std::wstring& programPath) {
    return LaunchAddonEntry{
        L"\t\t\t<Name>" + name + L"</Name>\n",
        L"\t\t\t<Disabled>False</Disabled>\n",
        L"\t\t\t<Path>" + programPath + L"</Path>\n",
        L"\t\t\t<CommandLine>-r</CommandLine>\n",
    };
}

std::wstring NewExeXmlText(const std::wstring& name, const std::wstring& programPath, ExeXmlEncoding encoding) {
    const LaunchAddonEntry entry = NewLaunchAddonEntry(name, programPath);
    return L"<?xml version=\"1.0\" encoding=\"" + std::wstring(ExeXmlEncodingLabel(encoding)) +
           L"\"?>\n"
           L"<SimBase.Document Type=\"Launch\" version=\"1,0\">\n"
           L"\t<Descr>Launch</Descr>\n"
           L"\t<Filename>exe.xml</Filename>\n"
           L"\t<Disabled>False</Disabled>\n"
           L"\t<Launch.ManualLoad>False</Launch.ManualLoad>\n"
           L"\n"
           L"\t\t<Launch.Addon>\n" +
           entry.name + entry.disabled + entry.path + entry.commandLine +
           L"\t\t</Launch.Addon>\n"
           L"\n"
           L"</SimBase.Document>\n";
}

std::wstring GetEntryPathValue(const std::wstring& pathLine) {
    const size_t start = pathLine.find(L'>');
    if (start == std::wstring::npos) return pathLine;
    const size_t end = pathLine.find(L'<', start + 1);
    if (end == std::wstring::npos) return pathLine;
    return pathLine.substr(start + 1, end - start - 1);
}

bool IsProgramEntry(const LaunchAddonEntry& entry, const std::wstring& programPath) {
    return !programPath.empty() &&
           EqualsIgnoreAsciiCase<wchar_t>(GetEntryPathValue(entry.path), programPath);
}

// The older programs that drove the same hardware; their entries go when this one is installed.
bool IsSiblingProgramPath(std::wstring_view pathValue) {
    const size_t separator = pathValue.rfind(L'\\');
    if (separator == std::wstring_view::npos) return false;
    const std::wstring_view file = pathValue.substr(separator + 1);
    return EqualsIgnoreAsciiCase<wchar_t>(file, L"TamoPanels.exe") ||
           EqualsIgnoreAsciiCase<wchar_t>(file, L"AltivoPlugin.exe");
}

namespace {

bool IsSiblingEntry(const LaunchAddonEntry& entry) { return IsSiblingProgramPath(GetEntryPathValue(entry.path)); }

}  // namespace

bool AddProgramEntry(ExeXmlDocument& document, const std::wstring& name, const std::wstring& programPath) {
    bool found = false;
    for (LaunchAddonEntry& entry : document.entries) {
        if (IsProgramEntry(entry, programPath)) {
            entry.disabled = L"\t\t\t<Disabled>False</Disabled>\n";
            found = true;
            break;
        }
    }
    if (!found) document.entries.push_back(NewLaunchAddonEntry(name, programPath));
    std::erase_if(document.entries, IsSiblingEntry);
    return found;
}

bool RemoveProgramEntry(ExeXmlDocument& document, const std::wstring& programPath) {
    return std::erase_if(document.entries,
                         [&](const LaunchAddonEntry& entry) { return IsProgramEntry(entry, programPath); }) > 0;
}

const wchar_t* const kSimConnectIniText =
    L"[SimConnect]\n"
    L"level=off\n"
    L"console=0\n"
    L";OutputDebugString=0\n"
    L";file=c:\\SimConnect%03u.log\n"
    L";file_next_index=1\n"
    L";RedirectStdOutToConsole=0\n";
