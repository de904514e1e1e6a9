/*
 * Keeps a box phantom around the local player and turns its overlaps with physics bodies into
 * contacts per entity for a WaterContactListener. AttachPhantom makes or resizes the phantom and
 * files it with the player's physics component, which is where the other calls find it again by
 * key. FollowPlayer then has to run as the player moves, since nothing else here repositions the
 * box. The listener is reference counted and shared by the phantom, the port and the caller of
 * AttachPhantom, so it can outlive a replaced phantom.
 */
#include "shell/client/WaterPhantoms.h"

#include <map>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/physics/world/WorldObjectType.h"
#include "engine/shared/property/PropertyValue.h"
#include "platform/physkit/PhysKit.h"

namespace kit = platform::physkit;

namespace {

constexpr std::uint32_t kInWaterProperty = 143;
constexpr std::uint32_t kAlwaysSplashProperty = 175;

WorldEntity* LocalPlayer()
{
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    return id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
}

PhysicsWorld* WorldAt(const Position& position)
{
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    return manager != nullptr ? dynamic_cast<PhysicsWorld*>(manager->GetCellWorld(position)) : nullptr;
}

// False covers three cases alike: property absent, not a bool, or off.
bool ReadBool(WorldEntity* entity, std::uint32_t id)
{
    PropertyValue value;
    bool on = false;
    return EntityProperties::Inq(entity, id, value) && value.GetBool(on) && on;
}

} // namespace

namespace waterphantoms_detail {

// A box phantom that tells its listener which entities it overlaps. An entity with several
// bodies in the box is reported once, and leaves when its last body does.
class WaterPhantom final : public kit::KitPhantom, public EntityPhantom {
public:
    WaterPhantom(kit::KitShape* shape, const kit::KitTransform& at, WaterContactListener* listener, std::uint32_t key,
                 InstanceID owner)
        : KitPhantom(shape, at), m_listener(listener), m_key(key), m_owner(owner)
    {
        // Paired with the Release in the destructor.
        m_listener->AddRef();
    }
    void AddRef() override { AddReference(); }
    void Release() override { RemoveReference(); }
    void SetMode(bool) override {}
    Frame GetTransform() const override
    {
        const kit::KitTransform t = KitWorldObject::GetTransform();
        Frame frame;
        frame.origin = KitPose::FromKit(t.position);
        return frame;
    }
    // The address of the phantom's own m_key is its tag, so two phantoms with equal keys still
    // count as different owners.
    bool BelongsTo(const void* object) const override { return object == &m_key; }
    bool IsActive() const override { return IsBodyInWorld(*this); }
    void Reset() override {}

    std::uint32_t Key() const { return m_key; }
    WaterContactListener* Listener() const { return m_listener; }
    const void* Tag() const { return &m_key; }

protected:
    void OnOverlapBegin(kit::KitWorldObject& other) override
    {
        KitPhantom::OnOverlapBegin(other);
        const InstanceID id = EntityOf(other);
        // The increment yields the count before it: an entity's first body gives 0 and is
        // reported, its second gives 1 and stays silent.
        if (id != kInvalidEntityInstanceID && m_inside[id]++ == 0) m_listener->OnContactAdded(id);
    }
    void OnOverlapEnd(kit::KitWorldObject& other) override
    {
        KitPhantom::OnOverlapEnd(other);
        const InstanceID id = EntityOf(other);
        const auto it = m_inside.find(id);
        // Bodies that were never counted, such as the owner's own, end here.
        if (it == m_inside.end()) return;
        // With two bodies inside, the first end leaves 1 and the second 0. The entry is erased
        // before the listener is told, so the map is already up to date during the call.
        if (--it->second == 0) {
            m_inside.erase(it);
            m_listener->OnContactRemoved(id);
        }
    }

private:
    ~WaterPhantom() override
    {
        if (m_listener != nullptr) m_listener->Release();
    }
    InstanceID EntityOf(const kit::KitWorldObject& other) const
    {
        PhysicsOwnerInfo info;
        if (!ReadOwnerInfo(other, info) || !IsEntityWorldObjectType(static_cast<std::uint32_t>(info.type)))
            return kInvalidEntityInstanceID;
        // The owner stands inside its own box, so its bodies are treated like objects that are no
        // entity.
        return info.instance == m_owner ? kInvalidEntityInstanceID : info.instance;
    }

    WaterContactListener* m_listener;
    std::uint32_t m_key;
    InstanceID m_owner;
    std::map<InstanceID, int> m_inside;
};

} // namespace waterphantoms_detail

using waterphantoms_detail::WaterPhantom;

WaterPhantom* FindWaterPhantom(WorldEntity* entity, std::uint32_t key)
{
    PhysicsComponent* physics = GetPhysicsComponent(entity);
    if (physics == nullptr) return nullptr;
    for (EntityPhantom* phantom : physics->GetPhantoms(true)) {
        auto* water = dynamic_cast<WaterPhantom*>(phantom);
        if (water != nullptr && water->Key() == key) return water;
    }
    return nullptr;
}

