// A backlit panel's lamp programming, as the maker's programming software stores it for every
// panel by serial number:
//   <Tesra>
//     <TesraProgramming Id="SERIAL">
//       <Lense><Id>EngineFire</Id><Colour>Red</Colour><Assignment>3</Assignment></Lense> ...
// Pure: it reads an element tree already loaded.
#pragma once

#include <string_view>

#include "panels/backlit_lamps.h"
#include "support/xml_node.h"

// The lenses programmed for the panel with this serial; every function unassigned when the
// document holds no programming for it. The serial is compared as text, whatever characters it
// holds. A lens naming no known function is ignored; a colour other than exactly "Green",
// "Red" or "Amber" never lights; a position outside 0-23 leaves the function unassigned. Of
// several children of the same name, the last counts.
LampConfig ReadLampProgramming(const CXmlNode* root, std::wstring_view serial);

// An Assignment's text as a lamp position: leading blanks and a sign, then decimal digits up to
// the first other character; text that is no number reads as 0.
int32_t ParseLampPosition(std::wstring_view text);
int32_t ParseLampColour(std::wstring_view text);
