/*
 * Turns overlap reports for one shadow into membership changes and, from those, into listener
 * calls made once per monitor. A report enters at EnterContained, which passes the object on to
 * the covered and visible stages as far as the filter and neighbourhood allow; LeaveContained
 * undoes the stages in reverse. Each shadow keeps its own sets, while g_monitorState counts across
 * shadows and decides when a listener hears something. Replace, SetFilter and the Reevaluate
 * methods repeat those decisions when the position, filter or object changes. Place must come
 * first, since it supplies the identity, filter and position the decisions rest on.
 */
#include "engine/shared/physics/monitor/ShadowMonitor.h"

#include <algorithm>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"

// A notice skipped while this is set is not made up later: the sets and counts have already moved,
// so the object no longer looks new.
bool MonitorNoticesSuppressed = false;

namespace {

VolumeMonitorState g_monitorState;
const MonitorEntryList g_emptyEntryList;

} // namespace

VolumeMonitorState& GetVolumeMonitorState()
{
    return g_monitorState;
}

// The reference points into the map unless the monitor has no shadows. Placing a shadow can
// reallocate the vector, and destroying the last one erases it, so copy the list before a loop
// that may do either.
const std::vector<ShadowMonitor*>& ShadowsOfMonitor(const GUID& monitor)
{
    static const std::vector<ShadowMonitor*> none;
    auto it = g_monitorState.shadowsByMonitor.find(monitor);
    return it != g_monitorState.shadowsByMonitor.end() ? it->second : none;
}

ShadowMonitor* FirstShadowOf(const GUID& monitor)
{
    const auto& shadows = ShadowsOfMonitor(monitor);
    return shadows.empty() ? nullptr : shadows.front();
}

void ResetVolumeMonitorsForTesting()
{
    g_monitorState.containing.Clear();
    g_monitorState.covering.Clear();
    g_monitorState.visible.Clear();
    g_monitorState.shadowsByMonitor.clear();
    g_monitorState.residentMonitors = 0;
    g_monitorState.residentShadows = 0;
    MonitorNoticesSuppressed = false;
    ResetMonitorPassDepthForTesting();
}

// Looks up without inserting, so asking about an unknown object does not grow the map.
const MonitorEntryList& MonitorMembershipMap::Get(InstanceID object) const
{
    auto it = m_lists.find(object);
    return it != m_lists.end() ? it->second : g_emptyEntryList;
}

std::int32_t MonitorMembershipMap::Add(const MonitorID& monitor, InstanceID object)
{
    return m_lists[object].Add(monitor);
}

// Returns -1 when the object has no list here, which callers must keep apart from 0, the monitor's
// last entry going. The count is taken before an emptied list is erased, so the map keeps only
// objects that some monitor holds.
std::int32_t MonitorMembershipMap::Remove(const GUID& monitor, InstanceID object)
{
    auto it = m_lists.find(object);
    if (it == m_lists.end()) return -1;
    const std::int32_t count = it->second.Remove(monitor);
    if (it->second.Empty()) m_lists.erase(it);
    return count;
}

// The raised depth lets other code tell that a listener is running. CallLeaveMonitor follows the
// same rule.
void CallEnterMonitor(MonitorListener* listener, const MonitorID& id, const WorldObjectRef& ref, std::uint32_t reason)
{
    if (listener == nullptr || MonitorNoticesSuppressed) return;
    ++MonitorPassDepth;
    listener->EnterMonitor(id, ref, reason);
    --MonitorPassDepth;
}

void CallLeaveMonitor(MonitorListener* listener, const MonitorID& id, const WorldObjectRef& ref, std::uint32_t reason)
{
    if (listener == nullptr || MonitorNoticesSuppressed) return;
    ++MonitorPassDepth;
    listener->LeaveMonitor(id, ref, reason);
    --MonitorPassDepth;
}

