// Test-side fixtures of the physics unit: a recording physics kit (shapes with set bounds,
// bodies and cell worlds that log what is done to them), a property store that answers the
// entity property reads of the physics code, a placement service double, and a world whose
// entities carry the real physics, hierarchy and listener components.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/property/PropertyAccessors.h"

class PhysicsWorld;

namespace physicstest {

class FakeShape final : public KitShape {
public:
    FakeShape(const Vec3& lo, const Vec3& hi, bool convex = true) : lo(lo), hi(hi), convex(convex) {}
    void AddRef() override { ++refs; }
    void Release() override
    {
        if (--refs == 0) delete this;
    }
    void GetLocalBounds(Vec3& minimum, Vec3& maximum) const override
    {
        minimum = lo;
        maximum = hi;
    }
    bool IsConvex() const override { return convex; }
    Vec3 lo;
    Vec3 hi;
    bool convex;
    int refs = 1;
    static int s_live;
    FakeShape(const FakeShape&) = delete;

private:
    ~FakeShape() override = default;
};

class FakeWorldManager;

class FakeBody final : public WorldBody {
public:
    FakeBody(FakeWorldManager* manager, const WorldObjectRef& object) : manager(manager), object(object) {}
    ~FakeBody() override;
    const CellLocation& GetCell() const override { return cell; }
    bool IsInWorld() const override { return inWorld; }
    CellWorld* GetWorld() const override { return inWorld ? world : nullptr; }
    void MoveTo(const Frame& t) override
    {
        transform = t;
        ++moves;
    }
    Frame GetTransform() const override { return transform; }
    void RemoveFromWorld() override { inWorld = false; }
    void SetMotionMode(bool k) override { kinematic = k; }
    void GetOverlapping(ObjectFilter* filter, Buffer<WorldObjectRef>& out) override;

    FakeWorldManager* manager;
    WorldObjectRef object;
    CellLocation cell;
    Frame transform;
    CellWorld* world = nullptr;
    bool inWorld = false;
    bool kinematic = false;
    int moves = 0;
};

class FakeCellWorld final : public CellWorld {
public:
    void AddBody(WorldBody* body, const CellLocation& cell, const Frame& transform) override
    {
        auto* fake = static_cast<FakeBody*>(body);
        fake->cell.CopyLocation(cell);
        fake->transform = transform;
        fake->world = this;
        fake->inWorld = true;
        ++added;
    }
    int added = 0;
};

class FakeWorldManager final : public PhysicsWorldManager {
public:
    CellWorld* GetCellWorld(const CellLocation& cell) const override;
    WorldBody* CreateBody(const WorldObjectRef& object, KitShape* shape) override;
    KitShape* MakeSphere(float radius) override;
    bool IsPositionInWorld(const Position& position) override { return GetCellWorld(position) != nullptr; }

