// The emulated display library in-process, through its table: arrival, removal, page changes
// and soft buttons on the library's own thread, the records, every misuse, the end of callbacks
// at Omnidisp_Deinitialize, and a page's image as a PNG file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "emulator/display/display_scenario_player.h"
#include "emulator/display/emulated_displays.h"
#include "tests/tool/png_pixels.h"

#include <objbase.h>  // COM for the image reader

namespace fs = std::filesystem;

namespace {

// One callback as the test heard it.
struct Heard {
    // kind tells which of the four callbacks, or enumeration, produced the entry.
    enum Kind { Enumerated, Added, Removed, Page, Buttons } kind;
    OmnidispDevice device;
    uint32_t value;  // page id or buttons
    // active is meaningful only for Page entries and false for every other kind.
    bool active;
    std::thread::id thread;
    // The thread is left out of the comparison, so expected values can be built with an empty
    // thread id while the thread is checked separately.
    bool operator==(const Heard& other) const {
        return kind == other.kind && device == other.device && value == other.value && active == other.active;
    }
};

// Google Test finds PrintTo by argument-dependent lookup and uses it to show Heard values in
// failure messages. The kinds array must follow the enum's order.
void PrintTo(const Heard& heard, std::ostream* out) {
    static const char* const kinds[] = {"enumerated", "added", "removed", "page", "buttons"};
    *out << kinds[heard.kind] << " " << heard.device << " " << heard.value << (heard.active ? " active" : "");
}

class Listener {
public:
    // Swapping out the list empties it, so each check sees only what arrived since the previous
    // Take.
    std::vector<Heard> Take() {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<Heard> heard;
        heard.swap(m_heard);
        return heard;
    }
    // The calling thread is captured here, which lets tests tell enumeration on the caller's
    // thread from callbacks on the library's thread.
    void Add(Heard heard) {
        heard.thread = std::this_thread::get_id();
        std::lock_guard<std::mutex> hold(m_lock);
        m_heard.push_back(heard);
    }

    // Each static function adapts one library callback signature to Add. The context is always the
    // Listener passed at registration.
    static void CALLBACK OnEnumerate(OmnidispDevice device, void* context) {
        static_cast<Listener*>(context)->Add({Heard::Enumerated, device, 0, false, {}});
    }
    static void CALLBACK OnDevice(OmnidispDevice device, bool added, void* context) {
        static_cast<Listener*>(context)->Add({added ? Heard::Added : Heard::Removed, device, 0, false, {}});
    }
    static void CALLBACK OnPage(OmnidispDevice device, uint32_t page, bool active, void* context) {
        static_cast<Listener*>(context)->Add({Heard::Page, device, page, active, {}});
    }
    static void CALLBACK OnButtons(OmnidispDevice device, uint32_t buttons, void* context) {
        static_cast<Listener*>(context)->Add({Heard::Buttons, device, buttons, false, {}});
    }

private:
    std::mutex m_lock;
    std::vector<Heard> m_heard;
};

Heard PageHeard(OmnidispDevice device, uint32_t page, bool active) { return {Heard::Page, device, page, active, {}}; }
Heard ButtonsHeard(OmnidispDevice device, uint32_t buttons) { return {Heard::Buttons, device, buttons, false, {}}; }

class DisplayEmulator : public ::testing::Test {
protected:
    // The emulated displays are one process-wide object, reached through TheEmulatedDisplays.
    // Resetting on both sides keeps devices, handles, pages and misuse from one test out of the
    // next, even after a failed test.
    void SetUp() override { TheEmulatedDisplays().Reset(); }
    void TearDown() override { TheEmulatedDisplays().Reset(); }

    template <typename Proc, typename... Args>
    static HRESULT Call(Proc OmnidispTable::*entry, Args... args) {
        return CallOmnidisp(EmulatedOmnidispTable(), entry, args...);
    }

