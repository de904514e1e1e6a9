/*
 * Drives a hanging entity through its PhysicsComponent. Update first lets CheckExit judge the
 * input, which may release the ledge or start the climb, and then moves the entity with Step
 * unless it is climbing. The exiting and climbing flags are not cleared by an update, and either
 * one marks the controller finished.
 */
#include "engine/shared/physics/movement/LedgeController.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace ledge_detail {

// The input grid: 15 columns and rows from -1 to 1 in steps of 1/7.
bool GridDirection(std::uint32_t code, float& x, float& y)
{
    if (code == 0) return false;
    // Code 0 means no input, so cells start at 1: code 1 is (-1, -1), code 113 the centre (0, 0)
    // and code 225 (1, 1). Higher codes give no direction.
    const std::uint32_t index = code - 1;
    if (index >= 15 * 15) return false;
    x = -1.0f + static_cast<float>(index % 15) / 7.0f;
    y = -1.0f + static_cast<float>(index / 15) / 7.0f;
    return true;
}

} // namespace ledge_detail

LedgeController::LedgeController() : m_properties(std::make_unique<LedgePlayerPhysicsMovementProperties>()) {}

bool LedgeController::Step(float timeStep, double time, bool hasTime, const Vec3& displacement,
                           const Quaternion& rotation, MoveResult& result)
{
    PhysicsComponent* physics = Physics();
    if (physics == nullptr) return false;
    // StartMove and FinishMove bracket the move. The result is reset first because callers pass in
    // reused buffers.
    physics->StartMove();
    result.Reset();
    MoveRequest request;
    request.duration = timeStep;
    if (hasTime) request.timeStamp = time;
    request.startPosition = physics->currentPosition;
    request.useStartPosition = 1;
    request.displacement = displacement;
    request.orientation = rotation;
    physics->PerformMove(request, result);
    physics->FinishMove(result, time);
    // True means the move was run, not that the entity got anywhere.
    return true;
}

void LedgeController::Release(double time)
{
    // Set before the push, so the controller counts as finished even when there is no physics
    // component to move.
    m_exiting = true;
    if (PhysicsComponent* physics = Physics()) {
        const Quaternion rotation = physics->currentPosition.frame.rotation;
        Vec3 x, y, z;
        rotation.GetAxes(x, y, z);
        // The push follows the entity's own axes: unrotated, it is (0, -0.4, -0.2).
        Step(0.01f, time, true, y * -0.4f - z * 0.2f, rotation, m_releaseScratch);
    }
    SetBoolProperty(GetEntity(), kHangingProperty, false, 0);
}

void LedgeController::CheckExit(const MovementUpdateState& state, std::uint32_t mode, double time)
{
    // With a start time of 10.0, input at 10.1 is ignored and input at 10.25 is read.
    if (m_exiting || time - m_startTime < kSettleTime) return;
    float x = 0.0f, y = 0.0f;
    const bool hasDirection = ledge_detail::GridDirection(state.direction, x, y);
    // Letting go is tested before climbing, so the back flag wins over a forward direction. In
    // mode 1 the request is dropped and the entity keeps hanging.
    if ((hasDirection && y < 0.0f) || (state.flags & MovementUpdateState::kFlagBack) != 0) {
        if (mode != 1) Release(time);
        return;
    }
    if (!hasDirection || y <= 0.0f) return;
    WorldEntity* owner = GetEntity();
    // Mode 1 skips only the script; the hanging property is still cleared and the climb still
    // marked.
    if (mode != 1 && owner != nullptr) {
        ScriptRunParams params;
        params.flags = 0x10;
        params.target = owner->instanceID;
        RunEntityScript(owner, kClimbScript, params);
    }
    SetBoolProperty(owner, kHangingProperty, false, 0);
    m_climbing = true;
}

HRESULT LedgeController::Update(float timeStep, const MovementUpdateInput& input, std::uint32_t mode, double time,
                                bool flag, MovementUpdateState& state)
{
    PhysicsComponent* physics = Physics();
    if (physics == nullptr) return E_UNEXPECTED;
    // A negative start time means not started yet, so settling counts from the first update.
    if (m_startTime < 0.0) m_startTime = time;
    CheckExit(state, mode, time);
    if (m_climbing) return S_OK;
    // CheckExit may have moved the entity, so the component and its rotation are read afresh.
    physics = Physics();
    if (physics == nullptr) return E_UNEXPECTED;
    const Quaternion rotation = physics->currentPosition.frame.rotation;
    Vec3 displacement = rotation.Rotate(input.vector);
    // Also applies in the update that let go, which thus makes two steps: the push in Release and
    // this one with its downward pull.
    if (m_exiting) {
        Vec3 x, y, z;
        rotation.GetAxes(x, y, z);
        displacement = displacement - z * 0.2f;
    }
    Step(timeStep, time, flag, displacement, rotation, StepResult());
    return S_OK;
}

void LedgeController::SerializeExitFlag(Archive& archive)
{
    // Nothing is read or written without a component, so both ends of the archive must agree on
    // whether there is one.
    if (GetComponent() == nullptr) return;
    std::uint8_t byte = m_exiting ? 2 : 0;
    if (SerializeByteField(archive, byte) && archive.IsReading()) m_exiting = (byte & 2) != 0;
}

void LedgeController::Serialize(Archive& archive)
{
    // The flags and start time pass through locals and are stored only after the last field was
    // read, so a failed read leaves those three members as they were. The field order is the
    // format and must stay the same for reading and writing.
    std::uint8_t climbing = m_climbing ? 1 : 0;
    if (archive.SerializeUInt32(m_word) == nullptr || !SerializeByteField(archive, climbing)) return;
    std::uint8_t present = m_properties ? 1 : 0;
    if (!SerializeByteField(archive, present)) return;
    if (archive.IsReading()) {
        if (present == 0) {
            archive.SetError(E_FAIL);
            return;
        }
        if (!m_properties) m_properties = std::make_unique<LedgePlayerPhysicsMovementProperties>();
    }
    if (m_properties) m_properties->Serialize(archive);
    std::uint8_t exiting = m_exiting ? 1 : 0;
    double start = m_startTime;
    if (archive.IsInError() || !SerializeByteField(archive, exiting) || !SerializeDoubleField(archive, start)) return;
    if (archive.IsReading()) {
        m_climbing = climbing != 0;
        m_exiting = exiting != 0;
        m_startTime = start;
    }
}
