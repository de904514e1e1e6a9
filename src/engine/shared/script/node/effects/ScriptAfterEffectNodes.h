// The after-effect nodes: a full-screen effect of the scene (bloom, overlay, motion blur,
// depth fog or a custom lighting) ramped in, held and ramped out by the scene's after-effect
// manager. A transient node fires the effect and forgets it; a persistent one keeps an
// instance that removes the effect when it stops. The program installs the manager's side
// (ScriptAfterEffects) when it starts the scene renderer.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/script/desc/ScriptFieldText.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

class Archive;
class BloomAfterEffectScriptNode;
class OverlayAfterEffectScriptNode;
class MotionBlurAfterEffectScriptNode;
class DepthFogAfterEffectScriptNode;
class CustomLightingAfterEffectScriptNode;

// The scene's after-effect manager as the nodes start effects on it. transient: the manager
// plays the envelope and drops the effect; strength: the run's intensity. A handle names a
// started effect for Remove.
class ScriptAfterEffects {
public:
    using Handle = std::uint32_t;
    virtual HRESULT StartBloom(const BloomAfterEffectScriptNode& node, bool transient, float strength,
                               Handle& handle) = 0;
    virtual HRESULT StartOverlay(const OverlayAfterEffectScriptNode& node, bool transient, float strength,
                                 Handle& handle) = 0;
    virtual HRESULT StartMotionBlur(const MotionBlurAfterEffectScriptNode& node, bool transient, float strength,
                                    Handle& handle) = 0;
    virtual HRESULT StartDepthFog(const DepthFogAfterEffectScriptNode& node, bool transient, float strength,
                                  Handle& handle) = 0;
    virtual HRESULT StartCustomLighting(const CustomLightingAfterEffectScriptNode& node, bool transient, float strength,
                                        Handle& handle) = 0;
    // Ends the effect (it ramps out).
    virtual HRESULT Remove(Handle handle) = 0;

protected:
    ~ScriptAfterEffects() = default;
};
// The program's manager (null: after-effect nodes start nothing and answer E_UNEXPECTED).
void SetScriptAfterEffects(ScriptAfterEffects* effects);
ScriptAfterEffects* GetScriptAfterEffects();

// How many of the after-effect node types the registry makes with their own class.
std::uint32_t CountBuiltScriptAfterEffectNodeTypes();

// The map from a lighting group (enumeration 188) to its colour.
// Stored form: the bucket count's prime index, the entry count, then per entry the key and the
// packed colour. Reading empties the map first; a bad index, an entry count beyond the bytes
// left or a broken entry records E_FAIL, keeping the entries read before it.
void SerializeEnumColorMap(EnumColorMap& map, Archive& archive);

// What every after-effect node has: the envelope, who it runs for, and its order among the
// scene's effects.
class AfterEffectScriptNode : public ScriptNode {
public:
    static constexpr PropertyID kPersistentProperty = 1392;
    static constexpr std::uint32_t kRunFlagNoPersistentSubtrees = 0x40;

    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return persistent ? 0 : 1; }
    bool IsNotPersistent() const { return !persistent; }

    bool persistent = false;
    float rampInTime = 0.25f;
    float sustainTime = 1.0f;
    float rampOutTime = 0.25f;
    bool useLocalTiming = true;
    bool runOnLocalPlayerOnly = true;
    std::int32_t priority = 5;

protected:
    // "[P] " for a persistent node, else nothing.
    const char* Prefix() const { return persistent ? "[P] " : ""; }
    virtual HRESULT Start(ScriptAfterEffects& effects, float strength, ScriptAfterEffects::Handle& handle) const = 0;
};

class BloomAfterEffectScriptNode final : public AfterEffectScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 43;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void GetDisplayText(RefString& out) const override;

    Waveform bloomAmount = Waveform::WaveformConstant(0.85f);
    Color bloomColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    HRESULT Start(ScriptAfterEffects& effects, float strength, ScriptAfterEffects::Handle& handle) const override
    {
        return effects.StartBloom(*this, !persistent, strength, handle);
    }
};

class OverlayAfterEffectScriptNode final : public AfterEffectScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 35;
    static constexpr std::uint32_t kBlendEnum = 20;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void GetDisplayText(RefString& out) const override;

    DID overlayTexture = InvalidDID;
    DID overlayMaterial = InvalidDID;
    bool overlayUseTextureAlpha = false;
    Waveform overlayOpacity = Waveform::WaveformConstant(1.0f);
    Color overlayColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t overlayBlend = 4;
    Waveform overlayUTranslate = Waveform::WaveformConstant(0.0f);
    Waveform overlayVTranslate = Waveform::WaveformConstant(0.0f);
    Waveform overlayUScale = Waveform::WaveformConstant(1.0f);
    Waveform overlayVScale = Waveform::WaveformConstant(1.0f);
    bool overlayOpacityBlendsColorFromBlack = false;

