// The camera nodes. A camera-shake node shakes the active camera, weaker the farther the
// camera stands from the script's entity; a cinematic camera node pushes a camera state that
// looks at the entity, hides the user interface when asked, and pops it when its instance
// stops. Both reach the camera through ScriptCameraSet, which the program installs over its
// camera set and shake list; ScriptUserInterface switches the whole user interface.
#pragma once

#include <cstdint>

#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/position/CameraStateParams.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

// The shake a camera-shake node starts: its envelope, its three offset waveforms and strength.
struct ScriptCameraShake {
    float fadeInTime = 0.0f;
    float lifeTime = 0.0f;
    float fadeOutTime = 0.0f;
    Waveform x, y, z;
    float strength = 1.0f;
};

// The camera set and its shake list as the camera nodes use them. A handle of 0 is no shake.
class ScriptCameraSet {
public:
    using Handle = std::uintptr_t;
    // False when no camera is active.
    virtual bool GetActiveCameraPosition(Position& out) = 0;
    // A shake on the shake list; the caller holds one reference (ReleaseShake drops it).
    virtual Handle AddShake(const ScriptCameraShake& shake) = 0;
    // Off the shake list (nothing when it ended on its own).
    virtual void RemoveShake(Handle shake) = 0;
    virtual void ReleaseShake(Handle shake) = 0;
    // The pushed camera's id, 0 when none was pushed.
    virtual std::int32_t PushCameraState(const CameraStateParams& state) = 0;
    virtual bool PopCameraState(std::int32_t state) = 0;

protected:
    ~ScriptCameraSet() = default;
};
void SetScriptCameraSet(ScriptCameraSet* cameras);
ScriptCameraSet* GetScriptCameraSet();

// The user interface as a whole, shown or hidden.
class ScriptUserInterface {
public:
    virtual void ShowUserInterface(bool show) = 0;

protected:
    ~ScriptUserInterface() = default;
};
void SetScriptUserInterface(ScriptUserInterface* ui);
ScriptUserInterface* GetScriptUserInterface();

class CameraShakeScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 32;

    CameraShakeScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return persistent ? 0 : 1; }
    void GetDisplayText(RefString& out) const override;

    // How much of the shake reaches a camera this far away: 1 up to MinDistance, falling to 0
    // at MaxDistance; negative beyond it (no shake at all).
    float Attenuation(float distance) const;

    float fadeInTime = 0.1f;
    float lifeTime = 0.25f;
    float fadeOutTime = 0.1f;
    Waveform offsetX, offsetY, offsetZ;
    float minDistance = 10.0f;
    float maxDistance = 40.0f;
    bool persistent = false;
};

// Holds a persistent shake; stopping takes it off the shake list.
class CameraShakeScriptInstance final : public ScriptNodeInstance {
public:
    CameraShakeScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                              ScriptCameraSet::Handle shake)
        : ScriptNodeInstance(run, node), m_shake(shake)
    {
    }
    ~CameraShakeScriptInstance() override;
    ScriptCameraSet::Handle GetShake() const { return m_shake; }

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    ScriptCameraSet::Handle m_shake = 0;
};

// The camera state fields are the node's own, in the order of the two camera records.
class CinematicCameraScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 7;
    static constexpr std::uint32_t kHoldingEnum = 117;
    static constexpr std::uint32_t kBoneEnum = 44;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;

    CameraStateParams state;
};

// Holds the pushed camera state; stopping pops it and shows the user interface again.
class CinematicCameraScriptInstance final : public ScriptNodeInstance {
public:
    CinematicCameraScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                                  std::int32_t state)
        : ScriptNodeInstance(run, node), m_state(state)
    {
    }
    std::int32_t GetState() const { return m_state; }

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    std::int32_t m_state = 0;
};
