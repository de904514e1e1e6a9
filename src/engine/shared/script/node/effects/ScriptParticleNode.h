// ParticleScriptNode: starts a particle system, named by a particle system description (data
// type 30) or by a particle effect data object (ForkPSDesc), on the object a script runs on
// (or on the object a property of it names), or drops it into the world there. A system that
// runs until stopped keeps an instance, which ends it when stopped and starts it again on
// another object when the redirecting property changes.
//
// The object's effect component and the particle layer are reached through
// ScriptParticleEffects, installed by the program; without it nothing starts (E_UNEXPECTED).
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

// What a start asks of the effect component.
struct ParticleStartSettings {
    DataID description;
    std::uint32_t holding = 0;
    std::uint32_t bone = 0;
    Vec3 boneOffset{0.0f, 0.0f, 0.0f};
    bool removeRotation = false;
    bool spawnOnWater = false;
    bool immediateDisposal = false;
    bool shouldFade = true;
    float farFadeMin = 40.0f;
    float farFadeMax = 60.0f;
    float closeFadeMin = 0.0f;
    float closeFadeMax = 0.0f;
    float intensity = 1.0f;
};

// Whether a described system runs until stopped: 1, 0 when it ends by itself (or its object
// is not there), 255 for an id of neither particle type. A description (data type 30) runs on
// when its duration is negative, an effect data object (86) when its flag byte is set.
std::uint8_t QueryParticleEndless(const DataID& description);

class ParticleScriptInstance;

class ScriptParticleEffects {
public:
    // S_OK with a valid handle, S_FALSE when nothing was made (the object's model lacks the
    // holding location or bone, or the component gave no system), E_UNEXPECTED without an
    // effect component.
    virtual HRESULT StartAttached(InstanceID object, const ParticleStartSettings& settings, std::uint32_t& handle) = 0;
    virtual HRESULT Drop(InstanceID object, const ParticleStartSettings& settings) = 0;
    // E_UNEXPECTED without an effect component.
    virtual HRESULT End(InstanceID object, std::uint32_t handle) = 0;
    // Has the key events of the system started under handle call the listener's event hook,
    // also when the system arrives after the start; a null listener stops them. S_OK; S_FALSE
    // when the handle is not one of the object's; E_UNEXPECTED without an effect component;
    // E_NOTIMPL where the particle layer carries no events.
    virtual HRESULT ListenForEvents(InstanceID object, std::uint32_t handle, ParticleScriptInstance* listener)
    {
        (void)object;
        (void)handle;
        (void)listener;
        return E_NOTIMPL;
    }

protected:
    ~ScriptParticleEffects() = default;
};

ScriptParticleEffects* GetScriptParticleEffects();
void SetScriptParticleEffects(ScriptParticleEffects* effects);

class ParticleScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 59;
    static constexpr std::uint8_t kEndlessUnknown = 255;
    // The shared RedirectProperty default: property 2808 of the property object mapped under
    // key 31 of map 11.
    static constexpr std::uint32_t kRedirectDefaultKey = 31;
    static constexpr std::uint32_t kRedirectDefaultMap = 11;
    static constexpr PropertyID kRedirectProperty = 2808;
    // Runs with this flag leave out systems that end by themselves; so do runs this faint.
    static constexpr std::uint32_t kRunFlagNoTransients = 0x40;
    static constexpr float kFaintestIntensity = 0.0002f;

    ParticleScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void Serialize(Archive& archive) override;
    bool CopyTo(DescribedObject* target) override;
    std::int32_t GetRunMode() const override;
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void GetDisplayText(RefString& out) const override;
    DataID GetReferencedDataId() const override { return GetEffectiveDescription(); }

    // PSDesc when valid, else ForkPSDesc.
    DataID GetEffectiveDescription() const;
    // A new valid value clears the other description; any change forgets the endless state.
    void SetPSDesc(DID value);
    void SetForkPSDesc(DID value);
    DID GetPSDesc() const { return m_psDesc; }
    DID GetForkPSDesc() const { return m_forkPSDesc; }
    std::uint8_t GetEndless() const { return m_endless; }
    // Asks the particle layer while the state is unknown.
    void UpdateEndless() const;
    bool IsEndless() const;

    // The start settings of this node at the given intensity.
    ParticleStartSettings MakeSettings(float intensity) const;
    // Starts the system on the object the run's redirecting property names (the run's own
    // object without one); the object started on and the handle. E_POINTER without an object.
    HRESULT StartAttached(const ScriptRunContext& run, InstanceID& object, std::uint32_t& handle) const;

    // For tests: the shared default is looked up again by the next construction.
    static void ForgetRedirectDefault();

    std::uint32_t holding = 0;
    std::uint32_t bone = 0;
    Vec3 boneOffset{0.0f, 0.0f, 0.0f};
    bool drop = false;
    bool shouldFade = true;
    float farFadeMinDistance = 40.0f;
    float farFadeMaxDistance = 60.0f;
    float closeFadeMinDistance = 0.0f;
    float closeFadeMaxDistance = 0.0f;
    bool removeRotation = false;
    bool spawnOnWater = false;
    bool immediateDisposal = false;
    PropertyID redirectProperty = 0;

private:
    DID m_psDesc = InvalidDID;
    DID m_forkPSDesc = InvalidDID;
    mutable std::uint8_t m_endless = kEndlessUnknown;
    InstanceID m_unusedInstance = kInvalidEntityInstanceID;
};

// A running system: holds the node, the handle and the object it runs on.
class ParticleScriptInstance final : public ScriptNodeInstance {
public:
    ParticleScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                           const ParticleScriptNode& owner, InstanceID object, std::uint32_t handle);
    ~ParticleScriptInstance() override;
    std::uint32_t GetHandle() const { return m_handle; }
    InstanceID GetObject() const { return m_object; }
    std::int32_t GetStopResult() const { return m_stopResult; }
    // Whether the instance has a running system: it starts with one, and a redirect keeps one
    // only when the new start made it.
    bool HoldsSystem() const { return m_holdsSystem && !IsStopped(); }
    // The particle layer's event hook: while the instance holds a system, an event of that
    // system starts the children behind the node's flow ports (in their sorted order). The
    // answer is the first failure of a child, S_FALSE when nothing was started.
    HRESULT OnParticleEvent();

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;
    void OnWatchedPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnWatchedPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;

private:
    void Redirect(const PropertyValue& value);
    // Registers this instance for the events of its system, or takes it off.
    void Listen(bool on);

    const ParticleScriptNode* m_owner;
    InstanceID m_object;
    InstanceID m_listenedOn = kInvalidEntityInstanceID;
    std::uint32_t m_handle;
    std::int32_t m_stopResult = 0;
    bool m_holdsSystem = true;
    bool m_listening = false;
};

// Activations of particle nodes since start, and how many systems they started.
struct ParticleNodeCounts {
    std::uint64_t activations = 0;
    std::uint64_t started = 0;
    // Particle-layer events that reached a holding instance.
    std::uint64_t events = 0;
};
ParticleNodeCounts GetParticleNodeCounts();

std::uint32_t RegisterScriptParticleNodeTypes();
