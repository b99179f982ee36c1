#include "gauge_tool/gauge_check.h"

#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

#include "gauge_tool/expression_check.h"
#include "gauge_tool/fsx_expression_check.h"
#include "support/ascii_case.h"

namespace {

// What an element is to the reader, which decides what it reads below it. Leaf: only the
// element's own text and attributes; Opaque: everything below is read, in ways the check does not
// follow (a failure list names any system it likes). Anywhere stands for every parent in the list
// of elements not needed.
enum class Role : uint8_t {
    Leaf, Opaque, Anywhere,
    OlderGauge, OlderElement, OlderImage, OlderMask, OlderNonlinearity, OlderRotate, OlderShift, OlderSelect,
    OlderCase, OlderText, OlderMouse, OlderArea, OlderArrow,
    NewerDocument, NewerGauge, NewerElement, NewerImage, NewerShift, NewerRotation, NewerShiftExpression,
    NewerRotationExpression, NewerSelectExpression, NewerTable, NewerEntry, NewerSelect, NewerCase, NewerText,
    NewerMouse, NewerPair, NewerArea, NewerClick,
};

enum class ReadBy : uint8_t { Both, FsxOnly };

struct ReadRule {
    Role parent;
    const wchar_t* name;  // ASCII letter case ignored, as the reader compares
    Role role;
    ReadBy readBy;
    const wchar_t* script;  // the element's text is an expression called this; nullptr when it is not
};

// What each dialect reads: the default dialect exactly what the gauge reader reads, the
// simulator's dialect all of that and the rows marked FsxOnly. An element under a parent this
// table does not list it for is not read.
constexpr ReadRule kWhatEachDialectReads[] = {
    // older format, root <Gauge>
    {Role::OlderGauge, L"Image", Role::Leaf, ReadBy::Both, nullptr},
    {Role::OlderGauge, L"Element", Role::OlderElement, ReadBy::Both, nullptr},
    {Role::OlderGauge, L"Mouse", Role::OlderMouse, ReadBy::Both, nullptr},
    {Role::OlderElement, L"Position", Role::Leaf, ReadBy::Both, nullptr},
    {Role::OlderElement, L"Visible", Role::Leaf, ReadBy::Both, L"visibility script"},
    {Role::OlderElement, L"Visibility", Role::Leaf, ReadBy::FsxOnly, L"visibility script"},
    {Role::OlderElement, L"MaskImage", Role::OlderMask, ReadBy::Both, nullptr},
    {Role::OlderElement, L"Image", Role::OlderImage, ReadBy::Both, nullptr},
    {Role::OlderElement, L"Shift", Role::OlderShift, ReadBy::Both, nullptr},
    {Role::OlderElement, L"Rotate", Role::OlderRotate, ReadBy::Both, nullptr},
    {Role::OlderElement, L"Element", Role::OlderElement, ReadBy::FsxOnly, nullptr},
    {Role::OlderElement, L"Select", Role::OlderSelect, ReadBy::FsxOnly, nullptr},
    {Role::OlderElement, L"Text", Role::OlderText, ReadBy::FsxOnly, nullptr},
    {Role::OlderImage, L"Axis", Role::Leaf, ReadBy::Both, nullptr},
    {Role::OlderImage, L"Nonlinearity", Role::OlderNonlinearity, ReadBy::Both, nullptr},
    {Role::OlderImage, L"Alpha", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::OlderMask, L"Axis", Role::Leaf, ReadBy::Both, nullptr},
    {Role::OlderNonlinearity, L"Item", Role::Leaf, ReadBy::Both, nullptr},
    {Role::OlderRotate, L"Value", Role::Leaf, ReadBy::Both, L"rotation script"},
    {Role::OlderRotate, L"Nonlinearity", Role::OlderNonlinearity, ReadBy::Both, nullptr},
    {Role::OlderRotate, L"Failures", Role::Opaque, ReadBy::Both, nullptr},
    {Role::OlderShift, L"Value", Role::Leaf, ReadBy::Both, L"shift script"},
    {Role::OlderShift, L"Scale", Role::Leaf, ReadBy::Both, nullptr},
    {Role::OlderShift, L"Nonlinearity", Role::OlderNonlinearity, ReadBy::Both, nullptr},
    {Role::OlderShift, L"Failures", Role::Opaque, ReadBy::Both, nullptr},
    {Role::OlderSelect, L"Value", Role::Leaf, ReadBy::FsxOnly, L"select script"},
    {Role::OlderSelect, L"Case", Role::OlderCase, ReadBy::FsxOnly, nullptr},
    {Role::OlderCase, L"Image", Role::OlderImage, ReadBy::FsxOnly, nullptr},
    {Role::OlderText, L"String", Role::Leaf, ReadBy::FsxOnly, nullptr},
    // the arrow pairs: an outer area per pair, an inner area per direction
    {Role::OlderMouse, L"Area", Role::OlderArea, ReadBy::Both, nullptr},
    {Role::OlderArea, L"Area", Role::OlderArrow, ReadBy::Both, nullptr},
    {Role::OlderArrow, L"Cursor", Role::Leaf, ReadBy::Both, nullptr},
    {Role::OlderArrow, L"Click", Role::Leaf, ReadBy::Both, L"click script"},

    // newer format, root <SimBase.Document>
    {Role::NewerDocument, L"SimGauge.Gauge", Role::NewerGauge, ReadBy::Both, nullptr},
    {Role::NewerGauge, L"FloatPosition", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerGauge, L"Image", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerGauge, L"Element", Role::NewerElement, ReadBy::Both, nullptr},
    {Role::NewerGauge, L"MouseArea", Role::NewerMouse, ReadBy::Both, nullptr},
    {Role::NewerGauge, L"Size", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerElement, L"FloatPosition", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerElement, L"Position", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerElement, L"Visibility", Role::Leaf, ReadBy::Both, L"visibility script"},
    {Role::NewerElement, L"Visible", Role::Leaf, ReadBy::FsxOnly, L"visibility script"},
    {Role::NewerElement, L"Image", Role::NewerImage, ReadBy::Both, nullptr},
    {Role::NewerElement, L"MaskImage", Role::NewerImage, ReadBy::Both, nullptr},
    {Role::NewerElement, L"Shift", Role::NewerShift, ReadBy::Both, nullptr},
    {Role::NewerElement, L"Rotation", Role::NewerRotation, ReadBy::Both, nullptr},
    {Role::NewerElement, L"Element", Role::NewerElement, ReadBy::FsxOnly, nullptr},
    {Role::NewerElement, L"Select", Role::NewerSelect, ReadBy::FsxOnly, nullptr},
    {Role::NewerElement, L"GaugeText", Role::NewerText, ReadBy::FsxOnly, nullptr},
    {Role::NewerImage, L"Axis", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerImage, L"Alpha", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerShift, L"Scale", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerShift, L"Expression", Role::NewerShiftExpression, ReadBy::Both, nullptr},
    {Role::NewerShift, L"NonlinearityTable", Role::NewerTable, ReadBy::FsxOnly, nullptr},
    {Role::NewerRotation, L"Expression", Role::NewerRotationExpression, ReadBy::Both, nullptr},
    {Role::NewerRotation, L"NonlinearityTable", Role::NewerTable, ReadBy::FsxOnly, nullptr},
    {Role::NewerRotation, L"PointsTo", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerShiftExpression, L"Minimum", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerShiftExpression, L"Maximum", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerShiftExpression, L"Script", Role::Leaf, ReadBy::Both, L"shift script"},
    {Role::NewerRotationExpression, L"Minimum", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerRotationExpression, L"Maximum", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerRotationExpression, L"Script", Role::Leaf, ReadBy::Both, L"rotation script"},
    {Role::NewerSelectExpression, L"Minimum", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerSelectExpression, L"Maximum", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerSelectExpression, L"Script", Role::Leaf, ReadBy::FsxOnly, L"select script"},
    {Role::NewerTable, L"NonlinearityEntry", Role::NewerEntry, ReadBy::FsxOnly, nullptr},
    {Role::NewerEntry, L"ExpressionResult", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerEntry, L"ExpressionValue", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerEntry, L"Degrees", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerEntry, L"DegreesValue", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerEntry, L"Radians", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerEntry, L"FloatPosition", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerSelect, L"Expression", Role::NewerSelectExpression, ReadBy::FsxOnly, nullptr},
    {Role::NewerSelect, L"Case", Role::NewerCase, ReadBy::FsxOnly, nullptr},
    {Role::NewerCase, L"ExpressionResult", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerCase, L"Image", Role::NewerImage, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"GaugeString", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"FontFace", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"FontHeight", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"FontWeight", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"FontColor", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"BackgroundColor", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"Size", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"HorizontalAlign", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"VerticalAlign", Role::Leaf, ReadBy::FsxOnly, nullptr},
    {Role::NewerText, L"Transparent", Role::Leaf, ReadBy::FsxOnly, nullptr},
    // the arrow pairs, as in the older format, one level deeper: the gauge's mouse area holds an
    // area per pair, which holds an area per direction
    {Role::NewerMouse, L"MouseArea", Role::NewerPair, ReadBy::Both, nullptr},
    {Role::NewerPair, L"MouseArea", Role::NewerArea, ReadBy::Both, nullptr},
    {Role::NewerArea, L"CursorType", Role::Leaf, ReadBy::Both, nullptr},
    {Role::NewerArea, L"MouseClick", Role::NewerClick, ReadBy::Both, nullptr},
    {Role::NewerClick, L"Script", Role::Leaf, ReadBy::Both, L"click script"},
    {Role::NewerClick, L"KeyEvent", Role::Leaf, ReadBy::Both, nullptr},
};

// Elements neither dialect reads and no gauge on the panel needs, left out of the findings where a
// dialect skips them quietly: notes for people, lighting and failures the panel does not simulate,
// and pointer geometry for a panel that is worked by its buttons. Images are always keyed on black,
// so "Transparent" asks for nothing more.
struct NotNeeded {
    Role parent;
    const wchar_t* name;
};
constexpr NotNeeded kElementsNotNeeded[] = {
    {Role::Anywhere, L"Comment"},  {Role::Anywhere, L"Descr"},    {Role::Anywhere, L"Filename"},
    {Role::Anywhere, L"Tooltip"},  {Role::Anywhere, L"Failures"}, {Role::Anywhere, L"FailureTable"},
    {Role::Anywhere, L"Bright"},   {Role::Anywhere, L"Luminous"}, {Role::Anywhere, L"Transparent"},
    {Role::NewerMouse, L"FloatPosition"}, {Role::NewerMouse, L"Size"},
    {Role::NewerPair, L"FloatPosition"},  {Role::NewerPair, L"Size"},
    {Role::NewerArea, L"FloatPosition"},  {Role::NewerArea, L"Size"},
    {Role::NewerClick, L"ClickType"},
};

bool Is(const CXmlNode& node, std::wstring_view name) {
    return EqualsIgnoreAsciiCase(std::wstring_view(node.Name()), name);
}

const ReadRule* FindRule(Role parent, const CXmlNode& node, GaugeDialect dialect) {
    for (const ReadRule& rule : kWhatEachDialectReads) {
        if (rule.parent != parent || !Is(node, rule.name)) continue;
        if (rule.readBy == ReadBy::FsxOnly && dialect != GaugeDialect::Fsx) continue;
        return &rule;
    }
    return nullptr;
}

bool NotNeededUnder(Role parent, const CXmlNode& node) {
    for (const NotNeeded& entry : kElementsNotNeeded) {
        if ((entry.parent == Role::Anywhere || entry.parent == parent) && Is(node, entry.name)) return true;
    }
    return false;
}

std::wstring DialectWord(GaugeDialect dialect) { return dialect == GaugeDialect::Fsx ? L"fsx" : L"default"; }

std::wstring Tag(const CXmlNode& node) { return L"<" + node.Name() + L">"; }

class Walk {
public:
    Walk(GaugeDialect dialect, bool bracketsOnly) : m_dialect(dialect), m_bracketsOnly(bracketsOnly) {}

