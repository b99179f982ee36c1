// The user aircraft's input events as the simulator lists them: one or more pages, each a header
// and descriptors of 76 bytes (name, hash, type), which together give every event's hash by name.
// A hash belongs to the aircraft it was listed for: the list starts again with each aircraft.
// Pure bytes in and names out, so that anything a simulator (or a peer on the network) sends can
// be tried against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "support/ascii_case.h"

// Offsets of the page message (packed; the header is size, version, id).
inline constexpr size_t kInputEventPageRequestOffset = 12;
inline constexpr size_t kInputEventPageCountOffset = 16;
inline constexpr size_t kInputEventPageNumberOffset = 20;
inline constexpr size_t kInputEventPageOutOfOffset = 24;
inline constexpr size_t kInputEventPageHeaderBytes = 28;
inline constexpr size_t kInputEventNameBytes = 64;
inline constexpr size_t kInputEventDescriptorBytes = 76;  // name, 8-byte hash, 4-byte type

class InputEventList {
public:
    // Forgets every event known, and takes pages of this request only from now on.
    void Begin(uint32_t requestId);

    enum class PageResult {
        Taken,         // its events are known now
        OtherRequest,  // a page of an earlier listing: ignored
        Malformed,     // shorter than its count says, or numbered outside its listing: ignored
    };
    PageResult AddPage(const uint8_t* message, size_t size);

    // Every page of the listing arrived (pages may come in any order, a page twice counts once).
    bool Complete() const;
    // The hash of the event of that name (the simulator's names compare without regard to case).
    std::optional<uint64_t> HashOf(std::string_view name) const;
    size_t Count() const { return m_hashes.size(); }

private:
    uint32_t m_requestId = 0;
    bool m_listing = false;
    uint32_t m_pagesOutOf = 0;  // 0 until the first page
    std::set<uint32_t> m_pagesTaken;
    std::map<std::string, uint64_t, AsciiCaseLess> m_hashes;
};
