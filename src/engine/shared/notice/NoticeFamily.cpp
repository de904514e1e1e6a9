/*
 * Connects the generated family wrappers to the notice sources. A subscription call looks the id
 * up in its family table, reaches the global source or one entity's source, and passes the
 * single-listener flag on to it. The fire helpers reach a source the same way but take no table;
 * they walk the id's listeners through an iterator that lets handlers subscribe and leave during
 * the walk.
 */
#include "engine/shared/notice/NoticeFamily.h"

#include <cassert>

#include "engine/shared/notice/EntityNoticeSource.h"
#include "engine/shared/notice/GlobalNoticeSource.h"

namespace {

bool IsSingle(std::uint32_t flags)
{
    return (flags & kNoticeFlagSingleListener) != 0;
}

// Every entry of a family table carries the base flag, so 0 means the id is not the family's.
bool BelongsToFamily(std::uint32_t flags)
{
    assert(flags != 0 && "a family wrapper was given another family's notice id");
    return flags != 0;
}

// A null interface has no listener part.
Listener* ListenerOf(NoticeInterface* iface)
{
    return iface;
}

} // namespace

std::uint32_t LookupNoticeFlags(const NoticeTableEntry* table, std::uint32_t eventId)
{
    // The table must end with id 0, since nothing else bounds the walk; looking up 0 itself
    // therefore gives 0.
    for (const NoticeTableEntry* entry = table; entry->id != 0; ++entry) {
        if (entry->id == eventId) {
            return entry->flags;
        }
    }
    return 0;
}

bool NoticeSubscribe(const NoticeTableEntry* table, std::uint32_t eventId, NoticeInterface* listener)
{
    const std::uint32_t flags = LookupNoticeFlags(table, eventId);
    if (!BelongsToFamily(flags)) {
        return false;
    }
    GlobalNoticeSource* global = GetGlobalNoticeSource();
    return global != nullptr &&
           global->GetNoticeSource().Subscribe(eventId, ListenerOf(listener), listener, IsSingle(flags));
}

// There is no family check here: an unknown id gives flags 0 and goes through as a removal without
// the single-listener rule. True can also mean that nobody was subscribed.
bool NoticeUnsubscribe(const NoticeTableEntry* table, std::uint32_t eventId, NoticeInterface* listener)
{
    const std::uint32_t flags = LookupNoticeFlags(table, eventId);
    GlobalNoticeSource* global = GetGlobalNoticeSource();
    return global != nullptr && global->GetNoticeSource().Unsubscribe(eventId, ListenerOf(listener), IsSingle(flags));
}

bool NoticeSubscribeToSource(const NoticeTableEntry* table, Entity* source, std::uint32_t eventId,
                             NoticeInterface* listener)
{
    const std::uint32_t flags = LookupNoticeFlags(table, eventId);
    if (!BelongsToFamily(flags)) {
        return false;
    }
    const NoticeSourceHolder holder = GetNoticeSource(source);
    return holder && holder->Subscribe(eventId, ListenerOf(listener), listener, IsSingle(flags));
}

bool NoticeUnsubscribeFromSource(const NoticeTableEntry* table, Entity* source, std::uint32_t eventId,
                                 NoticeInterface* listener)
{
    const std::uint32_t flags = LookupNoticeFlags(table, eventId);
    const NoticeSourceHolder holder = GetNoticeSource(source);
    return holder && holder->Unsubscribe(eventId, ListenerOf(listener), IsSingle(flags));
}

bool FireNotice(NoticeSource& source, std::uint32_t eventId, NoticeCall call, void* arguments)
{
    NoticeListenerList* list = source.FindListeners(eventId);
    if (list == nullptr) {
        return false;
    }
    bool called = false;
    // The iterator keeps the list marked as firing until it leaves scope, which is when removals
    // and additions made by handlers are settled.
    NoticeIterator iterator(*list);
    while (NoticeInterface* listener = iterator.Next()) {
        call(listener, arguments);
        called = true;
    }
    return called;
}

bool NoticeFireGlobal(std::uint32_t eventId, NoticeCall call, void* arguments)
{
    GlobalNoticeSource* global = GetGlobalNoticeSource();
    return global != nullptr && FireNotice(global->GetNoticeSource(), eventId, call, arguments);
}

bool NoticeFireToSource(Entity* source, std::uint32_t eventId, NoticeCall call, void* arguments)
{
    // The holder keeps its reference until the walk is over, so a handler that gives up another
    // reference does not end the source under the iterator.
    const NoticeSourceHolder holder = GetNoticeSource(source);
    return holder && FireNotice(*holder, eventId, call, arguments);
}