// On failure ref is left unchanged, but entity may be null or an entity without physics, so use
// neither unless this returns true.
bool MonitorObjectOf(InstanceID object, WorldEntity*& entity, WorldObjectRef& ref)
{
    entity = GetEntityByInstanceID(object);
    if (entity == nullptr || entity->GetComponent(1) == nullptr) return false;
    ref = WorldObjectRef::FromEntity(entity);
    return true;
}

ShadowMonitor::~ShadowMonitor()
{
    DetachFromKitWorld();
    if (!m_placed) return;
    // The listener is told while the shadow is still in shadowsByMonitor, mirroring Place, which
    // lists it before OnShadowAdded. Neither call goes through the suppression guard. A shadow
    // that was never placed skips all of this.
    if (MonitorListener* listener = m_desc.listener.Get()) listener->OnShadowRemoved(this, GetCellPosition());
    auto it = g_monitorState.shadowsByMonitor.find(m_id.guid);
    if (it != g_monitorState.shadowsByMonitor.end()) {
        auto& shadows = it->second;
        shadows.erase(std::remove(shadows.begin(), shadows.end(), this), shadows.end());
        if (shadows.empty()) g_monitorState.shadowsByMonitor.erase(it);
    }
    // The test reset can zero the count while shadows live on; the check keeps the unsigned value
    // from wrapping.
    if (g_monitorState.residentShadows > 0) --g_monitorState.residentShadows;
}

void ShadowMonitor::Place(const MonitorID& id, const MonitorDesc& desc, const Position& monitorPosition,
                          const MonitorBox& placedBox, const CellLocation& cell, std::uint32_t stamp)
{
    // A second Place is ignored, so a shadow keeps its first identity and is listed and counted
    // once.
    if (m_placed) return;
    m_id = id;
    m_desc = desc;
    m_monitorPosition = monitorPosition;
    m_placedBox = placedBox;
    m_cell.CopyLocation(cell);
    m_stamp = stamp;
    // The mask is cached here and in SetFilter. With no filter it is 0, so IsAccepted refuses
    // every object.
    m_typeMask = desc.filter ? desc.filter->GetTypeMask() : 0;
    m_cellNeighbourhood.SetPortalMode(desc.portalMode);
    m_cellNeighbourhood.SetPosition(monitorPosition);
    g_monitorState.shadowsByMonitor[m_id.guid].push_back(this);
    ++g_monitorState.residentShadows;
    m_placed = true;
    if (MonitorListener* listener = m_desc.listener.Get()) listener->OnShadowAdded(this, GetCellPosition());
}

// Unlike OnOverlapBegin, this does not skip an object already held. The sets absorb the duplicate,
// but acceptance is tested again, so a repeated report can still move the object to a later stage.
void ShadowMonitor::OnCollidableAdded(const WorldObjectRef& object)
{
    if ((object.type & kWotSolidEntityMask) == 0 || object.GetEntity() == nullptr) return;
    EnterContained(object.instanceID);
}

void ShadowMonitor::OnOverlapBegin(const WorldObjectRef& object)
{
    if ((object.type & kWotSolidEntityMask) == 0 || object.GetEntity() == nullptr) return;
    if (!Contains(object.instanceID)) EnterContained(object.instanceID);
}

void ShadowMonitor::OnOverlapEnd(const WorldObjectRef& object)
{
    if ((object.type & kWotSolidEntityMask) == 0 || object.GetEntity() == nullptr) return;
    if (Contains(object.instanceID)) LeaveContained(object.instanceID);
}

void ShadowMonitor::OnCollidableRemoved(const WorldObjectRef& object)
{
    if ((object.type & kWotSolidEntityMask) == 0 || object.GetEntity() == nullptr) return;
    LeaveContained(object.instanceID);
}

bool ShadowMonitor::IsAccepted(InstanceID object) const
{
    WorldEntity* entity = nullptr;
    WorldObjectRef ref;
    if (!MonitorObjectOf(object, entity, ref)) return false;
    // The object must share a type bit with both the solid mask and the filter's own mask. This
    // cheap test spares the filter call for types it does not want.
    if ((ref.type & kWotSolidEntityMask & m_typeMask) == 0) return false;
    ObjectFilter* filter = m_desc.filter.Get();
    // Test answers 0 for an object the filter accepts.
    return filter != nullptr && filter->Test(ref) == 0;
}

