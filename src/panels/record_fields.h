// Fields of a simulator data record as the panels receive it: 32-bit integers and floats in the
// machine's byte order, copied out because a record's bytes promise no alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline int32_t ReadInt(const uint8_t* bytes, size_t offset) {
    int32_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

inline float ReadFloat(const uint8_t* bytes, size_t offset) {
    float value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
