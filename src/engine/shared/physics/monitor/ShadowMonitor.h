// ShadowMonitor: one volume monitor's presence in one cell, and the process-wide membership
// bookkeeping of every monitor.
//
// An object moves through three stages per shadow: contained (inside the volume), covered
// (contained and accepted by the monitor's filter) and visible (covered and within the
// monitor's neighbourhood). Each stage is a set on the shadow and a counted entry in a global
// map from the object to its monitors, so that however many cells a monitor spans, its
// listener hears EnterMonitor once when the first shadow sees the object and LeaveMonitor once
// when the last shadow stops. Listener calls raise MonitorPassDepth and are skipped while
// MonitorNoticesSuppressed is set; the sets and maps change either way.
//
// The overlap reports come in through OnCollidableAdded/OnCollidableRemoved (and the trigger
// form OnOverlapBegin/OnOverlapEnd) from the box phantom that stands for the shadow in its cell's
// kit world (AttachToKitWorld). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/shared/physics/monitor/MonitorTypes.h"
#include "engine/shared/physics/query/CellNeighbourhood.h"

class WorldEntity;
namespace platform::physkit {
class KitPhantom;
class KitWorld;
} // namespace platform::physkit

// Set while an object's physics presence is rebuilt; no listener is called meanwhile.
extern bool MonitorNoticesSuppressed;

// Object InstanceID -> the monitors holding it at one stage.
class MonitorMembershipMap {
public:
    const MonitorEntryList& Get(InstanceID object) const;
    std::int32_t Add(const MonitorID& monitor, InstanceID object);
    std::int32_t Remove(const GUID& monitor, InstanceID object);
    void Erase(InstanceID object) { m_lists.erase(object); }
    std::size_t Size() const noexcept { return m_lists.size(); }
    void Clear() { m_lists.clear(); }

private:
    std::unordered_map<InstanceID, MonitorEntryList> m_lists;
};

class ShadowMonitor;

// The process-wide monitor state.
struct VolumeMonitorState {
    MonitorMembershipMap containing;
    MonitorMembershipMap covering;
    MonitorMembershipMap visible;
    // Monitor GUID -> its shadows in the order they were placed.
    std::unordered_map<GUID, std::vector<ShadowMonitor*>, MonitorGuidHash> shadowsByMonitor;
    std::uint64_t residentMonitors = 0;
    std::uint64_t residentShadows = 0;
};
VolumeMonitorState& GetVolumeMonitorState();
// Every shadow of the monitor (the first placed first).
const std::vector<ShadowMonitor*>& ShadowsOfMonitor(const GUID& monitor);
ShadowMonitor* FirstShadowOf(const GUID& monitor);
// Tests only: empties the maps (shadows are not deleted) and clears the flags.
void ResetVolumeMonitorsForTesting();

// The listener call guard: nothing while notices are suppressed, else a raised pass depth.
void CallEnterMonitor(MonitorListener* listener, const MonitorID& id, const WorldObjectRef& ref, std::uint32_t reason);
void CallLeaveMonitor(MonitorListener* listener, const MonitorID& id, const WorldObjectRef& ref, std::uint32_t reason);

// The reference of the entity behind an InstanceID (false when it or its physics is gone).
bool MonitorObjectOf(InstanceID object, WorldEntity*& entity, WorldObjectRef& ref);

class ShadowMonitor {
public:
    // Which cells around the monitor's own count as seeing. Without one set, the cell
    // neighbourhood of the monitor's position decides: its landblock's interior cells seen from
    // outside (and the whole outside), or the cells an interior cell sees.
    using Neighbourhood = std::function<bool(const CellLocation& monitorCell, const CellLocation& objectCell)>;

    ShadowMonitor() = default;
    ShadowMonitor(const ShadowMonitor&) = delete;
    ShadowMonitor& operator=(const ShadowMonitor&) = delete;
    // Leaves ShadowsByMonitor; objects still held hear nothing.
    virtual ~ShadowMonitor();

    // Takes the monitor's identity, description and position and enters ShadowsByMonitor.
    void Place(const MonitorID& id, const MonitorDesc& desc, const Position& monitorPosition,
               const MonitorBox& placedBox, const CellLocation& cell, std::uint32_t stamp);
    bool IsPlaced() const noexcept { return m_placed; }

    // The physics object's reports.
    void OnCollidableAdded(const WorldObjectRef& object);
    void OnCollidableRemoved(const WorldObjectRef& object);
    void OnOverlapBegin(const WorldObjectRef& object);
    void OnOverlapEnd(const WorldObjectRef& object);

    // The stages (true/answers as the membership rules give them).
    void EnterContained(InstanceID object);
    std::int32_t LeaveContained(InstanceID object);
    bool LeaveVisible(InstanceID object, std::uint32_t reason);
    void EnterVisible(InstanceID object, std::uint32_t reason);
    // Re-decide acceptance / visibility of one object; 0 when the object is not held.
    std::uint32_t ReevaluateObject(InstanceID object);
    std::uint32_t ReevaluateVisibility(InstanceID object);

