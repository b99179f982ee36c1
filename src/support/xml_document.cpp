/*
 * Wraps MSXML DOM interfaces in ComPtr-owned value types and turns every failing status into
 * CComError. Each operation builds its BSTR arguments with CBstr and calls the interface through
 * Checked or Document, which raise E_POINTER on an empty wrapper. Any interface returned is placed
 * in a new wrapper. CXmlDocument needs a successful Create before Load, LoadXml or any other call.
 * The nodes it hands out hold their own references.
 */
#include "support/xml_document.h"

#include <oleauto.h>

#include "support/com_error.h"
#include "support/msxml_ids.h"

using Microsoft::WRL::ComPtr;

namespace {

// An owned BSTR, for arguments and results alike.
class CBstr {
public:
    CBstr() = default;
    // The length is passed, so an empty string or one with embedded NULs is copied exactly; a null
    // allocation is raised as out of memory.
    explicit CBstr(const std::wstring& text)
        : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
        if (!m_text) throw CComError(E_OUTOFMEMORY);
    }
    // SysFreeString accepts null, so a CBstr that was never filled frees nothing.
    ~CBstr() { SysFreeString(m_text); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;

    BSTR Get() const { return m_text; }
    // Used only on a fresh CBstr, whose null slot the callee fills with a string this object then
    // owns.
    BSTR* Out() { return &m_text; }
    std::wstring Text() const { return m_text ? std::wstring(m_text, SysStringLen(m_text)) : std::wstring(); }

private:
    BSTR m_text = nullptr;
};

// A VARIANT holding a string that it does not own.
VARIANT StringVariant(const CBstr& text) {
    // The variant borrows the BSTR and is never cleared, so only the CBstr frees the string, and
    // the CBstr must outlive each use of the variant.
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text.Get();
    return value;
}

}  // namespace

IXMLDOMNode* CXmlDomNode::Checked() const {
    if (!m_node) throw CComError(E_POINTER);  // an operation on "none" is the caller's fault, not a crash
    // The pointer comes back without a new reference; it stays valid as long as this wrapper.
    return m_node.Get();
}

std::wstring CXmlDomNode::NodeName() const {
    CBstr name;
    ThrowIfFailed(Checked()->get_nodeName(name.Out()));
    return name.Text();
}

std::wstring CXmlDomNode::Text() const {
    CBstr text;
    ThrowIfFailed(Checked()->get_text(text.Out()));
    return text.Text();
}

void CXmlDomNode::SetText(const std::wstring& text) const {
    const CBstr value(text);
    ThrowIfFailed(Checked()->put_text(value.Get()));
}

CXmlDomNodeList CXmlDomNode::ChildNodes() const {
    ComPtr<IXMLDOMNodeList> list;
    ThrowIfFailed(Checked()->get_childNodes(list.GetAddressOf()));
    return CXmlDomNodeList(std::move(list));
}

CXmlDomAttributes CXmlDomNode::Attributes() const {
    ComPtr<IXMLDOMNamedNodeMap> map;
    ThrowIfFailed(Checked()->get_attributes(map.GetAddressOf()));
    return CXmlDomAttributes(std::move(map));
}

CXmlDomNode CXmlDomNode::AppendChild(const CXmlDomNode& child) const {
    ComPtr<IXMLDOMNode> appended;
    ThrowIfFailed(Checked()->appendChild(child.Get(), appended.GetAddressOf()));
    return CXmlDomNode(std::move(appended));
}

CXmlDomNode CXmlDomNode::SelectSingleNode(const std::wstring& xpath) const {
    const CBstr query(xpath);
    ComPtr<IXMLDOMNode> node;
    // A query with no match yields S_FALSE and a null node, which ThrowIfFailed lets through, so
    // the result is none.
    ThrowIfFailed(Checked()->selectSingleNode(query.Get(), node.GetAddressOf()));
    return CXmlDomNode(std::move(node));
}

CXmlDomNodeList CXmlDomNode::SelectNodes(const std::wstring& xpath) const {
    const CBstr query(xpath);
    ComPtr<IXMLDOMNodeList> list;
    ThrowIfFailed(Checked()->selectNodes(query.Get(), list.GetAddressOf()));
    return CXmlDomNodeList(std::move(list));
}

