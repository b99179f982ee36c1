// Reads an XML file into a CXmlNode tree through the system's SAX reader (MSXML 6.0).
// COM must be initialised on the calling thread.
#pragma once

#include <memory>
#include <string>

#include "support/xml_node.h"

// True when the document parsed completely; root then holds its root element (null for a
// document without elements). False leaves root untouched. External entities and DTDs are
// never fetched.
bool LoadXmlFile(const std::wstring& path, std::unique_ptr<CXmlNode>& root);
