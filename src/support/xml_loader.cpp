#include "support/xml_loader.h"

#include <wrl/client.h>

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

}  // namespace

bool LoadXmlFile(const std::wstring& path, std::unique_ptr<CXmlNode>& root) {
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

    if (FAILED(reader->parseURL(path.c_str()))) return false;  // a partial tree goes with the handler
    root = content->Builder().TakeRoot();
    return true;
}
