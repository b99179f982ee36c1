// One element of a parsed XML document. A node owns its children; the caller of the loader
// owns the root, and releasing the root releases the whole tree.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/ascii_case.h"

class CXmlNode {
public:
    using AttributeMap = std::map<std::wstring, std::wstring, AsciiCaseLess>;

    CXmlNode() = default;
    ~CXmlNode();
    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    // A new last child of this node, owned by it.
    CXmlNode* AddChild();

    const std::wstring& Name() const { return m_name; }
    const std::wstring& Text() const { return m_text; }
    size_t ChildCount() const { return m_children.size(); }
    CXmlNode* Child(size_t index) const { return m_children[index].get(); }
    CXmlNode* Parent() const { return m_parent; }
    const AttributeMap& Attributes() const { return m_attributes; }
    // The line of the file the element starts on, counted from 1; 0 when the reader gave none.
    int Line() const { return m_line; }

    // The value of the attribute of that name (ASCII letter case ignored), or nullptr.
    // The pointer stays valid while the node lives.
    const std::wstring* GetAttribute(std::wstring_view name) const;

    void SetName(std::wstring name) { m_name = std::move(name); }
    void SetText(std::wstring text) { m_text = std::move(text); }
    void SetLine(int line) { m_line = line; }
    // A later value under the same name (in any letter case) replaces the earlier one.
    void SetAttribute(const std::wstring& name, std::wstring value) { m_attributes[name] = std::move(value); }

private:
    std::wstring m_name;
    std::wstring m_text;
    AttributeMap m_attributes;
    std::vector<std::unique_ptr<CXmlNode>> m_children;
    CXmlNode* m_parent = nullptr;
    int m_line = 0;
};
