// Element trees of every shape from a fuzzer's bytes, for the targets whose reader walks a tree
// the XML loader built: names and values come from the target's own tables, so the trees reach
// the reader's deep branches, and from raw bytes, so odd names and values occur too.
//
// The bytes are a stream of operations, one byte each (its value modulo 8), followed by their
// tokens:
//   0, 1, 2, 7  open an element: a name token; the pending attributes go onto it
//   3           close the current element
//   4           a pending attribute: a name token, then a value token (at most 8 pending)
//   5           character data: a value token
//   6           blank character data (a space, a tab and a line feed)
// A name token is one byte: 0xFF is followed by a raw text; any other byte k picks the name
// names[k % size], written as is, in capitals, in small letters or in alternating case
// (k / size % 4). A value token is one byte: 0xFF is followed by a raw text; any other byte k
// picks values[k % size]. A raw text is a length byte (modulo 48) and that many bytes, each one
// character. Elements nest at most 64 deep, as a parser limits nesting; deeper opens are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/xml_node.h"
#include "support/xml_tree_builder.h"

class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::wstring Raw() {
        const size_t length = Byte() % 48;
        std::wstring text;
        for (size_t i = 0; i < length && !Empty(); ++i) text += static_cast<wchar_t>(Byte());
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct FuzzTreeTables {
    std::vector<std::wstring> names;
    std::vector<std::wstring> values;
};

inline std::wstring FuzzTreeName(FuzzBytes& input, const FuzzTreeTables& tables) {
    const uint8_t k = input.Byte();
    if (k == 0xFF) return input.Raw();
    std::wstring name = tables.names[k % tables.names.size()];
    const size_t style = k / tables.names.size() % 4;
    if (style == 0) return name;
    for (size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const bool upper = style == 1 || (style == 3 && i % 2 == 0);
        if (upper && c >= L'a' && c <= L'z') name[i] = c - L'a' + L'A';
        if (!upper && c >= L'A' && c <= L'Z') name[i] = c - L'A' + L'a';
    }
    return name;
}

inline std::wstring FuzzTreeValue(FuzzBytes& input, const FuzzTreeTables& tables) {
    const uint8_t k = input.Byte();
    return k == 0xFF ? input.Raw() : tables.values[k % tables.values.size()];
}

// The tree the operation bytes describe; null when they open no element. `input` gives the bytes
// (Empty, Byte), `name` and `value` read a name token and a value token from it: each target reads
// its tokens its own way, the operations are the same for all.
template <class Input, class NameOf, class ValueOf>
std::unique_ptr<CXmlNode> BuildTreeFromOperations(Input& input, NameOf name, ValueOf value) {
    CXmlTreeBuilder builder;
    std::vector<CXmlTreeBuilder::Attribute> pending;
    int depth = 0;
    while (!input.Empty()) {
        switch (input.Byte() % 8) {
            case 3:
                if (depth > 0) {
                    builder.EndElement();
                    --depth;
                }
                break;
            case 4: {
                std::wstring attributeName = name();
                std::wstring attributeValue = value();
                if (pending.size() < 8) pending.emplace_back(std::move(attributeName), std::move(attributeValue));
                break;
            }
            case 5:
                builder.Characters(value());
                break;
            case 6:
                builder.Characters(L" \t\n");
                break;
            default: {
                const std::wstring elementName = name();
                if (depth < 64) {
                    builder.StartElement(elementName, pending);
                    if (builder.Current()) ++depth;
                }
                pending.clear();
                break;
            }
        }
    }
    return builder.TakeRoot();
}

// The tree the bytes describe, names and values from the target's tables.
inline std::unique_ptr<CXmlNode> BuildFuzzTree(FuzzBytes& input, const FuzzTreeTables& tables) {
    return BuildTreeFromOperations(input, [&] { return FuzzTreeName(input, tables); },
                                   [&] { return FuzzTreeValue(input, tables); });
}

// Every element of the tree, the root first, depth first in document order.
inline void CollectFuzzTree(const CXmlNode& node, std::vector<const CXmlNode*>& out) {
    out.push_back(&node);
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectFuzzTree(*node.Child(i), out);
}
