/*
 * Reads, writes and listens to the world's own properties through the world property source, and
 * turns changes that source does not take into network messages. Each call gets its own reference
 * to the source, tests it for null and releases it on return. The request functions first offer
 * properties of locality class 7 or 8 to the source, then post a set or remove message to the
 * landblock or the entity. Number subscriptions are built on the same functions and own one
 * observer per accepted listener. Landblock reads take another way, through the locator that
 * SetLandblockPropertyLocator must have installed.
 */
#include "engine/shared/entity/property/WorldProperties.h"

#include <memory>
#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"

#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"

namespace world_properties_detail {

constexpr std::uint32_t kWorldSourceKind = 3;
constexpr std::uint32_t kClientLocality = 8;

LandblockPropertyLocator* g_locator = nullptr;

// The block state service's counts of a block's kind-2 entities become requests on the block.
class BlockCountRequests final : public BlockPropertyWriter {
public:
    bool RequestSet(const CellLocation& block, const PropertyValue& value) override
    {
        Position location;
        location.CopyLocation(block);
        return WorldProperties::RequestSet(location, value);
    }
};
BlockCountRequests g_blockCountRequests;

// A number a listener of a world property is told; false for a value that is not one.
bool NumberOf(const PropertyValue& value, double& out)
{
    // Bool, Enum and UInt32 are read as one 32-bit word, which a double holds exactly. Other
    // types, such as String or Int64, reach the default and leave out untouched.
    switch (value.GetType()) {
    case PropertyType::Bool:
    case PropertyType::Enum:
    case PropertyType::UInt32: out = value.GetWord32(); return true;
    case PropertyType::Int: {
        std::int32_t number = 0;
        if (!value.GetInt(number)) return false;
        out = number;
        return true;
    }
    case PropertyType::Float: {
        float number = 0.0f;
        if (!value.GetFloat(number)) return false;
        out = number;
        return true;
    }
    default: return false;
    }
}

// One listener on one world property: told the property's number when it is added or changed.
class NumberListener final : public PropertyObserver {
public:
    NumberListener(WorldPropertySubscriptions::Listener listener, void* owner) : m_listener(listener), m_owner(owner) {}
    void* Owner() const noexcept { return m_owner; }
    void Tell(const PropertyValue& value)
    {
        double number = 0.0;
        // Values without a number are skipped silently, so the listener hears nothing of them.
        if (NumberOf(value, number)) m_listener(m_owner, value.GetPropertyID(), number);
    }
    void OnPropertyAdded(void*, const PropertyValue& value) override { Tell(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { Tell(value); }
    // A removal is not passed on: the listener keeps the last number it was told.
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

private:
    WorldPropertySubscriptions::Listener m_listener;
    void* m_owner;
};

class WorldNumberSubscriptions final : public WorldPropertySubscriptions {
public:
    void AddListener(std::uint32_t propertyId, Listener listener, void* owner) override
    {
        auto made = std::make_unique<NumberListener>(listener, owner);
        // The source is handed a plain pointer. When it cannot be reached, the unique_ptr frees
        // the observer here and nothing is stored or counted.
        if (!WorldProperties::AddListener(propertyId, made.get())) return;
        // A value the world already holds counts from the start.
        PropertyValue current;
        if (WorldProperties::Inq(propertyId, current)) made->Tell(current);
        // Moving the unique_ptr leaves the observer at its address, also when the vector grows
        // later, so the pointer registered with the source stays good.
        m_listeners.push_back(std::move(made));
        ++m_made;
    }
    void RemoveAllListeners(void* owner) override
    {
        for (auto it = m_listeners.begin(); it != m_listeners.end();) {
            if ((*it)->Owner() != owner) {
                ++it;
                continue;
            }
            // Must come before the erase, which destroys the observer; the source would otherwise
            // keep a pointer to freed memory.
            WorldProperties::RemoveAllListeners(it->get());
            it = m_listeners.erase(it);
        }
    }

    // Counts accepted subscriptions and does not go down when listeners are removed.
    std::uint32_t GetMadeCount() const noexcept { return m_made; }

private:
    std::vector<std::unique_ptr<NumberListener>> m_listeners;
    std::uint32_t m_made = 0;
};

// The world source's property interface, released on every path.
class WorldSourceRef {
public:
    WorldSourceRef() : m_source(GetWorldPropertySource()) {}
    ~WorldSourceRef()
    {
        if (m_source != nullptr) m_source->Release();
    }
    // A copy would release the same single reference twice.
    WorldSourceRef(const WorldSourceRef&) = delete;
    WorldSourceRef& operator=(const WorldSourceRef&) = delete;
    WorldPropertySource* operator->() const { return m_source; }
    explicit operator bool() const { return m_source != nullptr; }

private:
    WorldPropertySource* m_source;
};

std::uint32_t LocalityOf(const PropertyValue& value)
{
    // The locality class is the definition's trait3; a value without a definition counts as class
    // 0, which matches no client class.
    const PropertyDefinition* definition = value.GetDefinition();
    return definition != nullptr ? definition->trait3 : 0;
}

bool PostToLandblock(const Position& location, NetMessage* message)
{
    MessageSendOptions options;
    options.flags = MessageSendOptions::kFlagImmediate;
    options.destination = MessageAddress::Single(MakeLandblockInstanceID(location));
    return SUCCEEDED(SendNetMessage(message, options));
}

bool PostToEntity(InstanceID entity, NetMessage* message)
{
    MessageSendOptions options;
    options.flags = MessageSendOptions::kFlagImmediate;
    options.destination = MessageAddress::Single(entity);
    return SUCCEEDED(SendNetMessage(message, options));
}

} // namespace world_properties_detail

using namespace world_properties_detail;

// Packs the location into bit fields: kind from bit 56, region 52, block x 44, block y 36,
// instance 24, with the low 24 bits zero. Region 1, block A9/B4, instance 2 gives
// 0x091A9B4002000000. Only the region is masked here; the instance has the twelve bits below block
// y.
InstanceID MakeLandblockInstanceID(const CellLocation& location)
{
    if (!location.IsLocationValid()) return kInvalidEntityInstanceID;
    return (InstanceID{0x09} << 56) | (InstanceID(static_cast<std::uint32_t>(location.region) & 0xF) << 52) |
           (InstanceID{location.blockX} << 44) | (InstanceID{location.blockY} << 36) |
           (InstanceID{location.instance} << 24);
}

bool WorldProperties::Inq(PropertyID id, PropertyValue& out)
{
    std::uint32_t kind = 0;
    // The property's kind is settled from the master table first, so a property of another source
    // never reaches the world source and out stays as it was.
    if (!MasterProperty::GetSourceKindOf(id, kind) || kind != kWorldSourceKind) return false;
    WorldSourceRef source;
    return source && source->Inq(id, out);
}

bool WorldProperties::Set(const PropertyValue& value)
{
    if (value.GetSourceKind() != kWorldSourceKind || LocalityOf(value) == kClientLocality) return false;
    WorldSourceRef source;
    return source && source->Set(value);
}

bool WorldProperties::Remove(PropertyID id)
{
    PropertyValue bound;
    // The value is bound only to learn the property's source kind. Unlike Set, this function does
    // not test the locality class.
    bound.InitForProperty(id);
    if (bound.GetSourceKind() != kWorldSourceKind) return false;
    WorldSourceRef source;
    return source && source->Remove(id);
}

bool WorldProperties::AddListener(PropertyID id, PropertyObserver* observer)
{
    WorldSourceRef source;
    if (!source) return false;
    source->AddListener(id, observer);
    return true;
}

bool WorldProperties::RemoveListener(PropertyID id, PropertyObserver* observer)
{
    WorldSourceRef source;
    if (!source) return false;
    source->RemoveListener(id, observer);
    return true;
}

bool WorldProperties::RemoveAllListeners(PropertyObserver* observer)
{
    WorldSourceRef source;
    if (!source) return false;
    source->RemoveAllListeners(observer);
    return true;
}

bool WorldProperties::RequestSet(const Position& location, const PropertyValue& value)
{
    // A refusal by the source is not final: a class 7 value that SetFromClient turns down, or one
    // that finds no source, still goes to the landblock. Other classes go straight to the post.
    if (value.IsTrait3SevenOrEight()) {
        WorldSourceRef source;
        if (source && source->SetFromClient(location, value)) return true;
    }
    return PostToLandblock(location, new BlockPropertySetMessage(value));
}

bool WorldProperties::RequestRemove(const Position& location, PropertyID id)
{
    PropertyValue bound;
    bound.InitForProperty(id);
    if (bound.IsTrait3SevenOrEight()) {
        WorldSourceRef source;
        if (source && source->RemoveFromClient(location, id)) return true;
    }
    return PostToLandblock(location, new BlockPropertyRemoveMessage(id));
}

bool WorldProperties::SetForEntity(WorldEntity* entity, const PropertyValue& value)
{
    if (entity == nullptr || !value.IsBound()) return false;
    if (value.IsTrait3SevenOrEight()) {
        WorldSourceRef source;
        if (source && source->SetForEntityFromClient(entity, value)) return true;
    }
    return PostToEntity(entity->instanceID, new BlockPropertySetMessage(value));
}

// Removes the property, despite its name: both the source call and the posted message are
// removals. An id that cannot be bound to a definition returns false before anything is sent.
bool WorldProperties::SetForEntityById(WorldEntity* entity, PropertyID id)
{
    PropertyValue bound;
    if (entity == nullptr || !bound.InitForProperty(id)) return false;
    if (bound.IsTrait3SevenOrEight()) {
        WorldSourceRef source;
        if (source && source->RemoveForEntityFromClient(entity, id)) return true;
    }
    return PostToEntity(entity->instanceID, new BlockPropertyRemoveMessage(id));
}

namespace {

WorldNumberSubscriptions& NumberSubscriptions()
{
    // Created on the first call and shared by the subscription interface and the counter, so both
    // speak of the same listeners.
    static WorldNumberSubscriptions subscriptions;
    return subscriptions;
}

} // namespace

WorldPropertySubscriptions& GetWorldPropertySubscriptions()
{
    return NumberSubscriptions();
}

std::uint32_t GetWorldPropertySubscriptionCount() noexcept
{
    return NumberSubscriptions().GetMadeCount();
}

void InstallBlockPropertyRequests() noexcept
{
    // The writer is a namespace-scope object, so the pointer handed over stays valid while the
    // program runs.
    SetBlockPropertyWriter(&g_blockCountRequests);
}

void SetLandblockPropertyLocator(LandblockPropertyLocator* locator) noexcept
{
    g_locator = locator;
}

LandblockPropertyLocator* GetLandblockPropertyLocator() noexcept
{
    return g_locator;
}

bool LocationProperties::Inq(const CellLocation& location, PropertyID id, PropertyValue& out)
{
    if (g_locator == nullptr) return false;
    // Both start as null because a loaded landblock may supply just one of them; each is tested
    // before use.
    BlockInstanceProperties* instance = nullptr;
    BlockClassProperties* klass = nullptr;
    // The block's data is asked only when no landblock is loaded. A loaded one that lacks the
    // property in both its instance and class objects gives false, with no further lookup.
    if (!g_locator->FindLandblock(location, instance, klass)) return InqBlockClassProperty(location, id, out);
    bool found = instance != nullptr && instance->Inq(id, out);
    if (!found && klass != nullptr) found = klass->Inq(id, out);
    return found;
}
