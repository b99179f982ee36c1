// What one gauge may keep in memory: a file that asks for more is refused whole, with its reason
// traced and reported, and the reading stops loading once the budget is spent.
#include "gauge/gauge_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gauge/gauge_model.h"
#include "gauge/gauge_text.h"
#include "tests/unit/gauge_tree_fixture.h"

namespace {

class NoText final : public IGaugeTextRasterizer {
public:
    PixelImage Rasterize(const std::wstring&, const GaugeTextStyle&, const PixelRect&) override { return {}; }
};

N Newer(std::vector<N> gaugeChildren) {
    return {L"SimBase.Document", {}, L"", {{L"SimGauge.Gauge", {}, L"", std::move(gaugeChildren)}}};
}

N Many(size_t count, const N& element) { return Newer(std::vector<N>(count, element)); }

bool Contains(const std::vector<std::wstring>& lines, const wchar_t* part) {
    for (const std::wstring& line : lines) {
        if (line.find(part) != std::wstring::npos) return true;
    }
    return false;
}

}  // namespace

TEST(GaugeBudget, ChargesUpToTheLimitAndNamesTheFirstReasonOver) {
    GaugeBudget budget(100);
    EXPECT_TRUE(budget.Charge(60, L"elements"));
    EXPECT_TRUE(budget.Charge(40, L"images"));
    EXPECT_FALSE(budget.Exceeded());
    EXPECT_FALSE(budget.Charge(1, L"text"));
    EXPECT_FALSE(budget.Charge(0, L"images"));  // spent stays spent
    EXPECT_TRUE(budget.Exceeded());
    EXPECT_NE(budget.Reason().find(L"(at its text)"), std::wstring::npos);

    GaugeBudget wrap(100);
    EXPECT_TRUE(wrap.Charge(50, L"elements"));
    EXPECT_FALSE(wrap.Charge(SIZE_MAX - 10, L"images"));  // a sum that would wrap round
    EXPECT_TRUE(wrap.Exceeded());
}

// Each thing a file can hold many of, too many times over for the budget, in a file of a few
// kilobytes: refused, nothing kept, the reason traced and reported.
TEST(GaugeBudget, AGaugeOverItsBudgetIsRefusedWhole) {
    const N textBox{L"Element", {}, L"", {{L"GaugeText", {}, L"", {
        {L"GaugeString", {}, L"%((A:AIRSPEED INDICATED,knots))%!d!", {}}, {L"Size", {}, L"4096,4096", {}}}}}};
    const N image{L"Element", {}, L"", {{L"Image", {{L"Name", L"big.bmp"}}, L"", {}}}};
    const N mouse{L"MouseArea", {}, L"", {{L"MouseArea", {}, L"", {
        {L"MouseArea", {}, L"", {{L"MouseClick", {}, L"", {{L"Script", {}, std::wstring(200, L'1'), {}}}}}}}}}};
    const struct {
        const char* what;
        N root;
        size_t limit;
        bool refused;
        bool fsxOnly;  // text is read in the simulator's dialect only
        const wchar_t* reason;
    } cases[] = {
        // Text is kept at most at the frame's size, so a default budget holds forty such boxes
        // and not a hundred.
        {"40 huge text boxes", Many(40, textBox), kGaugeDocumentMaximumBytes, false, false, nullptr},
        {"100 huge text boxes", Many(100, textBox), kGaugeDocumentMaximumBytes, true, true, L"text"},
        {"empty elements", Many(2000, {L"Element", {}, L"", {}}), 64 * 1024, true, false, L"elements"},
        {"a few empty elements", Many(20, {L"Element", {}, L"", {}}), 64 * 1024, false, false, nullptr},
        {"images", Many(30, image), 1 << 20, true, false, L"images"},
        {"mouse areas", Newer({mouse, mouse, mouse, mouse, mouse, mouse}), 2048, true, false, L"mouse areas"},
    };
    for (const auto& c : cases) {
        for (const GaugeDialect dialect : {GaugeDialect::Fsx, GaugeDialect::Strict}) {
            const bool refused = c.refused && (dialect == GaugeDialect::Fsx || !c.fsxOnly);
            FakeServices fake;
            size_t loads = 0;
            GaugeLoadServices services = fake.Services();
            services.loadImage = [&loads](CGaugeImage& image, const std::wstring&, float, float, bool) {
                ++loads;
                image.Keep(PixelImage{256, 256, std::vector<uint32_t>(256 * 256, 0xFF00FF00u)}, 0, 0, false);
                return true;
            };
            services.textRasterizer = std::make_shared<NoText>();
            std::vector<std::wstring> reports;
            services.report = [&reports](const std::wstring& problem) { reports.push_back(problem); };
            GaugeBudget budget(c.limit);
            services.budget = &budget;
            CXmlNode node;
            Build(c.root, node);
            GaugeDocument document;
            document.dialect = dialect;
            const char* dialectName = dialect == GaugeDialect::Fsx ? " (fsx)" : " (strict)";
            EXPECT_EQ(ReadGaugeDocument(node, L"C:\\Gauges\\Big\\big.xml", document, services), !refused)
                << c.what << dialectName;
            if (!refused) {
                EXPECT_FALSE(document.elements.empty() && document.arrowPairs.empty()) << c.what << dialectName;
                EXPECT_TRUE(fake.traces.empty()) << c.what << dialectName;
                continue;
            }
            EXPECT_TRUE(document.elements.empty()) << c.what << dialectName;
            EXPECT_TRUE(document.arrowPairs.empty()) << c.what << dialectName;
            EXPECT_LE(loads, c.limit / (256 * 256 * 4) + 1) << c.what << dialectName << ": images are not loaded once the budget is spent";
            ASSERT_EQ(fake.traces.size(), 1u) << c.what << dialectName;
            EXPECT_EQ(fake.traces[0].rfind(L"Gauge refused: the gauge needs more than", 0), 0u) << c.what << dialectName;
            EXPECT_TRUE(Contains(fake.traces, c.reason)) << c.what << dialectName;
            EXPECT_TRUE(Contains(reports, c.reason)) << c.what << dialectName;
        }
    }
}
