/*
 * Tests GaugeVariables, the registry that finds variables in expressions, declares simulator data
 * through a binding, takes blocks of received floats, and holds locals. Values flow in a fixed
 * order: ReceiveValues stores a block, then CopyReceivedToWorking makes it what Get sees. Set on
 * simulator data lasts only until the next copy. Simulator data is keyed by name and units, and
 * locals by name alone, with case ignored. The last test covers the profile mode, in which L:
 * variables are simulator data and writes go out through a GaugeWriteSink.
 */
#include "gauge/gauge_variables.h"

#include "gauge/expression.h"
#include "gauge/gauge_dialect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// One recorded AddToDataDefinition call. The defaulted == lets a whole vector of declarations be
// compared at once.
struct Declared {
    uint32_t definitionId;
    std::wstring name;
    std::wstring units;
    uint32_t datumId;
    bool operator==(const Declared&) const = default;
};

// Records every declaration in the order the registry makes them, which is also datum-id order in
// these tests.
class RecordingBinding : public IGaugeSimulatorBinding {
public:
    void AddToDataDefinition(uint32_t definitionId, std::wstring_view name, std::wstring_view units,
                             uint32_t datumId) override {
        declared.push_back({definitionId, std::wstring(name), std::wstring(units), datumId});
    }
    std::vector<Declared> declared;
};

class GaugeVariablesTest : public ::testing::Test {
protected:
    // Every declaration expected in these tests carries definition id 7.
    GaugeVariablesTest() { variables.SetDefinitionId(7); }

    // Sizes the block in bytes, checks the returned change flag, and then copies, so that the next
    // Get sees the block.
    void Receive(std::vector<float> values, bool changes = true) {
        EXPECT_EQ(variables.ReceiveValues(values.data(), values.size() * sizeof(float)), changes);
        variables.CopyReceivedToWorking();
    }

    RecordingBinding binding;
    // binding is declared before variables, so it is built before its address is taken and
    // outlives the registry.
    GaugeVariables variables{&binding};
};

}  // namespace

// A, a, E and P letters share one datum, and so do names and units that differ only in case; a
// space after the comma is not part of the units. "X " and X with no units are separate data.
// Datum ids count up from 0 in the order each datum is first seen.
TEST_F(GaugeVariablesTest, OneDatumPerNameAndUnitsWhateverTheLetterAndCase) {
    variables.RegisterExpressionVariables(L"(A:X,knots)");
    variables.RegisterExpressionVariables(L"(A:X,knots) 1 + (a:X,Knots) (E:x,KNOTS) (P:X, knots)");
    variables.RegisterExpressionVariables(L"(A:X ,knots) (A:X) (A:Airspeed select indicated or true,knots)");
    EXPECT_EQ(binding.declared, (std::vector<Declared>{
                                    {7, L"X", L"knots", 0},
                                    {7, L"X ", L"knots", 1},  // the name keeps its trailing space
                                    {7, L"X", L"", 2},
                                    {7, L"Airspeed select indicated or true", L"knots", 3},
                                }));
    EXPECT_EQ(variables.Count(), 4);
    // SimulatorVariables is keyed "name,units"; a variable with no units leaves the comma, and
    // lookups ignore case.
    EXPECT_EQ(variables.SimulatorVariables().count(L"X,"), 1u);
    EXPECT_EQ(variables.SimulatorVariables().at(L"x ,KNOTS"), 1);
}

// Reads inside if{ } and els{ } bodies, nested ones included, are declared. The written W and the
// read in the unclosed block are not.
TEST_F(GaugeVariablesTest, BlockBodiesAreScannedWritesAndUnclosedBlocksAreNot) {
    variables.RegisterExpressionVariables(
        L"(A:On,bool) if{ (A:Y,feet) 0 &gt; if{ (A:Deep,feet) } } els{ (A:Z,feet) } 5 (&gt;A:W,feet) 1 if{ (A:Open,feet)");
    std::vector<std::wstring> names;
    for (const Declared& d : binding.declared) names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"On", L"Y", L"Deep", L"Z"}));

    // The four values land in declaration order: On=1, Y=2, Deep=3, Z=4.
    Receive({1, 2, 3, 4});
    variables.Set(L'A', L"W", L"feet", 99.0f);  // only written: dropped
    EXPECT_EQ(variables.Get(L'A', L"W", L"feet"), 0.0f);
    EXPECT_EQ(variables.Get(L'A', L"Z", L"feet"), 4.0f);
}