    // Every cell loaded unless listed here (block x, block y).
    std::set<std::pair<int, int>> unloaded;
    mutable std::map<std::pair<int, int>, std::unique_ptr<FakeCellWorld>> worlds;
    std::vector<FakeBody*> live;
    int spheresMade = 0;
    int bodiesMade = 0;
    // What every body of a cell overlaps (filled by tests).
    std::vector<WorldObjectRef> overlapping;
};

class RecordingTracking final : public PhysicsObjectTracking {
public:
    void BeginObjectChange(WorldEntity*) override { log.push_back("begin"); }
    void ResumeMonitorNotices(WorldEntity*) override { log.push_back("resume"); }
    void PrepareObjectChange(WorldEntity*) override { log.push_back("prepare"); }
    void EndObjectChange(WorldEntity*) override { log.push_back("end"); }
    void RemoveObjectFromMonitors(WorldEntity*) override { log.push_back("remove"); }
    std::vector<std::string> log;
};

class FakePlacement final : public PlacementService {
public:
    std::uint32_t ResolvePlacement(PlacementQuery& query) override
    {
        ++calls;
        if (shift != Vec3()) query.resolved.frame.origin = query.resolved.frame.origin + shift;
        return result;
    }
    std::uint32_t result = 0;
    Vec3 shift;
    int calls = 0;
};

// Entity properties kept per entity; reads and writes go through the accessor service.
class TestPropertyStore final : public EntityPropertyService {
public:
    bool Inq(void* object, PropertyID id, PropertyValue& out) override;
    bool Set(void* object, const PropertyValue& value, std::uint32_t extra) override;
    void SetBool(WorldEntity* entity, PropertyID id, bool value);
    void SetBits(WorldEntity* entity, PropertyID id, std::uint32_t value);
    void SetVector(WorldEntity* entity, PropertyID id, const Vec3& value);
    bool GetBool(WorldEntity* entity, PropertyID id);
    std::map<std::pair<void*, PropertyID>, PropertyValue> values;
};

class FixedShapeSource final : public ShapeSource {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override;
    KitShape* MakeShape(const Vec3& scale) override;
    Vec3 lo{-0.5f, -0.5f, 0.0f};
    Vec3 hi{0.5f, 0.5f, 2.0f};
    bool convex = true;
    bool fail = false;
    int made = 0;
    Vec3 lastScale;
    std::uint32_t refs = 1;
};

// One source for every entity's description.
class FixedResolver final : public ShapeSourceResolver {
public:
    InterfaceHolder<ShapeSource> GetDescriptionShapeSource(WorldEntity*) override;
    InterfaceHolder<ShapeSource> GetDataShapeSource(std::uint32_t) override { return cellSource; }
    FixedShapeSource* source = nullptr;
    InterfaceHolder<ShapeSource> cellSource;
};

// Kit boxes (half a unit wide, one unit tall around the origin, times the scale) for every
// description: components get bodies in the real landblock worlds.
class KitBoxSource final : public ShapeSource {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    KitShape* MakeShape(const Vec3& scale) override;
    std::uint32_t refs = 1;
};

class KitBoxResolver final : public ShapeSourceResolver {
public:
    InterfaceHolder<ShapeSource> GetDescriptionShapeSource(WorldEntity*) override;
    InterfaceHolder<ShapeSource> GetDataShapeSource(std::uint32_t) override { return {}; }
    KitBoxSource source;
};

// Entities with the real physics (1), hierarchy (9) and listener (11) components.
// Every entity's model measures 0.5 across and 2.0 high, so a placed entity has a size.
class FixedModelMetrics final : public EntityModelMetrics {
public:
    bool GetRadiusAndHeight(WorldEntity*, float& radius, float& height) override
    {
        radius = 0.5f;
        height = 2.0f;
        return true;
    }
};

class PhysicsTestWorld {
public:
    PhysicsTestWorld();
    ~PhysicsTestWorld();
    PhysicsTestWorld(const PhysicsTestWorld&) = delete;
    PhysicsTestWorld& operator=(const PhysicsTestWorld&) = delete;

    // A new entity of the physics kind and creation type.
    WorldEntity* Make(InstanceID id, std::int32_t kind = kPhysicsKindImmobile, std::int32_t creationType = 3);
    static PhysicsComponent* Physics(WorldEntity* entity) { return GetPhysicsComponent(entity); }
    // An outdoor position of region 1.
    static Position Outdoor(int bx, int by, float x, float y, float z = 0.0f);
    static Position Indoor(int bx, int by, std::uint16_t cell, float x, float y, float z = 0.0f);

    entitytest::ContainerWorld container;
    TestPropertyStore properties;
    FakeWorldManager kit;
    RecordingTracking tracking;
    FakePlacement placement;
    FixedShapeSource* source = nullptr;
    FixedResolver resolver;
    std::vector<std::string> traces;

private:
    std::int32_t m_nextKind = kPhysicsKindImmobile;
};

// A new outdoor Bullet world of the landblock whose 160 x 160 ground slab (owned by owner) has
// its top at z = 0.
std::unique_ptr<PhysicsWorld> MakeGroundedLandblock(int bx, int by, void* owner);

// The texts of the physics trace hook while a PhysicsTestWorld lives.
std::vector<std::string>* CurrentTraces();

} // namespace physicstest
