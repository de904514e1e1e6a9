// MovementControllerComponent: entity component type 3, the entity's stack of movement
// controllers and its movement clock.
//
// Controllers are kept in priority order (lowest first, equal priorities in insertion order);
// each update runs the first one, and a controller that reports itself finished after its own
// update leaves the stack when it is still first, its removal callback (if any) told. The
// clock is the time of the last update (-1 before the first); GetEntityTime answers it for
// the entity. While suspended no controller runs, the movement floats drop to 0 at once, and
// the clock still advances. The archive names controllers and removal callbacks by class id
// from their allow-lists only, and a controller count beyond the bytes left is an error that
// leaves the stack empty. In the client the component is a client of the per-frame update
// service, whose ticks reach the active controller's value setter. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/physics/motion/MoveStepRecords.h"
#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/property/PropertyValue.h"

struct MovementStateRecord;

// Told when its controller leaves the stack after finishing.
class MovementControllerCallback : public SerializableObject {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0049}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0049ull);
    virtual void OnControllerRemoved(WorldEntity* owner) = 0;

protected:
    ~MovementControllerCallback() override = default;
};

inline constexpr std::uint32_t kComponentMovementControllers = 3;

class MovementControllerComponent final : public EntityComponentBase,
                                          public EntityOwnClock,
                                          public EntityNoticeListener,
                                          public PropertyObserver,
                                          public MovementControllerHost {
public:
    // {77CF67A8-CF68-446A-801B-22269FBFC6FA}
    static constexpr CLSID ClassId = MakeGuid(0x77CF67A8, 0xCF68, 0x446A, 0x801B, 0x22269FBFC6FAull);
    // Blended to 0 at once while suspended.
    static constexpr PropertyID kSuspendedFloats[7] = {1136, 669, 512, 435, 1372, 1054, 581};
    static constexpr std::uint32_t kUpdateScript = 16;

    MovementControllerComponent() = default;
    static HRESULT CreateMovementControllerComponent(MovementControllerComponent** out);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }
    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetComponentType() override { return kComponentMovementControllers; }
    bool ShouldSerialize(Archive& archive) override { return !archive.HasFlag4000(); }
    void Serialize(Archive& archive) override;
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void ClearEntity(WorldEntity* entity) override;
    // The per-frame update service's tick hands the frame's seconds to the active controller's
    // value setter; it never runs a controller. The entity's movement steps come from whoever
    // owns its movement (the local player's move prediction), each once: stepping here as well
    // would move the entity a second time each frame.
    void Update(float seconds) override { SetControllerValue(seconds); }
    void Notify(void* notice) override;

    // EntityOwnClock
    double GetClock() override { return m_clock; }

    // PropertyObserver: the component keeps copies of bool property 177 and of the movement
    // state word (property 513).
    static constexpr PropertyID kWatchedBool = 177;
    static constexpr PropertyID kWatchedState = 513;
    void OnPropertyAdded(void*, const PropertyValue& value) override { Watch(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { Watch(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    bool GetWatchedBool() const noexcept { return m_watchedBool; }
    std::uint32_t GetWatchedState() const noexcept { return m_watchedState; }

    // Motion the entity is pushed by: kind 2 adds to the first accumulated vector, kind 1 to
    // the second, any other kind is ignored; S_OK always.
    HRESULT AddMotion(std::uint32_t kind, const Vec3& vector);
    // Forgets the accumulated motion.
    void ResetMotion();

    // The new controller's id (0 when the controller is null or refuses to attach).
    std::uint32_t AddController(MovementController* controller, MovementControllerCallback* onRemoved,
                                std::uint32_t mode, double time);
    // False when no controller has the id.
    bool RemoveController(std::uint32_t id);
    void ApplyMovementRecord(const MovementStateRecord& record);
    MovementController* GetActiveController() const;
    // 0 without a controller.
    std::uint32_t GetActiveControllerType() const;
    bool ActiveControllerFlag() const;
    void ForwardToActive(std::uint32_t value);
    // The server's verdict on the entity, after it was placed where the server says: the active
    // controller takes it (nothing without one, or while suspended, when no controller runs).
    void TakeServerState(const MovementServerState& state);
    void SetControllerValue(float value);
    void Update(HRESULT& out, float timeStep, const MovementUpdateInput& input, std::uint32_t mode, double time,
                bool flag, MovementUpdateState& state);

    MovementUpdateState& GetState() { return m_state; }
    void SetSuspended(bool suspended) noexcept { m_suspended = suspended ? 1 : 0; }
    bool IsSuspended() const noexcept { return m_suspended != 0; }
    bool IsUpdating() const noexcept { return m_updating != 0; }
    std::size_t GetControllerCount() const noexcept { return m_controllers.size(); }
    MovementController* GetController(std::size_t index) const { return m_controllers[index].controller.Get(); }
    std::uint32_t GetInputWord() const noexcept { return m_inputWord; }
    MoveResult& GetStepResult() override { return m_stepResult; }
    Vec3& MovementVector(std::size_t index) override { return m_vectors[index]; }

private:
    ~MovementControllerComponent() override;
    struct Node {
        InterfaceHolder<MovementController> controller;
        std::uint32_t id = 0;
        InterfaceHolder<MovementControllerCallback> onRemoved;
    };
    void Register();
    void Unregister();
    void Watch(const PropertyValue& value);
    void RemoveAll();

    WorldEntity* m_owner = nullptr;
    std::uint32_t m_inputWord = 0;
    std::uint32_t m_nextId = 0;
    std::vector<Node> m_controllers;
    std::uint8_t m_updating = 0;
    Vec3 m_vectors[4];
    std::uint32_t m_spare = 0;
    MoveResult m_stepResult;
    std::uint8_t m_suspended = 0;
    double m_clock = -1.0;
    bool m_registered = false;
    bool m_watchedBool = false;
    std::uint32_t m_watchedState = 0;
    MovementUpdateState m_state;
};

// Makes the controller a component built by code (not restored) starts with; null for none.
using DefaultMovementControllerMaker = MovementController* (*)();
void SetDefaultMovementController(DefaultMovementControllerMaker maker) noexcept;
bool HasDefaultMovementController() noexcept;

// The entity's movement controller component, null without one.
MovementControllerComponent* GetMovementControllerComponent(WorldEntity* entity) noexcept;
// Files the class factories of the movement layer — the component (entered in the component
// allow-list), the ledge controller (allowed into controller holders), movement modes, the
// event filter wrapper (allowed into event handler holders) — the entity value providers the
// master property table names, and the out-of-bounds notice (a script event to the entity).
void RegisterMovementControllerClasses();
