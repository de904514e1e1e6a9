/*
 * Gives a world entity its presence in the physics worlds: bodies in the blocks its bounds reach,
 * a movement proxy, contacts and a stored position. Placement goes from SetEntityPosition to
 * SetPosition, which resolves the target, stores it, then brings world bodies, cell bodies,
 * dependents and contacts into line in that order; Unplace takes the entity out again. Property
 * changes arrive at OnPropertyChanged, which rebuilds what they affect. Flags in m_flags and
 * m_options carry state between these calls, while file-level globals hold the hooks, the counters
 * and a shared placeholder shape.
 */
#include "engine/shared/physics/component/PhysicsComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/entity/property/ComponentPropertyHooks.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyType.h"
#include "platform/kernel/Uuid.h"

namespace physicscomponent_detail {

constexpr PropertyID kPropIgnoreBits = 28;
constexpr PropertyID kPropIgnoreFilter = 105;
constexpr PropertyID kPropOverlapFilter = 748;
constexpr PropertyID kPropKinematic = 177;
constexpr PropertyID kPropNoBodies = 184;
constexpr PropertyID kPropAdjustableScale = 280;
constexpr PropertyID kPropPlaced = 281;
constexpr PropertyID kPropCellShape = 363;
constexpr PropertyID kPropNoPhysics = 583;
constexpr PropertyID kPropEthereal = 670;
constexpr PropertyID kPropModelScale = 963;
// Serves three tests: whether two scale parts count as equal, the smallest scale accepted, and how
// far a rotation's squared length may stray from 1 before it is normalized.
constexpr float kTolerance = 0.0002f;
constexpr float kPlaceholderRadius = 0.01f;

// These hooks stay null until installed and are tested before use. Without a resolver GetShape
// finds no new shape source, and without a clock the entity time reads as 0.0.
ShapeSourceResolver* g_shapeResolver = nullptr;
PhysicsTraceHook g_traceHook = nullptr;
EntityClockReader g_entityClock = nullptr;

// One small sphere shared by the components that have no shape of their own. The pool holds one
// reference and each user another; uses counts the users of the current sphere only.
struct PlaceholderPool {
    KitShape* shape = nullptr;
    std::uint32_t uses = 0;
};
PlaceholderPool g_placeholder;
ScaleListenerCounts g_scaleListenerCounts;
std::uint32_t g_proxyRefreshes = 0;
ContactCounts g_contactCounts;
TouchedSetHandler g_touchedSetHandler = nullptr;
TouchedSetCounts g_touchedSetCounts;

// Hands out the shared sphere with a reference for the caller, who must give it back through
// ReleasePlaceholder so that the use count stays right. The result is null when a sphere is needed
// and the world manager is absent or cannot make one.
KitShape* AcquirePlaceholder()
{
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    if (g_placeholder.shape == nullptr || g_placeholder.uses >= PhysicsComponent::kPlaceholderLimit) {
        // The old shape lives on while its users hold their references.
        if (g_placeholder.shape != nullptr) g_placeholder.shape->Release();
        g_placeholder.shape = manager != nullptr ? manager->MakeSphere(kPlaceholderRadius) : nullptr;
        g_placeholder.uses = 0;
    }
    if (g_placeholder.shape == nullptr) return nullptr;
    g_placeholder.shape->AddRef();
    ++g_placeholder.uses;
    return g_placeholder.shape;
}

void ReleasePlaceholder(KitShape* shape)
{
    // Only users of the current sphere lower the count; a user of a retired one just drops its own
    // reference. At the last use the pool's reference goes first, and the caller's own keeps the
    // shape alive until the final Release below.
    if (shape == g_placeholder.shape && g_placeholder.uses > 0 && --g_placeholder.uses == 0) {
        g_placeholder.shape->Release();
        g_placeholder.shape = nullptr;
    }
    shape->Release();
}

void Trace(const RefString& text)
{
    if (g_traceHook != nullptr) g_traceHook(text.CStr());
}

bool ReadBool(WorldEntity* entity, PropertyID id, bool& out)
{
    PropertyValue value;
    if (entity == nullptr || !EntityProperties::InqObject(entity, id, value) ||
        value.GetType() != PropertyType::Bool)
        return false;
    out = value.GetWord32() != 0;
    return true;
}

bool ReadVector(WorldEntity* entity, PropertyID id, Vec3& out)
{
    PropertyValue value;
    if (entity == nullptr || !EntityProperties::InqObject(entity, id, value)) return false;
    return value.GetVector3(out);
}

bool Near(float a, float b)
{
    return std::fabs(a - b) <= kTolerance;
}

RefString VectorText(const Vec3& v)
{
    return RefString::FromFormat("(%.3f, %.3f, %.3f)", static_cast<double>(v.x), static_cast<double>(v.y),
                                 static_cast<double>(v.z));
}

bool InsideBounds(const Vec3& offset)
{
    // The bounds are exclusive, so a point exactly on one is outside. An offset that is not a
    // number fails every comparison and is outside too.
    const float b = PhysicsComponent::kWorldBound;
    return offset.x > -b && offset.x < b && offset.y > -b && offset.y < b && offset.z > -b && offset.z < b;
}

// Region compared unless both locations are invalid; blocks and instance always; never the cell.
bool SameBlockEntry(const CellLocation& entry, const CellLocation& location)
{
    const bool bothInvalid = !entry.IsLocationValid() && !location.IsLocationValid();
    if (!bothInvalid && entry.region != location.region) return false;
    // The cell is left out because a body serves its whole block: a move between two cells of one
    // block then finds the same body and moves it, where a cell comparison would destroy and
    // rebuild it.
    return entry.blockX == location.blockX && entry.blockY == location.blockY && entry.instance == location.instance;
}

ListenerComponent* NoticeRelay(WorldEntity* entity)
{
    return entity != nullptr ? static_cast<ListenerComponent*>(entity->GetComponent(kComponentListener)) : nullptr;
}

void SerializeCellList(Archive& archive, std::unique_ptr<std::vector<CellLocation>>& list)
{
    bool present = list != nullptr;
    archive.SerializeBool(present);
    if (archive.IsInError()) return;
    if (!present) {
        if (archive.IsReading()) list.reset();
        return;
    }
    std::uint32_t count = archive.IsWriting() ? static_cast<std::uint32_t>(list->size()) : 0;
    archive.SerializeUInt32(count);
    // The bytes of one entry as written below: 4 for the region, 1 for each block coordinate, 2
    // for the cell and 2 for the instance.
    constexpr std::uint32_t kEntryBytes = 10;
    if (archive.IsReading()) {
        // The count is checked against the bytes left before anything is allocated, so a damaged
        // count cannot ask for a huge vector. With 35 bytes left, at most 3 entries are accepted.
        if (archive.IsInError() || count > archive.GetBytesLeft() / kEntryBytes) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    // One loop serves both directions: writing walks a copy of the list, reading fills blank
    // entries. The caller's list is replaced only after an error-free read.
    std::vector<CellLocation> cells = archive.IsWriting() ? *list : std::vector<CellLocation>(count);
    for (CellLocation& cell : cells) {
        std::uint32_t region = static_cast<std::uint32_t>(cell.region);
        archive.SerializeUInt32(region);
        SerializeByteField(archive, cell.blockX);
        SerializeByteField(archive, cell.blockY);
        SerializeUInt16Field(archive, cell.cell);
        SerializeUInt16Field(archive, cell.instance);
        cell.region = static_cast<std::int32_t>(region);
    }
    if (archive.IsReading() && !archive.IsInError())
        list = std::make_unique<std::vector<CellLocation>>(std::move(cells));
}

} // namespace physicscomponent_detail

using namespace physicscomponent_detail;

void SetShapeSourceResolver(ShapeSourceResolver* resolver) noexcept
{
    g_shapeResolver = resolver;
}

ShapeSourceResolver* GetShapeSourceResolver() noexcept
{
    return g_shapeResolver;
}
void SetPhysicsTraceHook(PhysicsTraceHook hook) noexcept
{
    g_traceHook = hook;
}
void SetPhysicsEntityClock(EntityClockReader reader) noexcept
{
    g_entityClock = reader;
}
bool HasPhysicsEntityClock() noexcept { return g_entityClock != nullptr; }

GUID ContactKeyOf(const WorldObjectRef& object)
{
    // The key is derived from the object alone, so DropContact can work out again which listener
    // belongs to a contact. Bytes 0 to 7 hold the object key, 8 to 11 the type, and the last four
    // stay zero.
    const std::uint64_t key = object.GetKey();
    std::array<std::uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), &key, 8);
    std::memcpy(bytes.data() + 8, &object.type, 4);
    return GUID::FromBytes(bytes.data());
}

// --- PositionHistory ---------------------------------------------------------------------------

bool PositionHistory::PushNewest(const Entry& entry)
{
    // A full ring refuses the entry instead of overwriting one, so RecordHistory drops the oldest
    // before it pushes.
    if (count == kSize) return false;
    // The ring grows downwards: newest is the index of the latest entry, and older ones follow at
    // rising indices. If kSize were 4, the first push would land at 3 and the second at 2.
    newest = newest == 0 ? kSize - 1 : newest - 1;
    entries[newest] = entry;
    ++count;
    return true;
}

void PositionHistory::PopNewest()
{
    if (count == 0) return;
    entries[newest] = Entry();
    newest = newest == kSize - 1 ? 0 : newest + 1;
    --count;
}

