#include "engine/shared/property/PropertyObserverRegistry.h"

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

PropertyObserverRegistry::PropertyObserverRegistry()
{
    m_dispatchStack.SetCapacity(1);
    m_pending.SetCapacity(1);
}

std::int32_t PropertyObserverRegistry::FindEntry(const Buffer<Listener>& list, const PropertyObserver* observer)
{
    for (std::uint32_t i = list.Count(); i-- > 0;)
        if (list[i].observer == observer) return static_cast<std::int32_t>(i);
    return -1;
}

void PropertyObserverRegistry::AddListener(PropertyID id, PropertyObserver* observer)
{
    if (observer == nullptr) return;
    Buffer<Listener>* list = m_lists.FindOrInsert(id);
    if (list == nullptr) return;
    const std::int32_t index = FindEntry(*list, observer);
    if (index >= 0) {
        ++(*list)[static_cast<std::uint32_t>(index)].count;
        return;
    }
    Buffer<PropertyID>* links = m_links.FindOrInsert(observer);
    if (links == nullptr) return;
    // Newest first, so an observer's links read from its latest subscription back.
    if (!links->Add(id)) return;
    for (std::uint32_t i = links->Count() - 1; i > 0; --i) (*links)[i] = (*links)[i - 1];
    (*links)[0] = id;
    list->Add(Listener{observer, 1});
}

void PropertyObserverRegistry::QueueRemoval(PropertyID id, PropertyObserver* observer)
{
    for (const PendingRemoval& p : m_pending)
        if (p.id == id && p.observer == observer) return;
    m_pending.Add(PendingRemoval{id, observer});
}

void PropertyObserverRegistry::RemoveListener(PropertyID id, PropertyObserver* observer)
{
    if (Buffer<Listener>* list = m_lists.FindValue(id)) {
        const std::int32_t index = FindEntry(*list, observer);
        if (index >= 0) {
            Listener& entry = (*list)[static_cast<std::uint32_t>(index)];
            if (entry.count <= 1) {
                entry.count = 0;
                QueueRemoval(id, observer);
            } else {
                --entry.count;
            }
        }
    }
    if (!m_pending.IsEmpty() && m_dispatchStack.IsEmpty()) CarryOutRemovals();
}

void PropertyObserverRegistry::RemoveListenerFromAll(PropertyObserver* observer)
{
    if (observer == nullptr) return;
    QueueRemoval(0, observer);
    if (const Buffer<PropertyID>* links = m_links.FindValue(observer)) {
        for (PropertyID id : *links) {
            if (Buffer<Listener>* list = m_lists.FindValue(id))
                for (Listener& entry : *list)
                    if (entry.observer == observer) entry.count = 0;
        }
    }
    if (m_dispatchStack.IsEmpty()) CarryOutRemovals();
}

bool PropertyObserverRegistry::IsListening(PropertyObserver* observer, PropertyID id) const
{
    if (observer == nullptr) return false;
    const Buffer<Listener>* list = m_lists.FindValue(id);
    if (list == nullptr) return false;
    const std::int32_t index = FindEntry(*list, observer);
    return index >= 0 && (*list)[static_cast<std::uint32_t>(index)].count != 0;
}

bool PropertyObserverRegistry::GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out) const
{
    if (observer == nullptr) return false;
    bool any = false;
    if (const Buffer<PropertyID>* links = m_links.FindValue(observer)) {
        for (PropertyID id : *links) {
            if (IsListening(observer, id)) {
                out.Add(id);
                any = true;
            }
        }
    }
    return any;
}

bool PropertyObserverRegistry::GetObservers(PropertyID id, Buffer<PropertyObserver*>& out) const
{
    const Buffer<Listener>* list = m_lists.FindValue(id);
    if (list == nullptr) return false;
    bool any = false;
    for (const Listener& listener : *list) {
        if (listener.count == 0) continue;
        out.Add(listener.observer);
        any = true;
    }
    return any;
}

std::uint32_t PropertyObserverRegistry::ListLength(PropertyID id) const
{
    const Buffer<Listener>* list = m_lists.FindValue(id);
    return list != nullptr ? list->Count() : 0;
}

