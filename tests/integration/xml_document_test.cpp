// The DOM wrappers over the system's XML document service, as the gauge list and the lamp
// programming use them.
#include "support/xml_document.h"

#include <gtest/gtest.h>

#include "support/com_error.h"
#include "support/xml_loader.h"
#include "tests/support/temp_folder.h"

namespace {

// Each test runs in its own single-threaded COM apartment with a newly created empty document and
// a fresh temporary folder; a failing ASSERT in SetUp stops the test before its body runs.
class XmlDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_TRUE(SUCCEEDED(document.Create()));
    }
    void TearDown() override {
        document = CXmlDocument();  // released before COM goes
        CoUninitialize();
    }

    CXmlDocument document;
    CTempFolder folder{L"dom"};
};

std::string Utf8Of(const std::wstring& text) {
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
    return bytes;
}

// Whether the text appears in the document's text or in any attribute.
bool DocumentHolds(const CXmlDocument& document, const std::wstring& text) {
    if (document.Text().find(text) != std::wstring::npos) return true;
    // //@* selects attribute nodes at every depth, so an attribute on any element is reached, not
    // only those on the root.
    const CXmlDomNodeList attributes = document.SelectNodes(L"//@*");
    for (long i = 0; i < attributes.Length(); ++i) {
        if (attributes.Item(i).Text().find(text) != std::wstring::npos) return true;
    }
    return false;
}

// The wrappers report a failing call by throwing CComError, whose status is returned; S_OK comes
// back when the operation finishes, and any other exception passes through to the test.
HRESULT StatusOf(void (*operation)(const CXmlDocument&), const CXmlDocument& document) {
    try {
        operation(document);
    } catch (const CComError& error) {
        return error.Error();
    }
    return S_OK;
}

}  // namespace

// A missing and a malformed file both make Load return false; the root made by LoadXml is then
// saved and reloaded, an Optal added, its awkward attribute read back and changed, and the final
// file read by the separate LoadXmlFile so both readers are checked against the same bytes.
TEST_F(XmlDocument, GaugeListIsCreatedUpdatedAndSaved) {
    const std::wstring path = folder / L"OptalGuages.xml";
    EXPECT_FALSE(document.Load(path));  // missing
    ASSERT_TRUE(WriteFileBytes(path, "<OptalList><Optal"));
    EXPECT_FALSE(document.Load(path));  // malformed
    ASSERT_TRUE(document.LoadXml(L"<OptalList> </OptalList>"));
    document.Save(path);
    ASSERT_TRUE(document.Load(path));

    EXPECT_FALSE(document.SelectSingleNode(L"//OptalList/Optal[@Serial='S1']"));
    CXmlDomElement optal = document.CreateElement(L"Optal");
    optal.SetAttribute(L"Serial", L"S1");
    optal.SetAttribute(L"Name", L"a\"b<c&d'e");  // escaped by the service
    document.DocumentElement().AppendChild(optal);
    document.Save(path);

    ASSERT_TRUE(document.Load(path));
    const CXmlDomNode found = document.SelectSingleNode(L"//OptalList/Optal[@Serial='S1']");
    ASSERT_TRUE(found);
    const CXmlDomNode name = found.Attributes().GetNamedItem(L"Name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name.Text(), L"a\"b<c&d'e");
    EXPECT_FALSE(found.Attributes().GetNamedItem(L"Missing"));
    // SetText on the attribute node changes the value held in the document, which the next Save
    // writes.
    name.SetText(L"Second \u4E2D");
    document.Save(path);

    std::unique_ptr<CXmlNode> root;
    ASSERT_TRUE(LoadXmlFile(path, root));
    ASSERT_EQ(root->ChildCount(), 1u);
    EXPECT_EQ(*root->Child(0)->GetAttribute(L"Serial"), L"S1");
    EXPECT_EQ(*root->Child(0)->GetAttribute(L"Name"), L"Second \u4E2D");
}

TEST_F(XmlDocument, ProcessingInstructionAndRootInAnEmptyDocument) {
    // The document starts empty from Create, so the instruction becomes its first child and the
    // element appended next becomes the document element.
    document.AppendChild(document.CreateProcessingInstruction(L"xml", L"version=\"1.0\""));
    CXmlDomElement root = document.CreateElement(L"Tesra");
    document.AppendChild(root);
    EXPECT_EQ(document.DocumentElement().NodeName(), L"Tesra");
    const std::wstring path = folder / L"new.xml";
    document.Save(path);
    const std::string saved = ReadFileBytes(path);
    // rfind starting at position 0 can only match there, so this checks that the file begins with
    // the declaration.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\"", 0), 0u) << saved;
    EXPECT_NE(saved.find("<Tesra"), std::string::npos) << saved;
}