void PositionHistory::PopOldest()
{
    if (count == 0) return;
    // oldest points one past the oldest entry, so it steps back before the slot is cleared. After
    // a first push into an empty ring it is still 0, and the step wraps to kSize - 1, where that
    // entry lies.
    oldest = oldest == 0 ? kSize - 1 : oldest - 1;
    entries[oldest] = Entry();
    --count;
}

void PositionHistory::Clear()
{
    for (Entry& entry : entries)
        entry = Entry();
    newest = oldest = count = 0;
}

const Position& PositionHistory::PositionAt(double time, const Position& fallback) const
{
    // A time later than the newest entry means the history has nothing to say yet, so the caller's
    // fallback is used.
    if (count == 0 || time > Newest().time) return fallback;
    for (std::uint32_t k = 0; k < count; ++k) {
        const Entry& entry = entries[(newest + k) % kSize];
        // Finds the earliest entry that is not older than the time asked for. With entries at 30,
        // 20 and 10, time 25 stops at 20 and returns the position of 30, while time 20 stops at 10
        // and returns that of 20. The test above rules out a stop at k = 0, so k - 1 never steps
        // before the newest entry.
        if (entry.time < time) return entries[(newest + k - 1) % kSize].position;
    }
    // No entry is older than the time, so the oldest position on record is the closest answer.
    return entries[(newest + count - 1) % kSize].position;
}

// --- Construction ------------------------------------------------------------------------------

PhysicsComponent::PhysicsComponent(std::int32_t physicsKind) : m_kind(physicsKind)
{
    currentPosition = InvalidPosition;
    InterfaceHolder<ObjectFilter> ignore;
    // The local holder keeps the new filter alive until m_filter has taken its own counted
    // reference. SetFilter also sets the type mask, without which this side would ignore every
    // type.
    ignore.Attach(NewListFilter(kPropIgnoreFilter));
    m_filter.SetFilter(ignore.Get());
    Refresh();
    InterfaceHolder<ObjectFilter> overlap;
    overlap.Attach(NewListFilter(kPropOverlapFilter));
    m_filter.SetOverlapFilter(overlap.Get());
    Refresh();
}

PhysicsComponent::~PhysicsComponent()
{
    // Bodies are taken out of their worlds by hand before the vectors that own them are destroyed.
    // Phantoms are raw pointers carrying the reference AddPhantom took, so that reference is given
    // back here.
    for (auto& body : m_worldBodies)
        if (body->IsInWorld()) body->RemoveFromWorld();
    for (auto& body : m_cellBodies)
        if (body->IsInWorld()) body->RemoveFromWorld();
    for (auto* phantoms : {&m_phantoms, &m_secondPhantoms})
        for (EntityPhantom* phantom : *phantoms)
            phantom->Release();
    if (m_savedManifold != nullptr) m_savedManifold->Release();
    m_proxy.reset();
    ReleaseShapes();
}

void PhysicsComponent::ResetPlaceholderForTesting()
{
    // Users still holding the old sphere keep their references. When they return it,
    // ReleasePlaceholder sees a shape other than the pool's and leaves the new count alone.
    if (g_placeholder.shape != nullptr) g_placeholder.shape->Release();
    g_placeholder = PlaceholderPool();
}

void PhysicsComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    WorldEntity* owner = entity != nullptr ? entity : GetEntity();
    // Bodies and contacts name this component through m_self, and the filter recognises the
    // component itself by its copy, so both are set before anything is built. Without an owner the
    // instance id is 0.
    m_self = WorldObjectRef(this, WorldObjectTypeOfKind(m_kind), owner != nullptr ? owner->instanceID : 0);
    m_filter.SetOwnReference(m_self);
    UpdateScale();
    if (owner != nullptr) {
        if (auto* model = dynamic_cast<ModelComponent*>(owner->GetComponent(ModelComponent::kComponentType));
            model != nullptr && SUCCEEDED(model->AddVisualObserver(this))) {
            // Remembers that the observer was accepted, so OnEntityDestruction takes back only a
            // registration that was made.
            m_modelListened = true;
            ++g_scaleListenerCounts.registered;
        }
        EntityProperties::RegisterComponent(owner, kComponentPhysics);
    }
    if (m_kind == kPhysicsKindMobile) MakeMovementProxy();
    result = S_OK;
}

void PhysicsComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    // Reason 5 unplaces in mode 3, which gathers no dependents and sends attachments no notice of
    // the cleared position; other reasons use mode 0. This runs while the listeners are still
    // registered.
    if (IsPlaced()) Unplace(reason == 5 ? 3 : 0);
    if (entity != nullptr) {
        if (auto* model = dynamic_cast<ModelComponent*>(entity->GetComponent(ModelComponent::kComponentType));
            m_modelListened && model != nullptr)
            model->RemoveVisualObserver(this);
        m_modelListened = false;
        EntityProperties::RemoveAllListeners(entity, this);
        EntityProperties::UnregisterComponent(entity, kComponentPhysics);
    }
    if (PhysicsObjectTracking* tracking = GetPhysicsObjectTracking()) tracking->RemoveObjectFromMonitors(entity);
}

// --- Body owner ---------------------------------------------------------------------------------

std::uint32_t PhysicsComponent::GetMobilityClass() const
{
    return m_kind == kPhysicsKindMobile || m_kind == kPhysicsKindImmobile || m_kind == kPhysicsKindRigidBody
               ? static_cast<std::uint32_t>(m_kind)
               : 0;
}

InstanceID PhysicsComponent::GetOwnerInstanceID() const
{
    const WorldEntity* entity = const_cast<PhysicsComponent*>(this)->GetEntity();
    return entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
}

bool PhysicsComponent::GetEntityFloatProperty(std::uint32_t propertyId, float& value) const
{
    WorldEntity* entity = const_cast<PhysicsComponent*>(this)->GetEntity();
    PropertyValue read;
    if (entity == nullptr || !EntityProperties::InqObject(entity, propertyId, read)) return false;
    return read.GetFloat(value);
}

void PhysicsComponent::RemoveFromPhysicsWorld(PhysicsWorld& world)
{
    CellWorld* const target = &world;
    for (auto* bodies : {&m_worldBodies, &m_cellBodies}) {
        // The last body fills the gap and i stays put, because the body moved in has not been
        // tested yet: when A leaves {A, B, C}, C lands in slot 0 and is looked at next.
        for (std::size_t i = 0; i < bodies->size();) {
            if ((*bodies)[i]->GetWorld() != target) {
                ++i;
                continue;
            }
            (*bodies)[i]->RemoveFromWorld();
            (*bodies)[i] = std::move(bodies->back());
            bodies->pop_back();
        }
    }
    // The proxy's phantom in the going world goes with it, and the contact points found
    // through that phantom.
    if (m_proxy) m_proxy->OnWorldRemoved(world.GetKitWorld());
}

void PhysicsComponent::SyncFromPhysicsBody()
{
    for (const auto& body : m_worldBodies) {
        // Only the body in the entity's own block will do. Bodies in neighbouring blocks are
        // shifted by a block width, so their transforms would put the entity in the wrong place.
        if (!body->IsInWorld() || !SameBlockEntry(body->GetCell(), currentPosition)) continue;
        currentPosition.frame = body->GetTransform();
        referencePosition.frame = currentPosition.frame;
        return;
    }
}

bool PhysicsComponent::CollectPropertyIDs(PropertyIDSet& set)
{
    static constexpr PropertyID kIds[] = {1150, 280,  583,  894, 363, 744, 28,   748, 105,  670,  519,
                                          1231, 1233, 1072, 978, 279, 183, 1693, 984, 1230, 1852, 1941};
    for (PropertyID id : kIds)
        set.Add(id);
    return true;
}

// --- Shapes and scale --------------------------------------------------------------------------

KitShape* PhysicsComponent::GetShape()
{
    // The shape is made on first use and kept until ReleaseShapes. The shape source outlives that
    // call, so a new scale needs a new shape but no new lookup.
    if (m_shape != nullptr) return m_shape;
    if (!m_shapeSource && g_shapeResolver != nullptr && GetEntity() != nullptr)
        m_shapeSource = g_shapeResolver->GetDescriptionShapeSource(GetEntity());
    KitShape* made = m_shapeSource ? m_shapeSource->MakeShape(m_scale) : nullptr;
    if (made != nullptr && (m_options & kOptionNoPhysics) == 0) {
        if (m_kind == kPhysicsKindMobile && !made->IsConvex()) {
            // This is a warning only: the non-convex shape is still used.
            Trace(RefString::FromFormat(
                "Any entity that is mobile must have a convex physics shape! This means that your object has to be a "
                "single AABB (axis-aligned bounding box), a single capsule or a SINGLE sphere (multiple spheres are "
                "not convex). Non-convex mobile entities suffer from bad performance, improper collision resolution "
                "and potential interpenetration problems. Offending entity: %s.",
                GetEntity() != nullptr ? GetEntity()->Describe().CStr() : "(none)"));
        }
        m_shape = made;
    } else {
        // Reached when no shape could be made or physics is switched off. The option is set in
        // either case, so BuildOverlapSet and the placement query treat the entity as having no
        // physics, and kFlagPlaceholder tells ReleaseShapes how to give the sphere back.
        m_options |= kOptionNoPhysics;
        if (made != nullptr) made->Release();
        m_shape = AcquirePlaceholder();
        m_flags |= kFlagPlaceholder;
    }
    // These bounds are cached for BuildOverlapSet, which reads them for world bodies, so GetShape
    // has to run before it. They stay at their defaults when not even a placeholder could be had.
    m_boundsMin = Vec3();
    m_boundsMax = Vec3();
    if (m_shape != nullptr) m_shape->GetLocalBounds(m_boundsMin, m_boundsMax);
    return m_shape;
}

