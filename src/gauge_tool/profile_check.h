// The profile command's output: what a profile file holds that the add-on does not use as
// written, one line each as "FILE:LINE: what", and the closing line a script reads.
#pragma once

#include <string>
#include <vector>

#include "profiles/profile_reader.h"

// "FILE:LINE: what", or "FILE: what" for a finding without a line; without its line break.
std::wstring FormatProfileFinding(const std::wstring& file, const ProfileFinding& finding);

// "profile: N finding(s)".
std::wstring FormatProfileCheckSummary(size_t count);
