#include "support/xml_loader.h"

#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <cstring>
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
bool Parse(const std::function<HRESULT(ISAXXMLReader*)>& parse, std::unique_ptr<CXmlNode>& root) {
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

    if (FAILED(parse(reader.Get()))) return false;  // a partial tree goes with the handler
    root = content->Builder().TakeRoot();
    return true;
}

struct SafeArrayOwner {
    SAFEARRAY* array;
    ~SafeArrayOwner() {
        if (array) SafeArrayDestroy(array);
    }
};

}  // namespace

bool LoadXmlFile(const std::wstring& path, std::unique_ptr<CXmlNode>& root) {
    return Parse([&](ISAXXMLReader* reader) { return reader->parseURL(path.c_str()); }, root);
}

bool LoadXmlBytes(std::string_view bytes, std::unique_ptr<CXmlNode>& root) {
    // A byte array, not a string: a string would reach the reader as UTF-16 text, and the
    // document's own declaration would no longer decide how its bytes are read.
    if (bytes.size() > 0x7FFFFFFF) return false;
    const SafeArrayOwner data{SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()))};
    if (!data.array) return false;
    void* target = nullptr;
    if (FAILED(SafeArrayAccessData(data.array, &target))) return false;
    if (!bytes.empty()) std::memcpy(target, bytes.data(), bytes.size());
    SafeArrayUnaccessData(data.array);
    VARIANT input;
    VariantInit(&input);
    input.vt = VT_ARRAY | VT_UI1;
    input.parray = data.array;
    return Parse([&](ISAXXMLReader* reader) { return reader->parse(input); }, root);
}