KitShape* PhysicsComponent::GetCellShape()
{
    // The flag remembers that a lookup was made, not that it succeeded: an entity without a cell
    // shape is not looked up again until the flag is cleared. A null result is normal and means no
    // cell bodies.
    if ((m_flags & kFlagCellShapeLooked) == 0) {
        m_flags |= kFlagCellShapeLooked;
        PropertyValue value;
        if (g_shapeResolver != nullptr && GetEntity() != nullptr &&
            EntityProperties::InqObject(GetEntity(), kPropCellShape, value) &&
            value.GetType() == PropertyType::UInt32) {
            InterfaceHolder<ShapeSource> source = g_shapeResolver->GetDataShapeSource(value.GetWord32());
            if (source) m_cellShape = source->MakeShape(m_scale);
        }
    }
    return m_cellShape;
}

void PhysicsComponent::ReleaseShapes()
{
    if (m_shape != nullptr) {
        // A placeholder must go back through the pool, or its use count would never fall to zero.
        if ((m_flags & kFlagPlaceholder) != 0)
            ReleasePlaceholder(m_shape);
        else
            m_shape->Release();
        m_shape = nullptr;
    }
    m_flags &= ~kFlagPlaceholder;
    ReleaseSecondaryShape();
}

void PhysicsComponent::UpdateScale()
{
    WorldEntity* owner = GetEntity();
    const unsigned long long id = owner != nullptr ? owner->instanceID : kInvalidEntityInstanceID;
    // These ones stand when the entity does not have the property, so a missing scale changes
    // nothing in the product.
    Vec3 adjustable(1.0f, 1.0f, 1.0f);
    Vec3 model(1.0f, 1.0f, 1.0f);
    ReadVector(owner, kPropAdjustableScale, adjustable);
    ReadVector(owner, kPropModelScale, model);
    if (!Near(adjustable.x, adjustable.y) || !Near(adjustable.x, adjustable.z))
        Trace(RefString::FromFormat("PhysicsComponent: Adjustable Scale %s must be uniform x = y = z for object with "
                                    "instance ID 0x%016I64X.  Setting x and y to z's value.\n",
                                    VectorText(adjustable).CStr(), id));
    if (!Near(model.x, model.y) || !Near(model.x, model.z))
        Trace(RefString::FromFormat("PhysicsComponent: Model Scale %s must be uniform x = y = z for object with "
                                    "instance ID 0x%016I64X.  Setting x and y to z's value.\n",
                                    VectorText(model).CStr(), id));
    // Only the z parts count. An adjustable scale of (2, 2, 2) and a model scale of (1, 1, 1.5)
    // trace a message about the model and give 3 on each axis.
    const float s = adjustable.z * model.z;
    Vec3 scale(s, s, s);
    // Tested first because a comparison with a value that is not a number is false and would let
    // it through the next test. Zero, negative and tiny scales fall into the branch below, which
    // also traces a message.
    if (!std::isfinite(s)) {
        scale = Vec3(1.0f, 1.0f, 1.0f);
    } else if (s < kTolerance) {
        Trace(RefString::FromFormat("PhysicsComponent: Scale %s must have positive x, y, and z for object with "
                                    "instance ID 0x%016I64X.  Setting scale to 1.0.\n",
                                    VectorText(scale).CStr(), id));
        scale = Vec3(1.0f, 1.0f, 1.0f);
    }
    // A scale that is the same within the tolerance keeps the shapes and bodies, which saves a
    // full rebuild when a property is written again with its old value.
    if (Near(scale.x, m_scale.x) && Near(scale.y, m_scale.y) && Near(scale.z, m_scale.z)) return;
    m_scale = scale;
    // The bodies were built on the old shapes, so they leave the world before ReleaseShapes and
    // are built again afterwards, when GetShape makes shapes at the new scale. An entity that is
    // not placed only drops its shapes and makes new ones when they are next needed.
    const bool placed = IsPlaced();
    if (placed) {
        RemoveFromWorld(0);
        RemoveCellBodies();
    }
    ReleaseShapes();
    if (placed) {
        UpdateWorldBodies(0);
        UpdateCellBodies();
    }
}

void PhysicsComponent::OnScaleChanged()
{
    ++g_scaleListenerCounts.heard;
    // A placed entity keeps its scale when the model reports a change; the adjustable scale
    // property, handled in OnPropertyChanged, rescales it even then.
    if (!IsPlaced()) UpdateScale();
}

ScaleListenerCounts GetScaleListenerCounts()
{
    return g_scaleListenerCounts;
}

void PhysicsComponent::Refresh()
{
    // Runs after a change to the filter rules. The filters learn their owner first, since the
    // proxy and the dependents are then judged by those filters.
    m_filter.SetOwner(GetEntity());
    // The proxy's phantoms are filtered against the rules just changed.
    if (m_proxy) {
        m_proxy->RefreshFilter();
        ++g_proxyRefreshes;
    }
    RefreshDependents();
}

std::uint32_t GetProxyFilterRefreshCount()
{
    return g_proxyRefreshes;
}

void PhysicsComponent::SwitchMotionMode(bool on)
{
    // The flag is kept besides being passed on, because UpdateWorldBodies reads it for the bodies
    // it creates later. Those that exist now are switched here.
    SetFlags(kFlagKinematic, on);
    for (auto& body : m_worldBodies)
        body->SetMotionMode(on);
    for (EntityPhantom* phantom : m_phantoms)
        phantom->SetMode(on);
    if (on) SavePreviousPositionAndNotify();
}

void PhysicsComponent::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    OnPropertyChanged(owner, value, value);
}

void PhysicsComponent::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    // A value of another type than Bool reads as false, so the cases that use flag then act as if
    // the property were switched off.
    const bool flag = value.GetType() == PropertyType::Bool && value.GetWord32() != 0;
    switch (value.GetPropertyID()) {
    case kPropIgnoreBits:
    case kPropIgnoreFilter:
    case kPropOverlapFilter: Refresh(); break;
    case kPropKinematic: SwitchMotionMode(flag); break;
    case kPropNoBodies:
        m_options = flag ? (m_options | kOptionNoBodies) : (m_options & ~kOptionNoBodies);
        // All world bodies go first, and UpdateWorldBodies then decides from m_options: with the
        // option set it builds none, with it clear it builds one for each block that has a world.
        RemoveFromWorld(5);
        UpdateWorldBodies(5);
        break;
    case kPropAdjustableScale: UpdateScale(); break;
    case kPropCellShape:
        if (m_cellShape != nullptr) {
            m_cellShape->Release();
            m_cellShape = nullptr;
        }
        // With the flag cleared, the next GetCellShape call, made by UpdateCellBodies below, reads
        // the property's new value.
        m_flags &= ~kFlagCellShapeLooked;
        RemoveCellBodies();
        UpdateCellBodies();
        break;
    case kPropNoPhysics:
        if (flag) {
            m_options |= kOptionNoPhysics;
            Refresh();
            // The switch goes through the entity's property, so the entity itself shows that it
            // has become kinematic and not just this component.
            if (m_kind == kPhysicsKindRigidBody || m_kind == kPhysicsKindMobile)
                SetBoolProperty(GetEntity(), kPropKinematic, true, 0);
        } else if ((m_flags & kFlagPlaceholder) == 0) {
            // Not reached while the placeholder is in use, so in that state the option stays set
            // and switching the property off changes nothing.
            m_options &= ~kOptionNoPhysics;
            Refresh();
        }
        break;
    case kPropEthereal:
        if (m_proxy) m_proxy->SetEthereal(flag);
        // Ethereal contacts are ended by UpdateEtherealContacts, which runs only while the proxy
        // is ethereal. Once that is off nothing else would clear the list, so it is emptied here
        // with the listeners filed under its objects.
        if (!flag && m_contacts) {
            for (const WorldObjectRef& object : m_contacts->ethereal)
                m_contacts->listeners.Remove(ContactKeyOf(object));
            m_contacts->ethereal.clear();
        }
        break;
    default: break;
    }
}

// --- Positions ---------------------------------------------------------------------------------

double PhysicsComponent::EntityClock()
{
    return g_entityClock != nullptr ? g_entityClock(GetEntity()) : 0.0;
}

void PhysicsComponent::NotifyAttachments(const Position& position)
{
    if (m_attachments) m_attachments->PositionChanged(0, position);
}

std::uint32_t PhysicsComponent::SetCurrentPosition(const Position& position, std::uint32_t)
{
    Position copy = position;
    // Offsets and rotations that are not finite cannot be placed anywhere: repair them
    // rather than let them reach the bodies.
    Vec3& origin = copy.frame.origin;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) origin = Vec3();
    Quaternion& q = copy.frame.rotation;
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) q = Quaternion();
    // Comes after the repairs above, because it works on the offset. If the location is still
    // invalid the call returns 4 and nothing has been stored, so the old position stands.
    copy.Normalize(false);
    if (!copy.IsLocationValid()) return 4;
    // A squared length of 1.0001 is within the tolerance and left alone; one of 1.01 is
    // normalized. A rotation that cannot be normalized falls back to the default one.
    if (std::fabs(q.LengthSquared() - 1.0f) > kTolerance && !q.Normalize()) q = Quaternion();
    // The property is written only on the step from unplaced to placed, so moving a placed entity
    // does not write it again.
    if ((m_flags & kFlagPlaced) == 0) {
        m_flags |= kFlagPlaced;
        SetBoolProperty(GetEntity(), kPropPlaced, true, 0);
    }
    currentPosition = copy;
    referencePosition = copy;
    // Whatever follows the entity (its monitors, attached effects) hears of every stored place.
    NotifyAttachments(currentPosition);
    return 0;
}