    std::vector<GaugeCheckFinding> Run(const CXmlNode& root) {
        if (Is(root, L"Gauge")) {
            Children(root, Role::OlderGauge);
        } else if (Is(root, L"SimBase.Document")) {
            Children(root, Role::NewerDocument);
        } else if (!m_bracketsOnly) {
            m_findings.push_back({root.Line(), Tag(root),
                                  L" is no gauge's root (<Gauge> or <SimBase.Document>); the built-in gauge is drawn "
                                  L"in its place"});
        }
        return std::move(m_findings);
    }

private:
    // Without recursion: a nested element per level, thousands deep, must not exhaust the stack.
    void Children(const CXmlNode& top, Role topRole) {
        struct Pending {
            const CXmlNode* node;
            Role parent;
        };
        std::vector<Pending> pending;
        auto pushChildren = [&pending](const CXmlNode& node, Role role) {
            for (size_t i = node.ChildCount(); i > 0; --i) pending.push_back({node.Child(i - 1), role});
        };
        pushChildren(top, topRole);
        while (!pending.empty()) {
            const auto [node, parent] = pending.back();
            pending.pop_back();
            const ReadRule* rule = FindRule(parent, *node, m_dialect);
            if (!rule) {
                NotRead(*node, parent);
                continue;
            }
            if (rule->script) Script(*node, rule->script);
            // A leaf's own children are not read: no rule has Leaf for its parent.
            if (rule->role != Role::Opaque) pushChildren(*node, rule->role);
        }
    }