    // Initialised, with the device callback and, for each device given, its page and button callbacks.
    void Start(std::initializer_list<OmnidispDevice> devices = {}) {
        ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Initialize, L"NuvikFlightSimX"), S_OK);
        ASSERT_EQ(Call(&OmnidispTable::Omnidisp_RegisterDeviceCallback, &Listener::OnDevice, Context()), S_OK);
        // Page and button callbacks are per device, so a device plugged later needs its own
        // registration, as the page test does for text2.
        for (OmnidispDevice device : devices) {
            ASSERT_EQ(Call(&OmnidispTable::Omnidisp_RegisterPageCallback, device, &Listener::OnPage, Context()), S_OK);
            ASSERT_EQ(
                Call(&OmnidispTable::Omnidisp_RegisterSoftButtonCallback, device, &Listener::OnButtons, Context()),
                S_OK);
        }
    }
    void* Context() { return &listener; }

    std::vector<Heard> Delivered() {
        // Waiting for the library's thread to go idle first means every queued callback has run
        // before the list is taken.
        TheEmulatedDisplays().WaitIdle();
        return listener.Take();
    }

    EmulatedDisplays& displays = TheEmulatedDisplays();
    Listener listener;
};

TEST_F(DisplayEmulator, ArrivalByEnumerationOnTheCallersThreadAndByCallbackOnTheLibrarysThread) {
    const OmnidispDevice text = displays.Plug("text1", DisplayKind::Text);
    ASSERT_NE(text, nullptr);
    Start();
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Enumerate, &Listener::OnEnumerate, Context()), S_OK);
    // No WaitIdle is needed here, because enumeration calls back before Omnidisp_Enumerate
    // returns.
    std::vector<Heard> heard = listener.Take();  // before Enumerate returned
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (Heard{Heard::Enumerated, text, 0, false, {}}));
    EXPECT_EQ(heard[0].thread, std::this_thread::get_id());

    const OmnidispDevice gauge = displays.Plug("gauge1", DisplayKind::Gauge, L"GP-1234");
    ASSERT_NE(gauge, text);
    // Plugging a name that is already present returns its handle and sends no second arrival,
    // which is why only two events follow.
    EXPECT_EQ(displays.Plug("gauge1", DisplayKind::Gauge), gauge);  // already there: same device
    EXPECT_TRUE(displays.Unplug("text1"));
    // The second unplug finds nothing under that name and reports false.
    EXPECT_FALSE(displays.Unplug("text1"));
    heard = Delivered();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (Heard{Heard::Added, gauge, 0, false, {}}));
    EXPECT_EQ(heard[1], (Heard{Heard::Removed, text, 0, false, {}}));
    for (const Heard& one : heard) EXPECT_NE(one.thread, std::this_thread::get_id());

    GUID type{};
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_GetDeviceType, gauge, &type), S_OK);
    EXPECT_TRUE(IsEqualGUID(type, kDeviceTypeGaugePanel));
    wchar_t serial[16] = {};
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_GetSerialNumber, gauge, serial, DWORD{16}), S_OK);
    EXPECT_STREQ(serial, L"GP-1234");
    // The removed device's handle is refused with E_HANDLE, not treated as a new device.
    EXPECT_EQ(Call(&OmnidispTable::Omnidisp_GetDeviceType, text, &type), E_HANDLE);  // gone

    // Plugged again: a new handle, and the old one stays refused.
    const OmnidispDevice again = displays.Plug("text1", DisplayKind::Text);
    // Handles are not reused, so a stale handle can never reach the new device.
    EXPECT_NE(again, text);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_GetDeviceType, again, &type), S_OK);
    EXPECT_TRUE(IsEqualGUID(type, kDeviceTypeTextDisplay));
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Enumerate, &Listener::OnEnumerate, Context()), S_OK);
    heard = Delivered();
    ASSERT_EQ(heard.size(), 3u);  // the arrival, then both devices enumerated in the order first plugged
    EXPECT_EQ(heard[0].kind, Heard::Enumerated);
    EXPECT_EQ(heard[0].device, again);
    EXPECT_EQ(heard[1].device, gauge);
}

