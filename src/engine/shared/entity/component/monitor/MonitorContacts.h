// MonitorContacts: the event side of an entity's monitors.
//
// The physics system reports per monitor that an object entered or left it, each report with
// a sequence number. The contacts remember which objects are inside which monitor, drop
// reports older than the one stored (32-bit wrap-around order), tell the listeners attached
// to the monitor's handle, and keep each departure for five seconds so that a late report of
// the same contact can still be recognised; a purge message addressed to the entity forgets
// old departures. Listener lists may be changed from inside a dispatch: removals are marked
// and compacted when the dispatch ends.
//
// Saved state keeps object keys in the WorldObjectRef form (type, InstanceID), never an
// address. The departure table is sized from the entries actually read, whatever bucket count
// the archive claims. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/shared/physics/monitor/MonitorTypes.h"

class Archive;

// The object side of a contact.
struct ContactObjectKey {
    std::uint32_t type = 0;
    InstanceID id = kInvalidEntityInstanceID;
    friend bool operator==(const ContactObjectKey&, const ContactObjectKey&) = default;
};

struct ContactObjectKeyHash {
    std::size_t operator()(const ContactObjectKey& k) const noexcept
    {
        return static_cast<std::size_t>(k.id) ^ (static_cast<std::size_t>(k.id >> 32) * 31u) ^ k.type;
    }
};

// True when a is ahead of b in wrap-around order.
bool IsSequenceNewer(std::uint32_t a, std::uint32_t b) noexcept;

class MonitorContacts {
public:
    static constexpr double kDepartureLifetime = 5.0;
    static constexpr double kPurgeInterval = 10.0;
    static constexpr double kPurgeDelay = 20.0;

    struct Contact {
        std::uint32_t sequence = 0;
        bool inside = false;
    };
    struct Departure {
        MonitorID monitor;
        ContactObjectKey object;
        std::uint32_t sequence = 0;
        double time = 0.0;
    };

    // The game clock in seconds, and where purge messages go (the entity's InstanceID and the
    // delivery time). Without a sender no purge message is sent.
    std::function<double()> clock;
    std::function<void(double deliverAt)> sendPurge;

    GUID AddMonitorListener(std::uint32_t handle, MonitorListener* listener, bool replay, const GUID* cookie = nullptr);
    bool RemoveMonitorListener(std::uint32_t handle, const GUID& cookie, bool replay);
    // One report; answers whether it changed anything.
    bool OnMonitorEvent(bool entered, const MonitorID& monitor, std::uint32_t handle, MonitorListener* direct,
                        std::uint32_t userWord, const WorldObjectRef& object, std::uint32_t sequence);
    // Forgets departures older than five seconds together with their contacts.
    void PurgeContacts();

    // The monitor's handle -> key index.
    void IndexMonitor(std::uint32_t handle, const MonitorID& monitor);
    void UnindexMonitor(std::uint32_t handle) { m_index.erase(handle); }
    bool FindMonitorKey(std::uint32_t handle, MonitorID& out) const;

    const Contact* FindContact(const GUID& monitor, const ContactObjectKey& object) const;
    std::size_t DepartureCount() const noexcept { return m_timeline.size(); }
    const std::list<Departure>& Departures() const noexcept { return m_timeline; }
    std::size_t ListenerCount(std::uint32_t handle) const;
    double LastPurgeMessage() const noexcept { return m_lastPurge; }

    // The timeline: bucket count and entry count (variable-length), then each departure from
    // the oldest with its time relative to now. Reading refuses more entries than twice the
    // bucket count or than the bytes left.
    void SerializeTimeline(Archive& archive);
    // The contact table: presence byte, then per monitor its key and per object the key, the
    // sequence and the inside byte (0 or 1; anything else is E_FAIL).
    void SerializeContacts(Archive& archive);
    void SerializeIndex(Archive& archive);
    // Prime table size used for a departure table of the given number of entries.
    static std::uint32_t TimelineBucketsFor(std::uint32_t entries) noexcept;
    std::uint32_t TimelineBucketCount() const noexcept { return m_timelineBuckets; }

private:
    struct ListenerEntry {
        GUID cookie{};
        bool removed = false;
        InterfaceHolder<MonitorListener> listener;
    };
    struct ListenerList {
        std::vector<ListenerEntry> entries;
        bool dispatching = false;
    };
    using ObjectTable = std::unordered_map<ContactObjectKey, Contact, ContactObjectKeyHash>;

    double Now() const { return clock ? clock() : 0.0; }
    void Dispatch(ListenerList& list, bool entered, const MonitorID& monitor, const WorldObjectRef& object,
                  std::uint32_t userWord);
    void RemoveDeparture(const GUID& monitor, const ContactObjectKey& object);
    void AddDeparture(const MonitorID& monitor, const ContactObjectKey& object, std::uint32_t sequence, double now);

    std::unordered_map<GUID, std::pair<MonitorID, ObjectTable>, MonitorGuidHash> m_contacts;
    std::list<Departure> m_timeline;
    std::uint32_t m_timelineBuckets = 11;
    double m_lastPurge = 0.0;
    std::unordered_map<std::uint32_t, std::unique_ptr<ListenerList>> m_listeners;
    std::unordered_map<std::uint32_t, MonitorID> m_index;
};