    void NotRead(const CXmlNode& node, Role parent) {
        if (m_bracketsOnly) return;
        // The default dialect's reader of the older format gives up on a child of <Gauge> it does
        // not know, and the panel then shows its built-in gauge.
        if (parent == Role::OlderGauge && m_dialect == GaugeDialect::Strict) {
            m_findings.push_back({node.Line(), Tag(node),
                                  L" is not read by the default dialect; the load fails and the built-in gauge is "
                                  L"drawn (after any elements read)"});
            return;
        }
        if (NotNeededUnder(parent, node)) return;
        m_findings.push_back(
            {node.Line(), Tag(node), L" is not read by the " + DialectWord(m_dialect) + L" dialect; it is skipped"});
    }

    void Script(const CXmlNode& node, const wchar_t* script) {
        // A click that names a client event sends it and runs no script.
        if (Is(node, L"Click") && node.GetAttribute(L"Event")) return;
        const std::wstring in = L"; in the " + DialectWord(m_dialect) + L" dialect ";
        const std::wstring& text = node.Text();
        if (m_dialect == GaugeDialect::Fsx) {
            for (const FsxExpressionProblem& problem :
                 m_bracketsOnly ? CheckFsxExpressionBrackets(text) : CheckFsxExpression(text)) {
                m_findings.push_back({node.Line(), script + (L": " + problem.problem), in + problem.effect});
            }
            return;
        }
        for (const std::wstring& problem :
             m_bracketsOnly ? CheckGaugeExpressionBrackets(text) : CheckGaugeExpression(text)) {
            m_findings.push_back({node.Line(), script + (L": " + problem), in + L"it is ignored"});
        }
    }

