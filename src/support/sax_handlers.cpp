/*
 * The content handler turns each SAX element start, element end and text event into a call on its
 * CXmlTreeBuilder, and the error handler records the first fatal error. Every callback returns
 * S_OK, so no handler ends the parse itself.
 */
#include "support/sax_handlers.h"

#include <string>
#include <vector>

HRESULT CSaxContentHandler::startElement(const wchar_t*, int, const wchar_t* localName, int localNameLength,
                                         const wchar_t*, int, ISAXAttributes* attributes) {
    // Attributes whose name or value lookup fails are skipped rather than ending the parse;
    // lengths are used because the reader's strings need not end in NUL.
    std::vector<CXmlTreeBuilder::Attribute> pairs;
    int count = 0;
    if (attributes && SUCCEEDED(attributes->getLength(&count))) {
        for (int i = 0; i < count; ++i) {
            const wchar_t* name = nullptr;
            int nameLength = 0;
            const wchar_t* value = nullptr;
            int valueLength = 0;
            if (FAILED(attributes->getLocalName(i, &name, &nameLength)) || !name) continue;
            if (FAILED(attributes->getValue(i, &value, &valueLength)) || !value) continue;
            pairs.emplace_back(std::wstring(name, nameLength), std::wstring(value, valueLength));
        }
    }
    // The line stays 0 when no locator was given or it cannot tell.
    int line = 0;
    if (!m_locator || FAILED(m_locator->getLineNumber(&line))) line = 0;
    m_builder.StartElement(std::wstring_view(localName ? localName : L"", localName ? localNameLength : 0), pairs,
                           line);
    return S_OK;
}

HRESULT CSaxContentHandler::endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*, int) {
    m_builder.EndElement();
    return S_OK;
}

HRESULT CSaxContentHandler::characters(const wchar_t* chars, int length) {
    // One element's text may arrive in several pieces; each nonempty piece is passed on.
    if (chars && length > 0) m_builder.Characters(std::wstring_view(chars, length));
    return S_OK;
}

HRESULT CSaxErrorHandler::fatalError(ISAXLocator* locator, const wchar_t* message, HRESULT) {
    // Only the first fatal error with a positive line is kept; later ones leave the record as it
    // is.
    if (m_fatalLine != 0 || !locator) return S_OK;
    int line = 0;
    int column = 0;
    if (FAILED(locator->getLineNumber(&line)) || line <= 0) return S_OK;
    if (FAILED(locator->getColumnNumber(&column))) column = 0;
    m_fatalLine = line;
    m_fatalColumn = column;
    m_fatalMessage = message ? message : L"";
    return S_OK;
}
