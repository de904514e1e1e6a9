// The kit side of the shadow monitors: each shadow in a loaded cell stands in that cell's kit
// world as a box phantom over its cell box. The phantom keeps no overlap list of its own; every
// overlap that begins or ends goes straight to the shadow's membership steps.
#include "engine/shared/physics/monitor/ShadowMonitor.h"

#include <utility>

#include "engine/shared/physics/query/QueryCoverage.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/physics/world/WorldObjectType.h"
#include "platform/physkit/PhysKit.h"

namespace kit = platform::physkit;

namespace {

class MonitorAabbPhantom final : public kit::KitPhantom {
public:
    MonitorAabbPhantom(kit::KitShape* shape, const kit::KitTransform& transform, ShadowMonitor& shadow)
        : KitPhantom(shape, transform), m_shadow(&shadow)
    {
        PhysicsOwnerInfo owner;
        owner.owner = &shadow;
        owner.type = static_cast<WorldObjectType>(kWotMonitor);
        WriteOwnerInfo(*this, owner);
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

} // namespace

MonitorBox ShadowMonitor::GetCellBox() const
{
    Vec3 shift;
    if (!LocationDisplacement(m_monitorPosition, m_cell, shift)) shift = Vec3();
    return {m_placedBox.minimum + shift, m_placedBox.maximum + shift};
}

void ShadowMonitor::AttachToKitWorld(kit::KitWorld& world)
{
    DetachFromKitWorld();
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
        world.AddPhantom(phantom);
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
    auto* phantom = static_cast<MonitorAabbPhantom*>(std::exchange(m_phantom, nullptr));
    if (!reportEnds) phantom->Orphan();
    if (kit::KitWorld* world = phantom->GetWorld()) world->RemovePhantom(phantom);
    phantom->Orphan();
    phantom->RemoveReference();
}

void ShadowMonitor::RefreshKitPhantom(const MonitorBox& before)
{
    kit::KitWorld* world = m_phantom->GetWorld();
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
