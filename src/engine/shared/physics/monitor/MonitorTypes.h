// The value types that carry a volume monitor: its identity (MonitorID), the listener that
// hears objects entering and leaving it, the description an owner hands in (MonitorDesc) and
// the entries of the process-wide membership lists.
//
// A MonitorID is compared by its GUID alone wherever monitors are looked up; the owner and
// key travel with it. Membership lists are kept ordered by the GUID's sixteen bytes compared
// as unsigned bytes, so that two snapshots of one object's monitors can be differenced in one
// merge walk. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/position/Position.h"

class ShadowMonitor;
class Archive;

// Byte order of the GUID as stored (memcmp of the sixteen bytes).
bool MonitorGuidLess(const GUID& a, const GUID& b) noexcept;

struct MonitorGuidHash {
    std::size_t operator()(const GUID& g) const noexcept
    {
        return (std::size_t{g.Data1} << 16) ^ g.Data2 ^ (std::size_t{g.Data3} << 40) ^ (std::size_t{g.Data4[6]} << 8) ^
               g.Data4[7];
    }
};

struct MonitorID {
    InstanceID owner = kInvalidEntityInstanceID;
    std::uint64_t key = 0;
    GUID guid{};

    // A new identity with a fresh GUID from the system's generator.
    static MonitorID Make(InstanceID owner, std::uint64_t key);
    // "0x<owner>:0x<key>:<GUID>", the form dumps and traces print.
    RefString Format() const;
    // 32 bytes: owner, key, GUID.
    void Serialize(Archive& archive);
    bool SameMonitor(const MonitorID& other) const noexcept { return guid == other.guid; }
};

// Reasons carried by EnterMonitor/LeaveMonitor.
inline constexpr std::uint32_t kMonitorReasonMembership = 1;
inline constexpr std::uint32_t kMonitorReasonFilterReplaced = 3;
inline constexpr std::uint32_t kMonitorReasonAcceptance = 4;

// Told when an object becomes visible to a monitor and when it stops being visible.
class MonitorListener : public IUnknown {
public:
    // {71FB2DF2-BD4A-4A20-B700-B6FD814AC86E}
    static constexpr IID InterfaceId = MakeGuid(0x71FB2DF2, 0xBD4A, 0x4A20, 0xB700, 0xB6FD814AC86Eull);
    virtual void EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) = 0;
    virtual void LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) = 0;
    // A shadow of the monitor was placed in a cell, or is going; the position is the shadow's
    // cell with the monitor's frame in that cell's coordinates. Most listeners ignore both.
    virtual void OnShadowAdded(ShadowMonitor* /*shadow*/, const Position& /*cellPosition*/) {}
    virtual void OnShadowRemoved(ShadowMonitor* /*shadow*/, const Position& /*cellPosition*/) {}

protected:
    ~MonitorListener() override = default;
};

// A listener stored with its monitor by class id, with a plain reference count: it answers
// MonitorListener, SerializableObject and the base id. Its own data is nothing unless a class
// says otherwise.
class PersistentMonitorListener : public MonitorListener, public SerializableObject {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return true; }

protected:
    ~PersistentMonitorListener() override = default;

private:
    std::uint32_t m_refs = 1;
};

struct MonitorListEntry {
    MonitorID id;
    std::int32_t count = 1;
};

// One object's monitors at one stage, ordered by GUID bytes.
class MonitorEntryList {
public:
    const MonitorListEntry* Find(const GUID& guid) const;
    // Adds one to the monitor's count (a new entry starts at 1); the new count.
    std::int32_t Add(const MonitorID& id);
    // Subtracts one; an entry reaching 0 goes. The new count, or -1 when the monitor is absent.
    std::int32_t Remove(const GUID& guid);
    bool Empty() const noexcept { return m_entries.empty(); }
    std::size_t Size() const noexcept { return m_entries.size(); }
    const std::vector<MonitorListEntry>& Entries() const noexcept { return m_entries; }

private:
    std::vector<MonitorListEntry>::iterator LowerBound(const GUID& guid);
    std::vector<MonitorListEntry> m_entries;
};

struct MonitorBox {
    Vec3 minimum;
    Vec3 maximum;
    // Every value finite and every maximum at least its minimum.
    bool IsValid() const noexcept;
    friend bool operator==(const MonitorBox&, const MonitorBox&) = default;
};

// What an owner hands to AddMonitor.
class MonitorDesc {
public:
    static constexpr float kDefaultSquaredThreshold = 144.0f;

    InterfaceHolder<ObjectFilter> filter;
    InterfaceHolder<MonitorListener> listener;
    InterfaceHolder<IUnknown> shapeSource;
    MonitorBox box;
    Position position;
    bool singleCell = false;
    bool followOwner = true;
    float squaredMoveThreshold = kDefaultSquaredThreshold;
    bool thresholdSet = false;
    bool wrapListener = false;
    bool scriptForward = false;
    bool ignoreVisibility = false;
    bool holdCells = false;
    bool portalMode = false;
    std::uint32_t handlerID = 0;
    std::uint64_t monitorKey = 0;

    // The box; unless a threshold was given, the move threshold follows from the box: a third
    // of its largest extent, at most 12 units, squared, and never below 0.0002.
    void SetBox(const MonitorBox& newBox);
    void SetThreshold(float radius);
    // The three interfaces by class id (each from its allow-list), the box, the position, the
    // flags, the threshold, the handler id, the key and the portal flag last. A read that fails
    // leaves the description as it was.
    void Serialize(Archive& archive);
};
