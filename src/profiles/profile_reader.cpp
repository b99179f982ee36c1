/*
 * Turns a parsed XML element tree into an AircraftProfile and records a finding for each element,
 * attribute, name or script that is not used as written. ReadAircraftProfile checks the root and
 * passes each child to a Read function through ReadChildren, which dispatches on the element name,
 * ignoring ASCII case. For each element, an Attributes object notes which attributes a binding
 * took, so that Finish can report the rest. Script attributes go through CheckProfileScript as
 * they are stored. All findings gather in one Findings object, which sorts them by line and drops
 * repeats when they are taken.
 */
#include "profiles/profile_reader.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>

#include "profiles/profile_script_check.h"
#include "support/ascii_case.h"
#include "support/xml_tree_builder.h"

namespace {

using Kind = ProfileFinding::Kind;

bool Is(std::wstring_view a, std::wstring_view b) { return EqualsIgnoreAsciiCase(a, b); }

std::wstring Tag(const CXmlNode& node) { return L"<" + node.Name() + L">"; }

// Joins a name table with commas, so {"COM1", "COM2"} gives "COM1, COM2"; findings use it to quote
// the accepted choices.
std::wstring List(const wchar_t* const* names, size_t count) {
    std::wstring list;
    for (size_t i = 0; i < count; ++i) list += (i == 0 ? L"" : L", ") + std::wstring(names[i]);
    return list;
}

// Collects findings from the whole reading; each entry records the line of the node it is about.
class Findings {
public:
    void Add(const CXmlNode& node, Kind kind, std::wstring what) {
        m_found.push_back({node.Line(), std::move(what), kind});
    }
    // By line; a finding met twice (a position bound for both halves is read once per half) once.
    std::vector<ProfileFinding> Take() {
        // The sort is stable, so findings on the same line keep the order in which they were
        // added.
        std::stable_sort(m_found.begin(), m_found.end(),
                         [](const ProfileFinding& a, const ProfileFinding& b) { return a.line < b.line; });
        std::vector<ProfileFinding> unique;
        std::set<std::pair<int, std::wstring>> seen;
        for (ProfileFinding& finding : m_found) {
            // The key for repeats is the line plus the text, and kind is not part of it. The same
            // text on the same line is kept once, while a different text on that line stays.
            if (seen.insert({finding.line, finding.what}).second) unique.push_back(std::move(finding));
        }
        return unique;
    }

private:
    std::vector<ProfileFinding> m_found;
};

// One element's attributes, each taken by the binding it names; Finish names those left over.
class Attributes {
public:
    // Holds references to the node and to the findings, so it must not outlive either of them.
    Attributes(const CXmlNode& node, Findings& findings) : m_node(node), m_findings(findings) {}

    const std::wstring* Take(const wchar_t* name) {
        const std::wstring* value = m_node.GetAttribute(name);
        // Only an attribute that is present is recorded. The set ignores ASCII case, so Finish
        // matches the document's spelling against the name that was asked for.
        if (value) m_taken.insert(name);
        return value;
    }

    void Script(const wchar_t* name, ProfileScript& script) {
        const std::wstring* text = Take(name);
        if (!text) return;
        const std::wstring where = Tag(m_node) + L" " + name;
        // A second binding of the same control, such as two Position elements for COM1, is
        // reported with the first one's line and then overwritten.
        if (script.bound) {
            m_findings.Add(m_node, Kind::BoundTwice,
                           where + L" is bound already on line " + std::to_wstring(script.line) +
                               L"; this one replaces it");
        }
        // Stores the script as bound, with its text and this element's line, and assumes it
        // parses. Below, only a problem that is not about a unit clears parses, so an unknown unit
        // alone leaves the script marked as parsing.
        script = {true, *text, m_node.Line(), true};
        for (const ProfileScriptProblem& problem : CheckProfileScript(*text)) {
            if (!problem.unit) script.parses = false;
            m_findings.Add(m_node, problem.unit ? Kind::Unit : Kind::Script, where + L": " + problem.what);
        }
    }