TEST_F(DisplayEmulator, GaugePanelsGetDistinctDefaultSerials) {
    // With no serial given, gauge panels are numbered in plug order starting from GP-0001.
    const OmnidispDevice first = displays.Plug("gauge1", DisplayKind::Gauge);
    const OmnidispDevice second = displays.Plug("gauge2", DisplayKind::Gauge);
    Start();
    wchar_t one[16] = {}, two[16] = {};
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_GetSerialNumber, first, one, DWORD{16}), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_GetSerialNumber, second, two, DWORD{16}), S_OK);
    EXPECT_STREQ(one, L"GP-0001");
    EXPECT_STREQ(two, L"GP-0002");
}

TEST_F(DisplayEmulator, PageChangesLeaveTheOldPageThenEnterTheNextInTheOrderAdded) {
    const OmnidispDevice text = displays.Plug("text1", DisplayKind::Text);
    Start({text});
    // With no pages, there is nothing to step to, so PageNext reports false.
    EXPECT_FALSE(displays.PageNext("text1"));  // no page yet
    for (DWORD page : {7u, 3u, 5u}) {
        // DWORD{page == 7u} is 1 only for page 7, so page 7 alone is added active.
        ASSERT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, text, page, DWORD{page == 7u}), S_OK);
    }
    // Pages keep the order in which they were added, not numeric order.
    EXPECT_EQ(displays.Pages("text1"), (std::vector<uint32_t>{7, 3, 5}));
    EXPECT_EQ(displays.ActivePage("text1"), 7u);
    EXPECT_TRUE(Delivered().empty());  // a page the program makes active is not reported back

    struct Step {
        bool next;
        uint32_t left, entered;
    };
    // Pages cycle in added order 7, 3, 5 and wrap in both directions. Next from 5 enters 7, and
    // prev from 7 enters 5.
    const Step steps[] = {{true, 7, 3}, {true, 3, 5}, {true, 5, 7}, {false, 7, 5}, {false, 5, 3}};
    for (const Step& step : steps) {
        ASSERT_TRUE(step.next ? displays.PageNext("text1") : displays.PagePrev("text1"));
        // Each change delivers exactly two page callbacks: the page left with active false, then
        // the page entered with active true.
        EXPECT_EQ(Delivered(), (std::vector<Heard>{PageHeard(text, step.left, false), PageHeard(text, step.entered, true)}))
            << (step.next ? "next from " : "prev from ") << step.left;
        EXPECT_EQ(displays.ActivePage("text1"), step.entered);
    }

    // A device with one page leaves and enters that page again.
    const OmnidispDevice single = displays.Plug("text2", DisplayKind::Text);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_RegisterPageCallback, single, &Listener::OnPage, Context()), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, single, DWORD{4}, DWORD{1}), S_OK);
    // This drains the arrival of text2 from the device callback so that the next check sees only
    // page events.
    Delivered();
    ASSERT_TRUE(displays.PageNext("text2"));
    // With one page, wrapping leads back to the same page, so page 4 is left and entered.
    EXPECT_EQ(Delivered(), (std::vector<Heard>{PageHeard(single, 4, false), PageHeard(single, 4, true)}));
}

TEST_F(DisplayEmulator, SoftButtonCallbacksCarryTheWholeState) {
    const OmnidispDevice gauge = displays.Plug("gauge1", DisplayKind::Gauge);
    Start({gauge});
    // Hold sets bits and reports the new state. Release clears them. Press reports the state with
    // the bits set, then again with them cleared.
    ASSERT_TRUE(displays.Hold("gauge1", SoftButton_Up));
    ASSERT_TRUE(displays.Press("gauge1", SoftButton_1));
    ASSERT_TRUE(displays.Hold("gauge1", SoftButton_Up));  // no change: nothing to tell
    ASSERT_TRUE(displays.Release("gauge1", SoftButton_Up));
    // Two bits pressed together arrive in one callback, followed by one callback with both
    // cleared.
    ASSERT_TRUE(displays.Press("gauge1", SoftButton_6 | SoftButton_Right));
    EXPECT_EQ(Delivered(), (std::vector<Heard>{
                               ButtonsHeard(gauge, SoftButton_Up),
                               ButtonsHeard(gauge, SoftButton_Up | SoftButton_1),
                               ButtonsHeard(gauge, SoftButton_Up),
                               ButtonsHeard(gauge, 0),
                               ButtonsHeard(gauge, SoftButton_6 | SoftButton_Right),
                               ButtonsHeard(gauge, 0),
                           }));
    // A name that was never plugged is refused with false and sends no callback.
    EXPECT_FALSE(displays.Press("gauge9", SoftButton_1));
}