void CXmlDomElement::SetAttribute(const std::wstring& name, const std::wstring& value) const {
    const CBstr attributeName(name);
    const CBstr text(value);
    // The cast is valid because CXmlDomElement is built only from an IXMLDOMElement.
    ThrowIfFailed(static_cast<IXMLDOMElement*>(Checked())->setAttribute(attributeName.Get(), StringVariant(text)));
}

long CXmlDomNodeList::Length() const {
    long length = 0;
    ThrowIfFailed(m_list->get_length(&length));
    return length;
}

CXmlDomNode CXmlDomNodeList::Item(long index) const {
    ComPtr<IXMLDOMNode> node;
    // An index past the end yields S_FALSE and a null node, so the result is none.
    ThrowIfFailed(m_list->get_item(index, node.GetAddressOf()));
    return CXmlDomNode(std::move(node));
}

CXmlDomNode CXmlDomAttributes::GetNamedItem(const std::wstring& name) const {
    // The map wrapper has no Checked, so it tests its own pointer here.
    if (!m_map) throw CComError(E_POINTER);
    const CBstr itemName(name);
    ComPtr<IXMLDOMNode> node;
    ThrowIfFailed(m_map->getNamedItem(itemName.Get(), node.GetAddressOf()));
    return CXmlDomNode(std::move(node));
}

// The static_cast is valid because Create fills m_node from an IXMLDOMDocument.
IXMLDOMDocument* CXmlDocument::Document() const { return static_cast<IXMLDOMDocument*>(Checked()); }

HRESULT CXmlDocument::Create() {
    ComPtr<IXMLDOMDocument> document;
    const HRESULT created = CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                             reinterpret_cast<void**>(document.GetAddressOf()));
    if (FAILED(created)) return created;
    // Synchronous loading makes load return only after parsing ends, so the loaded flag is final.
    // With validation and external resolution off, a document's DTD neither checks it nor brings
    // in other files.
    ThrowIfFailed(document->put_async(VARIANT_FALSE));
    ThrowIfFailed(document->put_validateOnParse(VARIANT_FALSE));
    ThrowIfFailed(document->put_resolveExternals(VARIANT_FALSE));
    // The document is kept only after every setting succeeds; a raised error leaves m_node as it
    // was.
    m_node = std::move(document);
    return created;
}

bool CXmlDocument::Load(const std::wstring& path) const {
    const CBstr location(path);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // The loaded flag decides the result, but a failing status is still raised.
    ThrowIfFailed(Document()->load(StringVariant(location), &loaded));
    return loaded == VARIANT_TRUE;
}

bool CXmlDocument::LoadXml(const std::wstring& text) const {
    const CBstr xml(text);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    ThrowIfFailed(Document()->loadXML(xml.Get(), &loaded));
    return loaded == VARIANT_TRUE;
}

void CXmlDocument::Save(const std::wstring& path) const {
    const CBstr location(path);
    ThrowIfFailed(Document()->save(StringVariant(location)));
}

CXmlDomElement CXmlDocument::DocumentElement() const {
    ComPtr<IXMLDOMElement> element;
    ThrowIfFailed(Document()->get_documentElement(element.GetAddressOf()));
    // The wrapper takes its own reference to the element; the local ComPtr releases its reference
    // on return.
    return CXmlDomElement(element);
}

CXmlDomElement CXmlDocument::CreateElement(const std::wstring& name) const {
    const CBstr tag(name);
    ComPtr<IXMLDOMElement> element;
    ThrowIfFailed(Document()->createElement(tag.Get(), element.GetAddressOf()));
    return CXmlDomElement(element);
}

CXmlDomNode CXmlDocument::CreateProcessingInstruction(const std::wstring& target, const std::wstring& data) const {
    const CBstr piTarget(target);
    const CBstr piData(data);
    ComPtr<IXMLDOMProcessingInstruction> instruction;
    ThrowIfFailed(Document()->createProcessingInstruction(piTarget.Get(), piData.Get(), instruction.GetAddressOf()));
    // The processing-instruction interface derives from the node interface, so the pointer
    // converts directly and the new ComPtr takes its own reference.
    return CXmlDomNode(ComPtr<IXMLDOMNode>(instruction));
}
