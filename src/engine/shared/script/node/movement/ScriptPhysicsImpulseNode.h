// The physics impulse node: one impulse, or a jump, for a target object. When the impulser is
// the target the impulse (a jump: straight up, enough to stay in the air AirTime seconds at
// ExpectedGravity, with 0.2 s to spare) goes to the target's physics or control impulse; an
// impulse from another object only notes where the target was. The impulse travels as an
// impulse message, delivered as the node runs, so its instance ends at once.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

class PhysicsImpulseScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 9;
    static constexpr std::uint32_t kControlImpulse = 1;
    static constexpr std::uint32_t kPhysicsImpulse = 2;
    static constexpr std::uint32_t kImpulseTypeEnum = 51;
    // The ports naming who gives the impulse and who takes it.
    static constexpr std::uint32_t kImpulserPort = 19;
    static constexpr std::uint32_t kTargetPort = 8;
    // Runs with this flag start no effects.
    static constexpr std::uint32_t kRunFlagNoEffects = 0x40;
    // Runs with this flag time their impulses.
    static constexpr std::uint32_t kRunFlagTimed = 0x20;
    // The time a jump spends in the air beyond AirTime.
    static constexpr float kJumpSpare = 0.2f;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // 1 for runs that start no effects; E_FAIL when a port names nobody; S_OK otherwise.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    // The kind of impulse, then "Impulse [<air time> sec]" for a jump, else " [x, y, z]".
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;

    // The vector an impulser gives itself in a run of the intensity.
    Vec3 SelfImpulse(float intensity) const;

    Vec3 impulse;
    float expectedGravity = 0.0f;
    float airTime = 0.0f;
    bool isJump = false;
    std::uint32_t impulseType = kPhysicsImpulse;
    bool isGlobalSpaceImpulse = false;
};

class PhysicsImpulseScriptInstance final : public ScriptNodeInstance {
public:
    using ScriptNodeInstance::ScriptNodeInstance;
    // Finds the target and the impulser and hands the impulse over: E_UNEXPECTED without a
    // definition, E_FAIL when a port names nobody.
    HRESULT Start();
    // The base state, then the target (two words).
    void Serialize(Archive& archive) override;
    InstanceID GetTarget() const { return m_target; }

private:
    InstanceID m_target = kInvalidEntityInstanceID;
};

// What the impulse nodes did in this process.
struct PhysicsImpulseNodeCounts {
    // Impulses applied to an impulser's own physics, and the requests about other objects.
    std::uint32_t applied = 0;
    std::uint32_t others = 0;
    // Impulses on the impulser itself whose object is not in this client's world.
    std::uint32_t missed = 0;
    // Impulses waiting on the script timer queue for their time, and those sent to the
    // machine that holds their object.
    std::uint32_t scheduled = 0;
    std::uint32_t sent = 0;
    // Ports that named nobody, and runs that start no effects.
    std::uint32_t refused = 0;
    std::uint32_t skipped = 0;
};
PhysicsImpulseNodeCounts& GetPhysicsImpulseNodeCounts();
