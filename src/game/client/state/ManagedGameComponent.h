// ManagedGameComponent: the game's game component (type 18), the client's script host with one
// game sub-component beside it.
//
// gmComponentManager is the small container of sub-components: exactly one slot, index 0,
// which starts empty and holds one reference on what it is given. The sub-components hear the
// entity's construction, destruction, binding and clearing before the host does; a failing
// sub-component's construction is traced (debug trace) and kept as the manager's result but
// does not fail the entity. When the component is bound to its entity it chooses the entity's
// sub-component once: the player-physics state for an entity whose creation record carries
// flag 0x02, else the path display link for scripts of class 3725 and 4026, else none.
//
// The factory filed under CLSID_ManagedGameComponent at start-up is filed again under the
// engine's CLSID_GameComponent by the game's initialisation, so from then on every game
// component the entity factory makes is a ManagedGameComponent. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/entity/ClientGameComponent.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

// {2DFD9C66-C7C8-4814-8803-5D0CF8872817}
inline constexpr CLSID CLSID_ManagedGameComponent = MakeGuid(0x2DFD9C66, 0xC7C8, 0x4814, 0x8803, 0x5D0CF8872817ull);

class gmComponentManager {
public:
    static constexpr std::uint32_t kSlotCount = 1;

    gmComponentManager() = default;
    gmComponentManager(const gmComponentManager&) = delete;
    gmComponentManager& operator=(const gmComponentManager&) = delete;
    // Releases every sub-component it holds.
    virtual ~gmComponentManager();

    // result := 0, then every sub-component's construction in slot order; a failure is stored
    // (a later one overwrites an earlier one) and traced, and the walk goes on.
    virtual void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request);
    virtual void OnEntityDestruction(WorldEntity* entity, std::int32_t reason);
    virtual void SetEntity(WorldEntity* entity);
    virtual void ClearEntity(WorldEntity* entity);

    std::uint32_t GetSlotCount() const noexcept { return kSlotCount; }
    // No new reference; null at or beyond the slot count and for an empty slot.
    EntityComponent* GetSlot(std::uint32_t index) const noexcept
    {
        return index < kSlotCount ? m_slots[index] : nullptr;
    }

protected:
    // Takes over the caller's reference (null empties the slot); the previous one is released.
    void StoreSlot(std::uint32_t index, EntityComponent* component);

private:
    EntityComponent* m_slots[kSlotCount] = {};
};

// The kinds of sub-component an entity may get.
enum class GameSubComponentKind : std::uint8_t { None, PlayerPhysicsState, PathDisplayLink };

// Makes a sub-component of a kind (one reference for the caller; null when it cannot). The
// sub-component classes file theirs; without one the entity has no sub-component of the kind.
using GameSubComponentMaker = EntityComponent* (*)();
void SetGameSubComponentMaker(GameSubComponentKind kind, GameSubComponentMaker maker);

// The description flag of a player-physics entity, and the script classes of path display.
inline constexpr std::uint32_t kPlayerPhysicsDescFlag = 0x02;
inline constexpr std::uint32_t kPathDisplayScriptClassA = 3725;
inline constexpr std::uint32_t kPathDisplayScriptClassB = 4026;

// The kind the entity gets: the description flag first, then the script class.
GameSubComponentKind ChooseGameSubComponent(const WorldEntity* entity, std::uint32_t scriptClass);

class ManagedGameComponent final : public ClientGameComponent, public gmComponentManager {
public:
    ManagedGameComponent() = default;

    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void SetEntity(WorldEntity* entity) override;
    void ClearEntity(WorldEntity* entity) override;

    // The manager's result of the last construction (0, or the last sub-component failure).
    HRESULT GetSubComponentResult() const noexcept { return m_subResult; }

private:
    ~ManagedGameComponent() override = default;
    HRESULT m_subResult = S_OK;
    bool m_chosen = false;
};

// The manager of the entity's game component; null for a null entity or one whose game
// component is not managed.
gmComponentManager* GetComponentManager(WorldEntity* entity);
// The sub-component at the index (no new reference); null beyond the slots and for an entity
// without a managed game component.
EntityComponent* GetSubComponent(WorldEntity* entity, std::uint32_t index);
// The entity's bool property, or the default when it is missing or not a bool.
bool GetBoolPropertyOr(WorldEntity* entity, PropertyID id, bool defaultValue);

// Files the factory under CLSID_ManagedGameComponent (nothing when one is filed there).
void RegisterManagedGameComponentFactory();
// Files the factory found under CLSID_ManagedGameComponent again under CLSID_GameComponent;
// false when none is filed.
bool ReregisterManagedGameComponentAsGameComponent();
