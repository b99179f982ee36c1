// Input event pages come from the simulator, which may be another PC on the network: a run of
// arbitrary pages (each a 2-byte length, then its bytes) must never be read past its end, and
// every name it lists must be found again by its own name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/input_event_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputEventList list;
    uint32_t request = 0;
    // The listing the first page belongs to, so that the fuzzer need not guess a request id.
    if (size >= 2 + kInputEventPageHeaderBytes) std::memcpy(&request, data + 2 + kInputEventPageRequestOffset, 4);
    list.Begin(request);
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        // A copy of exactly the page's length, so that the sanitizer sees any read past it.
        const std::vector<uint8_t> page(data + at + 2, data + at + 2 + length);
        if (list.AddPage(page.data(), page.size()) == InputEventList::PageResult::Taken) {
            const uint32_t count = page.size() >= kInputEventPageHeaderBytes
                                       ? page[kInputEventPageCountOffset] | (page[kInputEventPageCountOffset + 1] << 8)
                                       : 0;
            for (uint32_t i = 0; i < count && i < 4; ++i) {
                const char* name =
                    reinterpret_cast<const char*>(page.data() + kInputEventPageHeaderBytes + i * kInputEventDescriptorBytes);
                const std::string text(name, strnlen(name, kInputEventNameBytes));
                if (!text.empty() && !list.HashOf(text)) std::abort();
            }
        }
        at += 2 + length;
    }
    return 0;
}
