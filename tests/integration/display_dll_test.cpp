// The emulator's Omnidisp.dll as the add-on reaches it: named by the registry value, bound by
// name, its devices plugged and driven by the scenario file and its record written to the file
// that NUVIK_DISPLAY_RECORD names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "display/omnidisp_api.h"
#include "tests/support/display_service.h"

namespace fs = std::filesystem;

namespace {

// What the library's thread delivered, and an event set at each delivery.
struct Deliveries {
    // The mutex guards all three vectors; the callbacks append under it and WaitFor checks its
    // condition under it, so the test must also hold it when it reads them.
    std::mutex lock;
    std::vector<std::pair<OmnidispDevice, bool>> devices;  // added or removed
    std::vector<uint32_t> buttons;
    std::vector<std::thread::id> threads;
    // This is an auto-reset event (second argument FALSE), so one wait consumes one signal.
    // Several deliveries can leave a single signal, which is why WaitFor checks the condition
    // again rather than counting wakeups.
    HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ~Deliveries() { CloseHandle(changed); }

    // Waits until the condition holds; false if it never does within a generous bound.
    template <typename Condition>
    bool WaitFor(Condition condition) {
        // 300 rounds of at most 100 wait units each put a bound of about 30 seconds on the wait. A
        // delivery only ends a round early.
        for (int i = 0; i < 300; ++i) {
            {
                std::lock_guard<std::mutex> hold(lock);
                if (condition()) return true;
            }
            // The lock is released before waiting so that callbacks can append. A signal set
            // between the check and this wait stays on the event, so that delivery still wakes the
            // loop.
            WaitForSingleObject(changed, 100);
        }
        return false;
    }
};

void CALLBACK OnDevice(OmnidispDevice device, bool added, void* context) {
    // The context is the Deliveries object passed at registration. The call records the device,
    // its arrival flag and the calling thread, then wakes WaitFor.
    auto& deliveries = *static_cast<Deliveries*>(context);
    std::lock_guard<std::mutex> hold(deliveries.lock);
    deliveries.devices.emplace_back(device, added);
    deliveries.threads.push_back(std::this_thread::get_id());
    SetEvent(deliveries.changed);
}

// The device argument is ignored because only the gauge registers this callback in the test.
void CALLBACK OnButtons(OmnidispDevice, uint32_t buttons, void* context) {
    auto& deliveries = *static_cast<Deliveries*>(context);
    std::lock_guard<std::mutex> hold(deliveries.lock);
    deliveries.buttons.push_back(buttons);
    deliveries.threads.push_back(std::this_thread::get_id());
    SetEvent(deliveries.changed);
}

// No lock is taken here. The test reads the vector straight after Omnidisp_Enumerate returns, so
// it relies on enumeration calling back before it returns.
void CALLBACK CollectDevice(OmnidispDevice device, void* context) {
    static_cast<std::vector<OmnidispDevice>*>(context)->push_back(device);
}

class DisplayDll : public ::testing::Test {
protected:
    // TearDown runs even when an assertion in Load failed, and the module is freed only if Load
    // bound it. Clearing the variables and the registry key leaves nothing behind for the next
    // test.
    void TearDown() override {
        if (table.module) FreeLibrary(table.module);
        SetEnvironmentVariableW(L"NUVIK_SIM_SCENARIO", nullptr);
        SetEnvironmentVariableW(L"NUVIK_DISPLAY_RECORD", nullptr);
        RemoveOmnidispRegistryKey();
    }