TEST_F(DisplayEmulator, RecordsLinesLedsAndImagesPerPage) {
    const OmnidispDevice text = displays.Plug("text1", DisplayKind::Text);
    const OmnidispDevice gauge = displays.Plug("gauge1", DisplayKind::Gauge);
    std::vector<std::string> record;
    std::mutex recordLock;
    // The sink appends under recordLock, which the test also takes before reading the lines. The
    // expected lines below carry no time prefix, unlike the record file in the DLL test.
    displays.SetRecordSink([&](const std::string& line) {
        std::lock_guard<std::mutex> hold(recordLock);
        record.push_back(line);
    });
    Start();
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, text, DWORD{1}, DWORD{1}), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, text, DWORD{2}, DWORD{0}), S_OK);
    // The length argument limits the text: 3 keeps only "COM" out of "COM1 118.000".
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetString, text, DWORD{1}, DWORD{0}, DWORD{3}, L"COM1 118.000"), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetString, text, DWORD{1}, DWORD{0}, DWORD{5}, L"NAV1 "), S_OK);
    // A zero-length call still counts, so page 1 shows three calls in SetStringCount and three
    // entries in AllLinesReceived.
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetString, text, DWORD{1}, DWORD{2}, DWORD{0}, L""), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetString, text, DWORD{2}, DWORD{1}, DWORD{4}, L"ADF1"), S_OK);
    // Lines holds the latest text of each of the three lines, while AllLinesReceived keeps every
    // text a page received, in order.
    EXPECT_EQ(displays.Lines("text1", 1), (std::array<std::wstring, 3>{L"NAV1 ", L"", L""}));
    EXPECT_EQ(displays.Lines("text1", 2), (std::array<std::wstring, 3>{L"", L"ADF1", L""}));
    EXPECT_EQ(displays.AllLinesReceived("text1", 1), (std::vector<std::wstring>{L"COM", L"NAV1 ", L""}));
    EXPECT_EQ(displays.SetStringCount("text1", 1), 3u);
    EXPECT_EQ(displays.SetStringCount("text1", 2), 1u);

    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, gauge, DWORD{9}, DWORD{1}), S_OK);
    // LEDs are numbered 1-6 and stored at indexes 0-5. LED 1 goes on and then off, so only LED 6
    // (index 5) is left on.
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetLed, gauge, DWORD{9}, DWORD{1}, DWORD{1}), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetLed, gauge, DWORD{9}, DWORD{6}, DWORD{1}), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetLed, gauge, DWORD{9}, DWORD{1}, DWORD{0}), S_OK);
    EXPECT_EQ(displays.Leds("gauge1", 9), (std::array<bool, 6>{false, false, false, false, false, true}));
    // kGaugeImageBytes is 230400, which is 320 by 240 pixels at 3 bytes each, as the PNG test's
    // size checks and the record line show.
    std::vector<BYTE> image(kGaugeImageBytes);
    // i * 7 truncated to a byte gives a pattern in which a misplaced or missing byte would not
    // match by chance.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(i * 7);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetImage, gauge, DWORD{9}, DWORD{0}, kGaugeImageBytes,
                   static_cast<const BYTE*>(image.data())),
              S_OK);
    image[0] ^= 0xFF;  // the library keeps its own copy
    const std::vector<uint8_t> kept = displays.Image("gauge1", 9);
    ASSERT_EQ(kept.size(), kGaugeImageBytes);
    // image[0] was 0 (0 * 7) when it was sent, so a kept 0 after the flip shows that the data was
    // copied at Omnidisp_SetImage.
    EXPECT_EQ(kept[0], 0);
    EXPECT_TRUE(std::equal(kept.begin() + 1, kept.end(), image.begin() + 1));
    EXPECT_TRUE(displays.Misuse().empty());

    std::lock_guard<std::mutex> hold(recordLock);
    const std::vector<std::string> expected = {
        "text1 page 1 added as active",   "text1 page 2 added",
        "text1 page 1 line 0 \"COM\" (3)", "text1 page 1 line 0 \"NAV1 \" (5)",
        "gauge1 page 9 LED 6 on",          "gauge1 page 9 image 230400 bytes",
    };
    for (const std::string& line : expected) {
        EXPECT_NE(std::find(record.begin(), record.end(), line), record.end()) << line;
    }
}

