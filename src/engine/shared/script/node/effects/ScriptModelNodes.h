// The nodes that change an entity's model: an appearance on the target entities, one edited
// material property, a texture compositor on the meshes and the colour or layer of one, and a
// mesh deformation. They reach the model through ScriptModelComponents (the program installs
// it over its model component) and the deformation through ScriptMeshDeformation. Each
// instance applies its change when it is made and takes it back when it stops.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Color.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

class EditMaterialScriptNode;
class TextureCompositorScriptNode;
class ModifyCompositorColorScriptNode;
class ModifyCompositorLayerScriptNode;
class WorldEntity;

// One appearance applied to a model: the appearance, the key chosen in it and its weight.
struct ScriptAppearanceModifier {
    DID appearance = InvalidDID;
    std::uint32_t key = 0;
    float weight = 0.0f;
};

// The model component of an entity as these nodes use it.
class ScriptModelComponents {
public:
    // False when the entity has no model component.
    virtual bool HasModel(WorldEntity* entity) = 0;
    // E_INVALIDARG for an empty list; E_UNEXPECTED without a model.
    virtual HRESULT AddAppearanceModifiers(WorldEntity* entity, const std::vector<ScriptAppearanceModifier>& list) = 0;
    virtual HRESULT RemoveAppearanceModifiers(WorldEntity* entity,
                                              const std::vector<ScriptAppearanceModifier>& list) = 0;
    // The edit with its waveform value at the time.
    virtual void ApplyMaterialEdit(WorldEntity* entity, const EditMaterialScriptNode& edit, double time) = 0;
    virtual void RevertMaterialEdit(WorldEntity* entity, const EditMaterialScriptNode& edit) = 0;
    virtual void MarkMaterialsForUpdate(WorldEntity* entity) = 0;
    virtual void AddTextureCompositor(WorldEntity* entity, const TextureCompositorScriptNode& compositor) = 0;
    virtual void RemoveTextureCompositor(WorldEntity* entity, std::uint32_t name) = 0;
    virtual void ApplyCompositorColor(WorldEntity* entity, const ModifyCompositorColorScriptNode& change) = 0;
    virtual void RevertCompositorColor(WorldEntity* entity, const ModifyCompositorColorScriptNode& change) = 0;
    virtual void ApplyCompositorLayer(WorldEntity* entity, const ModifyCompositorLayerScriptNode& change) = 0;
    virtual void RevertCompositorLayer(WorldEntity* entity, const ModifyCompositorLayerScriptNode& change) = 0;
    // The named compositor composes again (and the model updates while compositing is on).
    virtual void RecomposeCompositor(WorldEntity* entity, std::uint32_t name) = 0;

protected:
    ~ScriptModelComponents() = default;
};
void SetScriptModelComponents(ScriptModelComponents* models);
ScriptModelComponents* GetScriptModelComponents();

// The deformation of an entity's meshes (the animation component's). Handle 0: none.
class ScriptMeshDeformation {
public:
    virtual std::uint32_t StartDeformation(WorldEntity* entity, DID animation, float time) = 0;
    virtual void SetDeformationTime(WorldEntity* entity, std::uint32_t handle, float time) = 0;
    virtual void StopDeformation(WorldEntity* entity, std::uint32_t handle) = 0;

protected:
    ~ScriptMeshDeformation() = default;
};
void SetScriptMeshDeformation(ScriptMeshDeformation* deformation);
ScriptMeshDeformation* GetScriptMeshDeformation();

// Counts of what the model nodes did in this process, for the shutdown line.
struct ScriptModelNodeCounts {
    std::uint32_t appearances = 0;
    std::uint32_t materialEdits = 0;
    std::uint32_t compositorChanges = 0;
};
const ScriptModelNodeCounts& GetScriptModelNodeCounts();

// ---- appearance

class AppearanceScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 58;
    static constexpr std::uint32_t kKeyEnum = 60;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return persistent ? 0 : 1; }
    void GetDisplayText(RefString& out) const override;

    DID appId = InvalidDID;
    std::uint32_t key = 0;
    float mod = 0.0f;
    bool persistent = true;
};

