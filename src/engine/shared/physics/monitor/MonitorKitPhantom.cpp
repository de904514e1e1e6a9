// The kit side of the shadow monitors: each shadow in a loaded cell stands in that cell's kit
// world as a box phantom over its cell box. The phantom keeps no overlap list of its own; every
// overlap that begins or ends goes straight to the shadow's membership steps.
#include "engine/shared/physics/monitor/ShadowMonitor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/physics/query/QueryCoverage.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/physics/world/WorldObjectType.h"
#include "platform/physkit/PhysKit.h"

namespace kit = platform::physkit;

namespace {

// Overlap reports find their way back to the shadow through the phantom's owner record.
void MarkAsMonitorOf(kit::KitPhantom& phantom, ShadowMonitor& shadow)
{
    PhysicsOwnerInfo owner;
    owner.owner = &shadow;
    owner.type = static_cast<WorldObjectType>(kWotMonitor);
    WriteOwnerInfo(phantom, owner);
}

class MonitorAabbPhantom final : public kit::KitPhantom {
public:
    MonitorAabbPhantom(kit::KitShape* shape, const kit::KitTransform& transform, ShadowMonitor& shadow)
        : KitPhantom(shape, transform), m_shadow(&shadow)
    {
        MarkAsMonitorOf(*this, shadow);
    }
    // The shadow is going: reports that the removal still causes reach nobody.
    void Orphan() noexcept { m_shadow = nullptr; }

protected:
    void OnOverlapBegin(kit::KitWorldObject& other) override
    {
        WorldObjectRef ref;
        if (m_shadow != nullptr && WorldObjectRef::FromKitObject(other, ref)) m_shadow->OnCollidableAdded(ref);
    }
    void OnOverlapEnd(kit::KitWorldObject& other) override
    {
        WorldObjectRef ref;
        if (m_shadow != nullptr && WorldObjectRef::FromKitObject(other, ref)) m_shadow->OnCollidableRemoved(ref);
    }

private:
    ShadowMonitor* m_shadow;
};

kit::KitVector ToKit(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

// The trigger form: the phantom has the monitor's own shape. The broadphase only knows boxes,
// so its overlaps are candidates; an overlap counts once the shapes themselves touch.
class MonitorShapePhantom final : public kit::KitPhantom {
public:
    MonitorShapePhantom(kit::KitShape* shape, const kit::KitTransform& transform, ShadowMonitor& shadow)
        : KitPhantom(shape, transform), m_shadow(&shadow)
    {
        MarkAsMonitorOf(*this, shadow);
    }
    void Orphan() noexcept { m_shadow = nullptr; }

    // Confirms the candidates that touch now and ends the confirmed ones that no longer do.
    void Refresh()
    {
        const std::vector<kit::KitWorldObject*> candidates = GetBroadphaseOverlaps();
        for (kit::KitWorldObject* other : candidates) {
            const bool touching = Touches(*other);
            const bool confirmed = IsConfirmed(*other);
            if (touching && !confirmed) Confirm(*other);
            else if (!touching && confirmed) Unconfirm(*other);
        }
    }
    bool IsConfirmed(const kit::KitWorldObject& other) const
    {
        return std::find(m_confirmed.begin(), m_confirmed.end(), &other) != m_confirmed.end();
    }

protected:
    void OnOverlapBegin(kit::KitWorldObject& other) override
    {
        KitPhantom::OnOverlapBegin(other);
        if (Touches(other)) Confirm(other);
    }
    void OnOverlapEnd(kit::KitWorldObject& other) override
    {
        KitPhantom::OnOverlapEnd(other);
        if (IsConfirmed(other)) Unconfirm(other);
    }

private:
    bool Touches(kit::KitWorldObject& other) const
    {
        kit::KitWorld* world = GetWorld();
        if (world == nullptr || GetShape() == nullptr || other.GetShape() == nullptr) return false;
        kit::KitCdPoint point;
        return world->ClosestPointOfShapes(*GetShape(), GetTransform(), *other.GetShape(), other.GetTransform(), 0.0f,
                                           point) &&
               point.distance <= 0.0f;
    }
    void Confirm(kit::KitWorldObject& other)
    {
        m_confirmed.push_back(&other);
        WorldObjectRef ref;
        if (m_shadow != nullptr && WorldObjectRef::FromKitObject(other, ref)) m_shadow->OnOverlapBegin(ref);
    }
    void Unconfirm(kit::KitWorldObject& other)
    {
        m_confirmed.erase(std::remove(m_confirmed.begin(), m_confirmed.end(), &other), m_confirmed.end());
        WorldObjectRef ref;
        if (m_shadow != nullptr && WorldObjectRef::FromKitObject(other, ref)) m_shadow->OnOverlapEnd(ref);
    }

    ShadowMonitor* m_shadow;
    std::vector<kit::KitWorldObject*> m_confirmed;
};

kit::KitTransform ToKit(const Frame& frame)
{
    kit::KitTransform at;
    at.position = ToKit(frame.origin);
    at.rotation = {frame.rotation.x, frame.rotation.y, frame.rotation.z, frame.rotation.w};
    return at;
}

MonitorShapePhantom* AsShapePhantom(kit::KitPhantom* phantom)
{
    return dynamic_cast<MonitorShapePhantom*>(phantom);
}

} // namespace

MonitorBox ShadowMonitor::GetCellBox() const
{
    Vec3 shift;
    if (!LocationDisplacement(m_monitorPosition, m_cell, shift)) shift = Vec3();
    return {m_placedBox.minimum + shift, m_placedBox.maximum + shift};
}

Position ShadowMonitor::GetCellPosition() const
{
    Position at;
    at.AssignLocation(m_cell);
    at.frame = m_monitorPosition.frame;
    Vec3 shift;
    if (LocationDisplacement(m_monitorPosition, m_cell, shift)) at.frame.origin = at.frame.origin + shift;
    return at;
}

bool ShadowMonitor::HasShapeTrigger() const noexcept
{
    return AsShapePhantom(m_phantom) != nullptr;
}

void ShadowMonitor::RefreshShapeOverlaps()
{
    if (MonitorShapePhantom* trigger = AsShapePhantom(m_phantom)) trigger->Refresh();
}

bool ShadowMonitor::AttachShapeTrigger(kit::KitWorld& world)
{
    InterfaceHolder<ShapeDescription> source;
    source.QueryFromPointer(m_desc.shapeSource.Get());
    if (!source) return false;
    kit::KitShape* shape = source->BuildShape(Vec3(1.0f, 1.0f, 1.0f));
    if (shape == nullptr) return false;
    auto* trigger = new MonitorShapePhantom(shape, ToKit(GetCellPosition().frame), *this);
    shape->RemoveReference();
    m_phantom = trigger;
    EnterKitWorld(world, *trigger);
    trigger->Refresh();
    return true;
}

namespace {

// The landblock physics world whose kit world this is, or null (a bare kit world).
PhysicsWorld* PresenceWorldOf(const CellLocation& cell, const kit::KitWorld& world)
{
    PhysicsSystem* physics = PhysicsSystem::GetService();
    PhysicsWorld* owner = physics != nullptr ? physics->GetCellWorld(cell) : nullptr;
    return owner != nullptr && owner->GetKitWorld() == &world ? owner : nullptr;
}

// A monitor's identity is its GUID alone, so two monitors of one owner never share a key.
RecordKey PresenceKeyOf(const MonitorID& id)
{
    RecordKey key;
    key.words[0] = id.guid.Data1;
    key.words[1] = std::uint32_t{id.guid.Data2} | (std::uint32_t{id.guid.Data3} << 16);
    for (int i = 0; i < 8; ++i)
        key.words[2 + i / 4] |= std::uint32_t{id.guid.Data4[i]} << (8 * (i % 4));
    return key;
}

} // namespace

void ShadowMonitor::EnterKitWorld(kit::KitWorld& world, kit::KitPhantom& phantom)
{
    PhysicsWorld* owner = PresenceWorldOf(m_cell, world);
    if (owner == nullptr) {
        world.AddPhantom(&phantom);
        return;
    }
    auto* presence = new PhysicsPresence();
    presence->key = PresenceKeyOf(m_id);
    phantom.AddReference();
    presence->phantom = &phantom;
    presence->counted = m_desc.holdCells;
    presence->stamp = m_stamp;
    if (owner->AddPresence(presence) || owner->FindPresence(presence->key) == presence) return;
    // The world refused the record (a presence of this key is there already): the phantom
    // still belongs in the kit world.
    delete presence;
    world.AddPhantom(&phantom);
}

void ShadowMonitor::LeaveKitWorld(kit::KitWorld& world, kit::KitPhantom& phantom)
{
    PhysicsWorld* owner = PresenceWorldOf(m_cell, world);
    const RecordKey key = PresenceKeyOf(m_id);
    const PhysicsPresence* presence = owner != nullptr ? owner->FindPresence(key) : nullptr;
    if (presence != nullptr && presence->phantom == &phantom)
        owner->RemovePresence(key, m_stamp, m_stamp, false);
    else
        world.RemovePhantom(&phantom);
}

void ShadowMonitor::AttachToKitWorld(kit::KitWorld& world)
{
    DetachFromKitWorld();
    if (m_desc.shapeSource) {
        AttachShapeTrigger(world);
        return;
    }
    const MonitorBox box = GetCellBox();
    if (!box.IsValid()) return;
    kit::KitShape* shape = kit::KitShape::CreateBox(ToKit((box.maximum - box.minimum) * 0.5f));
    if (shape == nullptr) return;
    kit::KitTransform at;
    at.position = ToKit((box.minimum + box.maximum) * 0.5f);
    // The kit's own checks (and its report) decide whether the box makes a phantom at all.
    kit::KitPhantom* probe = kit::KitPhantom::Create(shape, at);
    if (probe != nullptr) {
        probe->RemoveReference();
        auto* phantom = new MonitorAabbPhantom(shape, at, *this);
        m_phantom = phantom;
        EnterKitWorld(world, *phantom);
    }
    shape->RemoveReference();
}

void ShadowMonitor::DetachFromKitWorld()
{
    ReleaseKitPhantom(false);
}

void ShadowMonitor::ReleaseKitPhantom(bool reportEnds)
{
    if (m_phantom == nullptr) return;
    kit::KitPhantom* phantom = std::exchange(m_phantom, nullptr);
    const auto orphan = [phantom] {
        if (MonitorShapePhantom* trigger = AsShapePhantom(phantom)) trigger->Orphan();
        else static_cast<MonitorAabbPhantom*>(phantom)->Orphan();
    };
    if (!reportEnds) orphan();
    if (kit::KitWorld* world = phantom->GetWorld()) LeaveKitWorld(*world, *phantom);
    orphan();
    phantom->RemoveReference();
}

void ShadowMonitor::RefreshKitPhantom(const MonitorBox& before)
{
    kit::KitWorld* world = m_phantom->GetWorld();
    if (MonitorShapePhantom* trigger = AsShapePhantom(m_phantom)) {
        // The shape stays; only its placement follows the monitor.
        trigger->MoveTo(ToKit(GetCellPosition().frame));
        trigger->Refresh();
        return;
    }
    const MonitorBox after = GetCellBox();
    if (world == nullptr || !after.IsValid()) {
        ReleaseKitPhantom(true);
        return;
    }
    if (after.maximum - after.minimum == before.maximum - before.minimum) {
        kit::KitTransform at;
        at.position = ToKit((after.minimum + after.maximum) * 0.5f);
        m_phantom->MoveTo(at);
        return;
    }
    ReleaseKitPhantom(true);
    AttachToKitWorld(*world);
}
