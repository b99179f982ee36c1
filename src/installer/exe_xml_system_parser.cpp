/*
 * Loads the bytes with the system XML loader and turns the root node into ExeXmlContent, copying
 * the loader's line, column and message into error when asked.
 */
#include "installer/exe_xml_system_parser.h"

#include <memory>

#include "support/xml_loader.h"

std::optional<ExeXmlContent> ParseExeXmlWithSystem(std::string_view bytes, ExeXmlParseError* error) {
    std::unique_ptr<CXmlNode> root;
    XmlParseError parserError;
    if (!LoadXmlBytes(bytes, root, &parserError)) {
        if (error) *error = ExeXmlParseError{parserError.line, parserError.column, parserError.message};
        return std::nullopt;
    }
    // A load that reports success but gives no root yields nothing and leaves error as it was.
    if (!root) return std::nullopt;
    return ExeXmlContentOf(*root);
}
