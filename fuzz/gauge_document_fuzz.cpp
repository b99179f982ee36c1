// The gauge document reader on element trees of every shape, and the drawing rules on what it
// read: nothing may crash, hang, read outside its images or grow beyond what the input holds.
//
// Input encoding. The first byte is the image seed: it decides, with each image's name, whether
// the fake image loader succeeds and how large the image is. The second byte picks the gauge
// file's path (bit 0: one with a folder, one without) and its dialect (bit 1: the simulator's
// dialect when set). The rest is a stream of operations, one byte each
// (its value modulo 8), followed by their tokens:
//   0, 1, 2, 7  open an element: a name token; the pending attributes go onto it
//   3           close the current element
//   4           a pending attribute: a name token, then a value token (at most 8 pending)
//   5           character data: a value token
//   6           blank character data (a space, a tab and a line feed)
// A name token is one byte: 0xFF is followed by a raw text (below); any other byte k picks the
// name kNames[k % size] written as is, in capitals, in small letters or in alternating case
// (k / size % 4). A value token is one byte: 0xFF is followed by a raw text; 0xFE by a byte n and
// a plain value token (0xFF or a pick), the value repeated 2^(n % 21) times (a script of a
// million characters from a few bytes); any other byte k picks kValues[k % size] (the huge digit
// runs among them are built once). A raw text is a length byte (modulo 48) and that many bytes,
// each one character, so NULs and odd characters occur. All repeated values together hold at
// most as many characters as a gauge file may have bytes: the loader parses no larger file.
// Elements nest at most 64 deep, as a parser limits nesting; deeper opens are read and dropped.
//
// The seeds in fuzz/corpus/gauge_document are written by fuzz/gauge_document_seeds.py, which
// reads both tables from this file: python3 fuzz/gauge_document_seeds.py
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/fuzz_tree.h"
#include "gauge/expression.h"
#include "gauge/gauge_budget.h"
#include "gauge/gauge_dialect.h"
#include "gauge/gauge_geometry.h"
#include "gauge/gauge_model.h"
#include "gauge/gauge_text.h"
#include "gauge/gauge_variables.h"
#include "support/xml_node.h"
#include "support/xml_tree_builder.h"