void PropertyObserverRegistry::CarryOutRemovals()
{
    for (std::uint32_t p = m_pending.Count(); p-- > 0;) {
        const PendingRemoval pair = m_pending[p];
        Buffer<PropertyID>* links = m_links.FindValue(pair.observer);
        if (links == nullptr) continue;
        for (std::uint32_t l = 0; l < links->Count();) {
            const PropertyID id = (*links)[l];
            if (pair.id != 0 && id != pair.id) {
                ++l;
                continue;
            }
            bool removed = false;
            if (Buffer<Listener>* list = m_lists.FindValue(id)) {
                for (std::uint32_t i = 0; i < list->Count(); ++i) {
                    if ((*list)[i].observer == pair.observer && (*list)[i].count == 0) {
                        (*list)[i] = list->Last();
                        list->Resize(list->Count() - 1);
                        removed = true;
                        break;
                    }
                }
                if (removed && list->IsEmpty()) m_lists.RemoveAndDelete(id);
            }
            if (removed) {
                for (std::uint32_t k = l; k + 1 < links->Count(); ++k) (*links)[k] = (*links)[k + 1];
                links->Resize(links->Count() - 1);
            } else {
                ++l;
            }
            if (pair.id != 0) break;
        }
        if (links->IsEmpty()) m_links.RemoveAndDelete(pair.observer);
    }
    m_pending.Clear();
}

template <class Call> void PropertyObserverRegistry::Dispatch(PropertyID id, Call call)
{
    if (!m_lists.Contains(id)) return;
    std::uint32_t position = m_dispatchStack.Count();
    for (std::uint32_t i = m_dispatchStack.Count(); i-- > 0;) {
        if (m_dispatchStack[i].id == id) {
            position = i;
            break;
        }
    }
    std::uint32_t generation = 0;
    if (position < m_dispatchStack.Count()) {
        generation = ++m_dispatchStack[position].generation;
    } else if (!m_dispatchStack.Add(DispatchRecord{id, 0})) {
        return;
    }
    // Lists are deleted only by the purge, which never runs during a dispatch, and map nodes
    // never move, so the list object stays put; its length and storage are read again at
    // every step because observers may subscribe (growing it) meanwhile, and entries added
    // so are reached.
    const Buffer<Listener>* list = m_lists.FindValue(id);
    for (std::uint32_t i = 0; i < list->Count(); ++i) {
        const Listener entry = (*list)[i];
        if (entry.count != 0) call(entry.observer);
        if (m_dispatchStack[position].generation != generation) break;
    }
    if (generation != 0) return;
    m_dispatchStack.Resize(m_dispatchStack.Count() - 1);
    if (!m_pending.IsEmpty() && m_dispatchStack.IsEmpty()) CarryOutRemovals();
}

void PropertyObserverRegistry::NotifyAdded(void* owner, const PropertyValue& value)
{
    Dispatch(value.GetPropertyID(), [&](PropertyObserver* o) { o->OnPropertyAdded(owner, value); });
}

void PropertyObserverRegistry::NotifyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    Dispatch(newValue.GetPropertyID(), [&](PropertyObserver* o) { o->OnPropertyChanged(owner, oldValue, newValue); });
}

void PropertyObserverRegistry::NotifyRemoved(void* owner, const PropertyValue& value)
{
    Dispatch(value.GetPropertyID(), [&](PropertyObserver* o) { o->OnPropertyRemoved(owner, value); });
}

void PropertyObserverRegistry::NotifyDifferences(void* owner, const PropertyCollection* oldCollection,
                                                 const PropertyCollection* newCollection)
{
    if (oldCollection != nullptr && newCollection != nullptr) {
        for (auto it = oldCollection->GetMap().Begin(); it != oldCollection->GetMap().End(); ++it) {
            const PropertyValue* now = newCollection->Find(it->key);
            if (now == nullptr)
                NotifyRemoved(owner, it->value);
            else if (!it->value.Equals(*now))
                NotifyChanged(owner, it->value, *now);
        }
        for (auto it = newCollection->GetMap().Begin(); it != newCollection->GetMap().End(); ++it)
            if (!oldCollection->Contains(it->key)) NotifyAdded(owner, it->value);
        return;
    }
    if (newCollection != nullptr) {
        for (auto it = newCollection->GetMap().Begin(); it != newCollection->GetMap().End(); ++it)
            NotifyAdded(owner, it->value);
    } else if (oldCollection != nullptr) {
        for (auto it = oldCollection->GetMap().Begin(); it != oldCollection->GetMap().End(); ++it)
            NotifyRemoved(owner, it->value);
    }
}