    void Display(ProfileDisplay& display, bool withSign) {
        Script(L"Value", display.value);
        // Value is bound first, so display.value.bound below may reflect this element, or an
        // earlier element bound to the same display.
        const std::wstring* pattern = Take(L"Format");
        const std::wstring where = Tag(m_node) + L" Format \"" + (pattern ? *pattern : L"") + L"\" ";
        std::wstring problem;
        std::optional<DisplayFormat> format =
            ParseDisplayFormat(pattern ? *pattern : kDefaultDisplayPattern, withSign, problem);
        if (!format) {
            m_findings.Add(m_node, Kind::Format, where + problem + L"; the display keeps its built-in contents");
            // A pattern that cannot be parsed also clears the Value binding made just above.
            display.value = {};
            return;
        }
        // A Format with no bound Value is reported, but the parsed format is still stored.
        if (pattern && !display.value.bound) {
            m_findings.Add(m_node, Kind::Format, where + L"formats no Value; the display keeps its built-in contents");
        }
        display.format = std::move(*format);
    }

    void Acceleration(std::optional<KnobAcceleration>& acceleration) {
        const std::wstring* text = Take(L"Acceleration");
        if (!text) return;
        std::wstring problem;
        std::optional<KnobAcceleration> parsed = ParseKnobAcceleration(*text, problem);
        // Text that cannot be read leaves any earlier acceleration in place; only readable text
        // replaces it, and that reports the earlier one.
        if (!parsed) {
            m_findings.Add(m_node, Kind::Acceleration,
                           Tag(m_node) + L" Acceleration \"" + *text + L"\" " + problem +
                               L"; the knob keeps the built-in filter");
            return;
        }
        if (acceleration) {
            m_findings.Add(m_node, Kind::BoundTwice,
                           Tag(m_node) + L" Acceleration is given already; this one replaces it");
        }
        acceleration = std::move(parsed);
    }

    // The index the Name attribute gives in a table of names; nothing (and a finding) without one.
    std::optional<size_t> Name(const wchar_t* const* names, size_t count, const wchar_t* attribute = L"Name") {
        // Callers that get nothing back call SkipRest, so that the element's other attributes are
        // not reported again as unknown.
        const std::wstring* name = Take(attribute);
        if (!name) {
            m_findings.Add(m_node, Kind::Unknown,
                           Tag(m_node) + L" has no " + attribute + L" (" + List(names, count) + L"); it is skipped");
            return std::nullopt;
        }
        const std::optional<size_t> index = FindProfileName(names, count, *name);
        if (!index) {
            m_findings.Add(m_node, Kind::Unknown,
                           Tag(m_node) + L" " + attribute + L" \"" + *name + L"\" is none of " + List(names, count) +
                               L"; it is skipped");
        }
        return index;
    }

    // The element is skipped: its other attributes say nothing more.
    void SkipRest() {
        // Marks every attribute as taken, so Finish adds nothing for this element.
        for (const auto& [name, value] : m_node.Attributes()) m_taken.insert(name);
    }

    void Finish() {
        // Must run after every Take for this element; any attribute not taken by then becomes an
        // Unknown finding.
        for (const auto& [name, value] : m_node.Attributes()) {
            if (m_taken.count(name) == 0) {
                m_findings.Add(m_node, Kind::Unknown, Tag(m_node) + L" has no attribute " + name + L"; it is ignored");
            }
        }
    }

private:
    const CXmlNode& m_node;
    Findings& m_findings;
    std::set<std::wstring, AsciiCaseLess> m_taken;
};

// Pairs an element name with the reader that is called for each child of that name.
struct ChildRule {
    const wchar_t* name;
    std::function<void(const CXmlNode&)> read;
};

// A container's children by name; an element no rule names is skipped with a finding, and text
// (a script written as an element's content, say) is named too: scripts live in attributes.
void ReadChildren(const CXmlNode& parent, std::initializer_list<ChildRule> rules, Findings& findings) {
    // Non-blank text directly inside the container is reported once, on the parent's line.
    if (!IsXmlBlank(parent.Text())) {
        findings.Add(parent, Kind::Unknown, L"text inside " + Tag(parent) + L" is not read; scripts go in attributes");
    }
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        const CXmlNode& child = *parent.Child(i);
        // The first rule whose name equals the child's name, ignoring ASCII case, is used.
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [&child](const ChildRule& r) { return Is(child.Name(), r.name); });
        if (rule != rules.end()) {
            rule->read(child);
            continue;
        }
        std::wstring expected;
        // Builds the accepted names as "<Match>, <RadioPanel>, ...". With no rules the list stays
        // empty, as it does for a leaf.
        for (const ChildRule& r : rules) expected += (expected.empty() ? L"<" : L", <") + std::wstring(r.name) + L">";
        findings.Add(child, Kind::Unknown,
                     Tag(child) + L" is not read inside " + Tag(parent) + L" (it reads " + expected + L"); it is skipped");
    }
}

