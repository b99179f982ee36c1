#include "support/xml_loader.h"

#include <windows.h>
#include <oleauto.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <functional>

#include "support/msxml_ids.h"
#include "support/sax_handlers.h"

using Microsoft::WRL::ComPtr;

namespace {

// Gauge files and lamp programming come from outside: the reader must never fetch another
// file on their behalf. The namespace switch keeps xmlns declarations out of the attributes.
struct ReaderFeature {
    const wchar_t* name;
    bool value;
};
constexpr ReaderFeature kReaderFeatures[] = {
    {L"prohibit-dtd", true},
    {L"http://xml.org/sax/features/external-general-entities", false},
    {L"http://xml.org/sax/features/external-parameter-entities", false},
    {L"http://xml.org/sax/features/namespace-prefixes", false},
};

// Sets up a reader with the safe features and our handlers, runs the parse and takes the tree.
bool Parse(const std::function<HRESULT(ISAXXMLReader*)>& parse, std::unique_ptr<CXmlNode>& root,
           XmlParseError* error = nullptr) {
    ComPtr<ISAXXMLReader> reader;
    if (FAILED(CoCreateInstance(kClsidSaxXmlReader60, nullptr, CLSCTX_ALL, kIidSaxXmlReader,
                                reinterpret_cast<void**>(reader.GetAddressOf())))) {
        return false;
    }
    for (const ReaderFeature& feature : kReaderFeatures) {
        if (FAILED(reader->putFeature(feature.name, feature.value ? VARIANT_TRUE : VARIANT_FALSE))) return false;
    }

    // Both handlers start with the loader's own reference; the reader adds and drops its own.
    ComPtr<CSaxContentHandler> content;
    content.Attach(new CSaxContentHandler());
    if (FAILED(reader->putContentHandler(content.Get()))) return false;
    ComPtr<CSaxErrorHandler> errors;
    errors.Attach(new CSaxErrorHandler());
    if (FAILED(reader->putErrorHandler(errors.Get()))) return false;

    if (FAILED(parse(reader.Get()))) {  // a partial tree goes with the handler
        if (error) *error = {errors->FatalLine(), errors->FatalColumn(), errors->FatalMessage()};
        return false;
    }
    root = content->Builder().TakeRoot();
    return true;
}

}  // namespace

bool LoadXmlFile(const std::wstring& path, std::unique_ptr<CXmlNode>& root, XmlParseError* error) {
    return Parse([&](ISAXXMLReader* reader) { return reader->parseURL(path.c_str()); }, root, error);
}

bool LoadXmlBytes(std::string_view bytes, std::unique_ptr<CXmlNode>& root, XmlParseError* error) {
    // A stream of the bytes, not a string: a string would reach the reader as UTF-16 text, and
    // the document's own declaration would no longer decide how its bytes are read. (Wine's
    // reader also fails a byte array whose root end tag is its very end.)
    if (bytes.size() > 0x7FFFFFFF) return false;
    ComPtr<IStream> stream;
    stream.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
    if (!stream) return false;
    VARIANT input;
    VariantInit(&input);
    input.vt = VT_UNKNOWN;
    input.punkVal = stream.Get();
    return Parse([&](ISAXXMLReader* reader) { return reader->parse(input); }, root, error);
}