// Non-A letters such as L, K and Q all make locals, which declare nothing and are not counted by
// Count.
TEST_F(GaugeVariablesTest, LocalsAreOneByNameWhateverTheLetter) {
    variables.RegisterExpressionVariables(L"(L:V) (K:SOME_EVENT) (Q:Other)");
    EXPECT_TRUE(binding.declared.empty());
    EXPECT_EQ(variables.Count(), 0);
    EXPECT_EQ(variables.LocalVariables().size(), 3u);
    EXPECT_EQ(variables.LocalVariables().at(L"SOME_EVENT"), 0.0f);

    variables.Set(L'L', L"V", L"", 3.0f);
    // A local's letter and units are ignored, and its name is matched whatever its case.
    EXPECT_EQ(variables.Get(L'G', L"v", L"ignored"), 3.0f);
    EXPECT_EQ(variables.Get(L' ', L"V", L""), 3.0f);
    variables.Register(L'g', L"V", L"");  // registering sets it to 0.0 again
    EXPECT_EQ(variables.Get(L'L', L"V", L""), 0.0f);

    EXPECT_EQ(variables.Get(L'K', L"NEW", L""), 0.0f);  // a read creates the local
    EXPECT_EQ(variables.LocalVariables().count(L"new"), 1u);
}

// A value is stored only when it moves more than 0.005 from what is held. X goes from 10.004 to
// 10.0, a move of 0.004, so it stays; Y goes from 10.0 to 10.006, a move of 0.006, so it is
// stored.
TEST_F(GaugeVariablesTest, ChangesWithinTheBandAreNotStored) {
    variables.RegisterExpressionVariables(L"(A:X,knots) (A:Y,knots)");
    Receive({10.004f, 10.0f});
    Receive({10.0f, 10.006f});  // X stays 10.004; Y moves on
    EXPECT_FLOAT_EQ(variables.Get(L'A', L"X", L"knots"), 10.004f);
    EXPECT_FLOAT_EQ(variables.Get(L'A', L"Y", L"knots"), 10.006f);
    // Y's move from 10.006 to 10.002 is 0.004, so this block changes nothing and returns false.
    Receive({10.0f, 10.002f}, false);
    Receive({std::numeric_limits<float>::quiet_NaN(), 10.006f}, false);  // a NaN is never stored
    EXPECT_FLOAT_EQ(variables.Get(L'A', L"X", L"knots"), 10.004f);
}

// The write is seen at once through any letter that shares the datum, until the copy puts back the
// received 5.
TEST_F(GaugeVariablesTest, SimulatorWritesLastUntilTheNextCopy) {
    variables.RegisterExpressionVariables(L"(A:X,knots)");
    Receive({5.0f});
    variables.Set(L'a', L"x", L"KNOTS", 99.0f);
    EXPECT_EQ(variables.Get(L'E', L"X", L"knots"), 99.0f);
    variables.CopyReceivedToWorking();
    EXPECT_EQ(variables.Get(L'A', L"X", L"knots"), 5.0f);
    variables.Set(L'A', L"X", L"feet", 1.0f);  // unknown datum: dropped
    EXPECT_EQ(variables.Get(L'A', L"X", L"feet"), 0.0f);
}

// The X read shows that the working values were cleared by the new registration.
TEST_F(GaugeVariablesTest, RegisteringAnExpressionDiscardsEveryValue) {
    variables.RegisterExpressionVariables(L"(A:X,knots)");
    Receive({5.0f});
    variables.RegisterExpressionVariables(L"(A:Y,knots)");
    EXPECT_EQ(variables.Get(L'A', L"X", L"knots"), 0.0f);
    Receive({5.0f, 6.0f});  // 5 is news again: the received values were discarded too
    EXPECT_EQ(variables.Get(L'A', L"Y", L"knots"), 6.0f);
}

