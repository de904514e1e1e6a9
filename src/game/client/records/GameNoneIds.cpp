/*
 * Two unlocked globals back the getters, and SetScriptRecordNoneIds stores them one after the
 * other, so a thread that reads while it runs may see a mixed pair.
 */
#include "game/client/records/GameNoneIds.h"

namespace gamenoneids_detail {
std::uint32_t g_recordNoneId = 0;
std::uint32_t g_entryNoneId = 0;
} // namespace gamenoneids_detail

std::uint32_t GetScriptRecordNoneId() noexcept { return gamenoneids_detail::g_recordNoneId; }
std::uint32_t GetScriptEntryNoneId() noexcept { return gamenoneids_detail::g_entryNoneId; }

void SetScriptRecordNoneIds(std::uint32_t recordNoneId, std::uint32_t entryNoneId) noexcept
{
    gamenoneids_detail::g_recordNoneId = recordNoneId;
    gamenoneids_detail::g_entryNoneId = entryNoneId;
}
