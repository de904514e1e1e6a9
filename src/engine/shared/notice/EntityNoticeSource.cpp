/*
 * Keeps one process-wide lookup pointer, not owned, and uses it to turn an entity into a holder
 * that callers must test before use.
 */
#include "engine/shared/notice/EntityNoticeSource.h"

namespace {

NoticeSourceLookup* g_noticeSourceLookup = nullptr;

} // namespace

void SetNoticeSourceLookup(NoticeSourceLookup* lookup) noexcept
{
    g_noticeSourceLookup = lookup;
}

NoticeSourceLookup* GetNoticeSourceLookup() noexcept
{
    return g_noticeSourceLookup;
}

void ClearNoticeSourceLookup(const NoticeSourceLookup* lookup) noexcept
{
    if (g_noticeSourceLookup == lookup) {
        g_noticeSourceLookup = nullptr;
    }
}

NoticeSourceHolder GetNoticeSource(Entity* entity)
{
    if (entity == nullptr || g_noticeSourceLookup == nullptr) {
        return NoticeSourceHolder();
    }
    // The holder takes over the added reference; a null answer gives an empty holder.
    return NoticeSourceHolder(g_noticeSourceLookup->FindNoticeSourceComponent(entity));
}
