// LoadXmlFile over the system's SAX reader: element trees from real files.
#include "support/xml_loader.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/msxml_ids.h"
#include "support/sax_handlers.h"
#include "tests/support/temp_folder.h"

namespace {

class XmlLoader : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }

    // Writes the bytes to doc.xml in the folder, overwriting any earlier call's file, and parses
    // that file; it uses EXPECT rather than ASSERT, so it can still return an empty root, which
    // callers check before use.
    std::unique_ptr<CXmlNode> Load(const std::string& xml) {
        const std::wstring path = folder / L"doc.xml";
        EXPECT_TRUE(WriteFileBytes(path, xml));
        std::unique_ptr<CXmlNode> root;
        EXPECT_TRUE(LoadXmlFile(path, root));
        return root;
    }

    CTempFolder folder{L"xml-\u4E2D"};  // a wide path reaches the reader unharmed
};

// Content that cannot turn up in a tree by accident: a fresh GUID behind a marker.
std::string UniqueSecret() {
    // StringFromGUID2 writes the braced form, 38 characters and a terminator, which fits in 40;
    // its characters are hex digits, hyphens and braces, so narrowing each to char is exact.
    GUID guid;
    EXPECT_EQ(CoCreateGuid(&guid), S_OK);
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    std::string secret = "NUVIK-SECRET-";
    for (const wchar_t* c = text; *c; ++c) secret += static_cast<char>(*c);
    return secret;
}

std::string Utf8Of(const std::wstring& text) {
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
    return bytes;
}

std::string FileUrlOf(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return "file:///" + path;
}

// Whether the text appears anywhere in the tree: names, texts, attribute names and values.
bool TreeHolds(const CXmlNode& node, const std::wstring& text) {
    if (node.Name().find(text) != std::wstring::npos || node.Text().find(text) != std::wstring::npos) return true;
    for (const auto& [name, value] : node.Attributes()) {
        if (name.find(text) != std::wstring::npos || value.find(text) != std::wstring::npos) return true;
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (TreeHolds(*node.Child(i), text)) return true;
    }
    return false;
}

// Looks only at direct children, compares names exactly and case-sensitively, and returns the
// first match or nullptr.
const CXmlNode* ChildNamed(const CXmlNode* node, const std::wstring& name) {
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        if (node->Child(i)->Name() == name) return node->Child(i);
    }
    return nullptr;
}

}  // namespace

// Entity and character references are decoded, comments drop out with the text on either side
// joined, CDATA is taken as plain text, and text that is only whitespace reads as empty while text
// with content keeps its outer spaces.
TEST_F(XmlLoader, ExpressionsKeepEntityReferencesCommentsAndBlanks) {
    const auto root = Load(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Gauge Name=\"g\">\n"
        "  <Element>\n"
        "    <Value>(A:X,number) 5 &gt; if{ 1 } els{ 0 }</Value>\n"
        "    <Code>(L:a) 1 &lt; (L:b) 2 &gt;= &amp;&amp;<!-- why --> if{ 3 }</Code>\n"
        "    <Mixed> one &#65;\n two <![CDATA[<raw>]]> \xE4\xB8\xAD </Mixed>\n"
        "    <Blank>  \n\t </Blank>\n"
        "  </Element>\n"
        "</Gauge>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), L"Gauge");
    EXPECT_EQ(root->Text(), L"");  // indentation only
    const CXmlNode* element = ChildNamed(root.get(), L"Element");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Text(), L"");
    EXPECT_EQ(element->Parent(), root.get());
    // The comment inside Code is not counted, so Element has just its four child elements.
    ASSERT_EQ(element->ChildCount(), 4u);
    EXPECT_EQ(ChildNamed(element, L"Value")->Text(), L"(A:X,number) 5 > if{ 1 } els{ 0 }");
    // &amp;&amp; decodes to && and the comment after it leaves no gap, so " if{ 3 }" follows
    // directly.
    EXPECT_EQ(ChildNamed(element, L"Code")->Text(), L"(L:a) 1 < (L:b) 2 >= && if{ 3 }");
    // &#65; becomes A, the CDATA section gives <raw> without its markers, and the leading and
    // trailing spaces and the inner newline stay because the text is not blank.
    EXPECT_EQ(ChildNamed(element, L"Mixed")->Text(), L" one A\n two <raw> \u4E2D ");
    EXPECT_EQ(ChildNamed(element, L"Blank")->Text(), L"");
}

