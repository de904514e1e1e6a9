// PropertyObserverRegistry: per PropertyID, the observers that listen to it, and dispatch of
// the added, changed and removed notices.
//
// Written for re-entrance: observers may subscribe and unsubscribe, and raise notices, from
// inside a notice. An unsubscribed entry turns dormant (count 0, skipped by dispatch) and is
// purged only when no dispatch is running, so a running loop never sees its list shrink. A
// nested notice for the same property supersedes the outer one: the outer loop stops after
// the observer that raised it. Subscriptions are counted: subscribing twice needs two
// removals. Destroying the registry notifies nobody. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "engine/shared/property/PropertyType.h"

class PropertyCollection;
class PropertyObserver;
class PropertyValue;

class PropertyObserverRegistry {
public:
    PropertyObserverRegistry();
    PropertyObserverRegistry(const PropertyObserverRegistry&) = delete;
    PropertyObserverRegistry& operator=(const PropertyObserverRegistry&) = delete;
    ~PropertyObserverRegistry() = default;

    void AddListener(PropertyID id, PropertyObserver* observer);
    void RemoveListener(PropertyID id, PropertyObserver* observer);
    void RemoveListenerFromAll(PropertyObserver* observer);
    bool IsListening(PropertyObserver* observer, PropertyID id) const;
    bool HasList(PropertyID id) const { return m_lists.Contains(id); }
    // The ids the observer listens to (dormant ones left out), newest subscription first.
    bool GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out) const;
    // Appends the observers subscribed to the id (dormant ones left out); true when any.
    bool GetObservers(PropertyID id, Buffer<PropertyObserver*>& out) const;

    void NotifyAdded(void* owner, const PropertyValue& value);
    void NotifyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue);
    void NotifyRemoved(void* owner, const PropertyValue& value);
    void NotifyDifferences(void* owner, const PropertyCollection* oldCollection, const PropertyCollection* newCollection);

    // The number of entries (dormant ones included) of an id's list; for tests.
    std::uint32_t ListLength(PropertyID id) const;

private:
    struct Listener {
        PropertyObserver* observer = nullptr;
        std::uint32_t count = 0;
    };
    struct DispatchRecord {
        PropertyID id = 0;
        std::uint32_t generation = 0;
    };
    struct PendingRemoval {
        PropertyID id = 0; // 0: every id
        PropertyObserver* observer = nullptr;
    };
    using ListMap = HashTable<HashMapNode<PropertyID, Buffer<Listener>>>;
    using LinkMap = HashTable<HashMapNode<PropertyObserver*, Buffer<PropertyID>>>;

    template <class Call> void Dispatch(PropertyID id, Call call);
    void QueueRemoval(PropertyID id, PropertyObserver* observer);
    void CarryOutRemovals();
    static std::int32_t FindEntry(const Buffer<Listener>& list, const PropertyObserver* observer);

    ListMap m_lists{11};
    LinkMap m_links{23};
    Buffer<DispatchRecord> m_dispatchStack;
    Buffer<PendingRemoval> m_pending;
};
