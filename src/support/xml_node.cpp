#include "support/xml_node.h"

CXmlNode::~CXmlNode() {
    // Released without recursion: a file nested thousands of levels deep must not exhaust
    // the stack when its tree goes away.
    std::vector<std::unique_ptr<CXmlNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CXmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children) pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

CXmlNode* CXmlNode::AddChild() {
    auto child = std::make_unique<CXmlNode>();
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

const std::wstring* CXmlNode::GetAttribute(std::wstring_view name) const {
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : &found->second;
}
