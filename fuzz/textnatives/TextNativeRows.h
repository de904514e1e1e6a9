// The rows the textnatives target calls, in its order (shared with the seed writer, which
// writes calls of some of them by id): the text-data, calendar, position, place, localised
// string and script string natives, then the parsed-node natives.
#pragma once

#include <vector>

#include "engine/shared/interp/natives/math/CalendarTextNatives.h"
#include "engine/shared/interp/natives/math/PlaceNatives.h"
#include "engine/shared/interp/natives/math/PositionNatives.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/natives/text/ScriptStringNatives.h"
#include "engine/shared/interp/natives/text/StringInfoNatives.h"
#include "engine/shared/interp/natives/text/TextDataNatives.h"

namespace textnatives {

inline std::vector<interp_natives::NativeRow> Rows()
{
    using namespace interp_natives;
    std::vector<NativeRow> rows;
    for (const auto& group : {TextDataNativeRows(), CalendarTextNativeRows(), PositionNativeRows(), PlaceNativeRows(),
                              StringInfoNativeRows(), ScriptStringNativeRows()})
        rows.insert(rows.end(), group.begin(), group.end());
    for (const NativeRow& row : ParsedNodeNativeRows()) rows.push_back(row);
    return rows;
}

} // namespace textnatives
