// The entity visual-effect node: one of six screen effects on an entity (a rotation, a toon
// silhouette, an opacity change, light shafts, a colour change, an ambient light boost),
// chosen by Type and handed to the entity's effects through ScriptEntityVisualEffects. A
// persistent node's running effect holds the effect and follows the entity its redirect
// property names.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

class EntityVFXScriptNode;
class WorldEntity;

// The entity effects as the visual-effect node uses them. A handle of 0 is no effect.
class ScriptEntityVisualEffects {
public:
    using Handle = std::uint32_t;
    // The node's effect of its Type (1 to 6) on the entity, at the run's intensity; 0 when the
    // entity has no effects.
    virtual Handle ApplyVisualEffect(WorldEntity* entity, const EntityVFXScriptNode& node, float intensity) = 0;
    // E_UNEXPECTED when the entity has no effects; negative when they refuse.
    virtual HRESULT RemoveVisualEffect(WorldEntity* entity, Handle effect) = 0;
    // The run's intensity changed: the effect is scaled by the new one. E_UNEXPECTED when the
    // entity has no effects, S_FALSE when the effect is gone; effects that cannot follow it
    // answer E_NOTIMPL.
    virtual HRESULT SetVisualEffectIntensity(WorldEntity* entity, Handle effect, float intensity)
    {
        (void)entity, (void)effect, (void)intensity;
        return E_NOTIMPL;
    }

protected:
    ~ScriptEntityVisualEffects() = default;
};
void SetScriptEntityVisualEffects(ScriptEntityVisualEffects* effects);
ScriptEntityVisualEffects* GetScriptEntityVisualEffects();

class EntityVFXScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 3;
    static constexpr std::uint32_t kTypeEnum = 65;
    static constexpr std::uint32_t kCombinerEnum = 39;
    static constexpr std::uint32_t kRotationAxisEnum = 97;
    static constexpr PropertyID kRedirectProperty = 2809;
    static constexpr std::uint32_t kRedirectDefaultKey = 31;
    static constexpr std::uint32_t kRedirectDefaultMap = 11;
    enum Kind : std::uint32_t {
        kRotate = 1,
        kToonSilhouette = 2,
        kOpacityModify = 3,
        kLightShaft = 4,
        kColorModify = 5,
        kAmbientLightBoost = 6,
    };
    // The display text of a kind, null outside the table.
    static const char* KindText(std::uint32_t type);

    EntityVFXScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return persistent ? 0 : 1; }
    void GetDisplayText(RefString& out) const override;

    // The entity the effect goes on: the run's, or the one its redirect property names.
    InstanceID ResolveTarget(InstanceID runEntity) const;
    // The effect on the entity; 0 when none was put on (no effects there, or a Type outside
    // the table).
    ScriptEntityVisualEffects::Handle ApplyEffect(WorldEntity* entity, float intensity) const;
    // Forgets the looked-up redirect default (tests).
    static void ForgetRedirectDefault();

    std::uint32_t type = kColorModify;
    bool persistent = true;
    float rampInTime = 0.25f;
    float sustainTime = 1.0f;
    float rampOutTime = 0.25f;
    bool useLocalTiming = true;
    Waveform intensity = Waveform::WaveformConstant(1.0f);
    std::int32_t priority = 5;
    std::uint32_t colorModifyCombiner = 5;
    Color colorModifyColor{0.0f, 0.0f, 0.0f, 1.0f};
    Waveform colorModifyRedScale = Waveform::WaveformConstant(1.0f);
    Waveform colorModifyGreenScale = Waveform::WaveformConstant(1.0f);
    Waveform colorModifyBlueScale = Waveform::WaveformConstant(1.0f);
    std::uint32_t opacityModifyCombiner = 5;
    Waveform opacityModifyOpacity = Waveform::WaveformConstant(0.0f);
    Color ambientLightBoostAmbientLight{0.4f, 0.4f, 0.4f, 1.0f};
    Color toonSilhouetteColorAndOpacity{0.0f, 0.0f, 0.0f, 1.0f};
    Waveform toonSilhouetteLineThickness = Waveform::WaveformConstant(1.5f);
    std::uint32_t rotateRotationAxis = 5;
    Vec3 rotateCustomRotationAxis{0.0f, 0.0f, 1.0f};
    Waveform rotateRotation = Waveform::WaveformConstant(0.0f);
    Waveform rotateRotationVelocity = Waveform::WaveformConstant(360.0f);
    Vec3 lightShaftLightSourceOrigin{0.0f, 0.0f, 0.0f};
    Waveform lightShaftLightRange = Waveform::WaveformConstant(10.0f);
    Color lightShaftColor{1.0f, 1.0f, 1.0f, 1.0f};
    Waveform lightShaftOpacity = Waveform::WaveformConstant(0.15f);
    PropertyID redirectProperty = 0;
};

// A persistent node's effect: held on the current target, moved when the redirect property
// of the script's entity changes, removed at the stop.
class EntityVFXRunningEffect final : public ScriptNodeInstance {
public:
    EntityVFXRunningEffect(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                           const EntityVFXScriptNode& owner, InstanceID target,
                           ScriptEntityVisualEffects::Handle effect);
    ~EntityVFXRunningEffect() override;
    InstanceID GetTarget() const { return m_target; }
    ScriptEntityVisualEffects::Handle GetEffect() const { return m_effect; }
    // Takes the effect off the current target and puts it on the one the property names now;
    // with no entity to go to the effect stays where it is.
    void Retarget();
    void OnWatchedPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnWatchedPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    // Hands the run's new intensity on to the held effect, then to the children.
    std::int32_t PropagateIntensity() override;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    const EntityVFXScriptNode* m_owner;
    InstanceID m_target = kInvalidEntityInstanceID;
    ScriptEntityVisualEffects::Handle m_effect = 0;
    InstanceID m_listenedOn = kInvalidEntityInstanceID;
};
