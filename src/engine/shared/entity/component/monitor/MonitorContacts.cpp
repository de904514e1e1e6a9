/*
 * Tracks which objects are inside which monitor and tells registered listeners when that changes.
 * OnMonitorEvent is the centre: it drops expired contacts, rejects stale or repeated reports,
 * updates the contact table and the departure timeline, and calls listeners last. An object that
 * left stays in the table as an outside contact until its departure expires, so an older enter
 * that arrives late is still recognised. Listeners are filed by handle and contacts by GUID;
 * m_index joins the two for replays. Timeline, contacts and index each have one routine that both
 * reads and writes.
 */
#include "engine/shared/entity/component/monitor/MonitorContacts.h"

#include <algorithm>

#include "core/container/HashMap.h"
#include "core/object/GuidText.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"

namespace {

std::uint8_t PrimeIndexFor(std::uint32_t buckets)
{
    return static_cast<std::uint8_t>(PrimeTableIndexFor(buckets));
}

// The prime-indexed table header; false (error recorded) when the table must not be read.
bool SerializeTableHeader(Archive& archive, std::uint32_t& buckets, std::uint32_t& count)
{
    std::uint8_t index = PrimeIndexFor(buckets);
    if (!SerializeByteField(archive, index)) return false;
    if (archive.IsReading()) {
        // The index comes from the archive here, so it is bounded before it may select a
        // PrimeTable entry.
        if (index >= kPrimeTableSize) {
            archive.SetError(E_FAIL);
            return false;
        }
        buckets = PrimeTable[index];
        if ((archive.GetFlags() & 0x800) != 0 && buckets >= 50000) {
            archive.SetError(E_FAIL);
            return false;
        }
    }
    // Works in both directions despite its name: when reading, count is replaced by the archive's
    // value, which the check below depends on.
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return false;
    // An entry takes at least one byte, so a count above the bytes left cannot be met; failing
    // here keeps the callers' loops from starting.
    if (archive.IsReading() && count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

void SerializeObjectKey(Archive& archive, ContactObjectKey& key)
{
    WorldObjectRef ref(nullptr, key.type, key.id);
    ref.Serialize(archive);
    if (archive.IsReading() && !archive.IsInError()) {
        key.type = ref.type;
        // Objects that are not entities get the invalid instance ID, as in OnMonitorEvent. Both
        // places must normalise alike, or a contact read from an archive would not be found by the
        // next report.
        key.id = ref.IsEntityType() ? ref.instanceID : kInvalidEntityInstanceID;
    }
}

} // namespace

// Compares across the 32-bit wrap: with a = 2 and b = 0xFFFFFFFE the difference is 4, so a is
// newer. Equal numbers are not newer, and numbers exactly 0x80000000 apart are not newer in either
// direction.
bool IsSequenceNewer(std::uint32_t a, std::uint32_t b) noexcept
{
    return a != b && static_cast<std::uint32_t>(a - b) < 0x80000000u;
}

// Half the entries rounded up, at least 11, then mapped to a prime from the table: 25 entries ask
// for 13. Adding the remainder separately avoids the overflow that (entries + 1) / 2 would have at
// the largest count.
std::uint32_t MonitorContacts::TimelineBucketsFor(std::uint32_t entries) noexcept
{
    const std::uint32_t wanted = std::max<std::uint32_t>(entries / 2 + entries % 2, 11);
    return PrimeTable[PrimeIndexFor(wanted)];
}

// Files the listener under the handle and returns the cookie that RemoveMonitorListener needs,
// either the caller's or a new one. With replay the listener is told at once of the objects now
// inside; if the handle is not indexed, it is still added but nothing is replayed.
GUID MonitorContacts::AddMonitorListener(std::uint32_t handle, MonitorListener* listener, bool replay,
                                         const GUID* cookie)
{
    GUID id{};
    if (cookie != nullptr)
        id = *cookie;
    else
        CreateGuid(&id);
    auto& slot = m_listeners[handle];
    // The list is held by pointer, so the reference Dispatch keeps stays good when a callback adds
    // a listener for another handle and the map moves its slots.
    if (!slot) slot = std::make_unique<ListenerList>();
    ListenerEntry entry;
    entry.cookie = id;
    entry.listener = listener;
    slot->entries.push_back(std::move(entry));
    if (replay) {
        MonitorID monitor;
        if (FindMonitorKey(handle, monitor)) {
            auto found = m_contacts.find(monitor.guid);
            if (found != m_contacts.end()) {
                // Iterates over a copy because EnterMonitor may call back and change the contacts.
                // Each key is looked up again in the live table first, so an object that left or
                // was purged during the replay is not announced.
                const ObjectTable copy = found->second.second;
                for (const auto& [key, contact] : copy) {
                    auto live = m_contacts.find(monitor.guid);
                    if (live == m_contacts.end()) break;
                    auto now = live->second.second.find(key);
                    if (now == live->second.second.end() || !now->second.inside) continue;
                    listener->EnterMonitor(monitor, WorldObjectRef(nullptr, key.type, key.id), 1);
                }
            }
        }
    }
    return id;
}

// Returns false when the handle or a live entry with this cookie is not found. With replay the
// removed listener gets a leave for each object still inside, mirroring the enters of
// AddMonitorListener; the contacts themselves do not change.
bool MonitorContacts::RemoveMonitorListener(std::uint32_t handle, const GUID& cookie, bool replay)
{
    auto found = m_listeners.find(handle);
    if (found == m_listeners.end()) return false;
    ListenerList& list = *found->second;
    std::size_t at = list.entries.size();
    while (at-- > 0)
        if (list.entries[at].cookie == cookie && !list.entries[at].removed) break;
    // The backward search decrements once more after index 0, so running out of entries, or
    // starting with none, wraps to this value.
    if (at == static_cast<std::size_t>(-1)) return false;
    // Keeps a reference of its own, since the entry may be gone before the replay below uses the
    // listener.
    InterfaceHolder<MonitorListener> listener = list.entries[at].listener;
    if (list.dispatching) {
        // A running Dispatch walks this list by index, so the entry is only flagged; the outermost
        // Dispatch erases it.
        list.entries[at].removed = true;
    } else {
        // Filling the gap with the last entry is cheap but does not preserve the order of the
        // listeners.
        list.entries[at] = std::move(list.entries.back());
        list.entries.pop_back();
    }
    MonitorID monitor;
    if (replay && FindMonitorKey(handle, monitor)) {
        auto contacts = m_contacts.find(monitor.guid);
        if (contacts != m_contacts.end()) {
            const ObjectTable copy = contacts->second.second;
            for (const auto& [key, contact] : copy)
                if (contact.inside) listener->LeaveMonitor(monitor, WorldObjectRef(nullptr, key.type, key.id), 1);
        }
    }
    return true;
}

// May be re-entered for the same list when a listener causes another report. Only the outermost
// call sweeps flagged entries and clears the dispatching mark, because an inner sweep would shift
// entries under the outer loop.
void MonitorContacts::Dispatch(ListenerList& list, bool entered, const MonitorID& monitor, const WorldObjectRef& object,
                               std::uint32_t userWord)
{
    const bool outer = !list.dispatching;
    list.dispatching = true;
    // Entries appended during the dispatch are called in it as well.
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        if (list.entries[i].removed) continue;
        // The holder is copied because a callback may append to the list and reallocate the
        // entries.
        InterfaceHolder<MonitorListener> listener = list.entries[i].listener;
        if (entered)
            listener->EnterMonitor(monitor, object, userWord);
        else
            listener->LeaveMonitor(monitor, object, userWord);
    }
    if (!outer) return;
    for (std::size_t i = 0; i < list.entries.size();) {
        if (!list.entries[i].removed) {
            ++i;
            continue;
        }
        // The index stays put, as the entry moved in from the back may itself be flagged and must
        // be tested too.
        list.entries[i] = std::move(list.entries.back());
        list.entries.pop_back();
    }
    list.dispatching = false;
}

void MonitorContacts::RemoveDeparture(const GUID& monitor, const ContactObjectKey& object)
{
    m_timeline.remove_if([&](const Departure& d) { return d.monitor.guid == monitor && d.object == object; });
}

// Keeps at most one departure per monitor and object, and keeps the timeline sorted by time, which
// PurgeContacts relies on to stop early. Equal times stay in order of arrival.
void MonitorContacts::AddDeparture(const MonitorID& monitor, const ContactObjectKey& object, std::uint32_t sequence,
                                   double now)
{
    RemoveDeparture(monitor.guid, object);
    auto at = std::find_if(m_timeline.begin(), m_timeline.end(), [now](const Departure& d) { return d.time > now; });
    m_timeline.insert(at, Departure{monitor, object, sequence, now});
}

// Returns true if the report was recorded, false if it was stale or changed nothing. A leave for
// an unknown object is recorded and returns true, yet no listener is called, since none was told
// of an enter.
bool MonitorContacts::OnMonitorEvent(bool entered, const MonitorID& monitor, std::uint32_t handle,
                                     MonitorListener* direct, std::uint32_t userWord, const WorldObjectRef& object,
                                     std::uint32_t sequence)
{
    PurgeContacts();
    const ContactObjectKey key{object.type, object.IsEntityType() ? object.instanceID : kInvalidEntityInstanceID};
    bool known = false;
    auto& [id, table] = m_contacts[monitor.guid];
    id = monitor;
    auto found = table.find(key);
    if (found != table.end()) {
        // If a leave with sequence 8 came first, a late enter with 7 is dropped here. An equal
        // number passes and is then judged by the inside state alone.
        if (IsSequenceNewer(found->second.sequence, sequence)) return false;
        found->second.sequence = sequence;
        if (found->second.inside == entered) return false;
        found->second.inside = entered;
        known = true;
    } else {
        table.emplace(key, Contact{sequence, entered});
    }
    const double now = Now();
    if (entered) {
        // Without this the old departure would later expire and erase a contact that is inside
        // again.
        RemoveDeparture(monitor.guid, key);
    } else {
        AddDeparture(monitor, key, sequence, now);
        // Limits sendPurge to once per kPurgeInterval, however many objects leave. The time is
        // noted even when no callback is set.
        if (now > m_lastPurge + kPurgeInterval) {
            if (sendPurge) sendPurge(now + kPurgeDelay);
            m_lastPurge = now;
        }
    }
    if (entered || known) {
        // Handle 0 means the monitor has no handle, so only the direct listener can be told. The
        // contact table is not touched from here on, because listeners may call back and alter it.
        if (handle != 0) {
            auto list = m_listeners.find(handle);
            if (list != m_listeners.end()) Dispatch(*list->second, entered, monitor, object, userWord);
        }
        if (direct != nullptr) {
            if (entered)
                direct->EnterMonitor(monitor, object, userWord);
            else
                direct->LeaveMonitor(monitor, object, userWord);
        }
    }
    return true;
}

// Forgets objects whose departure is older than kDepartureLifetime, and a monitor once its table
// is empty. It erases without looking at the inside state, which holds because an accepted enter
// withdraws the departure.
void MonitorContacts::PurgeContacts()
{
    const double now = Now();
    while (!m_timeline.empty() && now > m_timeline.front().time + kDepartureLifetime) {
        const Departure old = m_timeline.front();
        m_timeline.pop_front();
        auto monitor = m_contacts.find(old.monitor.guid);
        if (monitor == m_contacts.end()) continue;
        monitor->second.second.erase(old.object);
        if (monitor->second.second.empty()) m_contacts.erase(monitor);
    }
}

void MonitorContacts::IndexMonitor(std::uint32_t handle, const MonitorID& monitor)
{
    if (handle != 0) m_index[handle] = monitor;
}

bool MonitorContacts::FindMonitorKey(std::uint32_t handle, MonitorID& out) const
{
    auto it = m_index.find(handle);
    if (it == m_index.end()) return false;
    out = it->second;
    return true;
}

// Null if the pair is unknown. A result may be an outside contact awaiting its purge, so check
// inside; the pointer lasts only until that contact is erased.
const MonitorContacts::Contact* MonitorContacts::FindContact(const GUID& monitor, const ContactObjectKey& object) const
{
    auto it = m_contacts.find(monitor);
    if (it == m_contacts.end()) return nullptr;
    auto contact = it->second.second.find(object);
    return contact != it->second.second.end() ? &contact->second : nullptr;
}

std::size_t MonitorContacts::ListenerCount(std::uint32_t handle) const
{
    auto it = m_listeners.find(handle);
    if (it == m_listeners.end()) return 0;
    return static_cast<std::size_t>(std::count_if(it->second->entries.begin(), it->second->entries.end(),
                                                  [](const ListenerEntry& e) { return !e.removed; }));
}

void MonitorContacts::SerializeTimeline(Archive& archive)
{
    const double now = Now();
    std::uint32_t buckets = m_timelineBuckets;
    std::uint32_t count = static_cast<std::uint32_t>(m_timeline.size());
    WriteVarUInt(buckets, archive);
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        for (Departure& d : m_timeline) {
            d.monitor.Serialize(archive);
            SerializeObjectKey(archive, d.object);
            archive.SerializeUInt32(d.sequence);
            // Times travel relative to the writer's clock and are rebased on the reader's: a
            // departure three seconds ago is written as -3.
            double relative = d.time - now;
            SerializeDoubleField(archive, relative);
            if (archive.IsInError()) return;
        }
        return;
    }
    m_timeline.clear();
    // Widened to 64 bits so that doubling a large bucket count cannot wrap. With 11 buckets, at
    // most 22 entries are accepted. The timeline is already cleared, so a rejected archive leaves
    // it empty.
    if (count > 2 * static_cast<std::uint64_t>(buckets) || count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    // Sized by what follows, not by the claimed count: four bytes must not buy a huge table.
    m_timelineBuckets = TimelineBucketsFor(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Departure d;
        d.monitor.Serialize(archive);
        SerializeObjectKey(archive, d.object);
        archive.SerializeUInt32(d.sequence);
        double relative = 0.0;
        SerializeDoubleField(archive, relative);
        if (archive.IsInError()) return;
        // Values this large are taken over as they are rather than rebased, and lie too far ahead
        // to expire.
        d.time = relative >= 3.0e38 ? relative : now + relative;
        m_timeline.push_back(d);
    }
}

void MonitorContacts::SerializeContacts(Archive& archive)
{
    bool present = !m_contacts.empty();
    archive.SerializeBool(present);
    if (archive.IsInError()) return;
    // Clears before the early return, so an archive without contacts also empties this object.
    if (archive.IsReading()) m_contacts.clear();
    if (!present) return;
    std::uint32_t buckets = 11;
    std::uint32_t count = static_cast<std::uint32_t>(m_contacts.size());
    if (!SerializeTableHeader(archive, buckets, count)) return;
    const auto serializeTable = [&archive](ObjectTable& table) {
        std::uint32_t objectBuckets = 11;
        std::uint32_t objects = static_cast<std::uint32_t>(table.size());
        if (!SerializeTableHeader(archive, objectBuckets, objects)) return;
        if (archive.IsWriting()) {
            for (auto& [key, contact] : table) {
                ContactObjectKey k = key;
                SerializeObjectKey(archive, k);
                archive.SerializeUInt32(contact.sequence);
                std::uint8_t inside = contact.inside ? 1 : 0;
                SerializeByteField(archive, inside);
            }
            return;
        }
        for (std::uint32_t i = 0; i < objects && !archive.IsInError(); ++i) {
            ContactObjectKey k;
            Contact contact;
            SerializeObjectKey(archive, k);
            archive.SerializeUInt32(contact.sequence);
            std::uint8_t inside = 0;
            if (!SerializeByteField(archive, inside)) return;
            // Only 0 and 1 are valid; any other value fails the whole read instead of counting as
            // inside.
            if (inside > 1) {
                archive.SetError(E_FAIL);
                return;
            }
            contact.inside = inside == 1;
            if (!archive.IsInError()) table[k] = contact;
        }
    };
    if (archive.IsWriting()) {
        for (auto& [guid, entry] : m_contacts) {
            entry.first.Serialize(archive);
            serializeTable(entry.second);
            if (archive.IsInError()) return;
        }
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        MonitorID monitor;
        monitor.Serialize(archive);
        ObjectTable table;
        serializeTable(table);
        if (archive.IsInError()) return;
        // Stored only once its whole table has been read, so an error loses the monitor being read
        // but keeps those before it. A repeated GUID replaces the earlier entry.
        m_contacts[monitor.guid] = {monitor, std::move(table)};
    }
}

// Same layout as the contacts: a presence flag, the table header, then handle and monitor pairs.
// When a handle occurs twice in the archive, the last one wins.
void MonitorContacts::SerializeIndex(Archive& archive)
{
    bool present = !m_index.empty();
    archive.SerializeBool(present);
    if (archive.IsInError()) return;
    if (archive.IsReading()) m_index.clear();
    if (!present) return;
    std::uint32_t buckets = 23;
    std::uint32_t count = static_cast<std::uint32_t>(m_index.size());
    if (!SerializeTableHeader(archive, buckets, count)) return;
    if (archive.IsWriting()) {
        for (auto& [handle, monitor] : m_index) {
            std::uint32_t h = handle;
            archive.SerializeUInt32(h);
            monitor.Serialize(archive);
        }
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        std::uint32_t handle = 0;
        MonitorID monitor;
        archive.SerializeUInt32(handle);
        monitor.Serialize(archive);
        if (!archive.IsInError()) m_index[handle] = monitor;
    }
}
