// Reads an XML file into a CXmlNode tree through the system's SAX reader (MSXML 6.0).
// COM must be initialised on the calling thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/xml_node.h"

// True when the document parsed completely; root then holds its root element (null for a
// document without elements). False leaves root untouched. External entities and DTDs are
// never fetched.
bool LoadXmlFile(const std::wstring& path, std::unique_ptr<CXmlNode>& root);

// The same for a document held in memory, as the bytes of a file: the reader finds the
// encoding from them (byte order mark, declaration) as it does for a file.
bool LoadXmlBytes(std::string_view bytes, std::unique_ptr<CXmlNode>& root);