void PhysicsComponent::ClearPosition(std::uint32_t mode)
{
    currentPosition = InvalidPosition;
    lastPlacedPosition = InvalidPosition;
    m_flags &= ~kFlagPlaced;
    SetBoolProperty(GetEntity(), kPropPlaced, false, 0);
    // Outside mode 3 the attachments hear of the invalid position, which tells them the entity has
    // left its place.
    if (mode != 3) NotifyAttachments(currentPosition);
}

bool PhysicsComponent::NormalizeCurrentPosition()
{
    // Works only on a position that names a region and both blocks but has its cell unresolved;
    // for any other it returns false and changes nothing.
    if (currentPosition.region == 0 || currentPosition.blockX == kNoBlock || currentPosition.blockY == kNoBlock ||
        currentPosition.cell != CellUnresolved)
        return false;
    const bool result = currentPosition.Normalize(false);
    referencePosition = currentPosition;
    return result;
}

void PhysicsComponent::SetCurrentRotation(const Quaternion& rotation, bool keepPrevious)
{
    currentPosition.frame.rotation = rotation;
    if (!keepPrevious) lastPlacedPosition.frame.rotation = rotation;
    NotifyAttachments(currentPosition);
}

void PhysicsComponent::SetHeading(const Heading& heading)
{
    currentPosition.frame.SetHeading(heading);
    lastPlacedPosition.frame.SetHeading(heading);
    NotifyAttachments(currentPosition);
}

void PhysicsComponent::SavePreviousPositionAndNotify()
{
    SavePreviousPosition();
    NotifyAttachments(currentPosition);
}

void PhysicsComponent::TakePoseFromBody()
{
    // The old pose has to be saved before the next line overwrites the frame. Without phantoms the
    // frame stays as it is, but the attachments are still notified.
    SavePreviousPosition();
    if (!m_phantoms.empty()) currentPosition.frame = m_phantoms.front()->GetTransform();
    NotifyAttachments(currentPosition);
}

bool PhysicsComponent::IsPositionedInWorld()
{
    if ((m_flags & kFlagPlaced) == 0) return false;
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    return manager != nullptr && manager->IsPositionInWorld(currentPosition);
}

bool PhysicsComponent::TestPendingPlacement(std::uint32_t mode)
{
    if (!m_pending) return false;
    // The placement may replace the pending record: place from a copy.
    const ResolvedPosition pending = *m_pending;
    return SetEntityPosition(pending, mode) == kPlaceOk;
}

const Position& PhysicsComponent::PositionAt(double time) const
{
    return m_history ? m_history->PositionAt(time, referencePosition) : referencePosition;
}

void PhysicsComponent::RecordHistory(double time, const Position& position)
{
    if (m_kind != kPhysicsKindMobile) return;
    if (!m_history) m_history = std::make_unique<PositionHistory>();
    const double clock = EntityClock();
    if (m_history->count > 0) {
        const PositionHistory::Entry& newest = m_history->Newest();
        // An entry that would run backwards in time or clock is dropped, because PositionAt relies
        // on times falling from the newest entry to the oldest.
        if (newest.time > time || newest.clock > clock) return;
        // An entity that stands still uses one entry instead of filling the ring: the same
        // position recorded at 10, 11 and 12 leaves a single entry with time 12.
        if (newest.position == position) m_history->PopNewest();
    }
    if (m_history->count == PositionHistory::kSize) m_history->PopOldest();
    m_history->PushNewest({time, clock, position});
}

bool PhysicsComponent::CellListed(const std::vector<CellLocation>& list, const Position& position) const
{
    // Cell and block are compared, region and instance are not, so an entry matches the same cell
    // in any region or instance.
    for (const CellLocation& cell : list)
        if (cell.cell == position.cell && cell.blockX == position.blockX && cell.blockY == position.blockY) return true;
    return false;
}

std::uint32_t PhysicsComponent::SetEntityPosition(const ResolvedPosition& position, std::uint32_t mode)
{
    // While a monitor pass runs the entity is not moved. If the request allows it and the sink
    // accepts the message, the placement is sent for later; otherwise it is refused, and in
    // neither case is the attachment told.
    if (MonitorPassDepth > 0) {
        PlacementMessageSink* sink = GetPlacementMessageSink();
        if ((position.flags & kPlaceMayDefer) != 0 && sink != nullptr && GetEntity() != nullptr &&
            sink->SendDeferredPlacement(GetEntity()->instanceID, position, mode))
            return kPlaceDeferred;
        return kPlaceRefusedInMonitorPass;
    }
    const std::uint32_t result = SetPosition(position, mode);
    // The attachment hears the outcome whatever it is, including refusals and pending placements.
    if (position.attachment) position.attachment->OnPlacementDone(GetEntity(), position, result);
    return result;
}

std::uint32_t PhysicsComponent::SetPosition(const ResolvedPosition& request, std::uint32_t mode)
{
    // SetPosition makes this test itself because it can also be reached without SetEntityPosition,
    // and bodies must not change during a monitor pass or while a move is under way.
    if (MonitorPassDepth > 0 || (m_flags & kFlagMoving) != 0) return kPlaceRefused;
    ResolvedPosition rp = request;
    Position& target = rp.position;
    target.Normalize(false);
    const bool inside = InsideBounds(target.frame.origin);
    if (!inside) {
        Trace(RefString::FromFormat(
            "PhysicsComponent::SetPosition: entities in the engine cannot lie outside [%.1f %.1f %.1f] -> [%.1f %.1f "
            "%.1f] without causing potential crashes and serious performance problems! Entity %s (placing at %s) "
            "violates this rule and should be fixed.",
            -2250.0, -2250.0, -2250.0, 2250.0, 2250.0, 2250.0,
            GetEntity() != nullptr ? GetEntity()->Describe().CStr() : "(none)", target.ToString().CStr()));
    }
    bool usable = inside;
    // For a valid target in CellOutside the probe's answer replaces the bounds test: it must
    // normalize and end at a finite height. The probe is a copy, so the trial leaves the target
    // untouched.
    if (target.IsLocationValid() && target.cell == CellOutside) {
        Position probe = target;
        usable = probe.Normalize(false) && std::isfinite(probe.frame.origin.z);
    }
    if (!usable) return kPlaceRefused;
    m_flags |= kFlagInBounds;
    // Recording alone stores the position and tells the attachments; bodies, contacts and the
    // placed flag are left as they are.
    if ((rp.flags & kPlaceRecordOnly) != 0) {
        currentPosition = target;
        lastPlacedPosition = target;
        NotifyAttachments(target);
        return kPlaceOk;
    }
    // Taken before anything changes, since later steps must know whether this is a first placement
    // or a move.
    const bool wasPlaced = IsPlaced();
    if (HierarchyComponent* hierarchy = GetHierarchyComponent(GetEntity())) hierarchy->DetachFromParent();
    // A target without a valid location is a request to leave the world and counts as a success.
    if (!target.IsLocationValid()) {
        if (IsPlaced()) Unplace(mode);
        return kPlaceOk;
    }
    if (mode == 4) m_flags &= ~kFlagMoveLock;
    if (!wasPlaced) Refresh();
    PlacementQuery query;
    query.shape = GetShape();
    query.noPhysics = (m_options & kOptionNoPhysics) != 0;
    query.physicsKind = m_kind;
    query.overlapFilter = m_filter.GetOverlapFilter();
    query.target = &rp;
    // The target itself is the starting answer, so it stands when no placement service is there to
    // resolve it.
    query.resolved = target;
    std::uint32_t result = kPlaceOk;
    if (PlacementService* service = GetPlacementService()) result = service->ResolvePlacement(query);
    if (result == kPlacePending) {
        // Unplace writes the old position into m_pending, so the new request must be stored after
        // it. TestPendingPlacement later tries again from that record.
        if (IsPlaced()) Unplace(mode);
        m_pending = std::make_unique<ResolvedPosition>(rp);
        return kPlacePending;
    }
    if (result != kPlaceOk) return result;
    // The lists are checked against the resolved location, not the requested one, because
    // resolving may have changed the cell. A refusal here comes before anything is stored, so a
    // placed entity stays where it was.
    if ((rp.flags & kPlaceSkipCheck) == 0) {
        if (m_forbiddenCells && CellListed(*m_forbiddenCells, query.resolved)) return kPlaceCellForbidden;
        if (m_allowedCells && !CellListed(*m_allowedCells, query.resolved)) return kPlaceCellForbidden;
    }
    // The position is stored first because the steps below work from it: bodies are built around
    // currentPosition, dependents are found through those bodies, and contacts are judged last.
    if (SetCurrentPosition(query.resolved, mode) != 0) return kPlaceRefused;
    UpdateWorldBodies(mode);
    UpdateCellBodies();
    if ((rp.flags & kPlaceKeepDependents) == 0) UpdateDependents();
    // Collision reports left from an earlier move do not belong to this placement. With the flag
    // cleared, UpdateContacts works from what the proxy touches at the new place.
    m_flags &= ~kFlagReportsWaiting;
    UpdateContacts();
    lastPlacedPosition = currentPosition;
    // The relay hears of a placement only when the entity enters the world, not when it is moved
    // within it.
    if (!wasPlaced)
        if (ListenerComponent* relay = NoticeRelay(GetEntity())) relay->BroadcastPlacementNotice(mode);
    // A request time of -1.0 means no time was given, and the entity's clock is used instead.
    RecordHistory(rp.time == -1.0 ? EntityClock() : rp.time, currentPosition);
    return kPlaceOk;
}

