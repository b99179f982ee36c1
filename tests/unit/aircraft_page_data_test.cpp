// The emulated aircraft as the joystick's text pages see it: their definitions (lower-case and
// second names, their own units) reach the variables the panels' events change, and every event
// a page sends comes back in its next record.
#include "emulator/simulator/emulated_simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using namespace emulator;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The same number serves as the definition id and the request id; the calls take them as separate
// arguments.
constexpr uint32_t kDefinition = 9;
constexpr uint32_t kRequest = 9;
constexpr size_t kFirstValue = 40;  // after the data message's header

// One requested variable: the name as the page spells it, the unit text it asks for, and the data
// type that fixes its size in the record.
struct Datum {
    const char* name;
    const char* units;
    int type;
};

// One thing done to the aircraft, then the values the page's next record must hold.
struct Step {
    const char* event;  // transmitted when set, else `variable` is set to `value` as a scenario would
    const char* variable;
    double value;
    std::vector<double> expected;
};

// Event steps leave `variable` null and Set steps leave `event` null; Do and Check tell the two
// kinds apart by this.
Step Event(const char* event, std::vector<double> expected) { return Step{event, nullptr, 0, std::move(expected)}; }
Step Set(const char* variable, double value, std::vector<double> expected) {
    return Step{nullptr, variable, value, std::move(expected)};
}

// One client connection to a running EmulatedSimulator with a single data definition. The
// definition is requested with the changed flag, so a frame sends a record only when some value
// differs.
class Page {
public:
    explicit Page(std::initializer_list<Datum> data) : m_data(data) {
        m_sim.SetRunning(true);
        EXPECT_EQ(m_sim.Open(&m_handle, "pages", nullptr), kOk);
        // Datum ids count up from 0 in list order, the same order in which NextRecord reads the
        // values back.
        uint32_t datumId = 0;
        for (const Datum& datum : m_data) {
            // EXPECT is used here rather than ASSERT because googletest's fatal assertions cannot
            // be used in a constructor.
            EXPECT_EQ(m_sim.AddToDataDefinition(m_handle, kDefinition, datum.name, datum.units, datum.type, 0, datumId++),
                      kOk);
        }
        // Because of kRequestFlagChanged, AnEventThatChangesNothingSendsNoRecord can expect an
        // empty result after an event that changes nothing.
        EXPECT_EQ(m_sim.RequestDataOnSimObject(m_handle, kRequest, kDefinition, 0, 3, kRequestFlagChanged, 0, 0, 0), kOk);
    }

    // The record the next frame sends; empty when it sends none.
    std::vector<double> NextRecord() {
        // Runs one frame, then dispatches the queued messages. Only the simulator-object data
        // message is decoded; other messages are skipped.
        m_sim.RunFrame();
        std::vector<double> values;
        m_sim.CallDispatch(m_handle, [&](const Message& message) {
            uint32_t id = 0;
            // The message id is the 4 bytes at offset 8 of the header. It is copied with memcpy,
            // so the buffer's alignment does not matter.
            std::memcpy(&id, message.data() + 8, 4);
            if (id != kRecvSimObjectData) return;
            // Each data message restarts at the first value. If a frame sent two records, both
            // would be appended and ExpectRecord's size check would fail.
            size_t offset = kFirstValue;
            for (const Datum& datum : m_data) values.push_back(Read(message, offset, datum.type));
        });
        return values;
    }

    void Do(const Step& step) {
        if (!step.event) {
            m_sim.SetVariable(step.variable, step.value);
            return;
        }
        // Each Do maps a fresh client event id, counting from 100, so a repeated event name is
        // mapped again under a new id.
        const uint32_t eventId = m_nextEventId++;
        ASSERT_EQ(m_sim.MapClientEventToSimEvent(m_handle, eventId, step.event), kOk);
        ASSERT_EQ(m_sim.TransmitClientEvent(m_handle, 0, eventId, 0, 1, 0), kOk);
    }

    // Each step must bring exactly the record it names.
    void Check(const std::vector<double>& atStart, const std::vector<Step>& steps) {
        // The first frame after the request carries the starting values, so Check demands a record
        // there before any step.
        ExpectRecord(NextRecord(), atStart, "the first frame");
        for (const Step& step : steps) {
            Do(step);
            ExpectRecord(NextRecord(), step.expected, step.event ? step.event : step.variable);
        }
    }

    EmulatedSimulator& Sim() { return m_sim; }

private:
    // Values are packed back to back in definition order. int32 and float32 take 4 bytes; any
    // other type is read as an 8-byte double. For example, int32, int32, float32 starting at
    // offset 40 move the offset to 44, 48 and then 52.
    static double Read(const Message& message, size_t& offset, int type) {
        if (type == kDataInt32) {
            int32_t value = 0;
            std::memcpy(&value, message.data() + offset, 4);
            offset += 4;
            return value;
        }
        if (type == kDataFloat32) {
            float value = 0;
            std::memcpy(&value, message.data() + offset, 4);
            offset += 4;
            return value;
        }
        double value = 0;
        std::memcpy(&value, message.data() + offset, 8);
        offset += 8;
        return value;
    }

