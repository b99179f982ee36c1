// Thin owners of the system's XML document service (MSXML 6.0 DOM with XPath 1.0), for the
// code that reads and edits a whole document. Every operation that fails raises CComError
// with the service's status; the references held are released as the stack unwinds.
// COM must be initialised on the calling thread; objects stay on the thread that made them.
#pragma once

#include <windows.h>
#include <msxml2.h>
#include <wrl/client.h>

#include <string>

class CXmlDomNodeList;
class CXmlDomAttributes;

// A node of a document, or none (test with operator bool).
class CXmlDomNode {
public:
    CXmlDomNode() = default;
    explicit CXmlDomNode(Microsoft::WRL::ComPtr<IXMLDOMNode> node) : m_node(std::move(node)) {}

    explicit operator bool() const { return m_node != nullptr; }
    IXMLDOMNode* Get() const { return m_node.Get(); }

    std::wstring NodeName() const;
    std::wstring Text() const;
    void SetText(const std::wstring& text) const;
    CXmlDomNodeList ChildNodes() const;
    CXmlDomAttributes Attributes() const;  // none for nodes that have no attributes
    CXmlDomNode AppendChild(const CXmlDomNode& child) const;  // the appended node
    CXmlDomNode SelectSingleNode(const std::wstring& xpath) const;  // none when nothing matches
    CXmlDomNodeList SelectNodes(const std::wstring& xpath) const;

protected:
    IXMLDOMNode* Checked() const;

    Microsoft::WRL::ComPtr<IXMLDOMNode> m_node;
};

class CXmlDomElement : public CXmlDomNode {
public:
    CXmlDomElement() = default;
    explicit CXmlDomElement(const Microsoft::WRL::ComPtr<IXMLDOMElement>& element) : CXmlDomNode(element) {}

    void SetAttribute(const std::wstring& name, const std::wstring& value) const;
};

class CXmlDomNodeList {
public:
    explicit CXmlDomNodeList(Microsoft::WRL::ComPtr<IXMLDOMNodeList> list) : m_list(std::move(list)) {}

    long Length() const;
    CXmlDomNode Item(long index) const;  // none past the end

private:
    Microsoft::WRL::ComPtr<IXMLDOMNodeList> m_list;
};

class CXmlDomAttributes {
public:
    CXmlDomAttributes() = default;
    explicit CXmlDomAttributes(Microsoft::WRL::ComPtr<IXMLDOMNamedNodeMap> map) : m_map(std::move(map)) {}

    explicit operator bool() const { return m_map != nullptr; }
    CXmlDomNode GetNamedItem(const std::wstring& name) const;  // none when absent

private:
    Microsoft::WRL::ComPtr<IXMLDOMNamedNodeMap> m_map;
};

class CXmlDocument : public CXmlDomNode {
public:
    // Creates the in-process DOMDocument60 with asynchronous loading, validation on parse and
    // resolution of external references switched off. A failed creation is returned, not
    // raised: the caller then leaves its file alone.
    HRESULT Create();

    bool Load(const std::wstring& path) const;     // false for a missing or malformed file
    bool LoadXml(const std::wstring& text) const;  // false for malformed text
    void Save(const std::wstring& path) const;
    CXmlDomElement DocumentElement() const;  // none for an empty document
    CXmlDomElement CreateElement(const std::wstring& name) const;
    CXmlDomNode CreateProcessingInstruction(const std::wstring& target, const std::wstring& data) const;

private:
    IXMLDOMDocument* Document() const;
};
