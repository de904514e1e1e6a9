/*
 * Forwards the calls of the notice families to one installed router held in a file-wide pointer. A
 * subscription wrapper first looks up the event's flags in the family table and reduces them to a
 * single-listener yes or no, while the fire functions pass the call and its arguments straight on.
 * With no router installed, subscribing, unsubscribing and firing all answer false.
 */
#include "engine/shared/notice/NoticeRouter.h"

namespace {

NoticeRouter* g_noticeRouter = nullptr;

bool IsSingle(const NoticeTableEntry* table, std::uint32_t eventId)
{
    // Only this bit counts: flags 0x5 give true, flags 0x3 give false.
    return (LookupNoticeFlags(table, eventId) & kNoticeFlagSingleListener) != 0;
}

} // namespace

// The table must not be null and must end with an entry of id 0, the only thing that stops the
// search for a missing id.
std::uint32_t LookupNoticeFlags(const NoticeTableEntry* table, std::uint32_t eventId)
{
    for (const NoticeTableEntry* entry = table; entry->id != 0; ++entry) {
        if (entry->id == eventId) {
            return entry->flags;
        }
    }
    return 0;
}

void SetNoticeRouter(NoticeRouter* router)
{
    g_noticeRouter = router;
}

NoticeRouter* GetNoticeRouter()
{
    return g_noticeRouter;
}

bool NoticeSubscribe(const NoticeTableEntry* table, std::uint32_t eventId, NoticeInterface* listener)
{
    const bool single = IsSingle(table, eventId);
    return g_noticeRouter != nullptr && g_noticeRouter->SubscribeGlobal(eventId, listener, single);
}

bool NoticeUnsubscribe(const NoticeTableEntry* table, std::uint32_t eventId, NoticeInterface* listener)
{
    const bool single = IsSingle(table, eventId);
    return g_noticeRouter != nullptr && g_noticeRouter->UnsubscribeGlobal(eventId, listener, single);
}

bool NoticeSubscribeToSource(const NoticeTableEntry* table, Entity* source, std::uint32_t eventId,
                             NoticeInterface* listener)
{
    const bool single = IsSingle(table, eventId);
    // The tests run left to right, so the source is dereferenced only once it is known not to be
    // null.
    return g_noticeRouter != nullptr && source != nullptr &&
           g_noticeRouter->SubscribeToSource(*source, eventId, listener, single);
}

bool NoticeUnsubscribeFromSource(const NoticeTableEntry* table, Entity* source, std::uint32_t eventId,
                                 NoticeInterface* listener)
{
    const bool single = IsSingle(table, eventId);
    return g_noticeRouter != nullptr && source != nullptr &&
           g_noticeRouter->UnsubscribeFromSource(*source, eventId, listener, single);
}

bool NoticeFireGlobal(std::uint32_t eventId, NoticeCall call, void* arguments)
{
    return g_noticeRouter != nullptr && g_noticeRouter->FireGlobal(eventId, call, arguments);
}

bool NoticeFireToSource(Entity* source, std::uint32_t eventId, NoticeCall call, void* arguments)
{
    return g_noticeRouter != nullptr && source != nullptr &&
           g_noticeRouter->FireToSource(*source, eventId, call, arguments);
}