    static void ExpectRecord(const std::vector<double>& record, const std::vector<double>& expected,
                             const std::string& after) {
        SCOPED_TRACE("after " + after);
        // ASSERT leaves only this helper, so after a missing record Check still goes on to the
        // next step.
        ASSERT_EQ(record.size(), expected.size()) << "no record, or one of another size";
        // The tolerance absorbs float32 rounding: 12.4 read back as a float is about 12.3999996.
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(record[i], expected[i], 1e-4) << "value " << i;
    }

    EmulatedSimulator m_sim;
    uintptr_t m_handle = 0;
    std::vector<Datum> m_data;
    uint32_t m_nextEventId = 100;
};

// Gives the expected radian values; Radians(359) is about 6.2657.
double Radians(double degrees) { return degrees * kPi / 180; }

}  // namespace

// The page's modes and targets are the multi panel's: its toggles show on the page too.
TEST(AircraftPageData, AutopilotEventsReachThePagesVariables) {
    // These names are lower case, yet they must reach the same variables that the upper-case
    // events change.
    Page page({{"autopilot master", "Bool", kDataInt32},
               {"autopilot heading lock", "Bool", kDataInt32},
               {"autopilot nav1 lock", "Bool", kDataInt32},
               {"autopilot approach hold", "Bool", kDataInt32},
               {"autopilot backcourse hold", "Bool", kDataInt32},
               {"autopilot altitude lock", "Bool", kDataInt32},
               {"autopilot altitude lock var", "Feet", kDataInt32},
               {"autopilot vertical hold var", "Feet/minute", kDataInt32}});
    // The final AP_MASTER turns off only the master flag, leaving the heading lock at 1.
    // AP_ALT_HOLD and then AP_PANEL_ALTITUDE_HOLD toggle the same altitude lock on and back off.
    // The target set by Set shows in the very next record.
    page.Check({0, 0, 0, 0, 0, 0, 0, 0},
               {
                   Event("AP_MASTER", {1, 0, 0, 0, 0, 0, 0, 0}),
                   Event("AP_HDG_HOLD_ON", {1, 1, 0, 0, 0, 0, 0, 0}),
                   Event("AP_NAV1_HOLD_ON", {1, 1, 1, 0, 0, 0, 0, 0}),
                   Event("AP_APR_HOLD_ON", {1, 1, 1, 1, 0, 0, 0, 0}),
                   Event("AP_BC_HOLD_ON", {1, 1, 1, 1, 1, 0, 0, 0}),
                   Event("AP_HDG_HOLD_OFF", {1, 0, 1, 1, 1, 0, 0, 0}),
                   Event("AP_NAV1_HOLD_OFF", {1, 0, 0, 1, 1, 0, 0, 0}),
                   Event("AP_APR_HOLD_OFF", {1, 0, 0, 0, 1, 0, 0, 0}),
                   Event("AP_BC_HOLD_OFF", {1, 0, 0, 0, 0, 0, 0, 0}),
                   Event("AP_PANEL_HEADING_HOLD", {1, 1, 0, 0, 0, 0, 0, 0}),
                   Event("AP_ALT_HOLD", {1, 1, 0, 0, 0, 1, 0, 0}),
                   Event("AP_PANEL_ALTITUDE_HOLD", {1, 1, 0, 0, 0, 0, 0, 0}),
                   Event("AP_ALT_VAR_INC", {1, 1, 0, 0, 0, 0, 100, 0}),
                   Event("AP_ALT_VAR_INC", {1, 1, 0, 0, 0, 0, 200, 0}),
                   Event("AP_ALT_VAR_DEC", {1, 1, 0, 0, 0, 0, 100, 0}),
                   Event("AP_VS_VAR_DEC", {1, 1, 0, 0, 0, 0, 100, -100}),
                   Event("AP_VS_VAR_INC", {1, 1, 0, 0, 0, 0, 100, 0}),
                   Set("AUTOPILOT ALTITUDE LOCK VAR", 12500, {1, 1, 0, 0, 0, 0, 12500, 0}),
                   Event("AP_MASTER", {0, 1, 0, 0, 0, 0, 12500, 0}),
               });
}

