/*
 * Answers placement questions about a landblock from its live physics world.
 * LandblockPlacementWorld finds the world through PhysicsSystem and keeps one
 * LandblockPlacementPhysics view per world, keyed by the world's address. The view passes cell
 * queries on to the world query functions and finds the terrain plane by a vertical ray cast.
 * Views belong to the map, so callers only borrow the pointers.
 */
#include "engine/shared/physics/placement/LandblockPlacementWorld.h"

#include <cfloat>
#include <cmath>

#include "engine/shared/physics/query/WorldQueries.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

namespace kit = platform::physkit;

namespace {

// Keeps the location but replaces the cell with CellOutside, so positions in different cells of
// one landblock lead to the same world.
CellLocation LandblockOf(const CellLocation& at)
{
    CellLocation landblock;
    landblock.CopyLocation(at);
    landblock.cell = CellOutside;
    return landblock;
}

} // namespace

// The location is copied at construction, so it still names the old landblock if the world is
// later freed; GetPhysicsWorld depends on that.
LandblockPlacementPhysics::LandblockPlacementPhysics(PhysicsWorld& world)
    : m_world(&world), m_location(world.GetLandblockKey().ToCellLocation()), m_queries(world)
{
}

bool LandblockPlacementPhysics::FindCellContainingPoint(const Vec3& point, std::uint16_t& cell)
{
    // The leading :: picks the free function; without it the name would find this member.
    return ::FindCellContainingPoint(*m_world, point, cell);
}

bool LandblockPlacementPhysics::CollectCellsInBox(const Vec3& minimum, const Vec3& maximum,
                                                  std::vector<std::uint16_t>& cells)
{
    return ::CollectCellsInBox(*m_world, minimum, maximum, cells);
}

bool LandblockPlacementPhysics::GetTerrainPlane(const Position& at, float plane[4])
{
    kit::KitWorld* world = m_world->GetKitWorld();
    if (world == nullptr) return false;
    const Vec3& o = at.GetOffset();
    const float top = PhysicsWorld::kWorldHalfSize;
    float nearest = FLT_MAX;
    bool found = false;
    // The landscape column through the point: the hit nearest to the point's height is its surface.
    world->RayCastObjects(kit::KitVector{o.x, o.y, top}, kit::KitVector{o.x, o.y, -top},
                          [&](const kit::KitCdPoint& hit) {
                              // Hits on anything but landscape are passed over, so objects above
                              // or below the point do not count as ground.
                              if (hit.object == nullptr ||
                                  ReadKitProperty(*hit.object, kKitPropertyType) != kWotLandscape)
                                  return 1.0f;
                              const float distance = std::fabs(hit.position.z - o.z);
                              if (distance < nearest) {
                                  nearest = distance;
                                  found = true;
                                  // Stores the plane as normal and distance with n.p + d = 0: a
                                  // level surface at height 12 has normal (0, 0, 1) and gives 0,
                                  // 0, 1, -12.
                                  const Vec3 n = KitPose::FromKit(hit.normal);
                                  plane[0] = n.x;
                                  plane[1] = n.y;
                                  plane[2] = n.z;
                                  plane[3] = -n.Dot(KitPose::FromKit(hit.position));
                              }
                              return 1.0f;
                          });
    return found;
}

PlacementPhysics* LandblockPlacementWorld::GetPhysicsWorld(const CellLocation& landblock)
{
    PhysicsSystem* system = PhysicsSystem::GetService();
    if (system == nullptr) return nullptr;
    PhysicsWorld* world = system->GetWorld(LandblockOf(landblock));
    if (world == nullptr) return nullptr;
    // Views of worlds long gone are dropped now and then; a check never spans that many.
    if (m_views.size() > 64 && m_views.find(world) == m_views.end()) m_views.clear();
    // Indexing adds an empty entry for a new world, which the null test below then fills.
    // Replacing a view, or clearing the map above, destroys the old one and ends pointers returned
    // for it.
    std::unique_ptr<LandblockPlacementPhysics>& view = m_views[world];
    // A world freed and another made at its address is a different landblock's.
    if (view == nullptr || !(LandblockKey(view->GetLandblockLocation()) == world->GetLandblockKey()))
        view = std::make_unique<LandblockPlacementPhysics>(*world);
    return view.get();
}

bool LandblockPlacementWorld::GetLandblock(const Position& at, PlacementPhysics*& physics)
{
    const CellLocation landblock = LandblockOf(at);
    if (!m_blocks.IsLandblockResident(landblock)) return false;
    // The result only says that the landblock is resident: physics may still be null when it has
    // no physics world, so callers test both.
    physics = GetPhysicsWorld(landblock);
    return true;
}
