// The two sides of every notice subscription, kept consistent so that either may go first.
//
// A `NoticeSource` (embedded in the global event handler and in every entity's notice-source
// component) owns a `NoticeRegistry`: event id -> `NoticeListenerList`, created on the first
// subscription. A list maps the subscriber's `Listener` part to the family interface that
// firings call. Every listening object carries one `Listener` part (family interfaces derive
// from it virtually): source -> set of event ids it holds there. Destroying a listener
// detaches it from every source; tearing down a source forgets it in every listener; after
// either, nothing on the other side points at the destroyed one.
//
// Firing (`NoticeIterator`) makes one list safe against its own listeners: while any firing
// of a list is under way, removals only null the entry's interface and new subscribers wait
// in the pending buffer. Only a firing that runs alone (depth 1) unlinks dead entries and
// merges pending subscribers, and the end of the outermost firing tidies the rest, so a nested
// firing of the same list (a handler that raises its own notice again) never moves or frees
// an entry an outer firing will visit next.
//
// Main thread only; no locks.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"

class Entity;
class NoticeInterface;
class NoticeIterator;
class NoticeRegistry;
class NoticeSource;

class Listener {
public:
    using IdSet = HashTable<HashSetNode<std::uint32_t>>;

    Listener() noexcept : m_sources(0) {}
    // Detaches from every source still subscribed to.
    virtual ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Detaches from every notice of one entity; an entity without notice source is ignored.
    void StopListening(Entity* entity);
    // Detaches from every source.
    void DetachAll();

    // The ids subscribed on `source`, or null when none.
    const IdSet* FindSubscriptions(const NoticeSource* source) const;
    std::uint32_t SourceCount() const noexcept { return m_sources.Count(); }

private:
    friend class NoticeRegistry;
    friend class NoticeSource;
    using SourceNode = HashMapNode<NoticeSource*, IdSet>;
    HashTable<SourceNode> m_sources;
};

class NoticeListenerList {
public:
    using EntryNode = HashMapNode<Listener*, NoticeInterface*>;
    using Entries = HashTable<EntryNode>;
    struct PendingPair {
        Listener* listener = nullptr;
        NoticeInterface* iface = nullptr;
    };

    NoticeListenerList() noexcept : m_entries(1) {}
    ~NoticeListenerList() = default;
    NoticeListenerList(const NoticeListenerList&) = delete;
    NoticeListenerList& operator=(const NoticeListenerList&) = delete;

    // Overwrites the listener's interface or inserts a new entry; false only when out of memory.
    bool Set(Listener* listener, NoticeInterface* iface);
    // Set, except that a new listener arriving during a firing waits in the pending buffer.
    bool Add(Listener* listener, NoticeInterface* iface);
    // Unlinks the listener's entry, or marks it dead during a firing; drops its pending pairs.
    void Remove(Listener* listener);

    // The next interface to call, or null with the iterator done.
    NoticeInterface* Next(NoticeIterator& iterator);
    void EndFiring();

    // Entries, dead ones included.
    std::uint32_t EntryCount() const noexcept { return m_entries.Count(); }
    std::uint32_t FiringDepth() const noexcept { return m_firingDepth; }
    std::uint32_t DeadCount() const noexcept { return m_deadCount; }
    std::uint32_t PendingCount() const noexcept { return m_pending.Count(); }
    // The interface stored for the listener (null for a dead entry); false when it has no entry.
    bool FindEntry(Listener* listener, NoticeInterface*& iface) const;

private:
    friend class NoticeIterator;
    friend class NoticeSource;

    NoticeInterface* NextPendingAlone(NoticeIterator& iterator);
    NoticeInterface* NextPendingNested(NoticeIterator& iterator);
    void RemoveDeadEntries();

    Entries m_entries;
    std::uint32_t m_firingDepth = 0;
    std::uint32_t m_deadCount = 0;
    Buffer<PendingPair> m_pending;
};

// One firing of a list: begins on construction, ends on destruction (also when left early).
class NoticeIterator {
public:
    explicit NoticeIterator(NoticeListenerList& list) noexcept;
    ~NoticeIterator();
    NoticeIterator(const NoticeIterator&) = delete;
    NoticeIterator& operator=(const NoticeIterator&) = delete;

    // The next interface to call, or null once done. Live entries are handed out here; dead
    // ones and the pending subscribers take the list's slower path.
    NoticeInterface* Next()
    {
        if (!m_position.IsEnd()) {
            NoticeListenerList::EntryNode* node = m_position.GetNode();
            if (node->value != nullptr) {
                m_position.Next();
                return node->value;
            }
        }
        return m_list.Next(*this);
    }
    bool IsDone() const noexcept { return m_done; }

private:
    friend class NoticeListenerList;
    NoticeListenerList::Entries::Iterator m_position;
    NoticeListenerList& m_list;
    std::uint32_t m_pendingIndex = 0; // a nested firing walks the pending pairs without taking them
    bool m_done = false;
};

class NoticeRegistry {
public:
    using ListNode = HashMapNode<std::uint32_t, NoticeListenerList*>;

    NoticeRegistry() noexcept : m_lists(0) {}
    // Frees only the map's nodes; the lists are deleted by the source's teardown first.
    ~NoticeRegistry() = default;
    NoticeRegistry(const NoticeRegistry&) = delete;
    NoticeRegistry& operator=(const NoticeRegistry&) = delete;

    // `slot` is the address of the source's registry pointer.
    static bool Subscribe(NoticeSource* source, NoticeRegistry** slot, std::uint32_t eventId, Listener* listener,
                          NoticeInterface* iface, bool single);
    static bool Unsubscribe(NoticeSource* source, NoticeRegistry** slot, std::uint32_t eventId, Listener* listener,
                            bool single);
    static bool DetachListener(NoticeSource* source, NoticeRegistry** slot, Listener* listener);
    static NoticeListenerList* FindListeners(NoticeRegistry* const* slot, std::uint32_t eventId);

    std::uint32_t ListCount() const noexcept { return m_lists.Count(); }

private:
    friend class NoticeSource;
    // Erases the id from the listener's set for the source, and the source once the set is empty.
    static void ForgetId(Listener& listener, NoticeSource* source, std::uint32_t eventId);

    HashTable<ListNode> m_lists;
};

// Embedded in its owner, never allocated alone; its address is the source's identity.
class NoticeSource {
public:
    NoticeSource() noexcept = default;
    // Deletes the lists and the registry and forgets this source in every subscribed
    // listener; nobody is called.
    virtual ~NoticeSource();
    NoticeSource(const NoticeSource&) = delete;
    NoticeSource& operator=(const NoticeSource&) = delete;

    bool Subscribe(std::uint32_t eventId, Listener* listener, NoticeInterface* iface, bool single)
    {
        return NoticeRegistry::Subscribe(this, &m_registry, eventId, listener, iface, single);
    }
    bool Unsubscribe(std::uint32_t eventId, Listener* listener, bool single)
    {
        return NoticeRegistry::Unsubscribe(this, &m_registry, eventId, listener, single);
    }
    bool DetachListener(Listener* listener) { return NoticeRegistry::DetachListener(this, &m_registry, listener); }
    NoticeListenerList* FindListeners(std::uint32_t eventId) const
    {
        return NoticeRegistry::FindListeners(&m_registry, eventId);
    }

    // Null until the first subscription.
    const NoticeRegistry* GetRegistry() const noexcept { return m_registry; }

private:
    NoticeRegistry* m_registry = nullptr;
};