// An element that binds through its attributes alone.
void ReadLeaf(const CXmlNode& node, Findings& findings, const std::function<void(Attributes&)>& bind) {
    Attributes attributes(node, findings);
    bind(attributes);
    attributes.Finish();
    // There are no rules here, so each child element of a leaf, and any text in it, is reported
    // and skipped.
    ReadChildren(node, {}, findings);
}

void ReadKnob(const CXmlNode& node, ProfileKnob& knob, Findings& findings) {
    ReadLeaf(node, findings, [&knob](Attributes& a) {
        a.Script(L"Increment", knob.increment);
        a.Script(L"Decrement", knob.decrement);
        a.Acceleration(knob.acceleration);
    });
}

void ReadDisplay(const CXmlNode& node, ProfileDisplay& display, bool withSign, Findings& findings) {
    ReadLeaf(node, findings, [&display, withSign](Attributes& a) { a.Display(display, withSign); });
}

void ReadRadioPosition(const CXmlNode& node, RadioPanelProfile& radio, Findings& findings) {
    Attributes attributes(node, findings);
    const std::optional<size_t> position = attributes.Name(kRadioPositionNames, kRadioPositions);
    // An unknown position still goes on to check Half and to call Finish, so those attribute
    // findings are kept.
    if (!position) attributes.SkipRest();
    // Without Half, both halves (0 and 1) get the same bindings. An unknown Half clears the list,
    // so nothing is bound.
    std::vector<size_t> halves = {0, 1};
    if (const std::wstring* half = attributes.Take(L"Half")) {
        const std::optional<size_t> named = FindProfileName(kRadioHalfNames, kRadioHalves, *half);
        if (named) {
            halves = {*named};
        } else {
            findings.Add(node, Kind::Unknown, Tag(node) + L" Half \"" + *half + L"\" is none of " +
                                                  List(kRadioHalfNames, kRadioHalves) + L"; it is skipped");
            halves.clear();
        }
    }
    attributes.Finish();
    // The children of an unknown position are never read, so problems inside them go unreported.
    if (!position) return;
    // Children are read once per half. A finding inside a Position without Half is therefore added
    // twice with the same line and text, and Take keeps only one.
    for (const size_t half : halves) {
        RadioPositionProfile& p = radio.positions[half][*position];
        ReadChildren(node,
                     {{L"OuterKnob", [&](const CXmlNode& c) { ReadKnob(c, p.outerKnob, findings); }},
                      {L"InnerKnob", [&](const CXmlNode& c) { ReadKnob(c, p.innerKnob, findings); }},
                      {L"ActStby",
                       [&](const CXmlNode& c) { ReadLeaf(c, findings, [&](Attributes& a) { a.Script(L"Press", p.actStby); }); }},
                      {L"ActiveDisplay", [&](const CXmlNode& c) { ReadDisplay(c, p.activeDisplay, false, findings); }},
                      {L"StandbyDisplay", [&](const CXmlNode& c) { ReadDisplay(c, p.standbyDisplay, false, findings); }}},
                     findings);
    }
}

