// KeyedListenerSet: listener interfaces filed under 16-byte keys and notified in one pass.
//
// Additions and removals made while a notification runs are deferred to its end, so a
// listener may change the set from inside its callback: a listener removed during a pass is
// still called in the rest of that pass and gone afterwards; one added during a pass is not
// called in it. The set holds one reference on every listener it files. Two forms: the
// ContactListenerSet of a body's touched objects and the AttachmentSet of objects attached to
// an entity, which also hears when the entity changes landblock or cell. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/component/PhysicsContact.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/position/Position.h"
#include "platform/base/Guid.h"

inline constexpr std::uint32_t kMaxArchivedListeners = 256;

template <class L> class KeyedListenerSet {
public:
    using Entry = std::pair<GUID, L*>;

    KeyedListenerSet() = default;
    KeyedListenerSet(const KeyedListenerSet&) = delete;
    KeyedListenerSet& operator=(const KeyedListenerSet&) = delete;
    ~KeyedListenerSet()
    {
        for (Entry& entry : m_main)
            entry.second->Release();
        for (Entry& entry : m_pendingAdditions)
            entry.second->Release();
    }

    void Set(const GUID& key, L* listener)
    {
        listener->AddRef();
        Store(m_notifying ? m_pendingAdditions : m_main, key, listener);
    }
    // False when the key is not filed.
    bool Remove(const GUID& key)
    {
        const std::size_t index = Find(m_main, key);
        if (index == kNone) return false;
        if (m_notifying) {
            m_pendingRemovals.push_back(key);
            return true;
        }
        m_main[index].second->Release();
        m_main.erase(m_main.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }
    // Drops a pending addition holding the listener, or removes the entry holding it.
    bool RemoveByValue(L* listener)
    {
        for (std::size_t i = 0; i < m_pendingAdditions.size(); ++i) {
            if (m_pendingAdditions[i].second == listener) {
                listener->Release();
                m_pendingAdditions.erase(m_pendingAdditions.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        for (const Entry& entry : m_main)
            if (entry.second == listener) return Remove(entry.first);
        return false;
    }
    L* Lookup(const GUID& key) const
    {
        const std::size_t index = Find(m_main, key);
        return index == kNone ? nullptr : m_main[index].second;
    }
    bool Contains(const GUID& key) const { return Find(m_main, key) != kNone; }
    std::size_t Count() const noexcept { return m_main.size(); }
    bool IsEmpty() const noexcept { return m_main.empty() && m_pendingAdditions.empty(); }
    const std::vector<Entry>& Entries() const noexcept { return m_main; }

    void BeginNotify() noexcept { m_notifying = true; }
    void EndNotify()
    {
        m_notifying = false;
        for (const GUID& key : m_pendingRemovals) {
            const std::size_t index = Find(m_main, key);
            if (index != kNone) {
                m_main[index].second->Release();
                m_main.erase(m_main.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
        m_pendingRemovals.clear();
        std::vector<Entry> additions = std::move(m_pendingAdditions);
        m_pendingAdditions.clear();
        for (Entry& entry : additions)
            Store(m_main, entry.first, entry.second);
    }
    // A count (at most 256 when read), then per writable listener its key and the listener
    // by class id, allow-listed for the listener interface L. A listener that cannot be
    // read records E_FAIL; a key already filed keeps its listener.
    void SerializeListeners(Archive& archive)
    {
        if (archive.IsWriting()) {
            const std::uint32_t countAt = archive.GetCursor();
            std::uint32_t count = 0;
            archive.SerializeUInt32(count);
            for (const Entry& entry : m_main) {
                InterfaceHolder<SerializableObject> object;
                if (FAILED(object.QueryFromPointer(entry.second)) || !object->CanSerialize(archive)) continue;
                GUID key = entry.first;
                SerializeGuidRecord(archive, key);
                InterfaceHolder<L> listener;
                listener = entry.second;
                SerializeInterface(archive, listener);
                ++count;
            }
            if (std::uint8_t* p = archive.GetBytesAt(countAt, 4)) serialize_detail::StoreLE32(p, count);
            return;
        }
        std::uint32_t count = 0;
        archive.SerializeUInt32(count);
        if (archive.IsInError()) return;
        if (count > kMaxArchivedListeners) {
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            GUID key;
            SerializeGuidRecord(archive, key);
            InterfaceHolder<L> listener;
            SerializeInterface(archive, listener);
            if (!listener || archive.IsInError()) {
                archive.SetError(E_FAIL);
                return;
            }
            if (!Contains(key)) Set(key, listener.Get());
        }
    }
    // Calls f on every listener filed when the pass starts.
    template <class F> void ForEach(F&& f)
    {
        const std::size_t count = m_main.size();
        for (std::size_t i = 0; i < count && i < m_main.size(); ++i)
            f(m_main[i].second);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static std::size_t Find(const std::vector<Entry>& map, const GUID& key)
    {
        for (std::size_t i = 0; i < map.size(); ++i)
            if (map[i].first == key) return i;
        return kNone;
    }
    static void Store(std::vector<Entry>& map, const GUID& key, L* listener)
    {
        const std::size_t index = Find(map, key);
        if (index == kNone) {
            map.emplace_back(key, listener);
            return;
        }
        map[index].second->Release();
        map[index].second = listener;
    }

    std::vector<Entry> m_main;
    bool m_notifying = false;
    std::vector<Entry> m_pendingAdditions;
    std::vector<GUID> m_pendingRemovals;
};

class ContactListener : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0002}: our own id for the contact-listener interface.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0002ull);
    // A contact began, and ended.
    virtual void OnContactFirst(std::uint32_t owner, const PhysicsContact& contact) = 0;
    virtual void OnContactSecond(std::uint32_t owner, const PhysicsContact& contact) = 0;

protected:
    ~ContactListener() override = default;
};

class ContactListenerSet : public KeyedListenerSet<ContactListener> {
public:
    void NotifyFirst(const PhysicsContact& contact);
    void NotifySecond(const PhysicsContact& contact);
    std::uint32_t owner = 0;
};

class AttachmentListener : public IUnknown {
public:
    // {8073097A-AAD4-4B8D-825A-918C580EEA5D}
    static constexpr IID InterfaceId = MakeGuid(0x8073097A, 0xAAD4, 0x4B8D, 0x825A, 0x918C580EEA5Dull);
    virtual void OnMoved(std::uint32_t argument, const Position& position) = 0;
    virtual void OnLandblockChanged(std::uint32_t argument, const Position& position) = 0;
    virtual void OnCellChanged(std::uint32_t argument, const Position& position) = 0;

protected:
    ~AttachmentListener() override = default;
};

class AttachmentSet : public KeyedListenerSet<AttachmentListener> {
public:
    // Landblock change, cell change, then moved; each step walks every listener.
    void PositionChanged(std::uint32_t argument, const Position& position);
    void Serialize(Archive& archive) { SerializeListeners(archive); }

    Position lastPosition;
};