// Each element knows the line its start tag stands on, counted from 1, past comments, text and
// CDATA that span lines, with either kind of line end; from a file and from bytes alike.
TEST_F(XmlLoader, ElementsKnowTheLineTheyStartOn) {
    // Lines run: 1 the declaration, 2 and 3 the comment, 4 Gauge, 5 the first Element and
    // Position, 6 and 7 Visible, 8 and 9 the second Element with Value and its CDATA, 10 Image;
    // CRLF and LF ends are mixed.
    const std::string document =
        "<?xml version=\"1.0\"?>\r\n"
        "<!-- a comment\r\n"
        "     over two lines -->\r\n"
        "<Gauge Name=\"g\">\r\n"
        "  <Element><Position X=\"1\"/>\n"
        "  <Visible>1\n"
        "2</Visible></Element>\n"
        "  <Element><Value><![CDATA[a\r\n"
        "b]]></Value>\n"
        "  <Image/></Element>\n"
        "</Gauge>\n";
    const std::vector<std::pair<std::wstring, int>> expected = {
        {L"Gauge", 4}, {L"Element", 5}, {L"Position", 5}, {L"Visible", 6},
        {L"Element", 8}, {L"Value", 8}, {L"Image", 10},
    };
    // Iterative pre-order walk: children are pushed in reverse so that Child(0) is popped first
    // and the result follows document order.
    auto lines = [](const CXmlNode& root) {
        std::vector<std::pair<std::wstring, int>> found;
        std::vector<const CXmlNode*> pending{&root};
        while (!pending.empty()) {
            const CXmlNode* node = pending.back();
            pending.pop_back();
            found.emplace_back(node->Name(), node->Line());
            for (size_t i = node->ChildCount(); i > 0; --i) pending.push_back(node->Child(i - 1));
        }
        return found;
    };
    const auto fromFile = Load(document);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(lines(*fromFile), expected);
    std::unique_ptr<CXmlNode> fromBytes;
    ASSERT_TRUE(LoadXmlBytes(document, fromBytes));
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(lines(*fromBytes), expected);
}

