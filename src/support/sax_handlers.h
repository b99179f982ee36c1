// The two COM objects the loader hands to the system's SAX reader: one builds the element
// tree, the other accepts every error report (a fatal error still ends the parse).
#pragma once

#include <windows.h>
#include <msxml2.h>

#include <atomic>
#include <string>

#include "support/msxml_ids.h"
#include "support/xml_tree_builder.h"

// The COM identity both handlers share: IUnknown and their own interface answer with the
// object itself; the count starts at 1 for the creator and the last Release deletes. The
// destructor follows the interface's operations in the table of virtual operations.
template <typename Interface, const IID* OwnIid>
class CSaxHandlerIdentity : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, *OwnIid)) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG count = --m_references;
        if (count == 0) delete this;
        return count;
    }
    virtual ~CSaxHandlerIdentity() = default;

private:
    std::atomic<ULONG> m_references{1};
};

class CSaxContentHandler : public CSaxHandlerIdentity<ISAXContentHandler, &kIidSaxContentHandler> {
public:
    // Each element's line is asked of the locator as the element starts. No reference is taken:
    // the locator may be the reader itself, which holds this handler, and it is only used while
    // the reader is parsing.
    HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator* locator) override {
        m_locator = locator;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE startDocument() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE endDocument() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t*, int, const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* namespaceUri, int namespaceLength, const wchar_t* localName,
                                           int localNameLength, const wchar_t* qualifiedName,
                                           int qualifiedNameLength, ISAXAttributes* attributes) override;
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t* namespaceUri, int namespaceLength, const wchar_t* localName,
                                         int localNameLength, const wchar_t* qualifiedName,
                                         int qualifiedNameLength) override;
    HRESULT STDMETHODCALLTYPE characters(const wchar_t* chars, int length) override;
    HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t*, int, const wchar_t*, int) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t*, int) override { return S_OK; }

    CXmlTreeBuilder& Builder() { return m_builder; }

private:
    CXmlTreeBuilder m_builder;  // holds the root and the current element
    ISAXLocator* m_locator = nullptr;  // the reader's, valid during its parse
};

class CSaxErrorHandler : public CSaxHandlerIdentity<ISAXErrorHandler, &kIidSaxErrorHandler> {
public:

    HRESULT STDMETHODCALLTYPE error(ISAXLocator*, const wchar_t*, HRESULT) override { return S_OK; }
    // Keeps where the first fatal error stood, for a person to find it in the file.
    HRESULT STDMETHODCALLTYPE fatalError(ISAXLocator* locator, const wchar_t* message, HRESULT) override;
    HRESULT STDMETHODCALLTYPE ignorableWarning(ISAXLocator*, const wchar_t*, HRESULT) override { return S_OK; }

    int FatalLine() const { return m_fatalLine; }
    int FatalColumn() const { return m_fatalColumn; }
    const std::wstring& FatalMessage() const { return m_fatalMessage; }

private:
    int m_fatalLine = 0;  // 0 until a fatal error with a position arrives
    int m_fatalColumn = 0;
    std::wstring m_fatalMessage;
};
