/*
 * Reads two receivers' DME distance and speed, renders the selected one and switches receivers on
 * Select.
 */
#include "pages/text/talvo_dme_rules.h"

#include <cmath>

#include "pages/text/talvo_cursor.h"
#include "panels/record_fields.h"

namespace {

bool HasReading(float value) { return std::isfinite(value) && !(value < 0); }

}  // namespace

DmeData ReadDmeData(const uint8_t* bytes) {
    return {{ReadFloat(bytes, 0), ReadFloat(bytes, 4)}, {ReadFloat(bytes, 8), ReadFloat(bytes, 12)}};
}

TalvoLines DmeLines(const DmeData& data, int32_t selection) {
    // Any selection but 0 shows receiver 2.
    const size_t receiver = selection == 0 ? 0 : 1;
    const float distance = data.distance[receiver];
    const float speed = data.speed[receiver];
    TalvoLines lines;
    lines[0] = PrintfText(" DME     [R%d]", selection + 1);
    // Width 6 with zeros: 5 NM prints 0005.0.
    lines[1] = HasReading(distance) ? PrintfText(" %#06.1lf NM", double(distance)) : L" ---- NM";
    lines[2] = HasReading(speed) ? PrintfText(" %#06.1lf Knots", double(speed)) : L" --- Knots";
    return lines;
}

std::optional<int32_t> PressDmeButtons(int32_t selection, uint32_t buttons) {
    if (!(buttons & kTalvoSelect)) return std::nullopt;
    // Select from 1, or from any value other than 0, goes to 0.
    return selection == 0 ? 1 : 0;
}