void ReadRadioPanel(const CXmlNode& node, RadioPanelProfile& radio, Findings& findings) {
    // The panel takes no attributes, so this temporary reports each attribute it has.
    Attributes(node, findings).Finish();
    ReadChildren(node, {{L"Position", [&](const CXmlNode& c) { ReadRadioPosition(c, radio, findings); }}}, findings);
}

void ReadMultiMode(const CXmlNode& node, MultiPanelProfile& multi, Findings& findings) {
    Attributes attributes(node, findings);
    const std::optional<size_t> mode = attributes.Name(kMultiModeNames, kMultiModes);
    if (!mode) attributes.SkipRest();
    attributes.Finish();
    if (!mode) return;
    MultiModeProfile& m = multi.modes[*mode];
    // Knob, UpperDisplay and LowerDisplay are read into the chosen mode; the displays are parsed
    // with a sign allowed.
    ReadChildren(node,
                 {{L"Knob", [&](const CXmlNode& c) { ReadKnob(c, m.knob, findings); }},
                  {L"UpperDisplay", [&](const CXmlNode& c) { ReadDisplay(c, m.upperDisplay, true, findings); }},
                  {L"LowerDisplay", [&](const CXmlNode& c) { ReadDisplay(c, m.lowerDisplay, true, findings); }}},
                 findings);
}

void ReadMultiPanel(const CXmlNode& node, MultiPanelProfile& multi, Findings& findings) {
    Attributes(node, findings).Finish();
    ReadChildren(
        node,
        {{L"Mode", [&](const CXmlNode& c) { ReadMultiMode(c, multi, findings); }},
         {L"Button",
          [&](const CXmlNode& c) {
              ReadLeaf(c, findings, [&](Attributes& a) {
                  const std::optional<size_t> button = a.Name(kMultiButtonNames, kMultiButtons);
                  // Returning the void result of SkipRest ends the lambda before Press or Lamp is
                  // taken.
                  if (!button) return a.SkipRest();
                  a.Script(L"Press", multi.buttons[*button].press);
                  a.Script(L"Lamp", multi.buttons[*button].lamp);
              });
          }},
         {L"Flaps",
          [&](const CXmlNode& c) {
              ReadLeaf(c, findings, [&](Attributes& a) {
                  a.Script(L"Up", multi.flapsUp);
                  a.Script(L"Down", multi.flapsDown);
              });
          }},
         {L"TrimWheel",
          [&](const CXmlNode& c) {
              ReadLeaf(c, findings, [&](Attributes& a) {
                  a.Script(L"Up", multi.trimUp);
                  a.Script(L"Down", multi.trimDown);
              });
          }},
         {L"AutoThrottle",
          [&](const CXmlNode& c) {
              ReadLeaf(c, findings, [&](Attributes& a) {
                  a.Script(L"On", multi.autoThrottleOn);
                  a.Script(L"Off", multi.autoThrottleOff);
              });
          }}},
        findings);
}

void ReadSwitchPanel(const CXmlNode& node, SwitchPanelProfile& panel, Findings& findings) {
    Attributes(node, findings).Finish();
    ReadChildren(
        node,
        {{L"Switch",
          [&](const CXmlNode& c) {
              ReadLeaf(c, findings, [&](Attributes& a) {
                  const std::optional<size_t> index = a.Name(kPanelSwitchNames, kPanelSwitches);
                  // An unknown switch name skips the element's On and Off rather than binding them
                  // to any switch.
                  if (!index) return a.SkipRest();
                  a.Script(L"On", panel.switches[*index].on);
                  a.Script(L"Off", panel.switches[*index].off);
              });
          }},
         {L"Magneto",
          [&](const CXmlNode& c) {
              ReadLeaf(c, findings, [&](Attributes& a) {
                  // Each attribute name comes from kMagnetoPositionNames, at the same index as
                  // panel.magneto.
                  for (size_t position = 0; position < kMagnetoPositions; ++position) {
                      a.Script(kMagnetoPositionNames[position], panel.magneto[position]);
                  }
              });
          }},
         {L"GearLever",
          [&](const CXmlNode& c) {
              ReadLeaf(c, findings, [&](Attributes& a) {
                  a.Script(L"Up", panel.gearUp);
                  a.Script(L"Down", panel.gearDown);
              });
          }},
         {L"GearLamp",
          [&](const CXmlNode& c) {
              ReadLeaf(c, findings, [&](Attributes& a) {
                  const std::optional<size_t> lamp = a.Name(kGearLampNames, kGearLamps);
                  // An unknown lamp name skips the element's Green and Red rather than binding
                  // them to any lamp.
                  if (!lamp) return a.SkipRest();
                  a.Script(L"Green", panel.gearLamps[*lamp].green);
                  a.Script(L"Red", panel.gearLamps[*lamp].red);
              });
          }}},
        findings);
}