// Each misuse: the answer, and a record naming the operation and what was wrong.
TEST_F(DisplayEmulator, EveryMisuseIsAnsweredAndRecorded) {
    const OmnidispDevice text = displays.Plug("text1", DisplayKind::Text);
    const OmnidispDevice gauge = displays.Plug("gauge1", DisplayKind::Gauge);
    // A handle that Plug never returned, which the library must answer as unknown.
    const OmnidispDevice unknown = reinterpret_cast<OmnidispDevice>(uintptr_t{0x1234});
    const std::vector<BYTE> image(kGaugeImageBytes);
    // One byte short of the required size, which appears as 230399 in the expected record.
    const std::vector<BYTE> shortImage(kGaugeImageBytes - 1);
    GUID type{};
    wchar_t serial[16] = {};
    using T = OmnidispTable;

    // Before initialisation.
    EXPECT_EQ(Call(&T::Omnidisp_Enumerate, &Listener::OnEnumerate, Context()), E_UNEXPECTED);
    // Before Initialize, every call answers E_UNEXPECTED, including Deinitialize, and each one is
    // recorded as misuse.
    EXPECT_EQ(Call(&T::Omnidisp_AddPage, text, DWORD{1}, DWORD{1}), E_UNEXPECTED);
    EXPECT_EQ(Call(&T::Omnidisp_Deinitialize), E_UNEXPECTED);
    EXPECT_EQ(Call(&T::Omnidisp_Initialize, static_cast<const wchar_t*>(nullptr)), E_POINTER);
    Start();
    // Both pages are added first, so each case below reaches the check it is about rather than
    // stopping at "page not added".
    ASSERT_EQ(Call(&T::Omnidisp_AddPage, text, DWORD{1}, DWORD{1}), S_OK);
    ASSERT_EQ(Call(&T::Omnidisp_AddPage, gauge, DWORD{2}, DWORD{1}), S_OK);

    struct Case {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT answer;
        const char* recorded;
    };
    const Case cases[] = {
        {"unknown handle", [&] { return Call(&T::Omnidisp_AddPage, unknown, DWORD{1}, DWORD{1}); }, E_HANDLE,
         "Omnidisp_AddPage: unknown device handle"},
        {"null handle", [&] { return Call(&T::Omnidisp_GetDeviceType, OmnidispDevice{}, &type); }, E_HANDLE,
         "Omnidisp_GetDeviceType: unknown device handle"},
        {"line 3", [&] { return Call(&T::Omnidisp_SetString, text, DWORD{1}, DWORD{3}, DWORD{1}, L"x"); },
         E_INVALIDARG, "Omnidisp_SetString: line 3 outside 0-2 on text1"},
        {"null text", [&] {
             return Call(&T::Omnidisp_SetString, text, DWORD{1}, DWORD{0}, DWORD{1}, static_cast<const wchar_t*>(nullptr));
         },
         E_POINTER, "Omnidisp_SetString: null text for text1"},
        {"lines on a gauge panel", [&] { return Call(&T::Omnidisp_SetString, gauge, DWORD{2}, DWORD{0}, DWORD{1}, L"x"); },
         E_INVALIDARG, "Omnidisp_SetString: gauge1 is a gauge panel"},
        {"page not added", [&] { return Call(&T::Omnidisp_SetString, text, DWORD{8}, DWORD{0}, DWORD{1}, L"x"); },
         E_INVALIDARG, "Omnidisp_SetString: page 8 not added to text1"},
        {"short image", [&] {
             return Call(&T::Omnidisp_SetImage, gauge, DWORD{2}, DWORD{0}, DWORD(shortImage.size()),
                         static_cast<const BYTE*>(shortImage.data()));
         },
         E_INVALIDARG, "Omnidisp_SetImage: image of 230399 bytes"},
        {"null pixels", [&] {
             return Call(&T::Omnidisp_SetImage, gauge, DWORD{2}, DWORD{0}, kGaugeImageBytes, static_cast<const BYTE*>(nullptr));
         },
         E_POINTER, "Omnidisp_SetImage: null pixels for gauge1"},
        {"image on a text display", [&] {
             return Call(&T::Omnidisp_SetImage, text, DWORD{1}, DWORD{0}, kGaugeImageBytes,
                         static_cast<const BYTE*>(image.data()));
         },
         E_INVALIDARG, "Omnidisp_SetImage: text1 is a text display"},
        {"LED 0", [&] { return Call(&T::Omnidisp_SetLed, gauge, DWORD{2}, DWORD{0}, DWORD{1}); }, E_INVALIDARG,
         "Omnidisp_SetLed: LED 0 outside 1-6 on gauge1"},
        {"LED 7", [&] { return Call(&T::Omnidisp_SetLed, gauge, DWORD{2}, DWORD{7}, DWORD{1}); }, E_INVALIDARG,
         "Omnidisp_SetLed: LED 7 outside 1-6 on gauge1"},
        {"LED of a text display", [&] { return Call(&T::Omnidisp_SetLed, text, DWORD{1}, DWORD{1}, DWORD{1}); },
         E_INVALIDARG, "Omnidisp_SetLed: text1 is a text display"},
        {"null type", [&] { return Call(&T::Omnidisp_GetDeviceType, text, static_cast<GUID*>(nullptr)); }, E_POINTER,
         "Omnidisp_GetDeviceType: null type for text1"},
        {"null serial", [&] {
             return Call(&T::Omnidisp_GetSerialNumber, gauge, static_cast<wchar_t*>(nullptr), DWORD{16});
         },
         E_POINTER, "Omnidisp_GetSerialNumber: null buffer for gauge1"},
        {"small serial buffer", [&] { return Call(&T::Omnidisp_GetSerialNumber, gauge, serial, DWORD{7}); },
         HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), "Omnidisp_GetSerialNumber: buffer of 7 characters for gauge1"},
        {"null device callback", [&] {
             return Call(&T::Omnidisp_RegisterDeviceCallback, OmnidispDeviceCallback{}, Context());
         },
         E_POINTER, "Omnidisp_RegisterDeviceCallback: null callback"},
        {"null enumerate callback", [&] { return Call(&T::Omnidisp_Enumerate, OmnidispEnumerateCallback{}, Context()); },
         E_POINTER, "Omnidisp_Enumerate: null callback"},
        {"null page callback", [&] {
             return Call(&T::Omnidisp_RegisterPageCallback, text, OmnidispPageCallback{}, Context());
         },
         E_POINTER, "Omnidisp_RegisterPageCallback: null callback for text1"},
        {"null button callback", [&] {
             return Call(&T::Omnidisp_RegisterSoftButtonCallback, gauge, OmnidispSoftButtonCallback{}, Context());
         },
         E_POINTER, "Omnidisp_RegisterSoftButtonCallback: null callback for gauge1"},
        {"an operation the add-on never calls", [&] { return Call(&T::Omnidisp_RemovePage, text, DWORD{1}); },
         E_NOTIMPL, "Omnidisp_RemovePage: not offered"},
    };
    // The count is taken before each case, so every call must add exactly one misuse line.
    for (const Case& c : cases) {
        const size_t before = displays.Misuse().size();
        EXPECT_EQ(c.call(), c.answer) << c.name;
        const std::vector<std::string> misuse = displays.Misuse();
        ASSERT_EQ(misuse.size(), before + 1) << c.name;
        // rfind at position 0 is a starts-with test, so further detail may follow the expected
        // text.
        EXPECT_EQ(misuse.back().rfind(c.recorded, 0), 0u) << c.name << ": " << misuse.back();
    }
    // A refused call changes nothing.
    EXPECT_EQ(displays.Lines("text1", 1), (std::array<std::wstring, 3>{}));
    EXPECT_TRUE(displays.Image("gauge1", 2).empty());
    EXPECT_EQ(displays.Leds("gauge1", 2), (std::array<bool, 6>{}));

    ASSERT_EQ(Call(&T::Omnidisp_Deinitialize), S_OK);
    const size_t before = displays.Misuse().size();
    // After Deinitialize, calls again answer E_UNEXPECTED, with their own message naming the end.
    EXPECT_EQ(Call(&T::Omnidisp_SetLed, gauge, DWORD{2}, DWORD{1}, DWORD{1}), E_UNEXPECTED);
    EXPECT_EQ(Call(&T::Omnidisp_Deinitialize), E_UNEXPECTED);
    const std::vector<std::string> misuse = displays.Misuse();
    ASSERT_EQ(misuse.size(), before + 2);
    EXPECT_EQ(misuse[before], "Omnidisp_SetLed: called after Omnidisp_Deinitialize");
    // The misuse list lasts for the whole test. Index 0 is the first call before Start, and index
    // 3 is the null program name, after the refused AddPage and Deinitialize.
    EXPECT_EQ(misuse[0], "Omnidisp_Enumerate: called before Omnidisp_Initialize");
    EXPECT_EQ(misuse[3], "Omnidisp_Initialize: null program name");
}

