// Loading a gauge file for real: the system's XML reader, the image loader, the registry and
// the client events of the emulated simulator.
#include "gauge/gauge_loader.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <filesystem>
#include <fstream>

#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_context.h"
#include "tests/support/known_state.h"
#include "tests/support/trace_capture.h"

namespace fs = std::filesystem;

namespace {

// A one-pixel 24-bit BMP.
void WriteTinyBmp(const fs::path& path) {
    const unsigned char bmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                   1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0x10, 0x20, 0x30, 0};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
}

class GaugeLoader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // as the process entry does
        StartWithFreshSimulator();  // client event ids counted from the start
        TheEmulatedSimulator().SetRunning(true);
        GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "test", nullptr, 0, nullptr, 0);
        folder = fs::temp_directory_path() / "nuvik-gauge-loader";
        fs::remove_all(folder);
        fs::create_directories(folder / "1024");
        WriteTinyBmp(folder / "1024" / "bg.bmp");
    }
    void TearDown() override {
        fs::remove_all(folder);
        CoUninitialize();
    }

    fs::path Write(const std::string& xml) {
        const fs::path file = folder / "gauge.xml";
        std::ofstream(file, std::ios::binary) << xml;
        return file;
    }

    fs::path folder;
    TraceCapture trace;
};

}  // namespace

TEST_F(GaugeLoader, OlderFormatFileLoadsImagesVariablesAndEvents) {
    const fs::path file = Write(
        "<?xml version=\"1.0\"?>\n"
        "<Gauge Name=\"Speed\">\n"
        "  <Image Name=\"bg.bmp\"/>\n"
        "  <Element><Position X=\"3\" Y=\"4\"/>\n"
        "    <Rotate><Value Minimum=\"0\">(A:Airspeed indicated,knots) 5 &gt; if{ 1 } els{ 0 }</Value></Rotate>\n"
        "  </Element>\n"
        "  <Mouse><Area><Area><Cursor Type=\"UpArrow\"/><Click Event=\"KOHLSMAN_INC\"/></Area></Area></Mouse>\n"
        "</Gauge>\n");
    GaugeDocument document;
    GaugeVariables variables;
    ASSERT_TRUE(LoadGaugeFromFile(document, variables, file.wstring()));
    EXPECT_EQ(document.name, L"Speed");
    EXPECT_EQ(document.background.Width(), 1);
    ASSERT_EQ(document.elements.size(), 1u);
    EXPECT_EQ(document.elements[0]->canvasWidth, 1);
    EXPECT_EQ(document.elements[0]->rotationExpression, L"(A:Airspeed indicated,knots) 5 > if{ 1 } els{ 0 }");
    EXPECT_EQ(variables.SimulatorVariables().size(), 1u);
    ASSERT_EQ(document.arrowPairs.size(), 1u);
    EXPECT_EQ(document.arrowPairs[0].up.clientEventId, 5);
}

TEST_F(GaugeLoader, UnreadableFilesFallBack) {
    GaugeDocument document;
    GaugeVariables variables;
    EXPECT_FALSE(LoadGaugeFromFile(document, variables, (folder / "missing.xml").wstring()));
    EXPECT_FALSE(LoadGaugeFromFile(document, variables, Write("<Gauge><Element></Gauge>").wstring()));
    EXPECT_EQ(trace.Count(L"  Unable to Read Gauge File\n"), 2u);
    EXPECT_FALSE(LoadGaugeFromFile(document, variables, Write("<Panel/>").wstring()));
    EXPECT_TRUE(trace.Contains(L"  Invalid Node Parsing Gauge File\n"));
}

// The gauge tool's report: each reason with its place, each image that did not load. The trace
// lines stay the add-on's only output.
TEST_F(GaugeLoader, AReportSaysWhatWasNotReadAndWhere) {
    const struct {
        std::string xml;
        std::wstring problem;  // the start of the one problem
        size_t missingImages;
    } cases[] = {
        {"<Gauge>\n<Element>\n</Gauge>\n", L"line 3, column ", 0},
        {"<Panel/>", L"the root element is <Panel>", 0},
        {"<Gauge><Image Name=\"bg.bmp\"/><Image Name=\"again.bmp\"/><Element><Image Name=\"none.bmp\"/></Element>"
         "<Comment/></Gauge>",
         L"<Gauge> holds <Comment>", 1},
    };
    for (const auto& c : cases) {
        GaugeDocument document;
        GaugeVariables variables;
        GaugeLoadReport report;
        EXPECT_FALSE(LoadGaugeFromFile(document, variables, Write(c.xml).wstring(), &report)) << c.xml;
        ASSERT_EQ(report.problems.size(), 1u) << c.xml;
        EXPECT_EQ(report.problems[0].rfind(c.problem, 0), 0u) << c.xml;
        // A second background is refused because one is held, not because its file is missing.
        ASSERT_EQ(report.missingImages.size(), c.missingImages) << c.xml;
        if (c.missingImages) {
            EXPECT_EQ(report.missingImages[0].path, (folder / "1024" / "none.bmp").wstring());
            EXPECT_EQ(report.missingImages[0].line, 1);
        }
    }
    EXPECT_EQ(trace.Count(L"  Unable to Read Gauge File\n"), 1u);
    EXPECT_EQ(trace.Count(L"  Invalid Node Parsing Gauge File\n"), 1u);
}

// The gauge page's fallback after a file that failed before giving an element: its background and
// ImageSizes must not leak into the built-in gauge.
TEST_F(GaugeLoader, TheBuiltInGaugeReplacesAFileThatGaveNoElement) {
    GaugeDocument clean;
    GaugeVariables cleanVariables;
    LoadDebugGauge(clean, cleanVariables);

    GaugeDocument document;
    GaugeVariables variables;
    ASSERT_FALSE(LoadGaugeFromFile(document, variables,
                                   Write("<Gauge><Image Name=\"bg.bmp\" ImageSizes=\"40,60,20,30\"/><Comment/></Gauge>")
                                       .wstring()));
    ASSERT_TRUE(document.background.loaded);  // the file's own background was read
    LoadDebugGauge(document, variables);
    EXPECT_EQ(GaugeFrameOrigin(document), GaugeFrameOrigin(clean));
    EXPECT_EQ(document.background.Width(), clean.background.Width());
    EXPECT_EQ(document.background.pixels.pixels, clean.background.pixels.pixels);
    EXPECT_EQ(document.elements.size(), clean.elements.size());
}