TEST_F(XmlDocument, LampProgrammingIsSelectedAndWalked) {
    ASSERT_TRUE(document.LoadXml(
        L"<Profiles><Tesra>"
        L"<TesraProgramming Id='S1'>"
        L"<Lense><Id>GearDown</Id><Colour>Green</Colour><Assignment>5</Assignment></Lense>"
        L"<Lense><Id>EngineFire</Id><Colour>Red</Colour><Assignment> 12</Assignment><!-- c --></Lense>"
        L"</TesraProgramming>"
        L"<TesraProgramming Id='S2'><Lense><Id>NAV</Id></Lense></TesraProgramming>"
        L"</Tesra></Profiles>"));
    const CXmlDomNodeList lenses = document.SelectNodes(L"//Tesra/TesraProgramming[@Id='S1']/Lense");
    ASSERT_EQ(lenses.Length(), 2);
    // Item(2) is one past the end of a two-item list and yields a node that tests false.
    EXPECT_FALSE(lenses.Item(2));
    // Item(1) is the EngineFire Lense; its comment counts as a fourth child beside the three
    // elements.
    const CXmlDomNodeList children = lenses.Item(1).ChildNodes();
    ASSERT_EQ(children.Length(), 4);
    const wchar_t* names[] = {L"Id", L"Colour", L"Assignment", L"#comment"};
    const wchar_t* texts[] = {L"EngineFire", L"Red", L"12", L" c "};  // text reads trimmed
    for (long i = 0; i < 4; ++i) {
        EXPECT_EQ(children.Item(i).NodeName(), names[i]);
        EXPECT_EQ(children.Item(i).Text(), texts[i]);
    }
    EXPECT_EQ(document.SelectNodes(L"//Tesra/TesraProgramming[@Id='S3']/Lense").Length(), 0);
}

TEST_F(XmlDocument, FailuresRaiseTheServicesStatus) {
    ASSERT_TRUE(document.LoadXml(L"<OptalList><Optal Serial='1'/></OptalList>"));
    const HRESULT badQuery = StatusOf(
        [](const CXmlDocument& d) { d.SelectNodes(L"//Optal["); }, document);
    EXPECT_TRUE(FAILED(badQuery)) << std::hex << badQuery;
    // A serial with an apostrophe breaks the quoted literal of the query.
    const HRESULT apostrophe = StatusOf(
        [](const CXmlDocument& d) { d.SelectSingleNode(L"//OptalList/Optal[@Serial='O'Brien']"); }, document);
    EXPECT_TRUE(FAILED(apostrophe)) << std::hex << apostrophe;
    // No match yields an empty node; reading its text throws E_POINTER instead of dereferencing
    // nothing.
    EXPECT_EQ(StatusOf([](const CXmlDocument& d) { d.SelectSingleNode(L"//Nothing").Text(); }, document), E_POINTER);
    // The path's folder is not expected to exist, so Save raises a failing status.
    EXPECT_TRUE(FAILED(StatusOf([](const CXmlDocument& d) { d.Save(L"Z:\\no\\such\\folder\\x.xml"); }, document)));
}

// The hostile documents name a secret file by its full path, directly or through a DTD. A
// load that is refused leaves no document behind; one that succeeds holds no secret.
TEST_F(XmlDocument, ExternalReferencesAreNotResolved) {
    // Process id and tick count make the marker unlikely to appear in any document by chance.
    const std::string secret = "NUVIK-SECRET-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(GetTickCount64());
    // A char-by-char widening is exact here because the marker holds only ASCII letters, digits
    // and hyphens.
    const std::wstring wideSecret(secret.begin(), secret.end());
    ASSERT_TRUE(WriteFileBytes(folder / L"secret.txt", secret));
    // The DTD carries the marker twice, as an entity value and as a default for attribute leak on
    // r, so reading it by either route would bring the marker into the document.
    ASSERT_TRUE(WriteFileBytes(folder / L"defs.dtd", "<!ENTITY fromDtd \"" + secret + "\">\n"
                                                     "<!ATTLIST r leak CDATA \"" + secret + "\">"));
    const std::string secretPath = Utf8Of(folder / L"secret.txt");
    const std::string dtdPath = Utf8Of(folder / L"defs.dtd");

    // The check sees a secret that does reach the document, in text or attribute.
    ASSERT_TRUE(document.LoadXml(L"<r><c leak='" + wideSecret + L"'/></r>"));
    EXPECT_TRUE(DocumentHolds(document, wideSecret));
    ASSERT_TRUE(document.LoadXml(L"<r>" + wideSecret + L"</r>"));
    EXPECT_TRUE(DocumentHolds(document, wideSecret));

    // An external entity named in the internal subset, an entity defined in an external DTD, and
    // an external DTD that only supplies a default attribute.
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY ext SYSTEM \"" + secretPath + "\">]><r>&ext;</r>",
        "<!DOCTYPE r SYSTEM \"" + dtdPath + "\"><r>&fromDtd;</r>",
        "<!DOCTYPE r SYSTEM \"" + dtdPath + "\"><r>no entity, but a default attribute</r>",
    };
    for (const std::string& xml : documents) {
        ASSERT_TRUE(WriteFileBytes(folder / L"doc.xml", xml));
        // Loading a known root first makes a refused Load visible: the else branch expects that
        // root to be gone.
        ASSERT_TRUE(document.LoadXml(L"<before/>"));
        if (document.Load(folder / L"doc.xml")) {
            EXPECT_FALSE(DocumentHolds(document, wideSecret)) << xml;
        } else {
            EXPECT_FALSE(document.DocumentElement()) << xml;
        }
    }
}