TEST_F(DisplayEmulator, InjectedFailureIsAnsweredUntilAllowed) {
    const OmnidispDevice text = displays.Plug("text1", DisplayKind::Text);
    Start();
    // An injected failure answers with the given result without acting, until AllowCalls lifts it.
    displays.FailCalls("Omnidisp_AddPage", E_OUTOFMEMORY);
    EXPECT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, text, DWORD{1}, DWORD{1}), E_OUTOFMEMORY);
    EXPECT_TRUE(displays.Pages("text1").empty());
    displays.AllowCalls("Omnidisp_AddPage");
    EXPECT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, text, DWORD{1}, DWORD{1}), S_OK);
    // Injected failures are not recorded as misuse.
    EXPECT_TRUE(displays.Misuse().empty());
}

// Buttons pressed from another thread while the library ends: once Omnidisp_Deinitialize has
// returned, no callback runs and none starts, though events were queued up to the end.
struct EndWatch {
    // ended is set by the test once Omnidisp_Deinitialize has returned. late counts callbacks that
    // saw it set, and delivered shows that callbacks ran at all.
    std::atomic<bool> ended{false};
    std::atomic<int> running{0};
    std::atomic<int> delivered{0};
    std::atomic<int> late{0};
};

void CALLBACK WatchButtons(OmnidispDevice, uint32_t, void* context) {
    EndWatch& watch = *static_cast<EndWatch*>(context);
    // ended is checked both on entry and after the yield, so a callback that began before the end
    // but was still running after it counts as late too.
    watch.running++;
    if (watch.ended) watch.late++;
    watch.delivered++;
    std::this_thread::yield();  // widen the window in which Deinitialize could return
    if (watch.ended) watch.late++;
    watch.running--;
}

