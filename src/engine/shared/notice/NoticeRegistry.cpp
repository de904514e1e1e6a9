/*
 * Records each subscription on two sides: the source's registry maps an event id to a listener
 * list, and the listener maps the source to its set of ids. Subscribing and leaving update both,
 * and destroying either side clears the other through these records. While a list is being fired,
 * a removal only nulls the entry and a new listener waits in a pending buffer, so iterator
 * positions stay valid. The outermost firing merges the waiting listeners and unlinks the dead
 * entries.
 */
#include "engine/shared/notice/NoticeRegistry.h"

#include <new>

#include "engine/shared/notice/EntityNoticeSource.h"

namespace {

// Drops the last pending pair and keeps the storage (lowering the count compacts a Buffer).
void DropLastPending(Buffer<NoticeListenerList::PendingPair>& pending)
{
    // The buffer must not be empty, because Count() - 1 would wrap around.
    pending.RemoveAt(pending.Count() - 1);
}

} // namespace

// ----------------------------------------------------------------------------- Listener

Listener::~Listener()
{
    DetachAll();
}

void Listener::DetachAll()
{
    auto it = m_sources.Begin();
    while (!it.IsEnd()) {
        // The step is taken before detaching, because DetachListener deletes the node of this
        // source from m_sources.
        auto next = it;
        next.Next();
        NoticeSource* source = it->key;
        source->DetachListener(this);
        it = next;
    }
    // A source without registry keeps no subscriptions, so nothing can be left; be sure anyway.
    m_sources.Clear();
}

void Listener::StopListening(Entity* entity)
{
    const NoticeSourceHolder holder = GetNoticeSource(entity);
    if (holder) {
        holder->DetachListener(this);
    }
}

const Listener::IdSet* Listener::FindSubscriptions(const NoticeSource* source) const
{
    return m_sources.FindValue(const_cast<NoticeSource*>(source));
}

// ----------------------------------------------------------------------------- NoticeListenerList

bool NoticeListenerList::Set(Listener* listener, NoticeInterface* iface)
{
    return m_entries.Set(listener, iface);
}

bool NoticeListenerList::Add(Listener* listener, NoticeInterface* iface)
{
    if (m_firingDepth == 0) {
        return Set(listener, iface);
    }
    if (NoticeInterface** entry = m_entries.FindValue(listener)) {
        // Back before its turn (or again after it): live again; the dead count is left high.
        *entry = iface;
        return true;
    }
    // The entry table is not grown during a firing; the pair waits until the outermost firing
    // reaches it or ends.
    return m_pending.Add(PendingPair{listener, iface});
}

void NoticeListenerList::Remove(Listener* listener)
{
    if (m_firingDepth == 0) {
        m_entries.RemoveAndDelete(listener);
        return;
    }
    if (NoticeInterface** entry = m_entries.FindValue(listener)) {
        *entry = nullptr;
        // The node stays linked because an iterator may rest on it. A second removal or a revival
        // leaves the count above the real number of dead entries, so it only tells whether a sweep
        // may be needed.
        ++m_deadCount;
        return;
    }
    // Going down makes the swap with the last pair sound, since a pair moved into the gap was
    // already checked. Removing A from [A, B, A] drops index 2, passes B, then moves B to index 0
    // and leaves [B].
    for (std::uint32_t i = m_pending.Count(); i-- > 0;) {
        if (m_pending[i].listener == listener) {
            m_pending[i] = m_pending.Last();
            DropLastPending(m_pending);
        }
    }
}

bool NoticeListenerList::FindEntry(Listener* listener, NoticeInterface*& iface) const
{
    return m_entries.Get(listener, iface);
}

NoticeInterface* NoticeListenerList::Next(NoticeIterator& iterator)
{
    if (iterator.m_done) {
        return nullptr;
    }
    // Alone, this firing may unlink the dead entry under its own position; nested, another
    // firing's position may rest on it, so it is only stepped over.
    const bool alone = m_firingDepth == 1;
    while (!iterator.m_position.IsEnd()) {
        EntryNode* node = iterator.m_position.GetNode();
        if (node->value == nullptr) {
            if (alone) {
                if (m_deadCount != 0) {
                    --m_deadCount;
                }
                // There is no step after this: the loop relies on Erase to leave the position on
                // the following entry.
                delete m_entries.Erase(iterator.m_position);
            } else {
                iterator.m_position.Next();
            }
            continue;
        }
        // The position moves on before the handler runs, so the next call starts behind this entry
        // whatever the handler does to it.
        iterator.m_position.Next();
        return node->value;
    }
    return alone ? NextPendingAlone(iterator) : NextPendingNested(iterator);
}