bool PhysicsComponent::Unplace(std::uint32_t mode)
{
    if (!IsPlaced()) return true;
    if (MonitorPassDepth > 0 || (m_flags & kFlagMoving) != 0) return false;
    // Sent while the position and bodies are still there, so a receiver can still ask where the
    // entity was.
    if (ListenerComponent* relay = NoticeRelay(GetEntity())) relay->BroadcastPositionSet(mode);
    // The place being left is remembered before ClearPosition wipes it, so TestPendingPlacement
    // can put the entity back.
    m_pending = std::make_unique<ResolvedPosition>(currentPosition);
    RemoveFromWorld(mode);
    RemoveCellBodies();
    ClearPosition(mode);
    m_flags &= ~kFlagReportsWaiting;
    // Comes after ClearPosition because, for an entity without a proxy, UpdateContacts drops the
    // contacts only once the entity is no longer placed.
    UpdateContacts();
    return true;
}

// --- Bodies ------------------------------------------------------------------------------------

Frame PhysicsComponent::BodyTransform(const Vec3& offset) const
{
    return Frame(currentPosition.frame.origin + offset, currentPosition.frame.rotation);
}

bool PhysicsComponent::BuildOverlapSet(KitShape* shape, bool forWorldBodies, std::vector<OverlapEntry>& out)
{
    out.clear();
    if (!currentPosition.IsLocationValid()) return false;
    // Neighbouring blocks matter only in CellOutside. World bodies of rigid bodies and of entities
    // without physics stay in their own block as well, while cell bodies spread for every kind.
    // The other cases get a single entry with no offset.
    const bool walk = currentPosition.cell == CellOutside &&
                      (!forWorldBodies || (m_kind != kPhysicsKindRigidBody && (m_options & kOptionNoPhysics) == 0));
    if (!walk || shape == nullptr) {
        OverlapEntry own;
        own.cell.CopyLocation(currentPosition);
        out.push_back(own);
        return true;
    }
    Vec3 lo;
    Vec3 hi;
    if (forWorldBodies) {
        lo = m_boundsMin;
        hi = m_boundsMax;
    } else {
        shape->GetLocalBounds(lo, hi);
    }
    // The box of the shape's bounds turned and moved to the current frame.
    Vec3 boxMin(1e30f, 1e30f, 1e30f);
    Vec3 boxMax(-1e30f, -1e30f, -1e30f);
    // The three low bits of corner pick the low or high side per axis: corner 5 takes hi.x, lo.y
    // and hi.z. All eight corners are needed because a turned box can have its extremes at any of
    // them.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const Vec3 p = currentPosition.frame.LocalToGlobalPoint(local);
        boxMin = Vec3(std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z));
        boxMax = Vec3(std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z));
    }
    // Block indices are relative to the own block, which is 0. A box reaching from -0.1 to 0.4
    // block widths along x gives x0 = -1 and x1 = 0; floor is needed because a plain cast would
    // turn -0.1 into 0.
    const int x0 = static_cast<int>(std::floor(boxMin.x / kBlockSize));
    const int x1 = static_cast<int>(std::floor(boxMax.x / kBlockSize));
    const int y0 = static_cast<int>(std::floor(boxMin.y / kBlockSize));
    const int y1 = static_cast<int>(std::floor(boxMax.y / kBlockSize));
    // Clamped to the direct neighbours, so even a huge shape yields at most nine entries.
    for (int dx = std::max(x0, -1); dx <= std::min(x1, 1); ++dx) {
        for (int dy = std::max(y0, -1); dy <= std::min(y1, 1); ++dy) {
            const int bx = currentPosition.blockX + dx;
            const int by = currentPosition.blockY + dy;
            // Computed as int so that block 0 minus 1 shows up as -1 and is skipped rather than
            // wrapping round in a byte.
            if (bx < 0 || bx > 254 || by < 0 || by > 254) continue;
            OverlapEntry entry;
            entry.cell.CopyLocation(currentPosition);
            entry.cell.blockX = static_cast<std::uint8_t>(bx);
            entry.cell.blockY = static_cast<std::uint8_t>(by);
            // From the own block's frame into the entry block's frame.
            entry.offset = Vec3(static_cast<float>(-dx) * kBlockSize, static_cast<float>(-dy) * kBlockSize, 0.0f);
            // For dx = 1 the offset is minus one block width, so a point at kBlockSize + 3 in the
            // own block lies at 3 in that neighbour.
            out.push_back(entry);
        }
    }
    return true;
}

void PhysicsComponent::SetBlockState(const std::vector<OverlapEntry>& set)
{
    BlockStateService* service = GetBlockStateService();
    if (service == nullptr || GetEntity() == nullptr) return;
    EntityBlockState state;
    state.origin.CopyLocation(currentPosition);
    for (const OverlapEntry& entry : set)
        state.shadows.push_back(entry.cell);
    service->UpdateEntity(GetEntity(), state);
}

void PhysicsComponent::UpdateWorldBodies(std::uint32_t mode)
{
    if (!currentPosition.IsLocationValid()) {
        RemoveFromWorld(mode);
        return;
    }
    KitShape* shape = GetShape();
    std::vector<OverlapEntry> set;
    BuildOverlapSet(shape, true, set);
    SetBlockState(set);
    PhysicsObjectTracking* tracking = GetPhysicsObjectTracking();
    bool begun = false;
    // The tracker hears of a change only if a body is really added or removed, or the mode asks
    // for it. The begun flag keeps this to one call and pairs it with the EndObjectChange at the
    // end.
    auto begin = [&] {
        if (!begun && tracking != nullptr) tracking->BeginObjectChange(GetEntity());
        begun = true;
    };
    if (mode == 2 || mode == 4) {
        // Mode 4 needs the preparation before the change is opened, and modes 2 and 4 open it even
        // if the set of bodies stays the same.
        if (mode == 4 && tracking != nullptr) tracking->PrepareObjectChange(GetEntity());
        begin();
    }
    if ((m_options & kOptionNoBodies) == 0) {
        // Matches bodies to the new set of blocks. If an entity covering blocks 10 and 11 along x
        // moves to cover 11 and 12, the body of 10 is removed, that of 11 is moved and marked
        // present, and 12 gets a new one below.
        std::vector<bool> present(set.size(), false);
        for (std::size_t i = 0; i < m_worldBodies.size();) {
            std::size_t match = set.size();
            for (std::size_t e = 0; e < set.size(); ++e)
                if (SameBlockEntry(set[e].cell, m_worldBodies[i]->GetCell())) {
                    match = e;
                    break;
                }
            // set.size() stands for no match: the body's block is no longer covered. The last body
            // takes its slot and is tested next, so i does not advance.
            if (match == set.size()) {
                begin();
                m_worldBodies[i]->RemoveFromWorld();
                m_worldBodies[i] = std::move(m_worldBodies.back());
                m_worldBodies.pop_back();
                continue;
            }
            present[match] = true;
            m_worldBodies[i]->MoveTo(BodyTransform(set[match].offset));
            ++i;
        }
        PhysicsWorldManager* manager = GetPhysicsWorldManager();
        // Counts down with the test before the decrement, so an empty set ends at once and the
        // unsigned index does not wrap inside the loop.
        for (std::size_t e = set.size(); e-- > 0;) {
            if (present[e] || manager == nullptr || shape == nullptr) continue;
            CellWorld* world = manager->GetCellWorld(set[e].cell);
            // A block without a world gets no body now; a later call tries again, since it is not
            // marked present.
            if (world == nullptr) continue;
            begin();
            std::unique_ptr<WorldBody> body(manager->CreateBody(m_self, shape));
            if (!body) continue;
            world->AddBody(body.get(), set[e].cell, BodyTransform(set[e].offset));
            // A new body has not heard of an earlier SwitchMotionMode, so the mode is passed on
            // here.
            if ((m_flags & kFlagKinematic) != 0) body->SetMotionMode(true);
            m_worldBodies.push_back(std::move(body));
        }
    }
    if (begun && tracking != nullptr) tracking->EndObjectChange(GetEntity());
}

void PhysicsComponent::RemoveFromWorld(std::uint32_t mode)
{
    PhysicsObjectTracking* tracking = GetPhysicsObjectTracking();
    std::vector<WorldEntity*> dependents;
    if (mode == 3) {
        if (tracking != nullptr) tracking->BeginObjectChange(GetEntity());
    } else {
        // Dependents are found through the overlaps of the bodies, so they must be gathered before
        // the bodies go. They are told after the bodies have left.
        GatherDependents(dependents);
    }
    while (!m_worldBodies.empty()) {
        std::unique_ptr<WorldBody> body = std::move(m_worldBodies.back());
        // Each body leaves the list before it leaves the world, so code that runs during the
        // removal does not find it in m_worldBodies.
        m_worldBodies.pop_back();
        if (body->IsInWorld()) body->RemoveFromWorld();
    }
    if (mode == 3 && tracking != nullptr) tracking->ResumeMonitorNotices(GetEntity());
    if (BlockStateService* service = GetBlockStateService()) service->RemoveEntity(GetEntity());
    OnDependentsRemoved(dependents);
    if (tracking != nullptr) tracking->RemoveObjectFromMonitors(GetEntity());
}

