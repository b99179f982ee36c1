// exe.xml's content as the system's XML service (MSXML) reads it, for the rewrite check.
// COM must be initialised on the calling thread.
#pragma once

#include <optional>
#include <string_view>

#include "installer/exe_xml_check.h"
#include "installer/exe_xml_parse_error.h"

// Nothing when the bytes are not well-formed XML (or the service cannot be reached); then error
// (when given) holds where the parser stopped and why, as it said it.
std::optional<ExeXmlContent> ParseExeXmlWithSystem(std::string_view bytes, ExeXmlParseError* error = nullptr);