TEST_F(XmlLoader, TextAroundAChildKeepsTheLastNonBlankRun) {
    // The runs are "before & " ahead of b, " after > all" between b and c, and a blank newline
    // with indentation after c; the blank one does not replace the run before it, and the first is
    // dropped because a later non-blank run follows, leaving " after > all".
    const auto root = Load("<a>before &amp; <b>inner</b> after &gt; all<c/>\n  </a>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Text(), L" after > all");
    EXPECT_EQ(root->Child(0)->Text(), L"inner");
}

TEST_F(XmlLoader, AttributesByLocalNameIgnoringCase) {
    const auto root = Load(
        "<g:Gauge xmlns:g=\"urn:nuvik:gauge\" xmlns=\"urn:nuvik:default\" g:RootFolder=\"Fsx\">"
        "<g:Button Name=\"first\" name=\"second\" Event=\"AP_MASTER\"/></g:Gauge>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), L"Gauge");
    EXPECT_EQ(root->Attributes().size(), 1u);  // no namespace declarations among them
    // Lookup matches the local name in any letter case: rootfolder and ROOTFOLDER both find
    // RootFolder.
    ASSERT_NE(root->GetAttribute(L"rootfolder"), nullptr);
    EXPECT_EQ(*root->GetAttribute(L"ROOTFOLDER"), L"Fsx");
    ASSERT_EQ(root->ChildCount(), 1u);
    const CXmlNode* button = root->Child(0);
    EXPECT_EQ(button->Name(), L"Button");
    // Name and name differ only in case, so they share one slot and the later value wins: three
    // attributes in the tag, two kept, with NAME reading second.
    EXPECT_EQ(button->Attributes().size(), 2u);
    EXPECT_EQ(*button->GetAttribute(L"NAME"), L"second");
    EXPECT_EQ(button->GetAttribute(L"Id"), nullptr);
}

TEST_F(XmlLoader, MissingOrMalformedFilesLeaveTheCallersRootAlone) {
    // A mismatched end tag, an unclosed root, no bytes, no markup at all, and two root elements.
    const std::string malformed[] = {"<a><b></a>", "<a>", "", "not xml at all", "<a/><b/>"};
    // A non-null root before the call lets the pointer comparison show that a failing load neither
    // resets nor replaces it.
    auto sentinel = std::make_unique<CXmlNode>();
    CXmlNode* const before = sentinel.get();
    EXPECT_FALSE(LoadXmlFile(folder / L"missing.xml", sentinel));
    EXPECT_EQ(sentinel.get(), before);
    for (const std::string& text : malformed) {
        ASSERT_TRUE(WriteFileBytes(folder / L"bad.xml", text));
        EXPECT_FALSE(LoadXmlFile(folder / L"bad.xml", sentinel)) << text;
        EXPECT_EQ(sentinel.get(), before) << text;
    }
}

// Hostile documents name a secret file by its full path (and as a file URL), directly or
// through a DTD. The loader may refuse them, leaving the caller's root as it was, or load
// them without the secret: either way something is checked.
TEST_F(XmlLoader, ExternalEntitiesAndDtdsAreNeverRead) {
    const CTempFolder secrets(L"xml-secret");
    const std::string secret = UniqueSecret();
    ASSERT_TRUE(WriteFileBytes(secrets / L"secret.txt", secret));
    ASSERT_TRUE(WriteFileBytes(secrets / L"defs.dtd", "<!ENTITY fromDtd \"" + secret + "\">\n"
                                                      "<!ATTLIST r leak CDATA \"" + secret + "\">"));
    const std::string secretPath = Utf8Of(secrets / L"secret.txt");
    const std::string dtdPath = Utf8Of(secrets / L"defs.dtd");
    const std::wstring wideSecret(secret.begin(), secret.end());

    // The check sees a secret that does reach the tree, in text or attribute.
    const auto plain = Load("<r><c leak=\"" + secret + "\">" + secret + "</c></r>");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(TreeHolds(*plain, wideSecret));

    // A path entity in the internal subset, the same as a file URL inside a child, an entity from
    // an external DTD, an external DTD by URL giving only a default attribute, and a parameter
    // entity that pulls the DTD into the internal subset.
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY ext SYSTEM \"" + secretPath + "\">]><r>&ext;</r>",
        "<!DOCTYPE r [<!ENTITY ext SYSTEM \"" + FileUrlOf(secretPath) + "\">]><r><c>&ext;</c></r>",
        "<!DOCTYPE r SYSTEM \"" + dtdPath + "\"><r>&fromDtd;</r>",
        "<!DOCTYPE r SYSTEM \"" + FileUrlOf(dtdPath) + "\"><r>no entity, but a default attribute</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdPath + "\"> %p;]><r>&fromDtd;</r>",
    };
    for (const std::string& xml : documents) {
        ASSERT_TRUE(WriteFileBytes(folder / L"doc.xml", xml));
        auto root = std::make_unique<CXmlNode>();
        CXmlNode* const sentinel = root.get();
        if (LoadXmlFile(folder / L"doc.xml", root)) {
            ASSERT_TRUE(root) << xml;
            EXPECT_FALSE(TreeHolds(*root, wideSecret)) << xml;
        } else {
            EXPECT_EQ(root.get(), sentinel) << xml;
        }
    }
}

TEST(SaxHandlers, ComIdentity) {
    // The count starts at 1 from new: two successful queries and one AddRef bring it to 4, and
    // four Releases take it back to 0, the last ending the object's use here.
    auto* content = new CSaxContentHandler();
    void* object = nullptr;
    EXPECT_EQ(content->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(object, static_cast<ISAXContentHandler*>(content));
    EXPECT_EQ(content->QueryInterface(kIidSaxContentHandler, &object), S_OK);
    EXPECT_EQ(object, static_cast<ISAXContentHandler*>(content));
    // object is set non-null first, so the check below shows that a refused query clears the out
    // pointer.
    object = content;
    EXPECT_EQ(content->QueryInterface(kIidSaxErrorHandler, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(content->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
    EXPECT_EQ(content->AddRef(), 4u);
    for (ULONG expected = 3; expected > 0; --expected) EXPECT_EQ(content->Release(), expected);
    EXPECT_EQ(content->Release(), 0u);

    auto* errors = new CSaxErrorHandler();
    EXPECT_EQ(errors->QueryInterface(kIidSaxErrorHandler, &object), S_OK);
    EXPECT_EQ(object, static_cast<ISAXErrorHandler*>(errors));
    EXPECT_EQ(errors->QueryInterface(kIidSaxContentHandler, &object), E_NOINTERFACE);
    EXPECT_EQ(errors->fatalError(nullptr, L"bad", E_FAIL), S_OK);
    // The count is 2 after new and one successful query, so two Releases end at 0.
    EXPECT_EQ(errors->Release(), 1u);
    EXPECT_EQ(errors->Release(), 0u);
}

// Bytes in memory are read as a file's: the encoding from the byte order mark or the
// declaration, a document whose root end tag is its last byte included.
TEST_F(XmlLoader, BytesAreReadInTheirDeclaredEncoding) {
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    // Two single-byte encodings named in the declaration, UTF-8 declared with CRLF ends and a
    // trailing line end, UTF-8 with no declaration, and a byte order mark; all but the third end
    // on the root's end tag.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"Windows-1252\"?><a>Jos\xE9 \x80</a>", L"Jos\u00E9 \u20AC"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Jos\xE9</a>", L"Jos\u00E9"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>Jos\xC3\xA9</a>\r\n", L"Jos\u00E9"},
        {"<a>Jos\xC3\xA9 \xCE\xA9</a>", L"Jos\u00E9 \u03A9"},
        {"\xEF\xBB\xBF<a>\xC3\xA9</a>", L"\u00E9"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CXmlNode> root;
        ASSERT_TRUE(LoadXmlBytes(c.bytes, root)) << c.bytes;
        ASSERT_TRUE(root);
        EXPECT_EQ(root->Text(), c.text) << c.bytes;
    }
    auto sentinel = std::make_unique<CXmlNode>();
    // One untouched root serves every failing case: no bytes, an unclosed root, a mismatched end
    // tag, and a byte that is not valid UTF-8 under the declared encoding.
    for (const std::string bytes : {"", "<a>", "<a></b>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE9</a>"}) {
        EXPECT_FALSE(LoadXmlBytes(bytes, sentinel)) << bytes;
    }
}