protected:
    HRESULT Start(ScriptAfterEffects& effects, float strength, ScriptAfterEffects::Handle& handle) const override
    {
        return effects.StartOverlay(*this, !persistent, strength, handle);
    }
};

class MotionBlurAfterEffectScriptNode final : public AfterEffectScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 30;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void GetDisplayText(RefString& out) const override;

    Waveform motionBlurAmount = Waveform::WaveformConstant(0.85f);
    Waveform motionBlurHorizontalScaleSpeed = Waveform::WaveformConstant(0.0f);
    Waveform motionBlurVerticalScaleSpeed = Waveform::WaveformConstant(0.0f);

protected:
    HRESULT Start(ScriptAfterEffects& effects, float strength, ScriptAfterEffects::Handle& handle) const override
    {
        return effects.StartMotionBlur(*this, !persistent, strength, handle);
    }
};

class DepthFogAfterEffectScriptNode final : public AfterEffectScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 38;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void GetDisplayText(RefString& out) const override;

    Color depthFogColor{1.0f, 1.0f, 1.0f, 1.0f};
    float depthFogNearDistance = 10.0f;
    float depthFogFarDistance = 60.0f;
    float depthFogSkyAmount = 1.0f;

protected:
    HRESULT Start(ScriptAfterEffects& effects, float strength, ScriptAfterEffects::Handle& handle) const override
    {
        return effects.StartDepthFog(*this, !persistent, strength, handle);
    }
};

// The scene lighting a custom-lighting effect puts in place; the scene keeps the same set.
struct CustomLightingParams {
    Color darkLightTopColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color darkLightFrontColor{0.0f, 0.0f, 0.0f, 1.0f};
    float darkLightFrontRange = 150.0f;
    float darkLightFrontFalloff = 1.0f;
    float brightLightRimBehindDistance = 30.0f;
    float brightLightRimSideDistance = 60.0f;
    float brightLightRimAboveDistance = 30.0f;
    float brightLightRimRange = 150.0f;
    Color brightLightFrontColor{0.0f, 0.0f, 0.0f, 1.0f};
    float brightLightFrontRange = 30.0f;
    float brightLightFrontFalloff = 0.5f;
    Color upperAmbientLight{0.0f, 0.0f, 0.0f, 1.0f};
    Color lowerAmbientLight{0.0f, 0.0f, 0.0f, 1.0f};
    bool replaceSceneLighting = true;
    EnumColorMap groups{23};
};

class CustomLightingAfterEffectScriptNode final : public AfterEffectScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 78;
    static constexpr std::uint32_t kGroupEnum = 188;
    // The groups as a property: an array of {group, colour} structures.
    static constexpr PropertyID kGroupsProperty = 2673;
    static constexpr PropertyID kGroupProperty = 2679;
    static constexpr PropertyID kGroupColorProperty = 2681;
    // The structure property the elements are made as: the one the node arrays share.
    static constexpr PropertyID kGroupElementProperty = ScriptNode::kDrivenElementProperty;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void GetDisplayText(RefString& out) const override;

    // 2673 replaces the whole group map (the first colour of a group given twice stays);
    // everything else is the node's.
    bool ApplyProperty(const PropertyValue& value) override;
    bool CollectPropertyIDs(PropertyIDMap& ids) override;
    bool ExportProperties(PropertyCollection& out) override;
    bool ExportProperty(PropertyID id, PropertyValue& out) override;

    CustomLightingParams lighting;

protected:
    HRESULT Start(ScriptAfterEffects& effects, float strength, ScriptAfterEffects::Handle& handle) const override
    {
        return effects.StartCustomLighting(*this, !persistent, strength, handle);
    }

private:
    bool BuildGroups(PropertyValue& out) const;
};

// Keeps a persistent node's effect; stopping removes it.
class AfterEffectNodeInstance final : public ScriptNodeInstance {
public:
    AfterEffectNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                            ScriptAfterEffects::Handle handle)
        : ScriptNodeInstance(run, node), m_handle(handle)
    {
    }
    // An instance read back from saved state: its effect was not saved, so it holds none.
    AfterEffectNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
        : ScriptNodeInstance(run, node), m_holdsEffect(false)
    {
    }
    ScriptAfterEffects::Handle GetHandle() const { return m_handle; }
    bool HoldsEffect() const { return m_holdsEffect; }

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    ScriptAfterEffects::Handle m_handle = 0;
    bool m_holdsEffect = true;
};
