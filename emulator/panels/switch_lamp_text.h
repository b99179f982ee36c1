// The switch panel's lamp report as a person reads it: "GEAR N:green L:red R:off", the nose
// (center), left and right legs, each green when down, red in transit, off when neither, and
// "green+red" when a report lights both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string SwitchLampText(const std::vector<uint8_t>& report);
