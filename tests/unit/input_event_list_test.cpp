/*
 * Tests InputEventList, which assembles a paged listing of input events into a map from name to
 * hash. Begin(request) starts a listing and clears the old one. AddPage checks each page's size,
 * count, numbering and request id before taking its descriptors. Complete reports whether every
 * page of the listing has arrived. Pages come both from the emulated simulator and from MakePage,
 * which lays them out by hand with the header offsets and descriptor sizes the list reads.
 */
#include "host/input_event_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/simulator/emulated_simulator.h"

namespace {

using Page = std::vector<uint8_t>;

// Writes a 32-bit value in host byte order at a byte offset.
void Put32(Page& page, size_t at, uint32_t value) { std::memcpy(page.data() + at, &value, 4); }

// A page as the simulator sends it: request 7, the given page number out of outOf, with the events.
Page MakePage(uint32_t number, uint32_t outOf, const std::vector<std::pair<std::string, uint64_t>>& events) {
    // The page is zero-filled, so a name shorter than its field ends with a zero byte.
    Page page(kInputEventPageHeaderBytes + events.size() * kInputEventDescriptorBytes, 0);
    Put32(page, 8, 34);
    Put32(page, kInputEventPageRequestOffset, 7);
    Put32(page, kInputEventPageCountOffset, static_cast<uint32_t>(events.size()));
    Put32(page, kInputEventPageNumberOffset, number);
    Put32(page, kInputEventPageOutOfOffset, outOf);
    for (size_t i = 0; i < events.size(); ++i) {
        uint8_t* descriptor = page.data() + kInputEventPageHeaderBytes + i * kInputEventDescriptorBytes;
        // A name longer than the field is cut at kInputEventNameBytes; its tail never reaches the
        // page.
        std::memcpy(descriptor, events[i].first.data(), std::min(events[i].first.size(), kInputEventNameBytes));
        // The 8-byte hash follows directly after the name field.
        std::memcpy(descriptor + kInputEventNameBytes, &events[i].second, 8);
    }
    return page;
}

}  // namespace

TEST(InputEventList, TheEmulatedSimulatorsPagesGiveEveryHashByName) {
    emulator::EmulatedSimulator sim;
    sim.SetRunning(true);
    uintptr_t handle = 0;
    ASSERT_EQ(sim.Open(&handle, "client", nullptr), emulator::kOk);
    const std::vector<std::string> names = {"LANDING_LIGHT", "TAXI_LIGHT", "AP_MASTER", "AP_HDG", "BATTERY",
                                            "AP_ALT", "AP_VS", "AP_APR", "AP_NAV"};
    sim.LoadAircraft("Nuvik Light 20", names);
    // Request 7 must match the Begin(7) below, or every page would be another request's.
    ASSERT_EQ(sim.EnumerateInputEvents(handle, 7), emulator::kOk);
    InputEventList list;
    list.Begin(7);
    std::vector<emulator::Message> pages;
    // The size test guards the read of byte 8, and only enumeration replies are kept.
    sim.CallDispatch(handle, [&](const emulator::Message& m) {
        if (m.size() >= 12 && m[8] == emulator::kRecvEnumerateInputEvents) pages.push_back(m);
    });
    // The nine events arrive spread over three pages.
    ASSERT_EQ(pages.size(), 3u);
    // The last page first: pages may come in any order.
    for (size_t i = pages.size(); i-- > 0;) {
        EXPECT_FALSE(list.Complete());
        EXPECT_EQ(list.AddPage(pages[i].data(), pages[i].size()), InputEventList::PageResult::Taken);
    }
    EXPECT_TRUE(list.Complete());
    EXPECT_EQ(list.Count(), names.size());
    // Every name maps to the hash the emulator computes for it.
    for (const std::string& name : names) EXPECT_EQ(list.HashOf(name), emulator::InputEventHash(name)) << name;
    EXPECT_EQ(list.HashOf("ap_master"), emulator::InputEventHash("AP_MASTER"));  // any case
    EXPECT_FALSE(list.HashOf("AP_MASTR").has_value());
}

TEST(InputEventList, PagesThatLieOrBelongElsewhereAreIgnored) {
    using Result = InputEventList::PageResult;
    Page overflowing = MakePage(0, 1, {{"A", 1}});
    Put32(overflowing, kInputEventPageCountOffset, 56512728);  // x 76 wraps round to 32 in 32 bits
    Page otherRequest = MakePage(0, 1, {{"A", 1}});
    Put32(otherRequest, kInputEventPageRequestOffset, 6);
    const struct {
        const char* what;
        Page page;
        Result result;
    } cases[] = {
        {"shorter than its header", Page(kInputEventPageHeaderBytes - 1, 0), Result::Malformed},
        {"shorter than its count says", [] { Page p = MakePage(0, 1, {{"A", 1}}); p.pop_back(); return p; }(),
         Result::Malformed},
        {"a count that overflows", overflowing, Result::Malformed},
        {"numbered past its listing", MakePage(2, 2, {{"A", 1}}), Result::Malformed},
        {"a listing of no pages", MakePage(0, 0, {}), Result::Malformed},
        {"another request's", otherRequest, Result::OtherRequest},
    };
    for (const auto& c : cases) {
        InputEventList list;
        list.Begin(7);
        EXPECT_EQ(list.AddPage(c.page.data(), c.page.size()), c.result) << c.what;
        EXPECT_EQ(list.Count(), 0u) << c.what;
        EXPECT_FALSE(list.Complete()) << c.what;
    }

    // Pages of a listing that changes its page count midway, and a page twice.
    InputEventList list;
    list.Begin(7);
    const Page first = MakePage(0, 2, {{"A", 1}});
    ASSERT_EQ(list.AddPage(first.data(), first.size()), Result::Taken);
    // This page claims 3 pages where the first claimed 2, so it is refused, and B never enters the
    // list. Taking page 0 a second time completes nothing.
    const Page recounted = MakePage(1, 3, {{"B", 2}});
    EXPECT_EQ(list.AddPage(recounted.data(), recounted.size()), Result::Malformed);
    EXPECT_EQ(list.AddPage(first.data(), first.size()), Result::Taken);
    EXPECT_FALSE(list.Complete());
    EXPECT_FALSE(list.HashOf("B").has_value());

    // A name that fills its 64 bytes has no terminating zero: it ends there, never past it.
    const std::string longest(kInputEventNameBytes, 'N');
    // Page 1 of 2 completes the listing. The name was cut to 64 'N's when the page was built, so
    // the lookup by that name finds hash 9.
    const Page full = MakePage(1, 2, {{longest + "TAIL", 9}});
    ASSERT_EQ(list.AddPage(full.data(), full.size()), Result::Taken);
    EXPECT_TRUE(list.Complete());
    EXPECT_EQ(list.HashOf(longest), 9u);

    // A new aircraft's listing forgets the old hashes; before any listing nothing is taken.
    list.Begin(8);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.AddPage(first.data(), first.size()), Result::OtherRequest);
    InputEventList idle;
    EXPECT_EQ(idle.AddPage(first.data(), first.size()), Result::OtherRequest);
}
