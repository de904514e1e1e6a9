// SmoothedMovementEntity: the smoothed movement controller laid over the engine's interpolation
// of one entity, as the object the ServiceRegistry makes for controller type 0x10000001.
//
// It hears every snapshot the interpolation accepts as a movement sample and, while smoothing
// is on for the entity (bool 0x100042B6), takes the frame's placement over until the blend is
// complete and the entity has stopped; then the interpolation places the entity again. It is the
// controller's host over the entity: place and velocity through the physics component, the
// entity's network time minus its interpolation delay as the sample time, the entity's bool and
// enumeration properties.
//
// The engine's interpolation keeps no movement-update history, launch velocity or animation step
// of its own, so those host steps do nothing here; the input actions reach the controller when
// the input manager's action listener is wired to it. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/client/movement/CInterpolationComponent.h"
#include "game/client/state/SmoothedMovementController.h"

class SmoothedMovementEntity final : public InterpolationSmoother, public MovementSmoothingHost {
public:
    static constexpr PropertyID kSmoothingSwitch = 0x100042B6;
    static constexpr PropertyID kDebugSwitch = 0x10004C67;

    SmoothedMovementEntity() : m_controller(*this) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    // --- InterpolationSmoother ------------------------------------------------------------
    void Attach(WorldEntity* entity) override { m_entity = entity; }
    void Detach() override { m_entity = nullptr; }
    void OnSnapshot(const MotionSnapshot& snapshot) override;
    bool UpdateFrame(float seconds) override;

    SmoothedMovementController& Controller() noexcept { return m_controller; }
    WorldEntity* GetEntity() const noexcept { return m_entity; }

    // --- MovementSmoothingHost ------------------------------------------------------------
    double Now() const override;
    double SampleTime() const override;
    SmoothedPlace GetPlace() const override;
    Vec3 GetVelocity() const override;
    void SetVelocity(const Vec3& velocity) override;
    bool IsSteered() const override;
    void SetMovingMark(bool moving) override;
    bool HasPhysics() const override;
    bool IsSupported() const override;
    void ReseatPhysics(const SmoothedPlace& place) override;
    std::uint32_t MovementStyle() const override;
    Vec3 LaunchVelocity() const override { return Vec3{}; }
    void SetInputVelocity(const Vec3&) override {}
    void BaseReceiveMovementUpdate(const MovementHistoryEntry&, std::uint32_t, std::uint32_t) override {}
    bool PlaceOnGround(SmoothedPlace&, float) override { return true; }
    void ApplyPlace(const SmoothedPlace& place, const SmoothedPlace& start) override;
    void AdoptSample(const SmoothedMovementSample& sample) override { SetVelocity(sample.velocity); }
    void AnimationStep(const Vec3&, const SmoothedPlace&, const SmoothedPlace&) override {}
    void RunDoubleTapScript() override {}
    void CallEntityScript(std::uint32_t) override {}
    bool ReadsActionScriptFlag() const override;
    void DebugTrace(const char* text) override;

private:
    ~SmoothedMovementEntity() override = default;

    std::atomic<std::uint32_t> m_references{1};
    WorldEntity* m_entity = nullptr;
    SmoothedMovementController m_controller;
};

// The slot-37 operation and game callback 0x1000000A: false when a local player is known and the
// entity is someone else, else true.
bool RefreshSmoothedMovementInput(WorldEntity* entity);

// Files the class factory under CLSID_SmoothedMovementController, controller type 0x10000001
// under that class, the interpolation's controller type, and game callback 0x1000000A.
void RegisterSmoothedMovementController();
