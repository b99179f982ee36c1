// The element tree's building rules, fed with SAX events as the system's reader sends them.
#include "support/xml_tree_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Chunks = std::initializer_list<const wchar_t*>;

// Each chunk is a separate Characters call, matching how the reader splits text at entity
// references.
void Feed(CXmlTreeBuilder& builder, Chunks chunks) {
    for (const wchar_t* chunk : chunks) builder.Characters(chunk);
}

}  // namespace

TEST(XmlTreeBuilder, TextIsTheLastNonBlankRunOfJoinedChunks) {
    struct Case {
        Chunks beforeChild;  // chunks before a child element (none: the element has no child)
        Chunks afterChild;
        const wchar_t* text;
    };
    // Chunks are joined unchanged, so an already-decoded "&" or "<" stays as it is. The text is
    // the last run of chunks that is not wholly blank, and a child element ends a run.
    const Case cases[] = {
        // The reader splits at entity references: "(A:X) 5 &gt; if{ 1 }" comes in three chunks.
        {{}, {L"(A:X) 5 ", L">", L" if{ 1 }"}, L"(A:X) 5 > if{ 1 }"},
        {{}, {L"(L:a) ", L"&", L"", L"amp;", L" 1 ", L"<", L" quit"}, L"(L:a) &amp; 1 < quit"},
        {{}, {L"\n    ", L"(A:Y) ", L"&", L" 2\n  "}, L"\n    (A:Y) & 2\n  "},  // blanks at both ends kept
        {{}, {L"\n  ", L"\t", L"\r\n "}, L""},                                      // only blanks: no text
        {{L"before ", L"&"}, {L" after"}, L" after"},                 // a child element ends a run
        {{L"before"}, {L"\n  "}, L"before"},                          // a blank run does not replace
        {{L"\n  "}, {L"\n"}, L""},
    };
    for (const Case& c : cases) {
        CXmlTreeBuilder builder;
        builder.StartElement(L"Value", {});
        Feed(builder, c.beforeChild);
        // A child is inserted between the two feeds only when there are chunks before it, so the
        // text runs on both sides of it can be compared.
        if (c.beforeChild.size() != 0) {
            builder.StartElement(L"Child", {});
            builder.Characters(L"inner");
            builder.EndElement();
        }
        Feed(builder, c.afterChild);
        builder.EndElement();
        const auto root = builder.TakeRoot();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->Text(), c.text);
        // The child's own characters stay in the child and never join the parent's text.
        if (root->ChildCount() == 1) {
            EXPECT_EQ(root->Child(0)->Text(), L"inner");
        }
    }
}

TEST(XmlTreeBuilder, TreeShapeParentsAndNames) {
    CXmlTreeBuilder builder;
    // Characters before the root starts, and after it ends, belong to no element and are dropped.
    builder.Characters(L"outside the root");
    builder.StartElement(L"Gauge", {{L"Name", L"g"}});
    builder.StartElement(L"Element", {});
    builder.StartElement(L"Value", {});
    builder.Characters(L"1");
    builder.EndElement();
    builder.EndElement();
    builder.StartElement(L"Image", {{L"Name", L"a.bmp"}});
    builder.EndElement();
    builder.EndElement();
    builder.Characters(L"after the root");
    EXPECT_EQ(builder.Current(), nullptr);

    const auto root = builder.TakeRoot();
    ASSERT_TRUE(root);
    // TakeRoot hands ownership of the tree to the caller and leaves the builder without a root.
    EXPECT_EQ(builder.Root(), nullptr);
    EXPECT_EQ(root->Name(), L"Gauge");
    EXPECT_EQ(root->Text(), L"");
    EXPECT_EQ(root->Parent(), nullptr);
    ASSERT_EQ(root->ChildCount(), 2u);
    const CXmlNode* element = root->Child(0);
    EXPECT_EQ(element->Name(), L"Element");
    EXPECT_EQ(element->Parent(), root.get());
    ASSERT_EQ(element->ChildCount(), 1u);
    EXPECT_EQ(element->Child(0)->Text(), L"1");
    EXPECT_EQ(element->Child(0)->Parent(), element);
    // The lookup for "name" finds an attribute written as "Name", because names are matched
    // without regard to ASCII case.
    EXPECT_EQ(*root->Child(1)->GetAttribute(L"name"), L"a.bmp");
}

TEST(XmlTreeBuilder, AttributesIgnoreAsciiCaseAndTheLaterWins) {
    CXmlTreeBuilder builder;
    // "Name" and "name" collide, so four attributes become three, and the later value "second"
    // replaces "first".
    builder.StartElement(L"Button", {{L"Name", L"first"}, {L"Id", L"3"}, {L"name", L"second"}, {L"\u00C9t", L"x"}});
    builder.EndElement();
    const auto root = builder.TakeRoot();
    EXPECT_EQ(root->Attributes().size(), 3u);
    for (const wchar_t* spelling : {L"Name", L"name", L"NAME"}) {
        const std::wstring* value = root->GetAttribute(spelling);
        ASSERT_NE(value, nullptr) << spelling;
        EXPECT_EQ(*value, L"second");
    }
    EXPECT_EQ(*root->GetAttribute(L"iD"), L"3");
    EXPECT_EQ(root->GetAttribute(L"\u00E9t"), nullptr);  // only A-Z fold
    EXPECT_EQ(root->GetAttribute(L"Event"), nullptr);
}

TEST(XmlTreeBuilder, DeepTreesAreReleasedWithoutRecursion) {
    CXmlTreeBuilder builder;
    constexpr int kDepth = 200000;
    // Each StartElement nests inside the one before it, so the tree is a single chain of 200000
    // nodes.
    for (int i = 0; i < kDepth; ++i) builder.StartElement(L"n", {});
    for (int i = 0; i < kDepth; ++i) builder.EndElement();
    auto root = builder.TakeRoot();
    ASSERT_TRUE(root);
    root.reset();  // would exhaust the stack if each node released its children recursively
}
