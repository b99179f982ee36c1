/*
 * Assembles a paged input-event listing: Begin resets state for one request id, and AddPage checks
 * each raw page against the header layout before merging its name-to-hash pairs. Complete and
 * HashOf then read the result.
 */
#include "host/input_event_list.h"

#include <cstring>

namespace {

// Copies rather than casting, since fields of a packed message need not be aligned.
uint32_t Read32(const uint8_t* bytes) {
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

void InputEventList::Begin(uint32_t requestId) {
    m_requestId = requestId;
    m_listing = true;
    m_pagesOutOf = 0;
    m_pagesTaken.clear();
    m_hashes.clear();
}

InputEventList::PageResult InputEventList::AddPage(const uint8_t* message, size_t size) {
    if (!message || size < kInputEventPageHeaderBytes) return PageResult::Malformed;
    // Before any Begin, or for another request id, the page is refused without changing state.
    if (!m_listing || Read32(message + kInputEventPageRequestOffset) != m_requestId) return PageResult::OtherRequest;
    const uint32_t count = Read32(message + kInputEventPageCountOffset);
    const uint32_t page = Read32(message + kInputEventPageNumberOffset);
    const uint32_t outOf = Read32(message + kInputEventPageOutOfOffset);
    // Counted in 64 bits: a count near 2^32 must not wrap round to a small size.
    const uint64_t needed = kInputEventPageHeaderBytes + uint64_t{count} * kInputEventDescriptorBytes;
    // A count of 2 needs 28 + 2 * 76 = 180 bytes, so a 179-byte page is Malformed; the first page
    // fixes outOf for the rest.
    if (needed > size || outOf == 0 || page >= outOf || (m_pagesOutOf != 0 && outOf != m_pagesOutOf)) {
        return PageResult::Malformed;
    }
    m_pagesOutOf = outOf;
    m_pagesTaken.insert(page);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* descriptor = message + kInputEventPageHeaderBytes + size_t{i} * kInputEventDescriptorBytes;
        const char* name = reinterpret_cast<const char*>(descriptor);
        // The 64-byte name need not end in a null; strnlen stops at the field's end.
        const std::string text(name, strnlen(name, kInputEventNameBytes));
        if (text.empty()) continue;
        uint64_t hash;
        std::memcpy(&hash, descriptor + kInputEventNameBytes, sizeof hash);
        // A name listed again overwrites its earlier hash.
        m_hashes[text] = hash;
    }
    return PageResult::Taken;
}

// Only page numbers below outOf are stored, so equal sizes mean every page arrived.
bool InputEventList::Complete() const { return m_pagesOutOf != 0 && m_pagesTaken.size() == m_pagesOutOf; }

std::optional<uint64_t> InputEventList::HashOf(std::string_view name) const {
    const auto found = m_hashes.find(name);
    if (found == m_hashes.end()) return std::nullopt;
    return found->second;
}