kit::KitPhantom* CreateWaterPhantom(float halfSize, const Vec3& at, WaterContactListener* listener, std::uint32_t key,
                                    std::uint64_t owner)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (listener == nullptr || !(halfSize > 0.0f)) return nullptr;
    kit::KitShape* box = kit::KitShape::CreateBox(kit::KitVector{halfSize, halfSize, halfSize});
    if (box == nullptr) return nullptr;
    kit::KitTransform pose;
    pose.position = KitPose::ToKit(at);
    auto* phantom = new WaterPhantom(box, pose, listener, key, owner);
    // Drops the creation reference, leaving the shape to the phantom.
    box->RemoveReference();
    return phantom;
}

EntityWaterWorld::~EntityWaterWorld()
{
    if (m_listener != nullptr) m_listener->Release();
}

// On success the listener is held three times: by the new phantom, by m_listener and by the
// caller, who must release the returned pointer.
WaterContactListener* EntityWaterWorld::AttachPhantom(float halfSize)
{
    WorldEntity* player = LocalPlayer();
    PhysicsComponent* physics = GetPhysicsComponent(player);
    if (physics == nullptr || !(halfSize > 0.0f)) return nullptr;
    const Position& at = GetEntityPosition(player);

    // The box of a phantom is its shape, so a resize replaces the phantom under the same
    // listener: the contacts it already reported stay listed.
    WaterContactListener* listener = nullptr;
    if (WaterPhantom* old = FindWaterPhantom(player, WaterInteraction::kPhantomKey)) {
        listener = old->Listener();
        // Taken before the old phantom goes, as its destructor releases the listener and could
        // otherwise end it.
        listener->AddRef();
        RemovePhantomFromWorld(*old);
        physics->RemovePhantomsOf(old->Tag());
    } else {
        listener = new WaterContactListener();
    }
    auto* phantom = static_cast<WaterPhantom*>(
        CreateWaterPhantom(halfSize, at.frame.origin, listener, WaterInteraction::kPhantomKey, player->instanceID));
    if (phantom == nullptr) {
        // Gives back the reference taken above. An old phantom has already been removed by now,
        // and m_listener stays as it was.
        listener->Release();
        return nullptr;
    }
    // Without a world the phantom is still filed below, and FollowPlayer places it once the
    // player's position has one.
    if (PhysicsWorld* world = WorldAt(at)) AddPhantomToWorld(*phantom, *world, BodyPose{at.frame.origin, Quaternion()});
    physics->AddPhantom(phantom, true);
    // The creation reference goes; the phantom now lives through the component it is filed with.
    phantom->RemoveReference();
    ++phantomsMade;

    // On a resize this is the same listener, which survives because the local reference is still
    // held. That reference then passes to m_listener.
    if (m_listener != nullptr) m_listener->Release();
    m_listener = listener;
    listener->AddRef(); // the caller's
    return listener;
}

void EntityWaterWorld::FollowPlayer()
{
    WorldEntity* player = LocalPlayer();
    WaterPhantom* phantom = FindWaterPhantom(player, WaterInteraction::kPhantomKey);
    if (phantom == nullptr) return;
    const Position& at = GetEntityPosition(player);
    PhysicsWorld* world = WorldAt(at);
    const BodyPose pose{at.frame.origin, Quaternion()};
    // Moving is only valid inside one world; after a change of landblock world the phantom must be
    // taken out and added again. The rotation stays identity, so the box does not turn with the
    // player.
    if (world != nullptr && GetBodyWorld(*phantom) == world) {
        MoveBodyIfInWorld(*phantom, KitPose::ToKit(pose));
        return;
    }
    RemovePhantomFromWorld(*phantom);
    // With no world here the phantom stays out but filed, and the next call tries again.
    if (world != nullptr) AddPhantomToWorld(*phantom, *world, pose);
}

WaterContactListener* EntityWaterWorld::FindListener(WorldEntity* player)
{
    WaterPhantom* phantom = FindWaterPhantom(player, WaterInteraction::kPhantomKey);
    // Borrowed: no reference is added, unlike the result of AttachPhantom.
    return phantom != nullptr ? phantom->Listener() : nullptr;
}

bool EntityWaterWorld::PhantomInWorld(WorldEntity* player)
{
    WaterPhantom* phantom = FindWaterPhantom(player, WaterInteraction::kPhantomKey);
    return phantom != nullptr && IsBodyInWorld(*phantom);
}

// Fills every field it knows on success and leaves out untouched when the entity is not found.
bool EntityWaterWorld::FindEntity(WaterInstanceId id, WaterEntityState& out)
{
    WorldEntity* entity = GetEntityByInstanceID(id);
    if (entity == nullptr) return false;
    out.position = GetEntityPosition(entity);
    out.inWater = ReadBool(entity, kInWaterProperty);
    out.alwaysSplash = ReadBool(entity, kAlwaysSplashProperty);
    out.velocity = GetEntityPhysicsVector(entity);
    // Minimum x, y, z, then maximum x, y, z: from -0.5 to 1.5 on an axis gives a half extent of
    // 1.0.
    float box[6] = {0, 0, 0, 0, 0, 0};
    if (GetEntityPhysicsBox(entity, box))
        out.halfExtent = Vec3{(box[3] - box[0]) * 0.5f, (box[4] - box[1]) * 0.5f, (box[5] - box[2]) * 0.5f};
    else
        out.halfExtent = Vec3{};
    return true;
}
