/*
 * Merges the two hand-written row tables into one sorted list and offers the generated rows, then
 * the merged ones, to the native table. The list is built on first use and kept, so returned spans
 * stay valid.
 */
#include "game/client/scriptnatives/NoticeNativeRegistration.h"

#include <algorithm>
#include <vector>

#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptnatives/NoticeContainerNatives.h"

std::span<const NoticeNativeRow> GameHandWrittenNoticeNativeRows()
{
    static const std::vector<NoticeNativeRow> rows = [] {
        std::vector<NoticeNativeRow> all(GameContainerNoticeNativeRows().begin(),
                                         GameContainerNoticeNativeRows().end());
        all.insert(all.end(), GamePlainNoticeNativeRows().begin(), GamePlainNoticeNativeRows().end());
        // Sorting makes the order within either table irrelevant.
        std::sort(all.begin(), all.end(),
                  [](const NoticeNativeRow& a, const NoticeNativeRow& b) { return a.id < b.id; });
        return all;
    }();
    return rows;
}

std::uint32_t RegisterGameNoticeNatives()
{
    // A refusal is only counted, so one id already bound does not keep later rows out.
    std::uint32_t refused = 0;
    for (const NoticeNativeRow& row : GameGeneratedNoticeNatives()) {
        refused += ContributeGameNative(row.id, row.handler) ? 0 : 1;
    }
    for (const NoticeNativeRow& row : GameHandWrittenNoticeNativeRows()) {
        refused += ContributeGameNative(row.id, row.handler) ? 0 : 1;
    }
    return refused;
}
