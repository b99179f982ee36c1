// NuvikGaugeTool: draws a gauge file as the gauge display panel would show it, evaluates one
// expression, or lists what a dialect does not understand in a gauge file, so gauge authors can
// check their work without a simulator or a panel.
#include <windows.h>

#include <objbase.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gauge/expression.h"
#include "gauge/gauge_event_list.h"
#include "gauge/gauge_loader.h"
#include "gauge/gauge_renderer.h"
#include "gauge_tool/expression_check.h"
#include "gauge_tool/fsx_expression_check.h"
#include "gauge_tool/gauge_check.h"
#include "gauge_tool/gauge_tool_actions.h"
#include "gauge_tool/gauge_tool_options.h"
#include "gauge_tool/message_line.h"
#include "gauge_tool/png_file.h"
#include "gauge_tool/profile_check.h"
#include "host/simconnect_api.h"
#include "profiles/profile_reader.h"
#include "support/xml_loader.h"

namespace {

constexpr int kExitBadArguments = 2;
// The gauge was not loaded or drawn as written (the frame is still written), the expression or
// the gauge holds what the dialect does not understand, or a file could not be written.
constexpr int kExitFailed = 1;

void Print(FILE* stream, const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    std::fputs(bytes.c_str(), stream);
}

// One line each, whatever the file or the command line put in the words.
void Note(const std::wstring& text) { Print(stderr, L"NuvikGaugeTool: " + EscapeControlCharacters(text) + L"\n"); }

std::wstring Hex(HRESULT hr) {
    wchar_t text[16];
    swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// A number as %.9g writes it.
std::wstring Number(float value) {
    wchar_t text[64];
    swprintf(text, 64, L"%.9g", double(value));
    return text;
}

std::wstring VariableName(const GaugeToolSetting& setting) {
    return std::wstring(1, setting.letter) + L":" + setting.name + (setting.units.empty() ? L"" : L"," + setting.units);
}

const wchar_t* ButtonName(GaugeToolButton button) {
    switch (button) {
        case GaugeToolButton::Up: return L"up";
        case GaugeToolButton::Down: return L"down";
        case GaugeToolButton::Left: return L"left";
        case GaugeToolButton::Right: return L"right";
    }
    return L"";
}

void ApplySettings(GaugeVariables& variables, const std::vector<GaugeToolSetting>& settings) {
    for (const GaugeToolSetting& unread : ApplyGaugeToolSettings(variables, settings)) {
        Note(L"the gauge reads no " + VariableName(unread) + L"; that --set changes nothing");
    }
}

bool CanRead(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// Loads the gauge, the built-in gauge standing in when the file cannot be read or gives no element
// (in the simulator's dialect: shows nothing), so an author always gets a frame, and says on
// standard error what was not loaded as written. True when everything was.
bool LoadOrFallBack(CGaugeRenderer& renderer, GaugeVariables& variables, const std::wstring& path,
                    GaugeDialect dialect) {
    renderer.SetVariables(&variables);
    GaugeLoadReport report;
    std::set<std::wstring> told;  // the built-in gauge's background is also the mask of two elements
    auto noteMissingImages = [&report, &told, &path] {
        for (const GaugeMissingImage& image : report.missingImages) {
            if (!told.insert(image.path).second) continue;
            // The built-in gauge's images are named by no line of the file.
            const std::wstring where = image.line > 0 ? path + L":" + std::to_wstring(image.line) + L": " : L"";
            Note(where + L"warning: cannot load image " + image.path);
        }
    };
    const bool readable = CanRead(path);
    renderer.Document().dialect = dialect;
    const bool read = LoadGaugeFromFile(renderer.Document(), variables, path, &report);
    if (!readable) {
        Note(L"cannot read " + path);  // the loader's own words would only repeat it
    } else {
        for (const std::wstring& problem : report.problems) Note(path + L": " + problem);
    }
    noteMissingImages();
    // In the simulator's dialect a picture without elements (a panel icon) is drawn as it is; the
    // loader has refused a gauge that shows nothing.
    const bool fsx = dialect == GaugeDialect::Fsx;
    const bool noElement = renderer.Document().elements.empty();
    const bool fallBack = !read || (!fsx && noElement);
    if (fallBack) {
        if (read) Note(path + L": the gauge has no element");
        Note(noElement ? L"the built-in gauge is drawn in its place"
                       : L"the built-in gauge is drawn after the gauge's own elements, as the gauge page draws it");
        LoadDebugGauge(renderer.Document(), variables, &report);
        noteMissingImages();
    }
    return !fallBack && report.problems.empty() && report.missingImages.empty();
}

// A gauge written for the simulator's own dialect, drawn in the default one, loses what only the
// other dialect reads: the author is told once which switch brings it back.
void HintAtFsxDialect(const std::wstring& path, const CXmlNode& root) {
    if (!GaugeWantsFsxDialect(root)) return;
    Note(path + L": the gauge uses what only the simulator's dialect reads (\"check\" lists it); --dialect fsx "
         L"may be wanted, and Dialect=\"Fsx\" on the Gauge element of its page");
}

// A script whose brackets do not pair up, or with a brace glued to a token, draws without a word
// from the engine: a needle that stays put or hides for good. True when there was none.
bool NoteScriptBrackets(const std::wstring& path, const CXmlNode& root, GaugeDialect dialect) {
    const std::vector<GaugeCheckFinding> findings = CheckGaugeBrackets(root, dialect);
    for (const GaugeCheckFinding& finding : findings) Note(FormatGaugeCheckFinding(path, finding));
    return findings.empty();
}

int Render(const GaugeToolCommand& command) {
    GaugeVariables variables;
    CGaugeRenderer renderer;
    bool asWritten = LoadOrFallBack(renderer, variables, command.gaugePath, command.dialect);
    std::unique_ptr<CXmlNode> root;
    if (CanRead(command.gaugePath) && LoadXmlFile(command.gaugePath, root) && root) {
        asWritten = NoteScriptBrackets(command.gaugePath, *root, command.dialect) && asWritten;
        if (command.dialect == GaugeDialect::Strict) HintAtFsxDialect(command.gaugePath, *root);
    }
    ApplySettings(variables, command.settings);
    for (GaugeToolButton button : command.presses) {
        GaugeEventList asked;
        switch (PressGaugeButton(renderer.Document(), variables, button, &asked)) {
            case GaugeToolPressResult::RanScript:
                for (const auto& [name, data] : asked.events) {
                    Note(std::wstring(L"the ") + ButtonName(button) + L" action's script sends the simulator event " +
                         name + L" with " + Number(data) + L"; none is sent here");
                }
                break;
            case GaugeToolPressResult::SendsEvent:
                Note(std::wstring(L"the ") + ButtonName(button) + L" action sends a simulator event; none is sent here");
                break;
            case GaugeToolPressResult::NoAction:
                Note(std::wstring(L"the gauge has no ") + ButtonName(button) + L" action");
                break;
        }
    }

    PixelImage frame = NewGaugeFrame();
    renderer.Render(frame);
    std::vector<uint8_t> rows(kGaugeFrameBytes);
    WriteBgrRows(frame, rows.data(), RowOrder::TopDown);
    const HRESULT written =
        WritePngFile(command.outputPath, kGaugeFrameWidth, kGaugeFrameHeight, rows.data(), kGaugeFrameRowBytes);
    if (FAILED(written)) {
        Note(L"cannot write " + command.outputPath + L" (" + Hex(written) + L")");
        return kExitFailed;
    }
    return asWritten ? 0 : kExitFailed;
}

std::vector<std::wstring> CheckExpression(GaugeDialect dialect, const std::wstring& expression) {
    if (dialect == GaugeDialect::Strict) return CheckGaugeExpression(expression);
    std::vector<std::wstring> problems;
    for (const FsxExpressionProblem& found : CheckFsxExpression(expression)) {
        problems.push_back(found.problem + L"; " + found.effect);
    }
    return problems;
}

int Evaluate(const GaugeToolCommand& command) {
    const std::vector<std::wstring> problems = CheckExpression(command.dialect, command.expression);
    for (const std::wstring& problem : problems) Note(problem);
    GaugeVariables variables;
    RegisterGaugeExpression(command.dialect, variables, command.expression);
    ApplySettings(variables, command.settings);
    GaugeEventList asked;
    GaugeExpressionContext context{&variables, false, &asked};
    const float result = EvaluateGaugeExpression(command.dialect, context, command.expression);
    Print(stdout, FormatGaugeToolEvaluation(result, variables));
    for (const auto& [name, data] : asked.events) {
        Note(L"the expression sends the simulator event " + name + L" with " + Number(data) + L"; none is sent here");
    }
    if (variables.LocalVariables().count(std::wstring()) != 0) {
        Note(L"the expression refers to a local with no name (\"(L:)\" or \"(&gt;L:)\"); it is not printed");
    }
    return problems.empty() ? 0 : kExitFailed;
}

// The reader's own words end in a line break on some systems; the check prints one line each.
std::wstring OneLine(std::wstring text) {
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    for (wchar_t& c : text) {
        if (c == L'\n' || c == L'\r') c = L' ';
    }
    return text;
}

// The images the gauge names that do not load, where the gauge names them: the panel draws
// nothing in their place.
std::vector<GaugeCheckFinding> MissingImages(const std::wstring& path, GaugeDialect dialect) {
    GaugeDocument document;
    document.dialect = dialect;
    GaugeVariables variables;
    GaugeLoadReport report;
    LoadGaugeFromFile(document, variables, path, &report);
    std::vector<GaugeCheckFinding> findings;
    std::set<std::wstring> told;
    for (const GaugeMissingImage& image : report.missingImages) {
        if (told.insert(image.path).second) {
            findings.push_back({image.line, L"cannot load image " + image.path, L"; it is not drawn"});
        }
    }
    return findings;
}

// What the chosen dialect does not understand, one line each on standard output, and the count
// last. A file that cannot be read as a gauge counts as one: the panel draws the built-in gauge.
int Check(const GaugeToolCommand& command) {
    const std::wstring& path = command.gaugePath;
    const std::wstring fallsBack = L"; the built-in gauge is drawn in its place";
    std::vector<std::wstring> lines;
    std::unique_ptr<CXmlNode> root;
    XmlParseError error;
    if (!CanRead(path)) {
        lines.push_back(path + L": cannot be read" + fallsBack);
    } else if (!LoadXmlFile(path, root, &error)) {
        const std::wstring reason = OneLine(error.message);
        lines.push_back(error.line == 0 ? path + L": cannot be read as XML" + fallsBack
                                        : path + L":" + std::to_wstring(error.line) + L": not well-formed XML" +
                                              (reason.empty() ? L"" : L" (" + reason + L")") + fallsBack);
    } else if (!root) {
        lines.push_back(path + L": holds no element" + fallsBack);
    } else {
        std::vector<GaugeCheckFinding> findings = CheckGaugeDocument(*root, command.dialect);
        for (GaugeCheckFinding& missing : MissingImages(path, command.dialect)) findings.push_back(std::move(missing));
        std::stable_sort(findings.begin(), findings.end(),
                         [](const GaugeCheckFinding& a, const GaugeCheckFinding& b) { return a.line < b.line; });
        for (const GaugeCheckFinding& finding : findings) lines.push_back(FormatGaugeCheckFinding(path, finding));
    }
    for (const std::wstring& line : lines) Print(stdout, EscapeControlCharacters(line) + L"\n");
    Print(stdout, FormatGaugeCheckSummary(lines.size(), command.dialect) + L"\n");
    return lines.empty() ? 0 : kExitFailed;
}

// What an aircraft profile holds that the add-on does not use as written, one line each on
// standard output, and the count last. A file that cannot be read, or is not well-formed, is one.
int CheckProfile(const GaugeToolCommand& command) {
    const std::wstring& path = command.profilePath;
    std::vector<ProfileFinding> findings;
    std::unique_ptr<CXmlNode> root;
    XmlParseError error;
    if (!CanRead(path)) {
        findings.push_back({0, L"cannot be read; it is not used", ProfileFinding::Kind::Xml});
    } else if (!LoadXmlFile(path, root, &error)) {
        findings.push_back(ProfileXmlFinding(error.line, error.message));
    } else {
        findings = ReadAircraftProfile(root.get()).findings;
    }
    for (const ProfileFinding& finding : findings) {
        Print(stdout, EscapeControlCharacters(FormatProfileFinding(path, finding)) + L"\n");
    }
    Print(stdout, FormatProfileCheckSummary(findings.size()) + L"\n");
    return findings.empty() ? 0 : kExitFailed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Lines end in a line feed alone, as scripts that read the output expect on every system.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const std::vector<std::wstring> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::wstring error;
    const auto command = ParseGaugeToolArguments(arguments, error);
    if (!command) {
        Print(stderr, L"NuvikGaugeTool: " + EscapeControlCharacters(error) + L"; " + kGaugeToolUsage + L"\n");
        return kExitBadArguments;
    }
    if (command->kind == GaugeToolCommand::Kind::Help) {
        Print(stdout, kGaugeToolHelp);
        std::fflush(stdout);
        return 0;
    }
    // Gauge events are mapped while a gauge loads; here they go to no simulator.
    SetSimConnectTable(UnboundSimConnectTable());
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        Note(L"cannot start the system's component services");
        return kExitFailed;
    }
    int result = kExitFailed;
    switch (command->kind) {
        case GaugeToolCommand::Kind::Render: result = Render(*command); break;
        case GaugeToolCommand::Kind::Eval: result = Evaluate(*command); break;
        case GaugeToolCommand::Kind::Check: result = Check(*command); break;
        case GaugeToolCommand::Kind::Profile: result = CheckProfile(*command); break;
        case GaugeToolCommand::Kind::Help: break;
    }
    CoUninitialize();
    std::fflush(stdout);
    return result;
}
