// PlayerPhysicsStateComponent: the local player's sub-component of the managed game component
// that chooses the player's movement shape and a set of the player's own properties from the
// state table of the game data.
//
// It exists for every entity whose creation record carries flag 0x02 but stays idle until the
// activation callback (game callback 0x10000009) makes it active for the local player. From
// then on a change of any watched state property recomputes the shape properties and the player
// properties from the table's layers; the shape is replaced only when its kind changes (mounted
// or not) and given new properties only when they differ.
//
// A movement shape is a movement controller of the shape's kind (its controller type) on the
// entity's movement controller component: made through the controller type registry, given
// the shape properties and weight 1, and pushed onto the stack. The program's host is
// MovementControllerShapes; tests put their own behind PlayerMovementShapeHost. When no class
// makes a controller of the kind, nothing is installed and the recompute stops there.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

// {DE1E2F97-9DAA-4D14-A519-9BACFF17994E}
inline constexpr CLSID CLSID_PlayerPhysicsStateComponent =
    MakeGuid(0xDE1E2F97, 0x9DAA, 0x4D14, 0xA519, 0x9BACFF17994Eull);

inline constexpr std::uint32_t kPlayerPhysicsStateCallback = 0x10000009;
inline constexpr std::uint32_t kPlayerShapeKindWalking = 3;
inline constexpr std::uint32_t kPlayerShapeKindMounted = 0x10000001;
inline constexpr float kDefaultPlayerPhysicsScale = 1.35f;

constexpr std::uint32_t PlayerShapeKind(bool mounted) noexcept
{
    return mounted ? kPlayerShapeKindMounted : kPlayerShapeKindWalking;
}

// The movement shapes of the entity's physics component. Handles are the physics component's;
// 0 is none.
class PlayerMovementShapeHost {
public:
    // The kind of the current movement shape; 0 without one (or without a physics component).
    virtual std::uint32_t CurrentShapeKind(WorldEntity* entity) = 0;
    // Hands the properties to the current shape.
    virtual bool SetCurrentShapeProperties(WorldEntity* entity, const PropertyCollection& shape) = 0;
    virtual void RemoveShape(WorldEntity* entity, std::uint32_t handle) = 0;
    // Makes a shape of the kind, gives it the properties and weight 1, and installs it with the
    // game time: its handle, 0 when any step failed.
    virtual std::uint32_t InstallShape(WorldEntity* entity, std::uint32_t kind, const PropertyCollection& shape,
                                       double time) = 0;

protected:
    ~PlayerMovementShapeHost() = default;
};
void SetPlayerMovementShapeHost(PlayerMovementShapeHost* host) noexcept;
PlayerMovementShapeHost* GetPlayerMovementShapeHost() noexcept;

class MovementController;
// A controller of the kind from the class the controller type registry files for it; null when
// none is filed or the class makes no movement controller. The caller owns the reference.
MovementController* CreateMovementShape(std::uint32_t kind);

// The movement shapes as the entity's movement controller component's controllers: the current
// kind is the active controller's type, a handle is the stack's controller id.
class MovementControllerShapes final : public PlayerMovementShapeHost {
public:
    std::uint32_t CurrentShapeKind(WorldEntity* entity) override;
    bool SetCurrentShapeProperties(WorldEntity* entity, const PropertyCollection& shape) override;
    void RemoveShape(WorldEntity* entity, std::uint32_t handle) override;
    std::uint32_t InstallShape(WorldEntity* entity, std::uint32_t kind, const PropertyCollection& shape,
                               double time) override;
};

// What the recompute reads of the entity.
struct PlayerPhysicsInputs {
    bool mounted = false;     // bool 0x10004157
    std::uint32_t stance = 0; // enumeration 0x201
    bool special = false;     // enumeration 0x100000FC is 47
    bool b68A = false;
    bool b3EA0 = false;
    bool bAAF = false;
    bool e687 = false; // enumeration 0x687 is 1
    bool bED8 = false;
    bool hasOwnScale = false; // float 0x10000A02
    float ownScale = 0.0f;
};

// The state table's layers in the order they apply for the inputs (0x10004E50 last when b68A).
std::uint32_t ListPlayerPhysicsLayers(const PlayerPhysicsInputs& inputs, std::uint32_t (&out)[8]);
// Shape and player properties from the table (null: no table data), scale written into both.
void ComposePlayerPhysicsProperties(const PlayerPhysicsInputs& inputs, const PropertyCollection* table,
                                    PropertyCollection& shape, PropertyCollection& player);

class PlayerPhysicsStateComponent final : public EntityComponentBase, public PropertyObserver {
public:
    static constexpr PropertyID kWatched[] = {0x68A, 0x10004157, 0x201, 0x10000ED8, 0x10000AAF, 0x687, 0x10003EA0};

    PlayerPhysicsStateComponent() = default;

    const GUID* GetClassID() override { return &CLSID_PlayerPhysicsStateComponent; }
    std::uint32_t GetComponentType() override { return 0; }
    // Nothing with mode flag 0x4000. The installed shape goes out as its 32-bit handle and is
    // skipped on reading: a handle read from an archive names no shape of this run.
    void Serialize(Archive& archive) override;
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;

    void OnPropertyAdded(void*, const PropertyValue&) override { Recompute(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Recompute(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Recompute(); }

    // Makes the component active and subscribes it.
    void Activate();
    void Recompute();

    bool IsActive() const noexcept { return m_active; }
    std::uint32_t GetInstalledShape() const noexcept { return m_shapeHandle; }
    const PropertyCollection& GetShapeProperties() const noexcept { return m_shape; }
    const PropertyCollection& GetPlayerProperties() const noexcept { return m_player; }

private:
    ~PlayerPhysicsStateComponent() override = default;
    void Subscribe();

    bool m_active = false;
    std::uint32_t m_shapeHandle = 0;
    PropertyCollection m_shape;
    PropertyCollection m_player;
};

// The activation callback: false for client-only entities, flagged player ids, another entity
// than a known local player, or an entity without the sub-component.
bool ActivatePlayerPhysicsState(WorldEntity* entity);

// Files the sub-component maker with the managed game component and callback 0x10000009, and
// makes MovementControllerShapes the movement shape host.
void RegisterPlayerPhysicsStateComponent();
