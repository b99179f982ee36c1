// The client events one action script asks for, kept until the caller can send them: the gauge
// page sends them once it no longer holds its render lock, the gauge tool only names them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gauge/expression.h"

struct GaugeEventList final : GaugeEventSink {
    std::vector<std::pair<std::wstring, float>> events;  // name and data, in the order asked
    void SendEvent(std::wstring_view name, float data) override { events.emplace_back(name, data); }
};