bool ShadowMonitor::IsVisible(InstanceID object) const
{
    WorldEntity* entity = GetEntityByInstanceID(object);
    if (entity == nullptr) return false;
    // Checked before the physics component, so with this flag an object counts as visible even
    // without one.
    if (m_desc.ignoreVisibility) return true;
    auto* physics = static_cast<PhysicsComponent*>(entity->GetComponent(1));
    if (physics == nullptr) return false;
    const CellLocation& where = physics->currentPosition;
    return m_neighbourhood ? m_neighbourhood(m_monitorPosition, where) : m_cellNeighbourhood.Contains(where);
}

void ShadowMonitor::EnterContained(InstanceID object)
{
    // The global count moves only when this shadow's set changes, so one shadow adds at most one
    // to it however often the object is reported.
    if (m_contained.insert(object).second) g_monitorState.containing.Add(m_id, object);
    if (!IsAccepted(object)) return;
    EnterCovered(object);
    if (IsVisible(object)) EnterVisible(object, kMonitorReasonMembership);
}

void ShadowMonitor::EnterCovered(InstanceID object)
{
    if (m_covered.insert(object).second) g_monitorState.covering.Add(m_id, object);
}

void ShadowMonitor::EnterVisible(InstanceID object, std::uint32_t reason)
{
    if (!m_visible.insert(object).second) return;
    // Only the count going to 1 is announced. If two shadows of a monitor come to see one object,
    // Add returns 1 and then 2, so the listener hears a single enter; as they stop, Remove returns
    // 1 and then 0, and only the 0 brings a leave.
    if (g_monitorState.visible.Add(m_id, object) != 1) return;
    WorldEntity* entity = nullptr;
    WorldObjectRef ref;
    if (MonitorObjectOf(object, entity, ref)) CallEnterMonitor(GetListener(), m_id, ref, reason);
}

bool ShadowMonitor::LeaveVisible(InstanceID object, std::uint32_t reason)
{
    if (m_visible.erase(object) == 0) return false;
    const std::int32_t count = g_monitorState.visible.Remove(m_id.guid, object);
    if (count == 0) {
        WorldEntity* entity = nullptr;
        WorldObjectRef ref;
        // An object whose entity or physics is already gone leaves the set and the count, but no
        // listener is called, as there is no reference to pass.
        if (MonitorObjectOf(object, entity, ref)) CallLeaveMonitor(GetListener(), m_id, ref, reason);
    }
    return count >= 0;
}

// Does not touch the visible set; callers must see to that themselves, before or after.
bool ShadowMonitor::LeaveCovered(InstanceID object)
{
    if (m_covered.erase(object) == 0) return false;
    return g_monitorState.covering.Remove(m_id.guid, object) >= 0;
}

std::int32_t ShadowMonitor::LeaveContained(InstanceID object)
{
    // Visibility goes first, so during the leave call the object is no longer seen but still
    // contained. The listener may itself remove the object, and the erase below then finds nothing
    // and returns 0.
    LeaveVisible(object, static_cast<std::uint32_t>(m_leaveReason));
    LeaveCovered(object);
    if (m_contained.erase(object) == 0) return 0;
    return g_monitorState.containing.Remove(m_id.guid, object);
}

std::uint32_t ShadowMonitor::ReevaluateObject(InstanceID object)
{
    // The result tells whether the object is held, not whether anything changed. An object that
    // stays accepted is left alone, and its visibility is not decided again here.
    if (!Contains(object)) return 0;
    const bool accepted = IsAccepted(object);
    if (Covers(object) && !accepted) {
        if (Sees(object)) LeaveVisible(object, kMonitorReasonAcceptance);
        LeaveCovered(object);
    } else if (!Covers(object) && accepted) {
        EnterCovered(object);
        if (IsVisible(object)) EnterVisible(object, kMonitorReasonAcceptance);
    }
    return 1;
}

