/*
 * Turns SAX start, end and character events into a CXmlNode tree. StartElement adds a child under
 * the current node, or makes the root when there is none yet. EndElement steps back to the parent.
 * Character chunks collect in a run, and EndRun hands that run to the current node at each start
 * or end.
 */
#include "support/xml_tree_builder.h"

bool IsXmlBlank(std::wstring_view text) {
    for (const wchar_t c : text) {
        if (c != L'\t' && c != L'\n' && c != L'\r' && c != L' ') return false;
    }
    return true;
}

void CXmlTreeBuilder::EndRun() {
    // A later non-blank run replaces earlier text; a blank run leaves the text as it was.
    if (m_current && !IsXmlBlank(m_run)) m_current->SetText(std::move(m_run));
    m_run.clear();
}

void CXmlTreeBuilder::StartElement(std::wstring_view localName, const std::vector<Attribute>& attributes, int line) {
    EndRun();
    CXmlNode* node;
    if (m_current) {
        node = m_current->AddChild();
    } else if (!m_root) {
        m_root = std::make_unique<CXmlNode>();
        node = m_root.get();
    } else {
        return;  // a second top-level element: a parser never reports one
    }
    node->SetName(std::wstring(localName));
    node->SetLine(line > 0 ? line : 0);
    for (const auto& [name, value] : attributes) node->SetAttribute(name, value);
    m_current = node;
}

void CXmlTreeBuilder::EndElement() {
    EndRun();
    if (m_current) m_current = m_current->Parent();
}

void CXmlTreeBuilder::Characters(std::wstring_view chunk) {
    if (m_current) m_run.append(chunk);
}

std::unique_ptr<CXmlNode> CXmlTreeBuilder::TakeRoot() {
    m_current = nullptr;
    m_run.clear();
    return std::move(m_root);
}