void PhysicsComponent::UpdateCellBodies()
{
    KitShape* shape = GetCellShape();
    // Having no cell shape is normal, and bodies left from an earlier shape or position are then
    // cleared away.
    if (shape == nullptr || !currentPosition.IsLocationValid()) {
        RemoveCellBodies();
        return;
    }
    std::vector<OverlapEntry> set;
    // The same matching as for world bodies, with the bounds taken from the shape passed in. No
    // tracker is told, and neither the kinematic flag nor kOptionNoBodies has an effect on cell
    // bodies.
    BuildOverlapSet(shape, false, set);
    std::vector<bool> present(set.size(), false);
    for (std::size_t i = 0; i < m_cellBodies.size();) {
        std::size_t match = set.size();
        for (std::size_t e = 0; e < set.size(); ++e)
            if (SameBlockEntry(set[e].cell, m_cellBodies[i]->GetCell())) {
                match = e;
                break;
            }
        if (match == set.size()) {
            m_cellBodies[i]->RemoveFromWorld();
            m_cellBodies[i] = std::move(m_cellBodies.back());
            m_cellBodies.pop_back();
            continue;
        }
        present[match] = true;
        m_cellBodies[i]->MoveTo(BodyTransform(set[match].offset));
        ++i;
    }
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    for (std::size_t e = 0; e < set.size() && manager != nullptr; ++e) {
        if (present[e]) continue;
        CellWorld* world = manager->GetCellWorld(set[e].cell);
        if (world == nullptr) continue;
        std::unique_ptr<WorldBody> body(manager->CreateBody(m_self, shape));
        if (!body) continue;
        world->AddBody(body.get(), set[e].cell, BodyTransform(set[e].offset));
        m_cellBodies.push_back(std::move(body));
    }
}

void PhysicsComponent::RemoveCellBodies()
{
    for (auto& body : m_cellBodies)
        if (body->IsInWorld()) body->RemoveFromWorld();
    m_cellBodies.clear();
}

void PhysicsComponent::RefreshBodies()
{
    UpdateWorldBodies(0);
    UpdateCellBodies();
}

// --- Dependents and contacts -------------------------------------------------------------------

void PhysicsComponent::GatherDependents(std::vector<WorldEntity*>& list)
{
    WorldEntity* owner = GetEntity();
    // An entity already in the list ends the walk, so two entities that overlap each other do not
    // recurse forever.
    if (owner == nullptr || std::find(list.begin(), list.end(), owner) != list.end()) return;
    list.push_back(owner);
    for (std::size_t i = m_worldBodies.size(); i-- > 0;) {
        Buffer<WorldObjectRef> overlapping;
        m_worldBodies[i]->GetOverlapping(m_filter.GetIgnoreFilter(), overlapping);
        for (const WorldObjectRef& other : overlapping) {
            // Pairs that ignore each other do not depend on one another. The rest are followed if
            // mobile, and their own overlaps in turn, so a stack of A, B and C is gathered whole
            // starting from A.
            if (m_filter.ShouldIgnore(other)) continue;
            PhysicsComponent* component = other.GetComponent();
            if (component != nullptr && component->IsMobile()) component->GatherDependents(list);
        }
    }
}

void PhysicsComponent::RefreshDependents()
{
    if (!IsPlaced()) return;
    std::vector<WorldEntity*> list;
    // The same gathering and call as in RemoveFromWorld, but with the bodies left in place: after
    // a rule change those that rest on this entity must be judged again.
    GatherDependents(list);
    OnDependentsRemoved(list);
}

void PhysicsComponent::UpdateDependents()
{
    WorldEntity* owner = GetEntity();
    if (owner != nullptr && EntityCreationClass(owner) == 2) return;
    std::vector<PhysicsComponent*> marked;
    for (std::size_t i = 0; i < m_worldBodies.size(); ++i) {
        Buffer<WorldObjectRef> overlapping;
        // No filter is passed, so every overlap comes back and the two tests below decide.
        m_worldBodies[i]->GetOverlapping(nullptr, overlapping);
        for (const WorldObjectRef& other : overlapping) {
            // What remains are pairs that would collide but are allowed to overlap. Each mobile
            // side puts the other on its ignore list, so entities placed into one another do not
            // block each other.
            if (m_filter.ShouldIgnore(other) || !m_filter.MayIgnoreOverlap(other)) continue;
            if (IsMobile()) {
                m_filter.AddIgnored(other);
                marked.push_back(this);
            }
            PhysicsComponent* component = other.GetComponent();
            if (component != nullptr && component->IsMobile()) {
                component->GetCollisionFilter().AddIgnored(m_self);
                marked.push_back(component);
            }
        }
    }
    // Several bodies or overlaps can mark one component more than once. Sorting brings equal
    // pointers together, as std::unique requires, so each component is told once and after all
    // ignore lists are complete.
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    for (PhysicsComponent* component : marked) {
        component->OnOverlapResolved();
        if (component->m_proxy) {
            component->m_proxy->RefreshFilter();
            ++g_proxyRefreshes;
        }
    }
}

ContactsHolder& PhysicsComponent::EnsureContactSet()
{
    if (!m_contacts) {
        m_contacts = std::make_unique<ContactsHolder>();
        m_contacts->owner = GetEntity();
    }
    return *m_contacts;
}

void PhysicsComponent::DropContact(std::size_t index)
{
    // A copy, because the next line overwrites the slot. The contact leaves the list before the
    // listeners are told, so they see it as already ended.
    const WorldObjectRef other = m_contacts->touched[index];
    m_contacts->touched[index] = m_contacts->touched.back();
    m_contacts->touched.pop_back();
    m_contacts->listeners.Remove(ContactKeyOf(other));
    m_contacts->listeners.NotifySecond(PhysicsContact(other));
    ++g_contactCounts.ended;
    PhysicsComponent* component = other.GetComponent();
    if (component == nullptr || component == this || !component->m_contacts) return;
    // A contact is kept on both sides, so the other component drops this one and tells its own
    // listeners. The counter above rises once for the pair.
    ContactsHolder& theirs = *component->m_contacts;
    theirs.listeners.Remove(ContactKeyOf(m_self));
    for (std::size_t i = 0; i < theirs.touched.size(); ++i) {
        if (theirs.touched[i].object == this) {
            theirs.touched[i] = theirs.touched.back();
            theirs.touched.pop_back();
            theirs.listeners.NotifySecond(PhysicsContact(m_self));
            break;
        }
    }
}

namespace {

// One object for the contact lists: the same type and InstanceID, or the same pointer when
// neither names an entity.
bool SameContact(const WorldObjectRef& a, const WorldObjectRef& b)
{
    if (a.type != b.type) return false;
    if (a.instanceID == kInvalidEntityInstanceID && b.instanceID == kInvalidEntityInstanceID)
        return a.object == b.object;
    return a.instanceID == b.instanceID;
}

bool ListsContact(const std::vector<WorldObjectRef>& list, const WorldObjectRef& object)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const WorldObjectRef& entry) { return SameContact(entry, object); });
}

PhysicsContact ContactOf(const CollisionReport& report)
{
    PhysicsContact contact(report.object);
    // The caller must have filled in second; UpdateContacts writes m_self there for each waiting
    // report before either use of this function.
    contact.secondInstanceID = report.second.instanceID;
    contact.normal = report.normal;
    contact.position = report.contact;
    contact.velocity = report.velocity;
    contact.firstFlag = report.passedThrough;
    return contact;
}

} // namespace

bool PhysicsComponent::ManifoldTouches(const WorldObjectRef& object) const
{
    if (!m_proxy) return false;
    const ContactManifold* manifold = m_proxy->GetTracker().GetManifold();
    if (manifold == nullptr) return false;
    const Buffer<ContactPoint>& points = manifold->Points();
    // One object can have several contact points, and one match is enough. Points that name no
    // object are passed over.
    for (std::uint32_t i = 0; i < points.Count(); ++i) {
        WorldObjectRef touched;
        if (points[i].GetTouchedRef(touched) && SameContact(touched, object)) return true;
    }
    return false;
}

void PhysicsComponent::EnterContact(const PhysicsContact& contact)
{
    ContactsHolder& contacts = EnsureContactSet();
    // A contact already listed does not begin again, so listeners hear one beginning until
    // DropContact removes it.
    if (ListsContact(contacts.touched, contact.object)) return;
    contacts.touched.push_back(contact.object);
    contacts.listeners.NotifyFirst(contact);
    ++g_contactCounts.begun;
    PhysicsComponent* component = contact.object.GetComponent();
    if (component == nullptr || component == this) return;
    ContactsHolder& theirs = component->EnsureContactSet();
    // The other side is checked on its own, because it may already have recorded this contact
    // itself.
    if (ListsContact(theirs.touched, m_self)) return;
    theirs.touched.push_back(m_self);
    // The other side sees the same touch from its end: a normal of (0, 0, 1) here reaches its
    // listeners as (0, 0, -1), and the two objects change places.
    PhysicsContact mirrored = contact;
    mirrored.object = m_self;
    mirrored.secondInstanceID = contact.object.instanceID;
    mirrored.normal = Vec3(-contact.normal.x, -contact.normal.y, -contact.normal.z);
    theirs.listeners.NotifyFirst(mirrored);
}

bool PhysicsComponent::ControllerFlagA() const
{
    return m_proxy != nullptr && m_proxy->IsSupported();
}

bool PhysicsComponent::ControllerFlagB() const
{
    return m_proxy != nullptr && m_proxy->IsControlled();
}

void PhysicsComponent::ControllerSetKey(const WorldObjectRef& key)
{
    if (m_proxy != nullptr) m_proxy->SetKey(key);
}

void PhysicsComponent::ForwardControllerSwitch(bool on)
{
    if (!on && m_contacts) {
        // Contacts are ended one by one, so listeners on both sides hear of it, before the proxy
        // turns ethereal. The flag is inverted on the way: switching the controller off makes the
        // proxy ethereal.
        while (!m_contacts->touched.empty())
            DropContact(m_contacts->touched.size() - 1);
    }
    if (m_proxy != nullptr) m_proxy->SetEthereal(!on);
}