// Hands the value to every appearance node of the entity's scripts under the key, of every
// root kind, as its modifier. Always true; an entity without a script component or without
// the key has no such node.
bool ApplyToEntityScriptNodes(WorldEntity* entity, std::uint32_t key, float value);

// Applies an appearance to a list of targets, and takes the last applied one off again.
class AppearanceEffect final : public ScriptNodeInstance {
public:
    AppearanceEffect(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                     std::vector<InstanceID> targets);
    // Puts the node's current appearance on every target that has a model.
    void Apply();
    // Takes the appearance the last Apply put on off again.
    void Remove();
    const std::vector<InstanceID>& GetTargets() const { return m_targets; }
    DID GetAppliedAppearance() const { return m_appearance; }
    // Removes, then applies the node's current values.
    void OnDefinitionChanged() override;

    // One appearance on each target that has a model (missing ones are skipped).
    static void ApplyTo(const std::vector<InstanceID>& targets, const ScriptAppearanceModifier& modifier, bool add);

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    std::vector<InstanceID> m_targets;
    DID m_appearance = InvalidDID;
    std::uint32_t m_key = 0;
};

// ---- material edit

class EditMaterialScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 60;
    static constexpr std::uint32_t kMaterialPropertyEnum = 63;
    static constexpr std::uint32_t kMeshTypeEnum = 33;
    static constexpr std::uint32_t kMaterialTypeEnum = 116;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;

    std::uint32_t materialProperty = 0;
    std::uint32_t meshType = 2;
    std::uint32_t materialType = 2;
    std::int32_t priority = 5;
    Waveform waveformValue = Waveform::WaveformConstant(0.0f);
    Color colorValue{1.0f, 1.0f, 1.0f, 1.0f};
    DID textureValue = InvalidDID;
    bool boolValue = true;
};

// The instances of the material and compositor nodes: the change is applied at construction
// (on the model of the script's entity, when it has one) and taken back at the stop.
class ModelChangeInstance final : public ScriptNodeInstance {
public:
    enum class Kind { kMaterialEdit, kCompositor, kCompositorColor, kCompositorLayer };
    ModelChangeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node, Kind kind);
    Kind GetKind() const { return m_kind; }
    // What the stop answered: E_FAIL once the entity left the world, E_UNEXPECTED without a
    // model, else S_OK (S_FALSE before a stop).
    HRESULT GetStopResult() const { return m_stopResult; }
    // Marks the model for update (materials) or recomposes the compositor.
    void OnDefinitionChanged() override;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    void StopChange(std::int32_t& result);

    Kind m_kind;
    HRESULT m_stopResult = S_FALSE;
};

// ---- texture compositors

class TextureCompositorScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 53;
    static constexpr std::uint32_t kCompositorNameEnum = 72;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;

    std::uint32_t compositorName = 0;
    DID imageCompositorFile = InvalidDID;
    std::uint32_t meshType = 2;
    std::uint32_t materialType = 2;
};

class ModifyCompositorColorScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 33;
    static constexpr std::uint32_t kColorNameEnum = 66;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;

    std::uint32_t compositorName = 0;
    std::uint32_t colorName = 0;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class ModifyCompositorLayerScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 44;
    static constexpr std::uint32_t kLayerNameEnum = 67;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;

    std::uint32_t compositorName = 0;
    std::uint32_t layerName = 0;
    std::uint32_t imageNumber = 0;
    float opacity = 1.0f;
};

// ---- mesh deformer

class MeshDeformerScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 18;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    void GetDisplayText(RefString& out) const override;

    DID animation = InvalidDID;
    float time = 0.0f;
};

// A running deformation: started when made, follows the node's time, stopped at the stop.
class MeshDeformerEffect final : public ScriptNodeInstance {
public:
    MeshDeformerEffect(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    std::uint32_t GetHandle() const { return m_handle; }
    void OnDefinitionChanged() override;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    std::uint32_t m_handle = 0;
};

// The types of these nodes the registry makes with their own class; registration.
std::uint32_t RegisterScriptLookNodeTypes();
std::uint32_t CountBuiltScriptLookNodeTypes();
