// The effect nodes that change how the script's entity looks. The colour node tints the
// entity: its four colour properties move to the node's colour over the ramp time (the
// entity's float blender, component type 5, does the ramping) and the node finishes at once.
// The light and streak nodes reach the entity's effects through ScriptEntityEffects, which
// the program installs over its effects component.
#pragma once

#include <array>
#include <cstdint>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

class LightScriptNode;
class StreakInfoScriptNode;
class WorldEntity;

// The effects of an entity as the effect nodes use them. A handle of 0 is no effect.
class ScriptEntityEffects {
public:
    using Handle = std::uintptr_t;
    // False when the entity has no effects to reach.
    virtual bool HasEffects(WorldEntity* entity) = 0;
    virtual Handle CreateLight(WorldEntity* entity, const LightScriptNode& light, float intensity) = 0;
    virtual void UpdateLight(WorldEntity* entity, Handle light, const LightScriptNode& definition, float intensity) = 0;
    virtual void RemoveLight(WorldEntity* entity, Handle light) = 0;
    virtual Handle CreateStreak(WorldEntity* entity, const StreakInfoScriptNode& streak, float intensity) = 0;
    virtual void RemoveStreak(WorldEntity* entity, Handle streak) = 0;
    virtual void SetStreakLook(WorldEntity* entity, Handle streak, const Color& color, DID material) = 0;
    virtual void SetStreakEmission(WorldEntity* entity, bool start, double time, std::uint32_t holding) = 0;

protected:
    ~ScriptEntityEffects() = default;
};
// The program's effects (null: no entity has effects).
void SetScriptEntityEffects(ScriptEntityEffects* effects);
ScriptEntityEffects* GetScriptEntityEffects();
class DecalScriptNode;

// Where a decal node's decal goes, sampled at activation: the size vector, the origin with
// its random displacement, the rotation in radians.
struct ScriptDecalPlacement {
    Vec3 size{1.0f, 1.0f, 1.0f};
    Vec3 origin{0.0f, 0.0f, 0.0f};
    float rotation = 0.0f;
};
// A world place the owners computed for a decal; the node only passes it on.
struct ScriptDecalSpot {
    std::uint32_t cell = 0;
    Vec3 at{0.0f, 0.0f, 0.0f};
    float height = 0.0f;
    // The whole world place the owners found.
    Position where;
};

// The three owners of a decal node's decals: the entity's effects (a decal moving with the
// entity), the managed decals (timed, with ramps) and the static decals baked into a cell.
class ScriptDecalOwners {
public:
    using Handle = std::uint32_t;
    virtual bool HasEffects(WorldEntity* entity) = 0;
    // The entity's current cell, 0 when it has none.
    virtual std::uint32_t GetCell(WorldEntity* entity) = 0;
    // A decal attached through the entity's effects; 0 when none was attached.
    virtual Handle AttachDecal(WorldEntity* entity, const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                               std::uint32_t cell) = 0;
    virtual void DetachDecal(WorldEntity* entity, Handle decal) = 0;
    // The world place of the decal at the entity; false when it cannot be computed.
    virtual bool Locate(WorldEntity* entity, const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                        ScriptDecalSpot& spot) = 0;
    virtual void AddManagedDecal(const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                                 const ScriptDecalSpot& spot) = 0;
    virtual void AddStaticDecal(const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                                const ScriptDecalSpot& spot, std::uint32_t flags) = 0;

protected:
    ~ScriptDecalOwners() = default;
};
void SetScriptDecalOwners(ScriptDecalOwners* owners);
ScriptDecalOwners* GetScriptDecalOwners();

// How many of the effect node types the registry makes with their own class.
std::uint32_t CountBuiltScriptEffectNodeTypes();

class ColorScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 39;
    static constexpr PropertyID kPropagateProperty = 1793;
    static constexpr PropertyID kColorProperty = 1638;
    static constexpr PropertyID kRampTimeProperty = 925;
    // The entity's colour channels, red, green, blue and alpha.
    static constexpr PropertyID kRedProperty = 1052;
    static constexpr PropertyID kGreenProperty = 26;
    static constexpr PropertyID kBlueProperty = 1219;
    static constexpr PropertyID kAlphaProperty = 893;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;

    // Propagate is carried with the other fields but the activation does not read it.
    bool propagate = false;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    float rampTime = 0.0f;
};

// A dynamic light on the script's entity. With no lifespan the light lasts as long as the
// node's instance; with one the effects keep it for that long on their own.
class LightScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 13;
    static constexpr std::uint32_t kHoldingEnum = 117;

    LightScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;

    // The light kind the effects read; not a described field.
    std::uint32_t kind = 2;
    Vec3 direction{0.0f, 0.0f, 0.0f};
    // Replaced by the effects with the light's place.
    Vec3 position{0.0f, 0.0f, 0.0f};
    float range = 25.0f;
    Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Waveform diffuseIntensity = Waveform::WaveformConstant(0.5f);
    Color specular{1.0f, 1.0f, 1.0f, 1.0f};
    float falloff = 1.0f;
    bool projectorEnabled = false;
    DID projectorTexture = InvalidDID;
    Waveform projectorYaw = Waveform::WaveformConstant(0.0f);
    Waveform projectorPitch = Waveform::WaveformConstant(0.0f);
    Waveform projectorRoll = Waveform::WaveformConstant(0.0f);
    bool coronaEnabled = false;
    DID coronaTexture = InvalidDID;
    float coronaSize = 0.4f;
    float coronaOpacity = 0.2f;
    float coronaFadeSpeed = 3.0f;
    bool coronaOcclusion = true;
    float coronaOcclusionSize = 0.06f;
    bool keyLight = false;
    bool shadowCaster = false;
    bool allowBakedShadows = true;
    Vec3 offset{0.0f, 0.0f, 0.0f};
    std::uint32_t holdingLocation = 0;
    float lifespan = 0.0f;
    float fadeTime = 0.25f;
    bool runOnLocalPlayerOnly = false;
    bool onlyInfluenceParent = false;
    bool neverInfluenceParent = false;
    bool neverCullOrOcclude = false;
    bool globalLight = false;
};

// Holds the light of a light node without lifespan; stopping removes it.
class LightScriptInstance final : public ScriptNodeInstance {
public:
    LightScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                        ScriptEntityEffects::Handle light)
        : ScriptNodeInstance(run, node), m_light(light)
    {
    }
    ScriptEntityEffects::Handle GetLight() const { return m_light; }
    // Hands the definition and the run's intensity to the light again.
    void OnDefinitionChanged() override;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    ScriptEntityEffects::Handle m_light = 0;
};

// Installs a streak (a fading trail) on the script's entity for as long as its instance runs.
class StreakInfoScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 16;

    StreakInfoScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;

    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec3 startPoint{0.0f, 0.0f, 0.0f};
    Vec3 endPoint{0.0f, 1.0f, 0.0f};
    DID material = InvalidDID;
    float lifespan = 0.0f;
    float trailDuration = 1.0f;
    float fadeOutStartTime = 0.0f;
    float minSegmentTime = 0.0f;
    float minSegmentDistance = 0.0f;
    float textureScale = 1.0f;
    bool useSplines = true;
    std::uint32_t splineTesselation = 10;
    float splinePointMinTime = 0.04f;
    float splinePointMinDistance = 0.3f;
};

class StreakInfoScriptInstance final : public ScriptNodeInstance {
public:
    StreakInfoScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                             ScriptEntityEffects::Handle streak)
        : ScriptNodeInstance(run, node), m_streak(streak)
    {
    }
    ScriptEntityEffects::Handle GetStreak() const { return m_streak; }
    // Hands the definition's colour and material to the streak again.
    void OnDefinitionChanged() override;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    ScriptEntityEffects::Handle m_streak = 0;
};