    // A fresh copy of the library (so its state is new) with a scenario and a record file of
    // its own, named by the registry value and bound by name.
    void Load(const std::string& scenario) {
        // Each test gets a folder named after itself, so its library copy, scenario and record
        // never mix with another test's.
        folder = fs::path(TestProgramFolder()) / L"display-tests" /
                 fs::path(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The error_code overload makes a missing folder on the first run harmless instead of
        // throwing.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
        const fs::path library = folder / L"Omnidisp.dll";
        fs::copy_file(TestProgramFolder() + L"Omnidisp.dll", library, fs::copy_options::overwrite_existing);
        // Binary mode keeps the scenario's newlines exactly as written.
        std::ofstream(folder / L"scenario.txt", std::ios::binary) << scenario;
        SetEnvironmentVariableW(L"NUVIK_SIM_SCENARIO", (folder / L"scenario.txt").wstring().c_str());
        SetEnvironmentVariableW(L"NUVIK_DISPLAY_RECORD", (folder / L"record.txt").wstring().c_str());
        // FindOmnidispLibrary locates the library through this registry value, so the value must
        // be set before the bind on the next line.
        ASSERT_TRUE(SetOmnidispRegistryValue(library.wstring()));
        table = BindOmnidispLibrary(FindOmnidispLibrary());
        ASSERT_NE(table.module, nullptr);
    }

    // Reads the whole record file as bytes. If the file does not exist, nothing is streamed and
    // the result is an empty string.
    std::string Record() const {
        std::ifstream file(folder / L"record.txt", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The member pointer picks an entry of the bound table, and CallOmnidisp dispatches through it
    // with the arguments taken by value.
    template <typename Proc, typename... Args>
    HRESULT Call(Proc OmnidispTable::*entry, Args... args) {
        return CallOmnidisp(table, entry, args...);
    }

    // Value-initialised so module stays null until Load binds it, which is what TearDown checks.
    OmnidispTable table{};
    fs::path folder;
};

TEST_F(DisplayDll, ScenarioPlugsAndPressesAndTheRecordTellsWhatTheDevicesWereSent) {
    // Each line is a time followed by an action. The time-0 lines have played by the time the
    // first call returns; the later plug and the hold and release arrive through callbacks on the
    // library's thread.
    Load("0 run\n"
         "0 display text1 plug\n"
         "0 display gauge1 plug serial GP-1234\n"
         "1000 display text2 plug\n"
         "1000 display gauge1 hold 1\n"
         "1100 display gauge1 release 1\n"
         "1200 set \"COM ACTIVE FREQUENCY:1\" 118.5\n");
    // Omnidisp_Deinitialize at the end of the test stops the callbacks before this object, their
    // context, is destroyed.
    Deliveries deliveries;
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Initialize, L"NuvikFlightSimX"), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_RegisterDeviceCallback, &OnDevice, static_cast<void*>(&deliveries)), S_OK);
    std::vector<OmnidispDevice> present;
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Enumerate, &CollectDevice, static_cast<void*>(&present)), S_OK);
    ASSERT_EQ(present.size(), 2u);  // the lines of time 0 played before the first call returned
    // Enumeration follows plug order, so text1 comes before gauge1.
    const OmnidispDevice text = present[0];
    const OmnidispDevice gauge = present[1];
    GUID type{};
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_GetDeviceType, gauge, &type), S_OK);
    EXPECT_TRUE(IsEqualGUID(type, kDeviceTypeGaugePanel));
    wchar_t serial[16] = {};
    // Sixteen characters is enough for "GP-1234" and its terminator, which need 8.
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_GetSerialNumber, gauge, serial, DWORD{16}), S_OK);
    EXPECT_STREQ(serial, L"GP-1234");
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_RegisterSoftButtonCallback, gauge, &OnButtons,
                   static_cast<void*>(&deliveries)),
              S_OK);

    // The arguments are device, page id and active flag. The record line "text1 page 1 added as
    // active" checked below comes from this call.
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, text, DWORD{1}, DWORD{1}), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetString, text, DWORD{1}, DWORD{0}, DWORD{5}, L"HELLO"), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_AddPage, gauge, DWORD{3}, DWORD{1}), S_OK);
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_SetLed, gauge, DWORD{3}, DWORD{2}, DWORD{1}), S_OK);
    // LED 9 lies outside 1-6, so the call is refused and recorded as misuse rather than applied.
    EXPECT_EQ(Call(&OmnidispTable::Omnidisp_SetLed, gauge, DWORD{3}, DWORD{9}, DWORD{1}), E_INVALIDARG);

    // Two button states (hold, then release) and one device event (the arrival of text2 at time
    // 1000) are expected.
    ASSERT_TRUE(deliveries.WaitFor([&] { return deliveries.buttons.size() == 2 && deliveries.devices.size() == 1; }));
    {
        std::lock_guard<std::mutex> hold(deliveries.lock);
        // Each callback carries the whole button state: the hold gives SoftButton_1 and the
        // release gives 0. The record shows the same two states in hex.
        EXPECT_EQ(deliveries.buttons, (std::vector<uint32_t>{SoftButton_1, 0}));
        EXPECT_TRUE(deliveries.devices[0].second);
        // The late arrival is a new handle, distinct from both devices seen at enumeration.
        EXPECT_NE(deliveries.devices[0].first, text);
        EXPECT_NE(deliveries.devices[0].first, gauge);
        for (std::thread::id thread : deliveries.threads) EXPECT_NE(thread, std::this_thread::get_id());
    }
    // Deinitializing before reading ensures the record already holds the "deinitialize" line.
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Deinitialize), S_OK);

    const std::string record = Record();
    // These are substring matches. Each record line begins with a bracketed time, hence the
    // leading "]". The plug lines stop at "as " because a handle follows.
    for (const char* line : {
             "] initialize for NuvikFlightSimX\n",
             "] plug gauge1 (gauge panel, serial GP-1234) as ",
             "] enumerate 2 devices\n",
             "] text1 page 1 added as active\n",
             "] text1 page 1 line 0 \"HELLO\" (5)\n",
             "] gauge1 page 3 LED 2 on\n",
             "] misuse Omnidisp_SetLed: LED 9 outside 1-6 on gauge1\n",
             "] plug text2 (text display) as ",
             "] gauge1 buttons 0x020\n",
             "] gauge1 buttons 0x000\n",
             "] deinitialize\n",
         }) {
        EXPECT_NE(record.find(line), std::string::npos) << line << "\nin:\n" << record;
    }
    // rfind from position 0 is a starts-with check, so only the record's first character is tested
    // here.
    EXPECT_EQ(record.rfind("[", 0), 0u) << record;  // every line carries its time
}

TEST_F(DisplayDll, DisplayLineNotUnderstoodPlugsNothingAndIsRecorded) {
    // The second line is not a known action. The first line would plug text1 on its own, yet
    // nothing is plugged, so the whole scenario is rejected.
    Load("0 display text1 plug\n500 display text1 fly\n");
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Initialize, L"NuvikFlightSimX"), S_OK);
    std::vector<OmnidispDevice> present;
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Enumerate, &CollectDevice, static_cast<void*>(&present)), S_OK);
    EXPECT_TRUE(present.empty());
    ASSERT_EQ(Call(&OmnidispTable::Omnidisp_Deinitialize), S_OK);
    // Scenario lines are numbered from 1 in the record.
    EXPECT_NE(Record().find("scenario line 2 not understood: 500 display text1 fly"), std::string::npos) << Record();
}

}  // namespace