TEST(AircraftPageData, AnEventThatChangesNothingSendsNoRecord) {
    Page page({{"autopilot heading lock", "Bool", kDataInt32}});
    // The first record, which holds the starting value, is read and dropped.
    page.NextRecord();
    // Off while already off, then on twice: across the three events the value ends at 1, and the
    // single frame sends one record with that value.
    for (const char* event : {"AP_HDG_HOLD_OFF", "AP_HDG_HOLD_ON", "AP_HDG_HOLD_ON"}) page.Do(Event(event, {}));
    EXPECT_EQ(page.NextRecord(), std::vector<double>{1});
    page.Do(Event("AP_HDG_HOLD_ON", {}));  // already on
    // The lock was already on, so the changed-only request sends no record at all.
    EXPECT_TRUE(page.NextRecord().empty());
}

// The course and heading bug in radians are the very values the multi panel reads in degrees.
TEST(AircraftPageData, CourseAndHeadingBugAreDeliveredInTheUnitsAskedFor) {
    // NAV1 OBS and NAV OBS:1 are two names for one course, and the heading bug appears in two
    // spellings. Each is read both in radians as float64 and in degrees as float32.
    Page page({{"NAV1 OBS", "radians", kDataFloat64},
               {"Autopilot heading lock dir", "radians", kDataFloat64},
               {"NAV OBS:1", "Degrees", kDataFloat32},
               {"AUTOPILOT HEADING LOCK DIR", "Degrees", kDataFloat32}});
    // Wrapping down from 0 gives 359 degrees, which the radian fields show as Radians(359). A Set
    // under either name of the course moves both fields, as 90 becomes kPi / 2.
    page.Check({0, 0, 0, 0},
               {
                   Event("VOR1_OBI_DEC", {Radians(359), 0, 359, 0}),
                   Event("VOR1_OBI_INC", {0, 0, 0, 0}),
                   Event("HEADING_BUG_DEC", {0, Radians(359), 0, 359}),
                   Set("NAV OBS:1", 90, {kPi / 2, Radians(359), 90, 359}),
                   Event("VOR1_OBI_INC", {Radians(91), Radians(359), 91, 359}),
                   Set("nav1 obs", 180, {kPi, Radians(359), 180, 359}),
                   Event("HEADING_BUG_INC", {kPi, 0, 180, 0}),
               });
    // GetVariable accepts either name of the course in any letter case.
    EXPECT_EQ(page.Sim().GetVariable("NAV OBS:1"), 180);
    EXPECT_EQ(page.Sim().GetVariable("Nav1 Obs"), 180);
}

TEST(AircraftPageData, AdfIdentAndRadial) {
    Page page({{"ADF SOUND:1", "Bool", kDataInt32},
               {"adf active frequency:1", "Frequency ADF BCD32", kDataInt32},
               {"adf radial:1", "Degrees", kDataFloat32}});
    // The swap replaces the active BCD frequency with the standby one, while the ident sound and
    // the radial set by hand stay. A radial of -90 is delivered as set, not wrapped.
    page.Check({0, 0x03450000, 212},
               {
                   Event("RADIO_ADF_IDENT_TOGGLE", {1, 0x03450000, 212}),
                   Set("adf radial:1", -90, {1, 0x03450000, -90}),
                   Event("ADF1_RADIO_SWAP", {1, 0x08900000, -90}),
                   Event("RADIO_ADF_IDENT_TOGGLE", {0, 0x08900000, -90}),
               });
}

TEST(AircraftPageData, DmeDistancesAndSpeeds) {
    Page page({{"nav dme:1", "nmiles", kDataFloat32},
               {"nav dme:2", "nmiles", kDataFloat32},
               {"nav dmespeed:1", "Knots", kDataFloat32},
               {"nav dmespeed:2", "Knots", kDataFloat32}});
    // Negative distances and speeds are delivered exactly as set, not clamped. The float32 values
    // rely on ExpectRecord's tolerance.
    page.Check({12.4, 31.7, 0, 0},
               {
                   Set("NAV DMESPEED:1", 115, {12.4, 31.7, 115, 0}),
                   Set("NAV DME:2", -1, {12.4, -1, 115, 0}),  // no station received
                   Set("NAV DMESPEED:2", -1, {12.4, -1, 115, -1}),
               });
}

TEST(AircraftPageData, TransponderCodeInOctalNibbles) {
    Page page({{"transponder code:1", "BCO16", kDataInt32}});
    // BCO16 puts each octal digit in one hex nibble, so code 1200 reads 0x1200. A digit steps
    // without carry: 1_DEC turns the last 0 into 7 (0x2207), and 100_DEC turns 2 into 1 while the
    // other digits stay.
    page.Check({0x1200}, {
                             Event("XPNDR_1000_INC", {0x2200}),
                             Event("XPNDR_1_DEC", {0x2207}),
                             Event("XPNDR_10_INC", {0x2217}),
                             Event("XPNDR_100_DEC", {0x2117}),
                             Set("TRANSPONDER CODE:1", 7700, {0x7700}),
                         });
}
