// The list that remembers, per gauge display panel serial, which gauge the panel last showed:
// OptalGuages.xml in the user's local application data, under the program's own folder.
#pragma once

#include <string>

#include "plugin/gauge_assignment_list.h"

// <local application data>\<program name>\OptalGuages.xml, the program's folder made when
// missing; empty when the folder cannot be found or made.
std::wstring GaugeListPath();

// The list the file holds (ReadGaugeAssignments); a missing or unreadable file gives an empty one.
GaugeAssignments LoadGaugeAssignments(const std::wstring& path);

// Updates the file's element of each serial (or adds one) and keeps every other element. The
// file is written beside and then put in place, so a failed write leaves the old file whole.
// False, traced, when nothing could be written. COM must be initialised on the calling thread.
bool SaveGaugeAssignments(const std::wstring& path, const GaugeAssignments& assignments);