// Starts or stops the emission of the entity's streak at a holding location; nothing stays.
class StreakScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 37;
    static constexpr std::uint32_t kHoldingEnum = 117;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return 1; }
    void GetDisplayText(RefString& out) const override;

    std::uint32_t holding = 0;
    bool stop = false;
};

// A textured decal near the script's entity, handed to one of three owners: attached to the
// entity (persistent and managed), timed (managed) or static in the entity's cell.
class DecalScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 1;
    static constexpr std::uint32_t kHoldingEnum = 117;
    static constexpr std::uint32_t kLightingBlendEnum = 161;
    static constexpr std::uint32_t kBoneTypeEnum = 44;
    static constexpr std::uint32_t kRenderPhaseEnum = 87;
    static constexpr std::uint32_t kLodClassEnum = 127;
    static constexpr std::uint32_t kDepthBiasEnum = 143;
    // The flag word of a static decal.
    static constexpr std::uint32_t kStaticBackfaceCulling = 0x8;
    static constexpr std::uint32_t kStaticHeightOpacity = 0x10;
    static constexpr std::uint32_t kStaticStickToLandscape = 0x20;
    static constexpr std::uint32_t kStaticStickToWorldEntities = 0x40;
    static constexpr std::uint32_t kStaticStickToCells = 0x80;
    static constexpr std::uint32_t kStaticPreciseBackfaceCulling = 0x200;
    static constexpr std::uint32_t kStaticLandscapeBackfaceCulling = 0x400;
    static constexpr std::uint32_t kStaticDepthOpacity = 0x800;
    static constexpr std::uint32_t kStaticStickToWater = 0x1000;

    DecalScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return persistent ? 0 : 1; }
    void GetDisplayText(RefString& out) const override;

    // The placement sampled at the time; random draws scatter the origin within Radius.
    ScriptDecalPlacement Sample(double time) const;
    std::uint32_t StaticFlags() const;

    DID material = InvalidDID;
    Vec3 origin{0.0f, 0.0f, 0.0f};
    float lifespan = 1.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Waveform size = Waveform::WaveformConstant(1.0f);
    Waveform rotation = Waveform::WaveformConstant(0.0f);
    Waveform radius = Waveform::WaveformConstant(0.0f);
    std::uint32_t lightingBlend = 0;
    bool useBackfaceCulling = true;
    bool usePreciseBackfaceCulling = false;
    bool useLandscapeBackfaceCulling = true;
    float backfaceCullingAngle = 85.0f;
    bool useHeightBasedOpacity = false;
    float heightBasedOpacityRange = 0.0f;
    bool useDepthBasedOpacity = false;
    std::uint32_t depthBias = 1;
    float depthBasedOpacityMin = 1.0f;
    float depthBasedOpacityRange = 1.0f;
    Vec3 size3D{1.0f, 1.0f, 1.0f};
    std::uint32_t holdingLocation = 0;
    std::uint32_t boneType = 0;
    Vec3 boneOffset{0.0f, 0.0f, 0.0f};
    bool removeBoneRotation = false;
    bool persistent = false;
    bool managed = true;
    bool attachToParent = false;
    bool scaleWithParent = false;
    bool stickToParentEntity = false;
    bool stickToWorldEntities = true;
    bool stickToCells = true;
    bool stickToLandscape = true;
    bool stickToWater = false;
    std::uint32_t renderPhase = 1;
    float rampInTime = 0.1f;
    float rampOutTime = 1.0f;
    std::uint32_t lodClass = 1;
};

// Holds an attached decal; stopping detaches it.
class DecalScriptInstance final : public ScriptNodeInstance {
public:
    DecalScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                        ScriptDecalOwners::Handle decal)
        : ScriptNodeInstance(run, node), m_decal(decal)
    {
    }
    ScriptDecalOwners::Handle GetDecal() const { return m_decal; }

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    ScriptDecalOwners::Handle m_decal = 0;
};
