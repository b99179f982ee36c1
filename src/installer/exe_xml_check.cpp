/*
 * Checks a rewritten exe.xml against the file before it, both given as trees from the XML parser.
 * ExeXmlContentOf reduces a root to its name, its attributes and the four known children of each
 * Launch.Addon. CheckExeXmlRewrite first compares the roots. It then compares every entry that is
 * not the program's, on install also leaving out the two sibling programs, and finally counts the
 * program's entries before and after. The verdict names the first test that fails in that order,
 * or Kept.
 */
#include "installer/exe_xml_check.h"

#include <algorithm>

#include "installer/exe_xml.h"
#include "support/ascii_case.h"

namespace {

// The children of an entry that the simulator reads and the line rules keep.
struct AddonField {
    const wchar_t* element;
    std::vector<std::wstring> ExeXmlAddon::*texts;
};
constexpr AddonField kAddonFields[] = {
    {L"Name", &ExeXmlAddon::names},
    {L"Disabled", &ExeXmlAddon::disabled},
    {L"Path", &ExeXmlAddon::paths},
    {L"CommandLine", &ExeXmlAddon::commandLines},
};

bool IsSiblingAddon(const ExeXmlAddon& addon) {
    // Only an entry with exactly one Path can count as a sibling; one with two Paths must survive
    // unchanged.
    return addon.paths.size() == 1 && IsSiblingProgramPath(addon.paths[0]);
}

bool IsEnabled(const ExeXmlAddon& addon) {
    // A missing or repeated Disabled child counts as not enabled, and "false" passes as well as
    // "False".
    return addon.disabled.size() == 1 && EqualsIgnoreAsciiCase<wchar_t>(addon.disabled[0], L"False");
}

std::vector<ExeXmlAddon> OtherAddons(const std::vector<ExeXmlAddon>& addons, std::wstring_view programPath,
                                     bool withoutSiblings) {
    std::vector<ExeXmlAddon> others;
    for (const ExeXmlAddon& addon : addons) {
        // On install, siblings are left out on both sides, so their removal passes; on uninstall,
        // a sibling must stay exactly as it was.
        if (!IsProgramAddon(addon, programPath) && !(withoutSiblings && IsSiblingAddon(addon))) {
            others.push_back(addon);
        }
    }
    return others;
}

size_t CountProgramAddons(const std::vector<ExeXmlAddon>& addons, std::wstring_view programPath) {
    return static_cast<size_t>(std::count_if(addons.begin(), addons.end(), [&](const ExeXmlAddon& addon) {
        return IsProgramAddon(addon, programPath);
    }));
}

}  // namespace

ExeXmlContent ExeXmlContentOf(const CXmlNode& root) {
    ExeXmlContent content;
    content.rootName = root.Name();
    content.rootAttributes.assign(root.Attributes().begin(), root.Attributes().end());
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const CXmlNode& element = *root.Child(i);
        if (element.Name() != L"Launch.Addon") continue;
        ExeXmlAddon addon;
        for (size_t j = 0; j < element.ChildCount(); ++j) {
            const CXmlNode& child = *element.Child(j);
            for (const AddonField& field : kAddonFields) {
                // Children with other names are dropped here, so a change to them goes unnoticed
                // by the check.
                if (child.Name() == field.element) (addon.*field.texts).push_back(child.Text());
            }
        }
        content.addons.push_back(std::move(addon));
    }
    return content;
}

bool IsProgramAddon(const ExeXmlAddon& addon, std::wstring_view programPath) {
    return !programPath.empty() && addon.paths.size() == 1 &&
           EqualsIgnoreAsciiCase<wchar_t>(addon.paths[0], programPath);
}

ExeXmlVerdict CheckExeXmlRewrite(const ExeXmlContent& before, const ExeXmlContent& after,
                                 std::wstring_view programPath, ExeXmlChange change) {
    const bool install = change == ExeXmlChange::Install;
    // An empty root name before means there was no file, so any root is accepted.
    if (!before.rootName.empty() &&
        (before.rootName != after.rootName || before.rootAttributes != after.rootAttributes)) {
        return ExeXmlVerdict::RootChanged;
    }
    // Vector equality is ordered, so a reordered entry fails as well as a changed, lost or added
    // one.
    if (OtherAddons(before.addons, programPath, install) != OtherAddons(after.addons, programPath, install)) {
        return ExeXmlVerdict::OtherEntriesChanged;
    }
    const size_t ours = CountProgramAddons(before.addons, programPath);
    const size_t oursAfter = CountProgramAddons(after.addons, programPath);
    if (install) {
        const bool enabled = std::any_of(after.addons.begin(), after.addons.end(), [&](const ExeXmlAddon& addon) {
            return IsProgramAddon(addon, programPath) && IsEnabled(addon);
        });
        // For example, two entries of ours before and one after fails even when that one is
        // enabled.
        return enabled && oursAfter >= ours ? ExeXmlVerdict::Kept : ExeXmlVerdict::ProgramEntryNotAdded;
    }
    // An uninstall with no entry of ours to begin with also fails.
    return ours > 0 && oursAfter == 0 ? ExeXmlVerdict::Kept : ExeXmlVerdict::ProgramEntryNotRemoved;
}
