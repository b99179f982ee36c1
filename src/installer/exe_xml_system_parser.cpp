#include "installer/exe_xml_system_parser.h"

#include <memory>

#include "support/xml_loader.h"

std::optional<ExeXmlContent> ParseExeXmlWithSystem(std::string_view bytes) {
    std::unique_ptr<CXmlNode> root;
    if (!LoadXmlBytes(bytes, root) || !root) return std::nullopt;
    return ExeXmlContentOf(*root);
}
