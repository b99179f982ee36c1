/*
 * Converts wide paths to the narrow form the header describes, and back. EncodePath copies each
 * unit below 0x100 as one byte, doubles "<", and packs each run of higher units into kAlphabet
 * characters between "<" and ">". DecodePath reverses this with kDecodeTable, which maps each
 * alphabet byte to its 6-bit value and every other byte to kNotInAlphabet.
 */
#include "support/cab_path_codec.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<uint8_t, 256> BuildDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table) entry = kNotInAlphabet;
    // Bytes not set here keep kNotInAlphabet; DecodePath relies on that to find where a run ends.
    for (uint8_t value = 0; value < 64; ++value) table[static_cast<unsigned char>(kAlphabet[value])] = value;
    return table;
}

// Built at compile time, so every thread sees the same table without a first-use race.
constexpr std::array<uint8_t, 256> kDecodeTable = BuildDecodeTable();

}  // namespace

std::string EncodePath(std::wstring_view path) {
    std::string out;
    out.reserve(path.size() * 5 + 1);
    size_t i = 0;
    while (i < path.size()) {
        const uint16_t unit = static_cast<uint16_t>(path[i]);
        if (unit < 0x100) {
            out += static_cast<char>(unit);
            if (unit == '<') out += '>';
            ++i;
            continue;
        }
        out += '<';
        uint32_t bits = 0;
        int held = 0;
        // Whole 6-bit groups are written as soon as they are held. A run of one unit holds 16
        // bits: two characters take 12 of them, and the last 4 are padded with zeros into a third
        // character.
        for (; i < path.size() && static_cast<uint16_t>(path[i]) >= 0x100; ++i) {
            bits = (bits << 16) | static_cast<uint16_t>(path[i]);
            held += 16;
            while (held >= 6) {
                held -= 6;
                out += kAlphabet[(bits >> held) & 0x3F];
            }
            // Only the bits not yet written are kept, so fewer than 6 remain before the next 16
            // are shifted in.
            bits &= (1u << held) - 1;
        }
        if (held > 0) out += kAlphabet[(bits << (6 - held)) & 0x3F];
        out += '>';
    }
    return out;
}

std::wstring DecodePath(std::string_view encoded) {
    std::wstring out;
    out.reserve(encoded.size());
    bool inRun = false;
    bool runEmpty = false;
    uint32_t bits = 0;
    int held = 0;
    for (const char c : encoded) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!inRun) {
            if (byte == '<') {
                inRun = true;
                runEmpty = true;
                bits = 0;
                held = 0;
            } else {
                out += static_cast<wchar_t>(byte);
            }
            continue;
        }
        const uint8_t value = kDecodeTable[byte];
        if (value != kNotInAlphabet) {
            runEmpty = false;
            bits = (bits << 6) | value;
            held += 6;
            // Three characters give 18 bits: one unit comes out, and the 2 padding bits left over
            // are dropped when the run ends.
            if (held >= 16) {
                held -= 16;
                out += static_cast<wchar_t>((bits >> held) & 0xFFFF);
                bits &= (1u << held) - 1;
            }
            continue;
        }
        // A byte outside the alphabet ends the run. An empty "<>" stands for an escaped "<". Any
        // byte other than ">" is kept as an ordinary character.
        inRun = false;
        if (byte == '>') {
            if (runEmpty) out += L'<';
        } else {
            out += static_cast<wchar_t>(byte);
        }
    }
    return out;
}
