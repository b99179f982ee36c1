// Element trees for the gauge reader's tests, written as nested initialisers, and services
// that fake the image loader by path and record what the reader asked of them.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gauge/gauge_model.h"
#include "support/xml_node.h"

// A small description of an element tree, built into CXmlNode.
struct N {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::wstring text;
    std::vector<N> children;
};

inline void Build(const N& description, CXmlNode& node) {
    node.SetName(description.name);
    node.SetText(description.text);
    for (const auto& [name, value] : description.attributes) node.SetAttribute(name, value);
    for (const N& child : description.children) Build(child, *node.AddChild());
}

struct LoadedImage {
    std::wstring path;
    float axisX, axisY;
    bool alpha;
};

// Services that load images of known sizes and record what the reader asked for.
struct FakeServices {
    std::map<std::wstring, std::pair<int, int>> sizes;
    std::vector<LoadedImage> images;
    std::vector<std::wstring> expressions;
    std::vector<std::wstring> events;
    std::vector<std::wstring> traces;
    std::vector<std::wstring> missing;

    GaugeLoadServices Services() {
        GaugeLoadServices services;
        services.loadImage = [this](CGaugeImage& image, const std::wstring& path, float ax, float ay, bool alpha) {
            images.push_back({path, ax, ay, alpha});
            const auto found = sizes.find(path);
            if (found == sizes.end()) return false;
            image.loaded = true;
            image.pixels = PixelImage{found->second.first, found->second.second, {}};
            image.axisX = ax;
            image.axisY = ay;
            image.alpha = alpha;
            return true;
        };
        services.registerExpression = [this](const std::wstring& e, GaugeDialect) { expressions.push_back(e); };
        services.mapClientEvent = [this](const std::wstring& name) {
            events.push_back(name);
            return int32_t(100 + events.size());
        };
        services.trace = [this](const wchar_t* text) { traces.push_back(text); };
        services.imageMissing = [this](const std::wstring& path, int) { missing.push_back(path); };
        return services;
    }
};

