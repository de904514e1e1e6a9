// The rows the gamenatives target calls, in its order (shared with the seed writer, which
// writes a call of each): the container notices, the record id getters and setters, the
// utility, service and record accessor natives, those that read their arguments piecewise, and
// the gameplay options profile natives last.
#pragma once

#include <string_view>
#include <vector>

#include "game/client/scriptnatives/GameNativeConventions.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/scriptnatives/NoticeContainerNatives.h"
#include "game/client/scriptnatives/record/GameRecordAccessorNatives.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace gamenatives {

using interp_natives::NativeRow;

inline std::vector<NativeRow> Rows()
{
    std::vector<NativeRow> rows;
    // A notice to a source needs a live entity, which the target's handles cannot name.
    for (const NoticeNativeRow& row : GameContainerNoticeNativeRows())
        if (std::string_view(row.arguments).substr(0, 6) != "source") rows.push_back({row.id, row.handler});
    for (const NativeId id : kGameRecordIdGetters) rows.push_back({id, &GameDataRecordGetID});
    for (const NativeId id : kGameRecordIdSetters) rows.push_back({id, &GameDataRecordSetID});
    for (const auto& row : GameUtilityNativeRows()) rows.push_back(row);
    for (const auto& row : GameServiceNativeRows()) rows.push_back(row);
    for (const auto& row : GameRecordAccessorNativeRows()) rows.push_back(row);
    // Natives whose arguments are read piecewise from the frame: counters, stored locations,
    // private encounters, property values and enumerations.
    for (const auto& table : {GameCounterNativeRows(), GameLocationStoreNativeRows(), GamePrivateEncounterNativeRows(),
                              GamePropertyValueNativeRows(), GameEnumerationNativeRows()})
        for (const auto& row : table) rows.push_back(row);
    for (const auto& row : GameplayOptionsNativeRows()) rows.push_back(row);
    return rows;
}

} // namespace gamenatives
