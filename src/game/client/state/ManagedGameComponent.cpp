/*
 * Gives the game component of an entity a set of sub-component slots and forwards the entity's
 * lifecycle calls to them. A maker is registered per kind beforehand; the first SetEntity picks a
 * kind from the entity's creation flags or script class and puts the made component into slot 0.
 * From then on construction, destruction, set and clear calls reach the filled slots first and the
 * ClientGameComponent base second. The free functions at the end find the manager from an entity
 * and put its class factory under the plain game component's class id.
 */
#include "game/client/state/ManagedGameComponent.h"

#include <cinttypes>

#include "core/file/DebugTrace.h"
#include "core/object/ClassFactory.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Indexed by GameSubComponentKind; an entry stays null until a maker is set for that kind.
GameSubComponentMaker g_makers[3] = {};

} // namespace

void SetGameSubComponentMaker(GameSubComponentKind kind, GameSubComponentMaker maker)
{
    g_makers[static_cast<std::size_t>(kind)] = maker;
}

// The creation flag outranks the script class: an entity with the flag and a path display class
// still gets PlayerPhysicsState. Without an entity or creation info only the script class decides.
GameSubComponentKind ChooseGameSubComponent(const WorldEntity* entity, std::uint32_t scriptClass)
{
    const EntityCreationInfo* info = entity != nullptr ? entity->GetCreationInfo() : nullptr;
    if (info != nullptr && (info->flags & kPlayerPhysicsDescFlag) != 0) return GameSubComponentKind::PlayerPhysicsState;
    if (scriptClass == kPathDisplayScriptClassA || scriptClass == kPathDisplayScriptClassB)
        return GameSubComponentKind::PathDisplayLink;
    return GameSubComponentKind::None;
}

// ---------------------------------------------------------------- gmComponentManager

gmComponentManager::~gmComponentManager()
{
    for (EntityComponent*& slot : m_slots) {
        if (slot != nullptr) slot->Release();
        slot = nullptr;
    }
}

// Takes over the caller's reference in every case: an index out of range releases the component
// instead of storing it. Storing null empties the slot.
void gmComponentManager::StoreSlot(std::uint32_t index, EntityComponent* component)
{
    if (index >= kSlotCount) {
        if (component != nullptr) component->Release();
        return;
    }
    if (m_slots[index] != nullptr) m_slots[index]->Release();
    m_slots[index] = component;
}

void gmComponentManager::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                              const EntityConstructionRequest& request)
{
    // A failing slot does not stop the loop, and the last failure is the one reported: if slot 0
    // fails with A and slot 1 with B, the result is B.
    result = S_OK;
    for (EntityComponent* slot : m_slots) {
        if (slot == nullptr) continue;
        HRESULT own = S_OK;
        slot->OnEntityConstruction(own, entity, request);
        if (own >= 0) continue;
        result = own;
        const InstanceID id = request.creationInfo ? request.creationInfo->instanceID : kInvalidEntityInstanceID;
        DebugTrace("Failed gmComponentManager::OnEntityConstruction, entity 0x%016I64X component type %d, error "
                   "0x%08X",
                   static_cast<std::uint64_t>(id), static_cast<int>(slot->GetComponentType()),
                   static_cast<unsigned>(own));
    }
}

void gmComponentManager::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    for (EntityComponent* slot : m_slots)
        if (slot != nullptr) slot->OnEntityDestruction(entity, reason);
}

void gmComponentManager::SetEntity(WorldEntity* entity)
{
    for (EntityComponent* slot : m_slots)
        if (slot != nullptr) slot->SetEntity(entity);
}

void gmComponentManager::ClearEntity(WorldEntity* entity)
{
    for (EntityComponent* slot : m_slots)
        if (slot != nullptr) slot->ClearEntity(entity);
}

// ---------------------------------------------------------------- ManagedGameComponent

void ManagedGameComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                                const EntityConstructionRequest& request)
{
    // The slots' outcome goes to m_subResult, apart from the result the base class fills for the
    // caller.
    gmComponentManager::OnEntityConstruction(m_subResult, entity, request);
    ClientGameComponent::OnEntityConstruction(result, entity, request);
}

void ManagedGameComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    gmComponentManager::OnEntityDestruction(entity, reason);
    ClientGameComponent::OnEntityDestruction(entity, reason);
}

void ManagedGameComponent::SetEntity(WorldEntity* entity)
{
    if (!m_chosen) {
        // The choice is made once, even when it yields no component; a later SetEntity with
        // another entity keeps it.
        m_chosen = true;
        const GameSubComponentKind kind = ChooseGameSubComponent(entity, GetScriptTypeWord());
        if (kind != GameSubComponentKind::None) {
            GameSubComponentMaker maker = g_makers[static_cast<std::size_t>(kind)];
            StoreSlot(0, maker != nullptr ? maker() : nullptr);
        }
    }
    // Runs after the choice so that a component just stored also receives the entity.
    gmComponentManager::SetEntity(entity);
    ClientGameComponent::SetEntity(entity);
}

void ManagedGameComponent::ClearEntity(WorldEntity* entity)
{
    gmComponentManager::ClearEntity(entity);
    ClientGameComponent::ClearEntity(entity);
}

// ---------------------------------------------------------------- entity access

gmComponentManager* GetComponentManager(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    // Null too when the entity's game component is of another class.
    return dynamic_cast<ManagedGameComponent*>(entity->GetComponent(kComponentGame));
}

EntityComponent* GetSubComponent(WorldEntity* entity, std::uint32_t index)
{
    gmComponentManager* manager = GetComponentManager(entity);
    return manager != nullptr ? manager->GetSlot(index) : nullptr;
}

bool GetBoolPropertyOr(WorldEntity* entity, PropertyID id, bool defaultValue)
{
    PropertyValue value;
    bool result = defaultValue;
    // A failed read returns defaultValue itself, so whatever GetBool left in result does not
    // matter.
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || !value.GetBool(result)) return defaultValue;
    return result;
}

// ---------------------------------------------------------------- registration

void RegisterManagedGameComponentFactory()
{
    RegisterClassFactoryOnce<ManagedGameComponent>(CLSID_ManagedGameComponent);
}

// Needs the managed factory registered first; otherwise the lookup fails and the registry stays
// unchanged. Afterwards both class ids lead to the same factory, so a request for
// CLSID_GameComponent makes a ManagedGameComponent.
bool ReregisterManagedGameComponentAsGameComponent()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    InterfaceHolder<IUnknown> factory;
    if (registry->Lookup(CLSID_ManagedGameComponent, factory.Receive()) < 0 || !factory) return false;
    registry->Register(CLSID_GameComponent, factory.Get());
    return true;
}
