#include "tests/support/thread_stack_use.h"

#include <algorithm>
#include <cstdint>

namespace {

// The thread's environment block on x64: the top of its stack is the second pointer of the
// block, the bottom of its whole reservation (the "deallocation stack") at a fixed offset.
constexpr size_t kStackBaseOffset = 0x08;
constexpr size_t kDeallocationStackOffset = 0x1478;

struct ThreadBasicInformation {
    LONG exitStatus;
    void* environmentBlock;
    void* clientId[2];
    ULONG_PTR affinityMask;
    LONG priority;
    LONG basePriority;
};

using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);

const char* EnvironmentBlockOf(HANDLE thread) {
    static const auto query = reinterpret_cast<QueryThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    ThreadBasicInformation information = {};
    if (!query || query(thread, 0 /* basic information */, &information, sizeof information, nullptr) != 0) {
        return nullptr;
    }
    return static_cast<const char*>(information.environmentBlock);
}

bool Readable(const MEMORY_BASIC_INFORMATION& region) {
    const DWORD access = region.Protect & 0xFF;
    return region.State == MEM_COMMIT && !(region.Protect & PAGE_GUARD) && access != PAGE_NOACCESS;
}

}  // namespace

std::optional<ThreadStackUse> MeasureThreadStack(HANDLE thread) {
    const char* block = EnvironmentBlockOf(thread);
    if (!block) return std::nullopt;
    const char* top = *reinterpret_cast<const char* const*>(block + kStackBaseOffset);
    const char* bottom = *reinterpret_cast<const char* const*>(block + kDeallocationStackOffset);
    if (!top || !bottom || bottom >= top) return std::nullopt;

    ThreadStackUse use;
    use.bottom = bottom;
    use.reserved = size_t(top - bottom);
    MEMORY_BASIC_INFORMATION region = {};
    for (const char* at = bottom; at < top; at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (VirtualQuery(at, &region, sizeof region) != sizeof region || region.RegionSize == 0) return std::nullopt;
        if (!Readable(region)) continue;
        // Word by word up to the first word with a bit set, then byte by byte within it.
        const char* end = std::min(top, static_cast<const char*>(region.BaseAddress) + region.RegionSize);
        const char* byte = std::max(at, static_cast<const char*>(region.BaseAddress));
        while (byte + sizeof(uint64_t) <= end && *reinterpret_cast<const uint64_t*>(byte) == 0) byte += sizeof(uint64_t);
        for (; byte < end; ++byte) {
            if (*byte != 0) {
                use.deepest = size_t(top - byte);
                return use;
            }
        }
    }
    return use;
}
