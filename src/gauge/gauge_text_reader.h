// Reading an element's text from a gauge file in the simulator's dialect: the newer format's
// <GaugeText> and the older format's <Text>. The expressions of the string are registered in
// that dialect, and the element keeps the services' rasterizer.
//
// Newer format, children of <GaugeText> (names in any ASCII letter case):
//   GaugeString      the string (gauge/gauge_string.h)
//   Size             the box, "w,h" in pixels of the gauge's canvas, each at most 4096
//   FontFace         default Arial
//   FontHeight       the font's cell height in pixels, default 12, at most 4096
//   FontWeight       100 … 900 (at most 1000), default 400 (700 is bold)
//   FontColor        "#RRGGBB" or "0xBBGGRR", default white
//   BackgroundColor  the same forms; fills the box unless Transparent is true
//   Transparent      True/False (or Yes/No, 1/0)
//   HorizontalAlign  LEFT (default), CENTER, RIGHT
//   VerticalAlign    TOP, CENTER (default), BOTTOM
//   Length           at most this many characters shown
// Older format, attributes of <Text> with the string in its <String> child: X and Y the box's
// width and height, Font, FontSize (the cell height; the box's height without it), Color,
// BackgroundColor, Adjust (Left, Center, Right), VerticalAdjust (Top, Center, Bottom), Length.
// Sizes of the older format scale as its positions do.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "gauge/gauge_text.h"

class CXmlNode;
struct GaugeLoadServices;

// Null when the services have no rasterizer: such a reader cannot show text.
std::shared_ptr<CGaugeText> ReadNewerGaugeText(const CXmlNode& node, const GaugeLoadServices& services);
std::shared_ptr<CGaugeText> ReadOlderGaugeText(const CXmlNode& node, float scaleX, float scaleY,
                                               const GaugeLoadServices& services);

// "#RRGGBB" or "0xBBGGRR" (hex digits in either case, surrounding blanks ignored) as 0x00RRGGBB.
std::optional<uint32_t> ReadGaugeTextColor(std::wstring_view text);