void PhysicsComponent::UpdateContacts()
{
    if (!m_proxy) {
        // Without a movement proxy nothing keeps contacts alive once the entity leaves the world.
        if (!m_contacts || IsPlaced()) return;
        while (!m_contacts->touched.empty())
            DropContact(m_contacts->touched.size() - 1);
        return;
    }
    ContactsHolder& contacts = EnsureContactSet();
    // The proxy is moved first, because the manifold asked below has to describe the new position.
    m_proxy->PlaceAt(currentPosition, -1.0);
    // Runs from the end because DropContact fills the gap with the last entry, which this loop has
    // already tested.
    for (std::size_t i = contacts.touched.size(); i-- > 0;)
        if (!ManifoldTouches(contacts.touched[i])) DropContact(i);
    if ((m_flags & kFlagReportsWaiting) != 0 && m_lastMove) {
        for (std::uint32_t i = 0; i < m_lastMove->reports.Count(); ++i) {
            CollisionReport& report = m_lastMove->reports[i];
            report.second = m_self;
            // Objects that were passed through belong to UpdateEtherealContacts, and those already
            // touched have had their beginning.
            if (report.passedThrough != 0 || ListsContact(contacts.touched, report.object)) continue;
            EnterContact(ContactOf(report));
            // A touch the manifold does not keep was over within the move itself.
            if (ManifoldTouches(report.object)) continue;
            // A short touch, such as bouncing off a wall during the move, is still told as a
            // beginning and an end. The entry is searched for again because callbacks may have
            // changed the list.
            for (std::size_t k = contacts.touched.size(); k-- > 0;) {
                if (!SameContact(contacts.touched[k], report.object)) continue;
                DropContact(k);
                break;
            }
        }
    }
    if (m_proxy->IsEthereal()) UpdateEtherealContacts(contacts);
    // The handler is given the set after the contacts are settled, and on every update with a
    // proxy, even when nothing has changed.
    HandOnTouchedSet();
}

void PhysicsComponent::UpdateEtherealContacts(ContactsHolder& contacts)
{
    if ((m_flags & kFlagReportsWaiting) != 0 && m_lastMove) {
        for (std::uint32_t i = 0; i < m_lastMove->reports.Count(); ++i) {
            const CollisionReport& report = m_lastMove->reports[i];
            // Ethereal contacts have their own list and begin only from reports of objects passed
            // through. Unlike in EnterContact, the other side is not told.
            if (report.passedThrough == 0 || ListsContact(contacts.ethereal, report.object)) continue;
            contacts.ethereal.push_back(report.object);
            contacts.listeners.NotifyFirst(ContactOf(report));
            ++g_contactCounts.begun;
        }
    }
    for (std::size_t i = contacts.ethereal.size(); i-- > 0;) {
        // An ethereal contact lasts as long as the proxy overlaps the object, not as long as the
        // manifold holds a point.
        if (m_proxy->IsOverlapping(contacts.ethereal[i])) continue;
        const WorldObjectRef gone = contacts.ethereal[i];
        contacts.ethereal[i] = contacts.ethereal.back();
        contacts.ethereal.pop_back();
        contacts.listeners.NotifySecond(PhysicsContact(gone));
        ++g_contactCounts.ended;
    }
}

void PhysicsComponent::HandOnTouchedSet()
{
    WorldEntity* entity = GetEntity();
    if (g_touchedSetHandler == nullptr || entity == nullptr || !m_proxy) return;
    std::vector<TouchedContact> touched;
    if (const ContactManifold* manifold = m_proxy->GetTracker().GetManifold()) {
        const Buffer<ContactPoint>& points = manifold->Points();
        touched.reserve(points.Count());
        // There is one entry for each contact point, so an object touched at two points appears
        // twice. An empty set is handed on as well, which tells the receiver that nothing is
        // touched any more.
        for (std::uint32_t i = 0; i < points.Count(); ++i) {
            TouchedContact contact;
            // A point on a body without an owner names nothing; the receiver skips it.
            if (!points[i].GetTouchedRef(contact.object)) contact.object = WorldObjectRef();
            contact.support = points[i].normal.z;
            touched.push_back(contact);
        }
    }
    ++g_touchedSetCounts.handed;
    // handed counts the sets passed on, naming those with at least one entry that names an object.
    if (std::any_of(touched.begin(), touched.end(),
                    [](const TouchedContact& contact) { return contact.object.type != kWotNone; }))
        ++g_touchedSetCounts.naming;
    g_touchedSetHandler(*entity, touched);
}

ContactCounts GetContactCounts()
{
    return g_contactCounts;
}

void SetTouchedSetHandler(TouchedSetHandler handler) noexcept
{
    g_touchedSetHandler = handler;
}

bool HasTouchedSetHandler() noexcept
{
    return g_touchedSetHandler != nullptr;
}

TouchedSetCounts GetTouchedSetCounts() noexcept
{
    return g_touchedSetCounts;
}

// --- Phantoms and the collision record ----------------------------------------------------------

void PhysicsComponent::AddPhantom(EntityPhantom* phantom, bool second)
{
    if (phantom == nullptr) return;
    // The list keeps its own reference, given back by RemovePhantomsOf, ClearSecondPhantoms or the
    // destructor, depending on which takes the phantom out.
    phantom->AddRef();
    (second ? m_secondPhantoms : m_phantoms).push_back(phantom);
}

void PhysicsComponent::SetPhantomMode(bool on)
{
    // A repeated call stops here, since SwitchMotionMode would save the position and notify the
    // attachments again.
    if (((m_flags & kFlagKinematic) != 0) == on) return;
    SwitchMotionMode(on);
}

void PhysicsComponent::RemovePhantomsOf(const void* object)
{
    for (auto* phantoms : {&m_phantoms, &m_secondPhantoms}) {
        for (std::size_t i = 0; i < phantoms->size();) {
            if (!(*phantoms)[i]->BelongsTo(object)) {
                ++i;
                continue;
            }
            (*phantoms)[i]->Release();
            (*phantoms)[i] = phantoms->back();
            phantoms->pop_back();
        }
    }
}

void PhysicsComponent::ClearSecondPhantoms()
{
    // The list is emptied before any phantom is reset, so a call that leads back here finds
    // nothing left and cannot release a phantom twice.
    std::vector<EntityPhantom*> phantoms = std::move(m_secondPhantoms);
    m_secondPhantoms.clear();
    for (EntityPhantom* phantom : phantoms) {
        if (phantom->IsActive()) phantom->Reset();
        phantom->Release();
    }
}

void PhysicsComponent::SetCollidableFilter(ObjectFilter* filter)
{
    // This also replaces the type mask, so Refresh must follow for the proxy and the dependents to
    // be judged by the new rules.
    m_filter.SetFilter(filter);
    Refresh();
}

void PhysicsComponent::AddCollidableFilter(ObjectFilter* filter)
{
    // Replaces the overlap filter that was there; despite the method's name, filters do not add
    // up.
    m_filter.SetOverlapFilter(filter);
    Refresh();
    if (GetEntity() != nullptr && IsPlaced()) UpdateWorldBodies(0);
}

void PhysicsComponent::UpdateCollidable(const WorldObjectRef& ignored)
{
    // The instance id may have changed since construction, so the reference is renewed and copied
    // into the filter before the other side is asked about it.
    m_self.RefreshInstanceID();
    m_filter.SetOwnReference(m_self);
    m_filter.AddIgnored(ignored);
}

void PhysicsComponent::UpdateCollidableList(const Buffer<InstanceID>& ignored)
{
    m_filter.SetIgnoreList(ignored);
}

void PhysicsComponent::DeduplicateContacts()
{
    if (!m_contacts) return;
    std::vector<WorldObjectRef>& touched = m_contacts->touched;
    auto same = [](const WorldObjectRef& a, const WorldObjectRef& b) {
        if (a.type != b.type) return false;
        const bool aValid = a.instanceID != kInvalidEntityInstanceID;
        const bool bValid = b.instanceID != kInvalidEntityInstanceID;
        if (aValid && bValid) return a.instanceID == b.instanceID;
        return !aValid && !bValid && a.object == b.object;
    };
    for (std::size_t i = 0; i < touched.size(); ++i) {
        for (std::size_t j = i + 1; j < touched.size();) {
            if (!same(touched[i], touched[j])) {
                ++j;
                continue;
            }
            // Keeps the first of equal entries and fills the gap from the end without advancing j:
            // {A, B, A, C} becomes {A, B, C}. The listeners are not told, since the contact itself
            // goes on.
            touched[j] = touched.back();
            touched.pop_back();
        }
    }
}

void PhysicsComponent::ReleaseSecondaryShape()
{
    if (m_cellShape != nullptr) {
        m_cellShape->Release();
        m_cellShape = nullptr;
    }
    // Clearing the flag lets the next GetCellShape look the shape up again, which UpdateScale
    // relies on to get one at the new scale.
    m_flags &= ~kFlagCellShapeLooked;
}

// --- Listeners, attachments and cells ----------------------------------------------------------

namespace physicscomponent_detail {
GUID NewKey()
{
    GUID key;
    if (FAILED(platform::CreateUuid(&key))) key = GUID();
    return key;
}
} // namespace physicscomponent_detail

GUID PhysicsComponent::AddAttachment(AttachmentListener* listener, const GUID* key)
{
    const GUID used = key != nullptr ? *key : NewKey();
    if (!m_attachments) m_attachments = std::make_unique<AttachmentSet>();
    // A key that is already filed has its listener replaced. The key is returned because a caller
    // who passed none needs it to remove the attachment.
    m_attachments->Set(used, listener);
    return used;
}