NoticeInterface* NoticeListenerList::NextPendingAlone(NoticeIterator& iterator)
{
    while (!m_pending.IsEmpty()) {
        // The pair is copied because its slot is overwritten next. Filling the gap from the end
        // changes the order: [A, B, C] is taken as A, C, B.
        const PendingPair pair = m_pending[0];
        m_pending[0] = m_pending.Last();
        DropLastPending(m_pending);
        const bool known = m_entries.Contains(pair.listener);
        // The listener gets its entry before its handler runs, so leaving from inside the handler
        // finds it there. One that already had an entry only has its interface replaced and is not
        // called again here.
        Set(pair.listener, pair.iface);
        if (!known) {
            if (pair.iface == nullptr) {
                break;
            }
            return pair.iface;
        }
    }
    iterator.m_done = true;
    return nullptr;
}

NoticeInterface* NoticeListenerList::NextPendingNested(NoticeIterator& iterator)
{
    // The pending pairs stay where they are for the outermost firing to merge; this firing
    // calls each waiting listener once, in buffer order.
    while (iterator.m_pendingIndex < m_pending.Count()) {
        const PendingPair pair = m_pending[iterator.m_pendingIndex++];
        // A listener the outer firing already merged is reached through its entry.
        if (pair.iface == nullptr || m_entries.Contains(pair.listener)) {
            continue;
        }
        bool seen = false;
        // m_pendingIndex is already past the current pair, so this compares only earlier ones: for
        // the pair at index 2 it is 3, and i takes 0 and 1.
        for (std::uint32_t i = 0; i + 1 < iterator.m_pendingIndex && !seen; ++i) {
            seen = m_pending[i].listener == pair.listener;
        }
        if (!seen) {
            return pair.iface;
        }
    }
    iterator.m_done = true;
    return nullptr;
}

void NoticeListenerList::RemoveDeadEntries()
{
    // Runs only when no firing is left, so no iterator can rest on a node deleted here.
    auto it = m_entries.Begin();
    while (!it.IsEnd()) {
        if (it->value == nullptr) {
            delete m_entries.Erase(it);
        } else {
            it.Next();
        }
    }
    m_deadCount = 0;
}

void NoticeListenerList::EndFiring()
{
    --m_firingDepth;
    if (m_firingDepth != 0) {
        return;
    }
    if (m_deadCount != 0) {
        RemoveDeadEntries();
    }
    // Pairs are still waiting here when, for example, the outermost walk stopped before its end.
    while (!m_pending.IsEmpty()) {
        Set(m_pending.Last().listener, m_pending.Last().iface);
        DropLastPending(m_pending);
    }
}

// ----------------------------------------------------------------------------- NoticeIterator

NoticeIterator::NoticeIterator(NoticeListenerList& list) noexcept : m_position(list.m_entries.Begin()), m_list(list)
{
    // From here to the destructor, Add and Remove work in their deferred way. The list must
    // outlive the iterator.
    ++list.m_firingDepth;
}

NoticeIterator::~NoticeIterator()
{
    m_list.EndFiring();
}

// ----------------------------------------------------------------------------- NoticeRegistry

void NoticeRegistry::ForgetId(Listener& listener, NoticeSource* source, std::uint32_t eventId)
{
    auto it = listener.m_sources.Find(source);
    if (it.IsEnd()) {
        return;
    }
    it->value.RemoveAndDelete(eventId);
    // A listener keeps a source only while it has an id there, so the last id takes the source's
    // node with it.
    if (it->value.IsEmpty()) {
        listener.m_sources.RemoveAndDelete(source);
    }
}

