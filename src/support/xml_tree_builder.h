// Builds a CXmlNode tree from the events of a SAX parse. Character data arrives in chunks
// that the parser splits wherever it likes (entity and character references, CDATA edges,
// line ends, buffer limits), so chunks are joined into runs; a run ends where an element
// starts or ends. An element's text is its last run holding something other than blanks.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/xml_node.h"

class CXmlTreeBuilder {
public:
    using Attribute = std::pair<std::wstring, std::wstring>;  // local name, value

    // line: where the element starts in the file, counted from 1; 0 when the reader does not say.
    void StartElement(std::wstring_view localName, const std::vector<Attribute>& attributes, int line = 0);
    void EndElement();
    void Characters(std::wstring_view chunk);

    CXmlNode* Root() const { return m_root.get(); }
    CXmlNode* Current() const { return m_current; }
    // Hands the tree to the caller; the builder holds nothing afterwards.
    std::unique_ptr<CXmlNode> TakeRoot();

private:
    void EndRun();

    std::unique_ptr<CXmlNode> m_root;
    CXmlNode* m_current = nullptr;
    std::wstring m_run;  // character data of m_current since its last child started or ended
};

// Tab, line feed, carriage return and space only (or nothing at all).
bool IsXmlBlank(std::wstring_view text);
