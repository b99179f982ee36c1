// The exe.xml reader on arbitrary bytes, and its rewrite: a rewritten file reads back to the
// document it was written from and rewrites to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "installer/exe_xml.h"

namespace {

// A member the writer ended with a line feed it lacked (the file's last line) still counts as it.
bool SameLines(const std::wstring& read, const std::wstring& written) {
    return read == written || read + L'\n' == written;
}

bool SameDocument(const ExeXmlDocument& a, const ExeXmlDocument& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const LaunchAddonEntry& x = a.entries[i];
        const LaunchAddonEntry& y = b.entries[i];
        if (!SameLines(x.name, y.name) || !SameLines(x.disabled, y.disabled) || !SameLines(x.path, y.path) ||
            !SameLines(x.commandLine, y.commandLine)) {
            return false;
        }
    }
    return SameLines(a.declaration, b.declaration) && SameLines(a.documentLine, b.documentLine) &&
           SameLines(a.descr, b.descr) && SameLines(a.filename, b.filename) && SameLines(a.disabled, b.disabled) &&
           SameLines(a.manualLoad, b.manualLoad);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ExeXmlReadState state;
    const ExeXmlDocument first = ParseExeXml(ReadTextModePieces(input), &state);

    std::string written;
    if (!WriteTextModeBytes(FormatExeXml(first), written)) std::abort();  // read text always fits one byte
    // An element still open at the end swallowed the rest of the file; written back, it swallows
    // what the writer puts after it, so such a file does not come back the same.
    if (state.continuationOpenAtEnd) return 0;

    ExeXmlReadState againState;
    const ExeXmlDocument again = ParseExeXml(ReadTextModePieces(written), &againState);
    if (againState.continuationOpenAtEnd || !SameDocument(first, again)) std::abort();
    std::string rewritten;
    if (!WriteTextModeBytes(FormatExeXml(again), rewritten) || rewritten != written) std::abort();
    return 0;
}