TEST_F(DisplayEmulator, NoCallbackAfterDeinitializeReturns) {
    EndWatch watch;
    displays.Plug("gauge1", DisplayKind::Gauge);
    // The handle stays valid across all rounds because the device is never unplugged. Only the
    // library is initialised and ended again.
    const OmnidispDevice gauge = displays.Handle("gauge1");
    for (int round = 0; round < 20; ++round) {
        watch.ended = false;
        ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Initialize, L"race"), S_OK);
        ASSERT_EQ(Call(&OmnidispTable::Omnidisp_RegisterSoftButtonCallback, gauge, &WatchButtons,
                       static_cast<void*>(&watch)),
                  S_OK);
        std::atomic<bool> stopPressing{false};
        std::atomic<int> presses{0};
        // Each press queues two button states, so the library's thread has a steady stream of
        // callbacks when the end comes.
        std::thread presser([&] {
            while (!stopPressing) {
                displays.Press("gauge1", SoftButton_1);
                presses++;
            }
        });
        while (presses < 50) std::this_thread::yield();
        EXPECT_EQ(Call(&OmnidispTable::Omnidisp_Deinitialize), S_OK);
        watch.ended = true;
        // Zero callbacks still running as soon as Deinitialize returns means it waited for any
        // callback in progress.
        EXPECT_EQ(watch.running.load(), 0) << "round " << round;
        // A further 50 presses after the end would each count as late in WatchButtons if any were
        // delivered.
        const int morePresses = presses + 50;  // presses after the end reach no one
        while (presses < morePresses) std::this_thread::yield();
        stopPressing = true;
        presser.join();
        // Waiting for idle before the next round's Initialize means events from this round are not
        // still pending when the callback is registered again.
        displays.WaitIdle();
    }
    EXPECT_EQ(watch.late.load(), 0);
    // The total covers all 20 rounds.
    EXPECT_GT(watch.delivered.load(), 0);  // the race did run callbacks
}