    GaugeDialect m_dialect;
    bool m_bracketsOnly;  // render's own check: brackets of the scripts read, nothing else
    std::vector<GaugeCheckFinding> m_findings;
};

}  // namespace

std::vector<GaugeCheckFinding> CheckGaugeDocument(const CXmlNode& root, GaugeDialect dialect) {
    return Walk(dialect, false).Run(root);
}

std::vector<GaugeCheckFinding> CheckGaugeBrackets(const CXmlNode& root, GaugeDialect dialect) {
    return Walk(dialect, true).Run(root);
}

std::wstring FormatGaugeCheckFinding(const std::wstring& file, const GaugeCheckFinding& finding) {
    return file + L":" + std::to_wstring(finding.line) + L": " + finding.subject + finding.effect;
}

std::wstring FormatGaugeCheckSummary(size_t count, GaugeDialect dialect) {
    return L"check: " + std::to_wstring(count) + L" not understood (dialect " + DialectWord(dialect) + L")";
}

bool GaugeWantsFsxDialect(const CXmlNode& root) {
    std::set<std::pair<int, std::wstring>> notUnderstoodByFsx;
    for (const GaugeCheckFinding& finding : CheckGaugeDocument(root, GaugeDialect::Fsx)) {
        notUnderstoodByFsx.insert({finding.line, finding.subject});
    }
    for (const GaugeCheckFinding& finding : CheckGaugeDocument(root, GaugeDialect::Strict)) {
        if (notUnderstoodByFsx.count({finding.line, finding.subject}) == 0) return true;
    }
    return false;
}
