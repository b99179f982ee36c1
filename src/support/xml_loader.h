// Reads an XML file into a CXmlNode tree through the system's SAX reader (MSXML 6.0).
// COM must be initialised on the calling thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/xml_node.h"

// Where the reader stopped on a malformed document, as it reported it; line 0 when it gave no
// position (a file that cannot be opened, for one).
struct XmlParseError {
    int line = 0;
    int column = 0;
    std::wstring message;  // the reader's own words, which may end in a line break
};

// True when the document parsed completely; root then holds its root element (null for a
// document without elements). False leaves root untouched and, given error, says where the
// reader stopped. External entities and DTDs are never fetched.
bool LoadXmlFile(const std::wstring& path, std::unique_ptr<CXmlNode>& root, XmlParseError* error = nullptr);

// The same for a document held in memory, as the bytes of a file: the reader finds the
// encoding from them (byte order mark, declaration) as it does for a file.
bool LoadXmlBytes(std::string_view bytes, std::unique_ptr<CXmlNode>& root, XmlParseError* error = nullptr);
