/*
 * Converts between block-relative positions and global vectors, and supplies the default world
 * services and the records a goal search starts from. GlobalVector and MakePosition are a pair:
 * the first flattens a location, the second rebuilds one in the region and cell of a base
 * position. Sight lines and ground snaps go through GetNavigationWorldServices, which prefers an
 * installed object over the physics-backed one.
 */
#include "engine/shared/navigation/NavigationTypes.h"

#include <cmath>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/query/GroundSnap.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/world/ObjectFilter.h"

Vec3 GlobalVector(const CellLocation& position)
{
    const Vec3& o = position.GetOffset();
    return Vec3(static_cast<float>(position.blockX) * kBlockSize + o.x,
                static_cast<float>(position.blockY) * kBlockSize + o.y, o.z);
}

Position MakePosition(const Position& base, const Vec3& global)
{
    Position p = base;
    p.blockX = 0;
    p.blockY = 0;
    p.SetOffset(global);
    const bool inside = base.region != 0 && base.cell != CellInvalid && base.cell != CellOutside;
    if (!inside) {
        p.Normalize(false);
        return p;
    }
    // An inside position must stay in the base's block, even with an offset beyond its edge. It is
    // treated as outside for a moment to find the block, then the block difference is folded back
    // into the offset. With base block 3 and global x 470, normalizing gives block 2, offset 150;
    // the result is 150 - 160 = -10 in block 3.
    p.cell = CellOutside;
    p.Normalize(false);
    Vec3 offset = p.GetOffset();
    offset.x += static_cast<float>(static_cast<std::int32_t>(p.blockX) - base.blockX) * kBlockSize;
    offset.y += static_cast<float>(static_cast<std::int32_t>(p.blockY) - base.blockY) * kBlockSize;
    p.SetOffset(offset);
    p.blockX = base.blockX;
    p.blockY = base.blockY;
    p.cell = base.cell;
    p.Normalize(false);
    return p;
}

bool IsUsablePosition(const Position& position)
{
    if (!position.IsLocationValid()) return false;
    const Frame& f = position.frame;
    const float values[] = {f.origin.x, f.origin.y, f.origin.z, f.rotation.w, f.rotation.x, f.rotation.y, f.rotation.z};
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// ---- World services --------------------------------------------------------------------------

namespace {

class SightLineRecorder final : public RaycastHandler {
public:
    void OnHit(const PhysicsQuery&, const RaycastHit&) override { hit = true; }
    bool hit = false;
};

class PhysicsNavigationServices final : public NavigationWorldServices {
public:
    bool LineOfSight(const Position& from, const Position& to) override
    {
        InterfaceHolder<PhysicsQueryService> service;
        GetServiceByGuid(service, PhysicsQueryService::ClassId);
        // Without the query service the line counts as blocked.
        if (!service) return false;
        PhysicsQuery query;
        query.SetFromTo(from, to);
        auto* filter = new EntityFilter();
        filter->typeMask = kWotStaticMask;
        query.SetFilter(filter);
        filter->Release();
        SightLineRecorder result;
        const std::uint32_t code = service->Raycast(query, &result);
        // Both conditions are needed: a code other than 0 or 2 means blocked even when no hit was
        // recorded.
        return (code == 0 || code == 2) && !result.hit;
    }
    void SnapToGround(Position& position, float reach) override
    {
        SnapToGroundClamped(GetPhysicsGroundSnapper(), position, reach, 0);
    }
};

PhysicsNavigationServices g_physicsNavigationServices;
NavigationWorldServices* g_navigationServices = nullptr;

} // namespace

NavigationWorldServices& GetNavigationWorldServices()
{
    return g_navigationServices != nullptr ? *g_navigationServices : g_physicsNavigationServices;
}

// The pointer is kept as given and not owned, so the object must outlive its installation.
void SetNavigationWorldServices(NavigationWorldServices* services) { g_navigationServices = services; }

NavigationWorldServices& GetPhysicsNavigationServices() { return g_physicsNavigationServices; }

// ---- Targets and requests --------------------------------------------------------------------

MoveTarget MoveTarget::FromPosition(const Position& position)
{
    MoveTarget t;
    t.position = position;
    return t;
}

MoveTarget MoveTarget::FromEntity(const NavigationEntity& entity)
{
    MoveTarget t;
    t.position = entity.GetPosition();
    const float scale = entity.GetRadiusScale();
    // A scale of 0 means unset and takes the padded branch: radius 0.5 gives 0.55, while a scale
    // of 1.2 gives 0.6.
    t.radius = scale > 0.0002f ? entity.GetRadius() * scale : entity.GetRadius() + 0.05f;
    t.height = entity.GetHeight() + 0.1f;
    t.id = entity.GetInstanceID();
    return t;
}

Vec3 MoveGoalRequest::TransformOffset(const MoveTarget& target, const Vec3& local) const
{
    // Rotates only; the target's origin is not added.
    return target.position.frame.rotation.Rotate(local);
}

const MoveGoalRequest& DefaultMoveGoalRequest()
{
    static const MoveGoalRequest request(0.0f, 0.1f);
    return request;
}
