// What a panel decided under its panel lock and carries out after releasing it: client events
// to send, in order, then display or lamp reports to write. The devices it names stay open
// until then: a device is closed only on the main thread, once its read thread has ended.
#pragma once

#include <cstdint>
#include <vector>

#include "panels/panel_device.h"

struct PanelOutput {
    struct Report {
        CPanelDevice* device;
        uint64_t serial;  // the device's number for it, taken as it was decided
        std::vector<uint8_t> bytes;
    };

    // An id alone is sent with data 0.
    struct Event {
        Event(uint32_t id, uint32_t data = 0) : id(id), data(data) {}
        uint32_t id;  // client event id
        uint32_t data;
    };

    std::vector<Event> events;
    std::vector<Report> reports;

    // Under the panel lock that guards the state the report was computed from: the serial then
    // orders it among every report decided for the device.
    void AddReport(CPanelDevice& device, const uint8_t* bytes, size_t count) {
        reports.push_back({&device, device.NewReportSerial(), std::vector<uint8_t>(bytes, bytes + count)});
    }
};
