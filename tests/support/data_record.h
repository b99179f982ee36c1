// A data record's bytes from values laid out as a data definition lays them out, for tests and
// benchmarks that hand records to the pages as the simulator would.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

template <typename... Values>
std::vector<uint8_t> Record(Values... values) {
    std::vector<uint8_t> bytes((sizeof(Values) + ... + 0));
    size_t at = 0;
    auto put = [&](auto value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
        at += sizeof value;
    };
    (put(values), ...);
    return bytes;
}