    // New box and monitor position; a move into another cell re-decides visibility. A shadow
    // in a kit world has its phantom rebuilt over the new box.
    void Replace(const MonitorBox& box, const Position& monitorPosition);

    // The kit side: a box phantom over the cell box in the cell's kit world, whose overlap
    // reports drive the contained stage. Attaching again replaces the phantom; detaching
    // (also when the shadow goes) takes it out of its world without reports.
    void AttachToKitWorld(platform::physkit::KitWorld& world);
    void DetachFromKitWorld();
    bool IsInKitWorld() const noexcept { return m_phantom != nullptr; }
    platform::physkit::KitPhantom* GetKitPhantom() const noexcept { return m_phantom; }
    // The placed box in this shadow's cell coordinates.
    MonitorBox GetCellBox() const;
    // The shadow's cell with the monitor's frame expressed in that cell's coordinates.
    Position GetCellPosition() const;
    // A monitor whose description has a shape source stands in the kit world as a trigger of
    // that shape rather than a box: the broadphase offers candidates and a closest-point query
    // confirms each overlap. The kit world's step re-confirms the candidates.
    bool HasShapeTrigger() const noexcept;
    void RefreshShapeOverlaps();
    // New filter: acceptance of every contained object is decided again (reason 3).
    void SetFilter(ObjectFilter* filter);
    // Forgets the object in every set without telling anyone.
    void Forget(InstanceID object);

    bool IsAccepted(InstanceID object) const;
    bool IsVisible(InstanceID object) const;
    bool Contains(InstanceID object) const { return m_contained.count(object) != 0; }
    bool Covers(InstanceID object) const { return m_covered.count(object) != 0; }
    bool Sees(InstanceID object) const { return m_visible.count(object) != 0; }
    const std::unordered_set<InstanceID>& GetVisibleSet() const noexcept { return m_visible; }

    const MonitorID& GetMonitorID() const noexcept { return m_id; }
    MonitorListener* GetListener() const noexcept { return m_desc.listener.Get(); }
    ObjectFilter* GetFilter() const noexcept { return m_desc.filter.Get(); }
    const MonitorDesc& GetDesc() const noexcept { return m_desc; }
    const CellLocation& GetCell() const noexcept { return m_cell; }
    const Position& GetMonitorPosition() const noexcept { return m_monitorPosition; }
    const MonitorBox& GetPlacedBox() const noexcept { return m_placedBox; }
    std::uint32_t GetStamp() const noexcept { return m_stamp; }
    void SetStamp(std::uint32_t stamp) noexcept { m_stamp = stamp; }
    void SetNeighbourhood(Neighbourhood test) { m_neighbourhood = std::move(test); }
    const CellNeighbourhood& GetCellNeighbourhood() const noexcept { return m_cellNeighbourhood; }

    // The state that monitor-object query filters read; a placed shadow is in the ordinary
    // state 1, which the surface probes accept.
    virtual std::uint32_t GetMonitorState() const { return monitorState; }
    std::uint32_t monitorState = 1;

private:
    void EnterCovered(InstanceID object);
    bool LeaveCovered(InstanceID object);
    void RedecideVisibility(std::uint32_t reason);
    // Follows a new cell box: a phantom of the same size moves (only what began or ended is
    // reported); one of another size is rebuilt, so its objects leave and enter again.
    void RefreshKitPhantom(const MonitorBox& before);
    bool AttachShapeTrigger(platform::physkit::KitWorld& world);
    void ReleaseKitPhantom(bool reportEnds);
    // The phantom enters the kit world as a presence of the landblock's physics world when that
    // world owns the kit world, so the world counts the shadows that hold their landblock.
    void EnterKitWorld(platform::physkit::KitWorld& world, platform::physkit::KitPhantom& phantom);
    void LeaveKitWorld(platform::physkit::KitWorld& world, platform::physkit::KitPhantom& phantom);

    MonitorID m_id;
    MonitorDesc m_desc;
    Position m_monitorPosition;
    MonitorBox m_placedBox;
    platform::physkit::KitPhantom* m_phantom = nullptr;
    CellLocation m_cell;
    std::uint32_t m_stamp = 0;
    std::uint32_t m_typeMask = 0;
    std::int32_t m_leaveReason = kMonitorReasonMembership;
    bool m_placed = false;
    Neighbourhood m_neighbourhood;
    CellNeighbourhood m_cellNeighbourhood{false, true};
    std::unordered_set<InstanceID> m_contained;
    std::unordered_set<InstanceID> m_covered;
    std::unordered_set<InstanceID> m_visible;
};
