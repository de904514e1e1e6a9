// LedgeController: the controller that holds an entity hanging on a ledge. Each update moves
// the entity by its input along the ledge; after a short settling time, input away from the
// ledge (or the back flag) lets go — a small push back and down — and input towards it runs
// the entity's climb script. Either way the controller is finished and leaves its stack.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/physics/motion/MovementPropertyRecords.h"

class LedgeController final : public MovementController {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D004B}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D004Bull);
    static constexpr std::uint32_t kControllerType = 13;
    static constexpr PropertyID kHangingProperty = 747;
    static constexpr std::uint32_t kClimbScript = 15;
    // Input is not read this soon after the entity caught the ledge.
    static constexpr double kSettleTime = 0.2;

    LedgeController();

    HRESULT QueryInterface(REFIID iid, void** out) override { return MovementController::QueryInterface(iid, out); }
    const GUID* GetClassID() override { return &ClassId; }
    bool CanSerialize(Archive&) override { return true; }
    // A word, the climb byte, the movement properties (present byte, then the record), the
    // exit byte and the start time. Reading a record marked absent is an error.
    void Serialize(Archive& archive) override;
    std::int32_t GetPriority() const override { return -1; }
    std::uint32_t GetControllerType() const override { return kControllerType; }
    HRESULT Update(float timeStep, const MovementUpdateInput& input, std::uint32_t mode, double time, bool flag,
                   MovementUpdateState& state) override;
    bool IsFinished() const override { return m_exiting || m_climbing; }
    bool GetActiveFlag() const override { return m_exiting; }

    // One physics step by the displacement; false without a physics component.
    bool Step(float timeStep, double time, bool hasTime, const Vec3& displacement, const Quaternion& rotation,
              MoveResult& result);
    // Lets go of the ledge (the reference-count Release stays reachable beside it).
    using MovementController::Release;
    void Release(double time);
    void CheckExit(const MovementUpdateState& state, std::uint32_t mode, double time);
    // One byte (2 while exiting), only while the controller belongs to a stack.
    void SerializeExitFlag(Archive& archive);

    bool IsExiting() const noexcept { return m_exiting; }
    bool IsClimbing() const noexcept { return m_climbing; }
    double GetStartTime() const noexcept { return m_startTime; }
    LedgePlayerPhysicsMovementProperties* GetProperties() const { return m_properties.get(); }

private:
    std::uint32_t m_word = 0;
    bool m_climbing = false;
    std::unique_ptr<LedgePlayerPhysicsMovementProperties> m_properties;
    bool m_exiting = false;
    double m_startTime = -1.0;
    MoveResult m_releaseScratch;
};
