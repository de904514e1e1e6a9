/*
 * Sets up the surroundings that physics tests run in and takes them down again. The
 * PhysicsTestWorld constructor points process-wide services at fakes held as members, and Make
 * then builds entities through the container's factory, which calls back for their components. The
 * fakes record what was asked of them, such as bodies made, scales and trace texts, for tests to
 * check. As those services are shared by the whole process, a second world alive at the same time
 * would take them over from the first.
 */
#include "engine/shared/physics/support/PhysicsTestWorld.h"

#include <algorithm>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/physics/kit/KitWorldServices.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace physicstest {

namespace {
// The trace hook is a plain function with no context argument, so it finds the current world's
// list through this pointer. It is null when no world exists, and texts are then dropped.
std::vector<std::string>* g_traces = nullptr;
void RecordTrace(const char* text)
{
    if (g_traces != nullptr) g_traces->emplace_back(text);
}
} // namespace

std::vector<std::string>* CurrentTraces()
{
    return g_traces;
}

// Keeps the manager's live list to bodies that still exist, which means the manager has to outlive
// its bodies.
FakeBody::~FakeBody()
{
    auto& live = manager->live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Replaces what the buffer held. The body's own object is left out before the filter is asked; a
// null filter lets everything else through, and otherwise a result of 0 means keep.
void FakeBody::GetOverlapping(ObjectFilter* filter, Buffer<WorldObjectRef>& out)
{
    out.SetCount(0);
    for (const WorldObjectRef& other : manager->overlapping)
        if (other.object != object.object && (filter == nullptr || filter->Test(other) == 0)) out.Add(other);
}

// Makes a block's world on first request. Only the block coordinates form the key, so all cells of
// one block share a world.
CellWorld* FakeWorldManager::GetCellWorld(const CellLocation& cell) const
{
    const std::pair<int, int> key(cell.blockX, cell.blockY);
    // Tested first, so a block marked unloaded gives null even if its world was made earlier; that
    // world stays in the map.
    if (unloaded.count(key) != 0) return nullptr;
    auto& world = worlds[key];
    if (!world) world = std::make_unique<FakeCellWorld>();
    return world.get();
}

WorldBody* FakeWorldManager::CreateBody(const WorldObjectRef& object, KitShape*)
{
    auto* body = new FakeBody(this, object);
    live.push_back(body);
    // Goes on counting after bodies die, unlike the size of live.
    ++bodiesMade;
    return body;
}

KitShape* FakeWorldManager::MakeSphere(float radius)
{
    ++spheresMade;
    // The sphere is stood in for by its bounding cube: radius 2 gives corners at -2 and 2 on each
    // axis.
    return new FakeShape(Vec3(-radius, -radius, -radius), Vec3(radius, radius, radius));
}

// Leaves the output untouched when the entity has no value for the property.
bool TestPropertyStore::Inq(void* object, PropertyID id, PropertyValue& out)
{
    auto it = values.find({object, id});
    if (it == values.end()) return false;
    out = it->second;
    return true;
}

bool TestPropertyStore::Set(void* object, const PropertyValue& value, std::uint32_t)
{
    values[{object, value.GetPropertyID()}] = value;
    return true;
}

// Writes straight into the map under the entity's own address, so a lookup finds the value only
// when it passes that same pointer.
void TestPropertyStore::SetBool(WorldEntity* entity, PropertyID id, bool value)
{
    PropertyValue v(id);
    v.SetBool(value);
    values[{entity, id}] = v;
}

void TestPropertyStore::SetBits(WorldEntity* entity, PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetBitfield32(value);
    values[{entity, id}] = v;
}

void TestPropertyStore::SetVector(WorldEntity* entity, PropertyID id, const Vec3& value)
{
    PropertyValue v(id);
    v.SetVector3(value);
    values[{entity, id}] = v;
}

// A missing value reads as false.
bool TestPropertyStore::GetBool(WorldEntity* entity, PropertyID id)
{
    auto it = values.find({entity, id});
    return it != values.end() && it->second.GetWord32() != 0;
}

HRESULT FixedShapeSource::QueryInterface(REFIID iid, void** out)
{
    if (iid == IID_Base || iid == ShapeSource::InterfaceId) {
        *out = static_cast<ShapeSource*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t FixedShapeSource::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const std::uint32_t left = --refs;
    if (left == 0) delete this;
    return left;
}

KitShape* FixedShapeSource::MakeShape(const Vec3& scale)
{
    // A failing call returns before the bookkeeping, so made and lastScale describe successful
    // calls only.
    if (fail) return nullptr;
    ++made;
    lastScale = scale;
    return new FakeShape(Vec3(lo.x * scale.x, lo.y * scale.y, lo.z * scale.z),
                         Vec3(hi.x * scale.x, hi.y * scale.y, hi.z * scale.z), convex);
}

// Each entity gets the same source, so changing its fields affects every shape made afterwards.
InterfaceHolder<ShapeSource> FixedResolver::GetDescriptionShapeSource(WorldEntity*)
{
    InterfaceHolder<ShapeSource> holder;
    holder = source;
    return holder;
}

HRESULT KitBoxSource::QueryInterface(REFIID iid, void** out)
{
    if (iid == IID_Base || iid == ShapeSource::InterfaceId) {
        *out = static_cast<ShapeSource*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// These are half extents: at scale 1 the box measures 1 by 1 by 2.
KitShape* KitBoxSource::MakeShape(const Vec3& scale)
{
    return KitBackedShape::Adopt(platform::physkit::KitShape::CreateBox(
        platform::physkit::KitVector{0.5f * scale.x, 0.5f * scale.y, 1.0f * scale.z}));
}

InterfaceHolder<ShapeSource> KitBoxResolver::GetDescriptionShapeSource(WorldEntity*)
{
    InterfaceHolder<ShapeSource> holder;
    // The source is a member of the resolver, so the resolver has to outlive the holders it gives
    // out.
    holder = &source;
    return holder;
}

PhysicsTestWorld::PhysicsTestWorld()
{
    if (MasterProperty* table = MasterProperty::Get()) {
        const std::pair<PropertyID, PropertyType> definitions[] = {
            {28, PropertyType::Bitfield32}, {105, PropertyType::Bitfield32},  {748, PropertyType::Bitfield32},
            {177, PropertyType::Bool},      {184, PropertyType::Bool},        {280, PropertyType::Vector3},
            {281, PropertyType::Bool},      {363, PropertyType::UInt32},      {583, PropertyType::Bool},
            {670, PropertyType::Bool},      {894, PropertyType::Bool},        {895, PropertyType::Bool},
            {1529, PropertyType::Bool},
            {963, PropertyType::Vector3},   {1150, PropertyType::Enum},       {628, PropertyType::Int},
            {1796, PropertyType::Float},    {5000, PropertyType::Bitfield64}, {5001, PropertyType::InstanceID},
            {5002, PropertyType::Enum},     {5003, PropertyType::Float},
        };
        for (const auto& [id, type] : definitions)
            table->AddDefinition(proptest::MakeDefinition(id, type));
    }
    // Set before the hook goes in, so texts from the setup calls below are recorded too.
    g_traces = &traces;
    SetPhysicsTraceHook(&RecordTrace);
    SetEntityPropertyService(&properties);
    SetPhysicsWorldManager(&kit);
    SetPhysicsObjectTracking(&tracking);
    SetPlacementService(&placement);
    // Made on the heap because its last Release deletes it. The world keeps this first reference
    // until its destructor.
    source = new FixedShapeSource();
    resolver.source = source;
    SetShapeSourceResolver(&resolver);
    ResetMonitorPassDepthForTesting();
    PhysicsComponent::ResetPlaceholderForTesting();
    RegisterObjectFilterClasses();
    RegisterBlockStateService();
    RegisterPhysicsComponentClass();
    container.factory->types = {17, 9, 11, 1};
    // Reads m_nextKind at the time of the call, so the kind has to be set before an entity is
    // constructed. Other component types get null.
    container.factory->makeComponent = [this](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
        if (type == kComponentPhysics) return new PhysicsComponent(m_nextKind);
        if (type == kComponentListener) return new ListenerComponent();
        return nullptr;
    };
}

PhysicsTestWorld::~PhysicsTestWorld()
{
    // Entities go first, while the services and property values they may use on the way out are
    // still in place.
    container.factory->DestroyAll(1);
    PhysicsComponent::ResetPlaceholderForTesting();
    SetShapeSourceResolver(nullptr);
    ResetPhysicsServicesForTesting();
    SetEntityPropertyService(nullptr);
    SetPhysicsTraceHook(nullptr);
    ResetMonitorPassDepthForTesting();
    // Cleared only after the hook has been removed.
    g_traces = nullptr;
    properties.values.clear();
    source->Release();
}

WorldEntity* PhysicsTestWorld::Make(InstanceID id, std::int32_t kind, std::int32_t creationType)
{
    // The construction request has no place for the body kind, so it travels to the component
    // callback through this member.
    m_nextKind = kind;
    WorldEntity* entity = nullptr;
    container.factory->Construct(entitytest::MakeRequest(entitytest::ContainerWorld::kContainerDesc, id, creationType),
                                 nullptr, &entity, 1);
    return entity;
}

Position PhysicsTestWorld::Outdoor(int bx, int by, float x, float y, float z)
{
    Position p;
    p.region = 1;
    // Block numbers are cut to one byte, so 256 would become 0.
    p.blockX = static_cast<std::uint8_t>(bx);
    p.blockY = static_cast<std::uint8_t>(by);
    p.cell = CellOutside;
    p.frame.origin = Vec3(x, y, z);
    return p;
}

Position PhysicsTestWorld::Indoor(int bx, int by, std::uint16_t cell, float x, float y, float z)
{
    Position p = Outdoor(bx, by, x, y, z);
    p.cell = cell;
    return p;
}

// Gives a block a flat floor with its top at z = 0. The box has half extents (80, 80, 1) around
// (80, 80, -1), so it covers 0 to 160 on x and y and -2 to 0 on z.
std::unique_ptr<PhysicsWorld> MakeGroundedLandblock(int bx, int by, void* owner)
{
    auto world = std::make_unique<PhysicsWorld>(PhysicsTestWorld::Outdoor(bx, by, 0, 0));
    platform::physkit::KitShape* shape = platform::physkit::KitShape::CreateBox(platform::physkit::KitVector{80, 80, 1});
    auto* ground = CreateLandscapeBody(owner, shape, BodyPose{Vec3(80, 80, -1), Quaternion()}, false);
    // The local reference is dropped only after the body has the shape, and the ground's only
    // after the world has the body.
    shape->RemoveReference();
    world->AddBody(ground);
    ground->RemoveReference();
    return world;
}

} // namespace physicstest