namespace {

// Every element and attribute name either format reads, and a few it does not.
const wchar_t* const kNames[] = {
    L"Gauge", L"SimBase.Document", L"SimGauge.Gauge", L"Element", L"Image", L"MaskImage", L"Name",
    L"ImageSizes", L"Mouse", L"Axis", L"X", L"Y", L"Nonlinearity", L"Item", L"Value", L"Degrees",
    L"Position", L"Visible", L"Alpha", L"Shift", L"Rotate", L"Minimum", L"Maximum", L"Scale",
    L"Failures", L"Failure", L"Action", L"Area", L"Cursor", L"Type", L"Click", L"Event",
    L"FloatPosition", L"MouseArea", L"Visibility", L"Rotation", L"Expression", L"Script",
    L"CursorType", L"MouseClick", L"KeyEvent", L"Select", L"Case", L"Comment", L"",
    // read in the simulator's dialect only (after the others, so the seeds keep their names)
    L"NonlinearityTable", L"NonlinearityEntry", L"ExpressionResult", L"ExpressionValue", L"DegreesValue",
    L"Radians", L"PointsTo", L"Size", L"Update", L"Macro", L"Keys",
    // text, read in the simulator's dialect only
    L"GaugeText", L"GaugeString", L"Text", L"String", L"FontHeight", L"FontWeight", L"FontColor",
    L"BackgroundColor", L"Transparent", L"HorizontalAlign", L"VerticalAlign", L"Length", L"FontSize",
    L"Color", L"Adjust", L"VerticalAdjust",
};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

std::vector<std::wstring> MakeValues() {
    std::vector<std::wstring> values = {
        // numbers
        L"0", L"-0", L"1", L"-1", L"10", L"100", L"153", L"0.5", L"-2.9", L"1e39", L"-1e39", L"3.4e38", L"-3.4e38",
        L"1e-45", L"nan", L"-nan", L"inf", L"-inf", L"2147483647", L"-2147483648", L"4294967296",
        L"0x1p127", L"1e99999", L"  12.5abc", L"abc", L"", L",", L"1,2", L"3.5, 4", L"1,2,\t\n 3",
        L"1e39,1e39", L"nan,nan", L"-1e39,,", L"inf,-inf", L"100,100",
        // image sizes
        L"160,160,320,320", L"0,0,320,320", L"1,1,2147483647,2147483647",
        L"-2147483648,-1,2147483647,-2147483648", L"99999999999999999999,1,1,1", L"1,,,", L"3,2,1",
        // flags, cursors, events
        L"true", L"Yes", L"TRUE", L"UpArrow", L"DownArrow", L"uparrow", L"KOHLSMAN_INC", L"AP_MASTER",
        // image names
        L"bg.bmp", L"n.bmp", L"mask.bmp", L"needle.bmp", L"wide.bmp", L"tall.bmp", L"missing.bmp",
        // expressions
        L"(A:AIRSPEED INDICATED,knots)", L"(L:Var,number) 1 + (>L:Var,number)", L"(A:X,degrees) dgrd",
        L"1 if{ 2 } els{ 3 }", L"1e38 1e38 *", L"0 0 /", L"(E:SIMULATION TIME,second) 360 %",
        L"(P:Local time,seconds) -1 *", L"(L:Var,number) 0.2 +", L"pi 2 * neg", L"1e39",
        // text
        L"4096,4096", L"%((A:AIRSPEED INDICATED,knots))%!d! KT", L"%((L:Var,number))%!08.3f!", L"#FF8000",
        L"0x00FF00", L"CENTER", L"BOTTOM", L"1 ",
    };
    for (const wchar_t* word : {L"North", L"EAST", L"south", L"yes"}) values.push_back(word);
    values.push_back(std::wstring(400, L'9'));
    values.push_back(L"-" + std::wstring(400, L'9'));
    values.push_back(L"0." + std::wstring(400, L'0') + L"1");
    values.push_back(std::wstring(300, L'1') + L"," + std::wstring(300, L'1'));
    return values;
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::wstring Raw() {
        const size_t length = Byte() % 48;
        std::wstring text;
        for (size_t i = 0; i < length && !Empty(); ++i) text += static_cast<wchar_t>(Byte());
        return text;
    }
    std::wstring Name() {
        const uint8_t k = Byte();
        if (k == 0xFF) return Raw();
        std::wstring name = kNames[k % kNameCount];
        const int style = k / kNameCount % 4;
        for (size_t i = 0; i < name.size(); ++i) {
            const wchar_t c = name[i];
            const bool upper = style == 1 || (style == 3 && i % 2 == 0);
            if (style == 0) break;
            if (upper && c >= L'a' && c <= L'z') name[i] = c - L'a' + L'A';
            if (!upper && c >= L'A' && c <= L'Z') name[i] = c - L'A' + L'a';
        }
        return name;
    }
    std::wstring Value(const std::vector<std::wstring>& values) {
        if (m_at < m_size && m_data[m_at] == 0xFE) {
            ++m_at;
            const size_t times = size_t(1) << (Byte() % 21);
            const std::wstring unit = PlainValue(values);
            const size_t count = unit.empty() ? 0 : std::min(times, m_spareCharacters / unit.size());
            m_spareCharacters -= count * unit.size();
            std::wstring run;
            run.reserve(count * unit.size());
            for (size_t i = 0; i < count; ++i) run += unit;
            return run;
        }
        return PlainValue(values);
    }

private:
    std::wstring PlainValue(const std::vector<std::wstring>& values) {
        const uint8_t k = Byte();
        return k == 0xFF ? Raw() : values[k % values.size()];
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    size_t m_spareCharacters = kGaugeFileMaximumBytes;
};

// Text drawn as a box of one colour: the pixels of the part asked for, so what the reader and the
// drawing ask of a rasterizer costs here what it costs the platform's.
class FakeRasterizer final : public IGaugeTextRasterizer {
public:
    PixelImage Rasterize(const std::wstring& text, const GaugeTextStyle& style, const PixelRect& part) override {
        if (part.Empty() || part.left < 0 || part.top < 0 || part.right > style.width || part.bottom > style.height) {
            std::abort();  // the drawing asks only for parts within the box
        }
        const int width = part.right - part.left, height = part.bottom - part.top;
        const uint32_t colour = text.empty() ? 0 : 0xFF000000u | style.color;
        return PixelImage{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), colour)};
    }
};

std::unique_ptr<CXmlNode> BuildTree(Input& input) {
    static const std::vector<std::wstring> values = MakeValues();
    return BuildTreeFromOperations(input, [&] { return input.Name(); }, [&] { return input.Value(values); });
}

