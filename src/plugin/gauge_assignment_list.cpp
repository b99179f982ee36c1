/*
 * Turns the loaded element tree into a serial-to-name map in one pass over the root's children.
 */
#include "plugin/gauge_assignment_list.h"

GaugeAssignments ReadGaugeAssignments(const CXmlNode& root) {
    GaugeAssignments assignments;
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const CXmlNode& child = *root.Child(i);
        const std::wstring* serial = child.GetAttribute(L"Serial");
        const std::wstring* name = child.GetAttribute(L"Name");
        // Assigning rather than inserting lets a later child with a repeated serial overwrite the
        // earlier name.
        if (serial && name) assignments[*serial] = *name;
    }
    return assignments;
}