std::uint32_t ShadowMonitor::ReevaluateVisibility(InstanceID object)
{
    if (!Covers(object)) return 0;
    const bool visible = IsVisible(object);
    if (visible && !Sees(object))
        EnterVisible(object, kMonitorReasonMembership);
    else if (!visible && Sees(object))
        LeaveVisible(object, kMonitorReasonMembership);
    return 1;
}

void ShadowMonitor::RedecideVisibility(std::uint32_t reason)
{
    // Changes are collected first because EnterVisible and LeaveVisible can call listeners, and a
    // listener that alters m_covered would invalidate the loop's iterator. All enters are then
    // reported before the leaves.
    std::vector<InstanceID> entering;
    std::vector<InstanceID> leaving;
    for (InstanceID object : m_covered) {
        const bool visible = IsVisible(object);
        if (visible && !Sees(object)) entering.push_back(object);
        if (!visible && Sees(object)) leaving.push_back(object);
    }
    // Listeners may change the sets; each collected object is checked again before use.
    for (InstanceID object : entering)
        if (Covers(object)) EnterVisible(object, reason);
    for (InstanceID object : leaving)
        if (Contains(object)) LeaveVisible(object, reason);
}

void ShadowMonitor::Replace(const MonitorBox& box, const Position& monitorPosition)
{
    // Both the comparison and the old cell box must be taken before the members below are
    // overwritten.
    const bool cellChanged = !m_monitorPosition.SameFields(monitorPosition);
    const MonitorBox before = GetCellBox();
    m_placedBox = box;
    m_monitorPosition = monitorPosition;
    m_cellNeighbourhood.SetPosition(monitorPosition);
    // The new position and neighbourhood are in place by now, because refreshing the phantom can
    // report overlaps, and those run IsVisible. Visibility of the objects still covered is decided
    // after that.
    if (m_phantom != nullptr) RefreshKitPhantom(before);
    if (cellChanged) RedecideVisibility(kMonitorReasonMembership);
}

void ShadowMonitor::SetFilter(ObjectFilter* filter)
{
    m_desc.filter = filter;
    // Must change together with the filter, or IsAccepted would test objects against the old
    // filter's types.
    m_typeMask = filter != nullptr ? filter->GetTypeMask() : 0;
    std::vector<InstanceID> entering;
    std::vector<InstanceID> leaving;
    const std::vector<InstanceID> contained(m_contained.begin(), m_contained.end());
    for (InstanceID object : contained) {
        const bool accepted = IsAccepted(object);
        // Covered changes are made for all objects before any listener runs. Say 1 and 2 are
        // covered and visible, 3 is only contained and within the neighbourhood, and the new
        // filter accepts 2 and 3: object 3 is covered and reported as entering, then 1 as leaving,
        // and 2 causes no call.
        if (accepted && !Covers(object)) {
            EnterCovered(object);
            if (IsVisible(object)) entering.push_back(object);
        } else if (!accepted) {
            if (Sees(object)) leaving.push_back(object);
            LeaveCovered(object);
        }
    }
    for (InstanceID object : entering)
        if (Covers(object)) EnterVisible(object, kMonitorReasonFilterReplaced);
    // Tests Contains rather than Covers, because these objects were uncovered in the loop above.
    for (InstanceID object : leaving)
        if (Contains(object)) LeaveVisible(object, kMonitorReasonFilterReplaced);
}

// Clears only this shadow's sets. The global maps keep their entries, so unless those are cleared
// too, for instance with MonitorMembershipMap::Erase, an object that returns is counted on top of
// the old entry and its enter goes unannounced.
void ShadowMonitor::Forget(InstanceID object)
{
    m_contained.erase(object);
    m_covered.erase(object);
    m_visible.erase(object);
}