// An empty registry takes no block and reads 0.
TEST_F(GaugeVariablesTest, ValuesAreOnlyTakenFromWhatExists) {
    GaugeVariables empty;
    const float block[2] = {1.0f, 2.0f};
    EXPECT_FALSE(empty.ReceiveValues(block, sizeof block));  // nothing registered
    EXPECT_EQ(empty.Get(L'A', L"X", L""), 0.0f);

    // Register alone leaves the value arrays unsized, so the block is refused and nothing is
    // copied.
    variables.Register(L'A', L"X", L"knots");  // known, but the arrays are not sized yet
    EXPECT_FALSE(variables.ReceiveValues(block, sizeof block));
    variables.CopyReceivedToWorking();
    EXPECT_EQ(variables.Get(L'A', L"X", L"knots"), 0.0f);

    // Registering an expression sizes the arrays for X and Y. Z, registered later, has no slot:
    // the third float is unused, Z reads 0 and Set on it is dropped.
    variables.RegisterExpressionVariables(L"(A:Y,knots)");
    variables.Register(L'A', L"Z", L"knots");  // registered after the arrays were sized
    const float three[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(variables.ReceiveValues(three, sizeof three));
    variables.CopyReceivedToWorking();
    EXPECT_EQ(variables.Get(L'A', L"Y", L"knots"), 2.0f);
    EXPECT_EQ(variables.Get(L'A', L"Z", L"knots"), 0.0f);
    variables.Set(L'A', L"Z", L"knots", 4.0f);
    EXPECT_EQ(variables.Get(L'A', L"Z", L"knots"), 0.0f);

    // A short block changes only the values it holds.
    const float one = 9.0f;
    // One float updates only X and counts as a change. Three bytes, which is not a whole float,
    // and an empty block are both refused.
    EXPECT_TRUE(variables.ReceiveValues(&one, sizeof one));
    EXPECT_FALSE(variables.ReceiveValues(&one, 3));
    EXPECT_FALSE(variables.ReceiveValues(nullptr, 0));
    variables.CopyReceivedToWorking();
    EXPECT_EQ(variables.Get(L'A', L"X", L"knots"), 9.0f);
    EXPECT_EQ(variables.Get(L'A', L"Y", L"knots"), 2.0f);
}

// Without a binding, data are still numbered and received in declaration order.
TEST(GaugeVariablesWithoutSimulator, StillNumbersItsData) {
    GaugeVariables variables;
    variables.RegisterExpressionVariables(L"(A:X,knots) (A:Y,knots)");
    EXPECT_EQ(variables.Count(), 2);
    const float block[2] = {1.0f, 2.0f};
    EXPECT_TRUE(variables.ReceiveValues(block, sizeof block));
    variables.CopyReceivedToWorking();
    EXPECT_EQ(variables.Get(L'A', L"Y", L"knots"), 2.0f);
}

namespace {

// One recorded write. Its value is a double, so the test can see whether the value passed through
// a float.
struct Written {
    wchar_t letter;
    std::wstring name;
    std::wstring units;
    double value;
    bool operator==(const Written&) const = default;
};

// Records each write the evaluator sends to the simulator, in order.
struct RecordingWrites final : GaugeWriteSink {
    void WriteVariable(wchar_t letter, std::wstring_view name, std::wstring_view units, double value) override {
        written.push_back({letter, std::wstring(name), std::wstring(units), value});
    }
    std::vector<Written> written;
};

}  // namespace

// An aircraft profile's registry: its L: variables are the aircraft's, declared with their letter
// beside the A: ones, read from what the simulator sends; a script's writes to them (and to input
// events) go to the simulator through the sink, and the rest of the script reads what it wrote.
TEST(ProfileVariables, LocalVariablesAreTheSimulatorsAndWritesGoOut) {
    RecordingBinding binding;
    // In Simulator mode an L: variable becomes simulator data, declared with "L:" kept in its
    // name, so it stays apart from the A: variable of the same name. The B: read is not declared.
    GaugeVariables variables{&binding, GaugeVariables::LocalVariables::Simulator};
    variables.SetDefinitionId(9);
    variables.RegisterFsxExpressionVariables(L"(L:Nuvik_AP_HDG, degrees) (A:Nuvik_AP_HDG, degrees) (B:AP_MASTER)");
    EXPECT_EQ(binding.declared, (std::vector<Declared>{{9, L"L:Nuvik_AP_HDG", L"degrees", 0},
                                                       {9, L"Nuvik_AP_HDG", L"degrees", 1}}));
    const float received[] = {270.0f, 5.0f};
    ASSERT_TRUE(variables.ReceiveValues(received, sizeof received));
    variables.CopyReceivedToWorking();

    RecordingWrites writes;
    // The sink goes in the context's fourth field; the third is null.
    GaugeExpressionContext context{&variables, false, nullptr, &writes};
    const wchar_t* script =
        L"(L:Nuvik_AP_HDG, degrees) 1 + (>L:Nuvik_AP_HDG, degrees) (L:Nuvik_AP_HDG, degrees) "
        L"1 (>B:AP_MASTER) 118.025 (>L:Nuvik_COM1, MHz)";
    // The script reads 270, adds 1 and writes 271, then reads 271 back from the working value it
    // just wrote.
    EXPECT_FLOAT_EQ(EvaluateGaugeExpression(GaugeDialect::Fsx, context, script), 271.0f);
    // The writes go out in script order. B: goes with empty units, and Nuvik_COM1 goes out
    // although it was never registered.
    EXPECT_EQ(writes.written, (std::vector<Written>{{L'L', L"Nuvik_AP_HDG", L"degrees", 271.0},
                                                    {L'B', L"AP_MASTER", L"", 1.0},
                                                    {L'L', L"Nuvik_COM1", L"MHz", 118.025}}));  // whole, not a float

    // A gauge's registry keeps its L: variables to itself, as it always did.
    RecordingBinding gaugeBinding;
    // A registry built with the binding alone keeps L: variables as locals and declares none of
    // them.
    GaugeVariables gauge{&gaugeBinding};
    gauge.RegisterFsxExpressionVariables(L"(L:Nuvik_AP_HDG, degrees)");
    EXPECT_TRUE(gaugeBinding.declared.empty());
}