uint32_t HashName(const std::wstring& path, uint8_t seed) {
    const size_t slash = path.find_last_of(L"\\/");
    uint32_t hash = 2166136261u ^ seed;
    for (size_t i = slash == std::wstring::npos ? 0 : slash + 1; i < path.size(); ++i) {
        hash = (hash ^ uint32_t(path[i])) * 16777619u;
    }
    return hash;
}

// An image loader that, like the platform's, changes nothing when the image already holds
// pixels. One name in eight fails; the others load at sizes of 0 to 120 pixels a side, 1 x N too,
// with black, near-black, half-transparent and plain pixels.
bool LoadFakeImage(CGaugeImage& image, const std::wstring& path, float axisX, float axisY, bool alpha, uint8_t seed) {
    if (image.loaded) return false;
    const uint32_t hash = HashName(path, seed);
    if ((hash & 7) == 0) return false;
    static const int kSides[] = {0, 1, 2, 3, 7, 16, 61, 120};
    static const uint32_t kColours[] = {0, kKeyNearBlack, 0xFF0000FFu, 0x80FFFFFFu, 0x00123456u, 0x7F000000u};
    PixelImage pixels;
    pixels.width = kSides[(hash >> 3) & 7];
    pixels.height = kSides[(hash >> 6) & 7];
    pixels.pixels.resize(size_t(pixels.width) * size_t(pixels.height));
    for (size_t i = 0; i < pixels.pixels.size(); ++i) pixels.pixels[i] = kColours[(i * (hash | 1) >> 4) % 6];
    image.Keep(std::move(pixels), axisX, axisY, alpha);
    return true;
}

void CheckImage(const CGaugeImage& image) {
    if (!image.loaded) return;
    if (image.pixels.width < 0 || image.pixels.height < 0 ||
        image.pixels.pixels.size() != size_t(image.pixels.width) * size_t(image.pixels.height)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    const uint8_t seed = input.Byte();
    const uint8_t pathAndDialect = input.Byte();
    const std::wstring path = pathAndDialect & 1 ? L"gauge.xml" : L"C:\\Gauges\\Fuzz\\gauge.xml";
    const std::unique_ptr<CXmlNode> root = BuildTree(input);
    if (!root) return 0;

    GaugeVariables variables;
    int32_t nextEvent = 0;
    std::wstring trace;
    GaugeLoadServices services;
    services.loadImage = [seed](CGaugeImage& image, const std::wstring& imagePath, float ax, float ay, bool alpha) {
        return LoadFakeImage(image, imagePath, ax, ay, alpha, seed);
    };
    services.registerExpression = [&](const std::wstring& expression, GaugeDialect dialect) {
        RegisterGaugeExpression(dialect, variables, expression);
        GaugeExpressionContext context{&variables, false};
        EvaluateGaugeExpression(dialect, context, expression);
    };
    services.mapClientEvent = [&](const std::wstring&) { return ++nextEvent; };
    services.trace = [&](const wchar_t* text) {
        if (trace.size() < 4096) trace += text;
    };
    services.textRasterizer = std::make_shared<FakeRasterizer>();

    GaugeDocument document;
    document.dialect = pathAndDialect & 2 ? GaugeDialect::Fsx : GaugeDialect::Strict;
    ReadGaugeDocument(*root, path, document, services);

    CheckImage(document.background);
    for (const auto& element : document.elements) {
        if (element->canvasWidth < 0 || element->canvasHeight < 0) std::abort();
        CheckImage(element->image);
        CheckImage(element->mask);
    }

    // The frame, as the renderer draws it: every element, in order, so nested elements find
    // their parents drawn.
    PixelImage frame{kGaugeFrameWidth, kGaugeFrameHeight,
                     std::vector<uint32_t>(size_t(kGaugeFrameWidth) * kGaugeFrameHeight, 0x00336699u)};
    const auto [originX, originY] = GaugeFrameOrigin(document);
    if (document.background.loaded) {
        CopyRegion(frame, document.background.pixels, originX, originY, 0, 0, document.background.Width(),
                   document.background.Height(), CopyMode::KeyNearBlack);
    }
    for (const auto& owned : document.elements) {
        const CGaugeElement& element = *owned;
        GaugeExpressionContext context{&variables, false};
        const float angle = element.RotationAngle(context);
        if (!(angle >= 0 && angle <= 360)) std::abort();
        element.DrawElement(frame, originX, originY, &variables);
    }
    return 0;
}