void ReadBacklitPanel(const CXmlNode& node, BacklitPanelProfile& panel, Findings& findings) {
    Attributes(node, findings).Finish();
    ReadChildren(node,
                 {{L"Lamp",
                   [&](const CXmlNode& c) {
                       ReadLeaf(c, findings, [&](Attributes& a) {
                           const std::optional<size_t> function = a.Name(kLampFunctionNames, kLampFunctionCount);
                           // An unknown lamp function skips the element's Condition rather than
                           // binding it to any lamp.
                           if (!function) return a.SkipRest();
                           a.Script(L"Condition", panel.conditions[*function]);
                       });
                   }}},
                 findings);
}

void ReadMatch(const CXmlNode& node, std::vector<std::wstring>& titles, Findings& findings) {
    ReadLeaf(node, findings, [&](Attributes& a) {
        const std::wstring* title = a.Take(L"Title");
        // A missing or empty Title adds a Match finding and no title. A file whose Matches are all
        // like this also gets the root's no-aircraft finding.
        if (!title || title->empty()) {
            findings.Add(node, Kind::Match, Tag(node) + L" gives no Title; it matches no aircraft");
        } else {
            titles.push_back(*title);
        }
    });
}

}  // namespace

ProfileReading ReadAircraftProfile(const CXmlNode* root) {
    ProfileReading reading;
    Findings findings;
    AircraftProfile& profile = reading.profile;
    if (!root) {
        reading.findings.push_back({0, L"the file holds no element; it is not used", Kind::Xml});
        return reading;
    }
    if (!Is(root->Name(), L"Profile")) {
        // A wrong root stops before any child or attribute is read; the profile stays default, and
        // no no-aircraft finding is added.
        findings.Add(*root, Kind::Unknown, Tag(*root) + L" is no profile's root (<Profile>); the file is not used");
        reading.findings = findings.Take();
        return reading;
    }
    // The root takes no attributes, so each attribute on it is reported.
    Attributes(*root, findings).Finish();
    ReadChildren(*root,
                 {{L"Match", [&](const CXmlNode& c) { ReadMatch(c, profile.titles, findings); }},
                  {L"RadioPanel", [&](const CXmlNode& c) { ReadRadioPanel(c, profile.radio, findings); }},
                  {L"MultiPanel", [&](const CXmlNode& c) { ReadMultiPanel(c, profile.multi, findings); }},
                  {L"SwitchPanel", [&](const CXmlNode& c) { ReadSwitchPanel(c, profile.switches, findings); }},
                  {L"BacklitPanel", [&](const CXmlNode& c) { ReadBacklitPanel(c, profile.backlit, findings); }}},
                 findings);
    if (profile.titles.empty()) {
        findings.Add(*root, Kind::Match, L"the profile names no aircraft (<Match Title=\"...\"/>); it is never used");
    }
    reading.findings = findings.Take();
    return reading;
}

ProfileFinding ProfileXmlFinding(int line, std::wstring_view reason) {
    std::wstring words(reason);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ')) words.pop_back();
    std::replace_if(words.begin(), words.end(), [](wchar_t c) { return c == L'\n' || c == L'\r'; }, L' ');
    // An empty reason leaves out the parenthesis altogether.
    return {line, L"not well-formed XML" + (words.empty() ? std::wstring() : L" (" + words + L")") +
                      L"; the file is not used",
            Kind::Xml};
}