TEST_F(DisplayEmulator, ActivePagesImageBecomesADecodablePng) {
    const OmnidispDevice gauge = displays.Plug("gauge1", DisplayKind::Gauge);
    Start();
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, gauge, DWORD{5}, DWORD{1}), S_OK);
    // Bottom row first, as the panel takes it: row r from the bottom is blue r, green 40, red = column / 2.
    std::vector<BYTE> image(kGaugeImageBytes);
    for (uint32_t row = 0; row < kGaugeImageHeight; ++row) {
        for (uint32_t column = 0; column < kGaugeImageWidth; ++column) {
            // Row 0 is the bottom row, and each pixel takes 3 bytes at offset (row * width +
            // column) * 3, ordered blue, green, red.
            BYTE* pixel = &image[(row * kGaugeImageWidth + column) * 3];
            pixel[0] = static_cast<BYTE>(row);
            pixel[1] = 40;
            // Halving the column keeps red within a byte: column 319 gives 159. Blue, set from the
            // row, reaches only 239.
            pixel[2] = static_cast<BYTE>(column / 2);
        }
    }
    // The folder is cleared first, so a file left by an earlier run cannot satisfy the exists
    // checks.
    const fs::path folder = fs::temp_directory_path() / L"nuvik-display-png";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / L"gauge one.png";
    // With no image on the active page, WritePng answers ERROR_NOT_FOUND and creates no file.
    EXPECT_EQ(displays.WritePng("gauge1", path.wstring()), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));  // no image yet
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetImage, gauge, DWORD{5}, DWORD{0}, kGaugeImageBytes,
                   static_cast<const BYTE*>(image.data())),
              S_OK);

    // Through a scenario line, as a person asks for it.
    std::string error;
    // The path is quoted because its file name contains a space. On a parse failure the result is
    // empty and error explains why.
    const auto actions = emulator::ParseDisplayScenario(
        "100 display gauge1 png \"" + path.string() + "\"\n", &error);
    ASSERT_TRUE(actions.has_value()) << error;
    // The single parsed action is applied directly, so its time of 100 plays no part.
    ApplyDisplayAction(displays, actions->front());

    ASSERT_TRUE(fs::exists(path));
    PngPixels png;
    // CoUninitialize is called only when CoInitializeEx succeeded (S_OK or S_FALSE), keeping the
    // calls balanced when the thread already uses another COM mode.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);  // the reader needs COM
    const bool read = ReadPngPixels(path.wstring(), png);
    if (SUCCEEDED(com)) CoUninitialize();
    ASSERT_TRUE(read);
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 240);
    // Returns the 3 bytes of pixel (x, y) in the decoded picture, which is stored top row first,
    // blue, green, red, 320 pixels wide.
    auto at = [&](int x, int y) { return &png.bgr[(static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 3]; };
    // The top row of the picture is the last row sent.
    EXPECT_EQ(at(0, 0)[0], 239);
    EXPECT_EQ(at(0, 239)[0], 0);
    // x = 319 gives red 319 / 2 = 159, and green is 40 everywhere.
    EXPECT_EQ(at(319, 10)[2], 159);
    EXPECT_EQ(at(319, 10)[1], 40);
    fs::remove_all(folder);
}

}  // namespace