bool PhysicsComponent::RemoveAttachment(const GUID& key)
{
    if (!m_attachments) return false;
    const bool removed = m_attachments->Remove(key);
    // The empty set is freed. A removal made from inside a callback is deferred and leaves its
    // entry filed, so the set being walked is not empty and survives until the pass ends.
    if (m_attachments->IsEmpty()) m_attachments.reset();
    return removed;
}

bool PhysicsComponent::RemoveAttachmentByValue(AttachmentListener* listener)
{
    if (!m_attachments) return false;
    const bool removed = m_attachments->RemoveByValue(listener);
    if (m_attachments->IsEmpty()) m_attachments.reset();
    return removed;
}

GUID PhysicsComponent::AddContactListener(ContactListener* listener, const GUID* key)
{
    const GUID used = key != nullptr ? *key : NewKey();
    EnsureContactSet().listeners.Set(used, listener);
    return used;
}

bool PhysicsComponent::GetContactInfo(InterfaceHolder<ContactListener>& out, const GUID& key,
                                      ContactListener* fallback)
{
    // The fallback is put in place first, so out is set even when the result is false. The result
    // tells only whether a listener was filed under the key.
    out = fallback;
    ContactListener* filed = EnsureContactSet().listeners.Lookup(key);
    if (filed == nullptr) return false;
    out = filed;
    return true;
}

bool PhysicsComponent::RemoveContactListener(const GUID& key)
{
    return m_contacts && m_contacts->listeners.Remove(key);
}

bool PhysicsComponent::RemoveContactListenerByValue(ContactListener* listener)
{
    return m_contacts && m_contacts->listeners.RemoveByValue(listener);
}

void PhysicsComponent::SetAllowedCells(const std::vector<CellLocation>& cells)
{
    // An empty list means no restriction and is stored as null. Kept as an empty list, it would
    // make SetPosition refuse every cell that is checked.
    m_allowedCells = cells.empty() ? nullptr : std::make_unique<std::vector<CellLocation>>(cells);
}

void PhysicsComponent::SetForbiddenCells(const std::vector<CellLocation>& cells)
{
    // Null here also spares SetPosition a search that could not find anything.
    m_forbiddenCells = cells.empty() ? nullptr : std::make_unique<std::vector<CellLocation>>(cells);
}

// --- Archive and dump --------------------------------------------------------------------------

void PhysicsComponent::Serialize(Archive& archive)
{
    // Writing and reading share this sequence, so a field added or moved in one place changes the
    // format for both. After an error the checks below stop the proxy and later parts from being
    // built from bad data.
    archivedPosition.SerializeCompact(archive);
    m_filter.Serialize(archive);
    EnsureContactSet().listeners.SerializeListeners(archive);
    SerializeByteField(archive, teleportPending);
    std::uint8_t kinematic = (m_flags & kFlagKinematic) != 0 ? 1 : 0;
    // The byte is handled by hand so that a value other than 0 or 1 is refused when read. Only the
    // flag is set: SwitchMotionMode is not run, and bodies built later take the mode from the
    // flag.
    if (std::uint8_t* p = archive.GetBytes(1)) {
        if (archive.IsWriting()) {
            *p = kinematic;
        } else if (*p > 1) {
            archive.SetError(E_FAIL);
        } else {
            SetFlags(kFlagKinematic, *p != 0);
        }
    }
    if (archive.IsInError()) return;
    // The movement proxy, when there is one; a proxy read back is bound to this component.
    bool proxy = m_proxy != nullptr;
    archive.SerializeBool(proxy);
    if (proxy && !archive.IsInError()) {
        // The proxy has to exist before its state can be read into it, and it is bound to its
        // owner only after that.
        if (archive.IsReading()) MakeMovementProxy();
        m_proxy->Serialize(archive);
        if (archive.IsReading()) m_proxy->Setup(m_proxyOwner.get());
    }
    if (archive.IsInError()) return;
    lastPlacedPosition.SerializeCompact(archive);
    bool pending = m_pending != nullptr;
    archive.SerializeBool(pending);
    if (pending && !archive.IsInError()) {
        if (archive.IsReading()) m_pending = std::make_unique<ResolvedPosition>();
        m_pending->Serialize(archive);
    } else if (archive.IsReading() && !archive.IsInError()) {
        // A cleanly read false means nothing was pending, so an older record must not survive the
        // load.
        m_pending.reset();
    }
    bool attachments = m_attachments != nullptr;
    archive.SerializeBool(attachments);
    if (attachments && !archive.IsInError()) {
        // An existing set is kept when reading, and the archived listeners join it.
        if (archive.IsReading() && !m_attachments) m_attachments = std::make_unique<AttachmentSet>();
        m_attachments->Serialize(archive);
    }
    SerializeCellList(archive, m_allowedCells);
    SerializeCellList(archive, m_forbiddenCells);
    SerializeFloatField(archive, physicsVector.x);
    SerializeFloatField(archive, physicsVector.y);
    SerializeFloatField(archive, physicsVector.z);
}

RefString& PhysicsComponent::GetName(RefString& out)
{
    // Format starts the text anew, so what out held before is lost; the rest is appended. The
    // result is a dump of position and contacts, not just a name.
    out.Format("Physics position: %s\n\n", currentPosition.ToString().CStr());
    const auto list = [&](const char* title, const std::vector<WorldObjectRef>* objects) {
        // A component without a contact set prints both titles with a count of 0.
        const int count = objects != nullptr ? static_cast<int>(objects->size()) : 0;
        out.AppendFormat("%s: %d\n", title, count);
        for (int i = 0; i < count; ++i)
            out.AppendFormat("%d. %s\n", i + 1, (*objects)[i].Describe().CStr());
        out.AppendFormat("\n");
    };
    list("Colliding objects", m_contacts ? &m_contacts->touched : nullptr);
    list("Ethereal colliding objects", m_contacts ? &m_contacts->ethereal : nullptr);
    return out;
}

// --- Registration --------------------------------------------------------------------------------

namespace physicscomponent_detail {
class PhysicsAttachmentHooks final : public EntityAttachmentHooks {
public:
    void RemoveFromWorld(WorldEntity* entity) override
    {
        if (PhysicsComponent* component = GetPhysicsComponent(entity)) component->Unplace(0);
    }
};
PhysicsAttachmentHooks g_attachmentHooks;

// The server's attachment messages land on the entity's attachment set; an entity without a
// physics component has none, so they do nothing there.
class PhysicsAttachmentMessages final : public EntityAttachmentHandler {
public:
    void AddAttachment(WorldEntity* entity, const GUID& key, IUnknown* attachment) override
    {
        PhysicsComponent* physics = GetPhysicsComponent(entity);
        if (physics == nullptr || attachment == nullptr) return;
        void* raw = nullptr;
        // QueryInterface hands back a reference of its own. The attachment set takes another when
        // it files the listener, so the one from here is released right after.
        if (FAILED(attachment->QueryInterface(AttachmentListener::InterfaceId, &raw)) || raw == nullptr) return;
        auto* listener = static_cast<AttachmentListener*>(raw);
        physics->AddAttachment(listener, &key);
        listener->Release();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Entity attachments: an attachment was added to 0x%016llX\n",
                         static_cast<unsigned long long>(entity->instanceID));
    }
    void RemoveAttachment(WorldEntity* entity, const GUID& key) override
    {
        PhysicsComponent* physics = GetPhysicsComponent(entity);
        if (physics == nullptr) return;
        const bool removed = physics->RemoveAttachment(key);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Entity attachments: a removal reached the physics component of 0x%016llX (%s)\n",
                         static_cast<unsigned long long>(entity->instanceID),
                         removed ? "removed" : "no attachment under the key");
    }
};
PhysicsAttachmentMessages g_attachmentMessages;

PropertyObserver* PhysicsHookObserver(EntityComponent* component)
{
    // The cast goes down to PhysicsComponent and then implicitly up to its PropertyObserver base.
    // With several bases the address may shift, so the component pointer cannot be reinterpreted
    // directly.
    return static_cast<PhysicsComponent*>(component);
}
} // namespace physicscomponent_detail

void RegisterPhysicsComponentClass()
{
    RegisterClassFactoryOnce<PhysicsComponent>(PhysicsComponent::ClassId);
    EntityComponentClasses::Register(PhysicsComponent::ClassId);
    SetEntityAttachmentHooks(&g_attachmentHooks);
    SetEntityAttachmentHandler(&g_attachmentMessages);
    // The shape, body and filter properties of the entity itself reach OnPropertyChanged through
    // the entity's property source; filed once, since a repeated id would run its hook twice.
    static const bool hooked = [] {
        // The array is static so that it is still there if the registration keeps the pointer. Its
        // length is passed by hand below, so an id added here needs the 9 raised as well.
        static const PropertyID ids[] = {kPropCellShape,    kPropNoPhysics,     kPropNoBodies,
                                         kPropIgnoreFilter, kPropOverlapFilter, kPropIgnoreBits,
                                         kPropEthereal,     kPropKinematic,     kPropAdjustableScale};
        RegisterComponentPropertyHooks(kComponentPhysics, ids, 9, &PhysicsHookObserver);
        return true;
    }();
    (void)hooked;
}

PhysicsComponent* GetPhysicsComponent(const WorldEntity* entity) noexcept
{
    // The cast relies on the slot kComponentPhysics holding nothing but a PhysicsComponent. An
    // entity without one gives null, which callers must test.
    return entity != nullptr ? static_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics)) : nullptr;
}
