// Cabinet entry names reach DecodePath straight from the cabinet file: arbitrary bytes must
// decode without fault, and every wide path must survive EncodePath then DecodePath. The
// decoded names then meet the rules on entries and next cabinets: a name good enough to open
// a next cabinet beside the current one is always good enough to extract as an entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/cab_path_codec.h"
#include "support/cab_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring decoded = DecodePath(bytes);
    if (decoded.size() > bytes.size()) std::abort();
    if (DecodePath(EncodePath(decoded)) != decoded) std::abort();
    if (IsPlainCabinetName(decoded) && !IsEntryInsideTarget(decoded)) std::abort();

    // The same bytes read as UTF-16 code units (the Windows form of a path).
    std::wstring wide;
    for (size_t i = 0; i + 1 < size; i += 2) wide += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    const std::string encoded = EncodePath(wide);
    if (encoded.size() > 5 * wide.size() + 1) std::abort();
    if (DecodePath(encoded) != wide) std::abort();
    return 0;
}