bool NoticeRegistry::Subscribe(NoticeSource* source, NoticeRegistry** slot, std::uint32_t eventId, Listener* listener,
                               NoticeInterface* iface, bool single)
{
    if (listener == nullptr) {
        return false;
    }
    if (*slot == nullptr) {
        *slot = new (std::nothrow) NoticeRegistry();
        if (*slot == nullptr) {
            return false;
        }
    }
    NoticeRegistry& registry = **slot;
    NoticeListenerList* list = nullptr;
    registry.m_lists.Get(eventId, list);
    // Any existing entry refuses a single-listener subscription, even when it belongs to the same
    // listener.
    if (list != nullptr && single && list->EntryCount() != 0) {
        return false;
    }
    // The listener's side is recorded first, so a failure further on can leave at most an id
    // without entry (which every removal tolerates), never an entry the listener forgets.
    Listener::IdSet* ids = listener->m_sources.FindOrInsert(source);
    if (ids == nullptr) {
        return false;
    }
    // Only an id added by this call may be rolled back; an earlier subscription to the same id has
    // to keep its record.
    const bool newId = !ids->Contains(eventId);
    if (newId && !ids->InsertKey(eventId)) {
        // This also drops the empty id set that FindOrInsert may just have made.
        ForgetId(*listener, source, eventId);
        return false;
    }
    bool linked = false;
    if (list != nullptr) {
        linked = list->Add(listener, iface);
    } else {
        list = new (std::nothrow) NoticeListenerList();
        // The list is registered last, so a failure at any step leaves it unknown to the registry
        // and it can simply be deleted.
        linked = list != nullptr && list->Add(listener, iface) && registry.m_lists.Set(eventId, list);
        if (!linked) {
            delete list;
        }
    }
    if (!linked && newId) {
        ForgetId(*listener, source, eventId);
    }
    return linked;
}

bool NoticeRegistry::Unsubscribe(NoticeSource* source, NoticeRegistry** slot, std::uint32_t eventId, Listener* listener,
                                 bool single)
{
    NoticeListenerList* list = FindListeners(slot, eventId);
    if (list == nullptr) {
        return true;
    }
    if (single && list->EntryCount() != 1) {
        return false;
    }
    if (listener != nullptr) {
        ForgetId(*listener, source, eventId);
    }
    // An emptied list stays in the registry until the source is destroyed, so a firing that is
    // walking it keeps a valid list.
    list->Remove(listener);
    return true;
}

bool NoticeRegistry::DetachListener(NoticeSource* source, NoticeRegistry** slot, Listener* listener)
{
    if (*slot == nullptr || listener == nullptr) {
        return true;
    }
    const Listener::IdSet* ids = listener->m_sources.FindValue(source);
    if (ids == nullptr) {
        return true;
    }
    for (auto it = ids->Begin(); !it.IsEnd(); it.Next()) {
        if (NoticeListenerList* list = FindListeners(slot, it->key)) {
            list->Remove(listener);
        }
    }
    // The set goes only after the loop, which is still reading it through ids.
    listener->m_sources.RemoveAndDelete(source);
    return true;
}

NoticeListenerList* NoticeRegistry::FindListeners(NoticeRegistry* const* slot, std::uint32_t eventId)
{
    if (*slot == nullptr) {
        return nullptr;
    }
    NoticeListenerList* list = nullptr;
    (*slot)->m_lists.Get(eventId, list);
    return list;
}

// ----------------------------------------------------------------------------- NoticeSource

NoticeSource::~NoticeSource()
{
    NoticeRegistry* registry = m_registry;
    // Cleared first, so a call that reaches this source during the teardown finds no registry.
    m_registry = nullptr;
    if (registry == nullptr) {
        return;
    }
    for (auto lists = registry->m_lists.Begin(); !lists.IsEnd(); lists.Next()) {
        NoticeListenerList* list = lists->value;
        if (list == nullptr) {
            continue;
        }
        for (auto entry = list->m_entries.Begin(); !entry.IsEnd(); entry.Next()) {
            // A listener subscribed to several ids appears in several lists; the first removal
            // takes its whole id set, and later ones find nothing.
            entry->key->m_sources.RemoveAndDelete(this);
        }
        // No firing may be under way on this source, because its iterator refers to the list
        // deleted here.
        delete list;
    }
    delete registry;
}
