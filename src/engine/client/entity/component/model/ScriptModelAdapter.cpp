/*
 * Carries script node requests to the model component of the entity a node acts on. Each adapter
 * method looks that component up afresh through ModelOf, so nothing is kept between calls. On the
 * way the script types are turned into the model's own: lists by ChangesOf, compositor nodes by
 * ColorNodeOf and LayerNodeOf, material edits by DescribeMaterialEdit. An apply and its revert
 * share one translator, so an unchanged node describes the same entry both times, apart from a
 * material edit's number. Without a model the appearance calls return E_UNEXPECTED and the void
 * calls do nothing.
 */
#include "engine/client/entity/component/model/ScriptModelAdapter.h"

#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

CModelComponent* ModelOf(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    // dynamic_cast passes a null pointer through, so a missing component and one of another class
    // both come back as null, and callers need a single test.
    return dynamic_cast<CModelComponent*>(entity->GetComponent(CModelComponent::kComponentType));
}

std::vector<AppearanceChange> ChangesOf(const std::vector<ScriptAppearanceModifier>& list)
{
    std::vector<AppearanceChange> changes;
    changes.reserve(list.size());
    for (const ScriptAppearanceModifier& modifier : list)
        changes.push_back({modifier.appearance, modifier.key, modifier.weight});
    return changes;
}

CompositorColorNode ColorNodeOf(const ModifyCompositorColorScriptNode& change)
{
    return {change.compositorName, change.colorName, {change.color.r, change.color.g, change.color.b, change.color.a}};
}

CompositorLayerNode LayerNodeOf(const ModifyCompositorLayerScriptNode& change)
{
    return {change.compositorName, change.layerName, change.imageNumber, change.opacity};
}

class ModelAdapter final : public ScriptModelComponents {
public:
    bool HasModel(WorldEntity* entity) override { return ModelOf(entity) != nullptr; }
    HRESULT AddAppearanceModifiers(WorldEntity* entity, const std::vector<ScriptAppearanceModifier>& list) override
    {
        CModelComponent* model = ModelOf(entity);
        // This result is the caller's only sign that the list was not applied; HasModel answers
        // the same question beforehand.
        if (model == nullptr) return E_UNEXPECTED;
        return model->AddAppearanceChanges(ChangesOf(list), nullptr);
    }
    HRESULT RemoveAppearanceModifiers(WorldEntity* entity, const std::vector<ScriptAppearanceModifier>& list) override
    {
        CModelComponent* model = ModelOf(entity);
        if (model == nullptr) return E_UNEXPECTED;
        return model->RemoveAppearanceChanges(ChangesOf(list), nullptr);
    }
    void ApplyMaterialEdit(WorldEntity* entity, const EditMaterialScriptNode& edit, double time) override
    {
        if (CModelComponent* model = ModelOf(entity)) model->AddMaterialEditNode(DescribeMaterialEdit(edit, time));
    }
    void RevertMaterialEdit(WorldEntity* entity, const EditMaterialScriptNode& edit) override
    {
        // No time is known here, so the number is the waveform's value at 0 and may differ from
        // the one the edit was added with. Order, property, targets, colour, texture and integer
        // come out equal for an unchanged node.
        if (CModelComponent* model = ModelOf(entity)) model->RemoveMaterialEditNode(DescribeMaterialEdit(edit, 0.0));
    }
    void MarkMaterialsForUpdate(WorldEntity* entity) override
    {
        if (CModelComponent* model = ModelOf(entity)) model->SetDirty();
    }
    void AddTextureCompositor(WorldEntity* entity, const TextureCompositorScriptNode& compositor) override
    {
        CModelComponent* model = ModelOf(entity);
        if (model == nullptr) return;
        // A data error is recorded only when the add failed, a data id was really given and no
        // instance of that name exists afterwards. A failure that still leaves an instance under
        // the name passes silently.
        if (FAILED(model->AddTextureCompositor(compositor.compositorName, compositor.imageCompositorFile,
                                               static_cast<std::int32_t>(compositor.meshType),
                                               compositor.materialType)) &&
            compositor.imageCompositorFile != InvalidDID &&
            model->Compositors().Find(compositor.compositorName) == nullptr)
            RecordScriptDataError(compositor.imageCompositorFile, "ScriptModelAdapter", __LINE__);
    }
    void RemoveTextureCompositor(WorldEntity* entity, std::uint32_t name) override
    {
        if (CModelComponent* model = ModelOf(entity)) model->RemoveTextureCompositor(name);
    }
    void ApplyCompositorColor(WorldEntity* entity, const ModifyCompositorColorScriptNode& change) override
    {
        if (CModelComponent* model = ModelOf(entity)) model->AddCompositorColorNode(ColorNodeOf(change));
    }
    void RevertCompositorColor(WorldEntity* entity, const ModifyCompositorColorScriptNode& change) override
    {
        if (CModelComponent* model = ModelOf(entity)) model->RemoveCompositorColorNode(ColorNodeOf(change));
    }
    void ApplyCompositorLayer(WorldEntity* entity, const ModifyCompositorLayerScriptNode& change) override
    {
        if (CModelComponent* model = ModelOf(entity)) model->AddCompositorLayerNode(LayerNodeOf(change));
    }
    void RevertCompositorLayer(WorldEntity* entity, const ModifyCompositorLayerScriptNode& change) override
    {
        if (CModelComponent* model = ModelOf(entity)) model->RemoveCompositorLayerNode(LayerNodeOf(change));
    }
    void RecomposeCompositor(WorldEntity* entity, std::uint32_t name) override
    {
        if (CModelComponent* model = ModelOf(entity)) model->MarkCompositorDirty(name);
    }
};

// Has no data members, so one instance serves every entity, and the reference handed out stays
// valid until static objects are destroyed.
ModelAdapter g_adapter;

} // namespace

MaterialEditNode DescribeMaterialEdit(const EditMaterialScriptNode& edit, double time)
{
    MaterialEditNode node;
    node.order = edit.priority;
    node.property = edit.materialProperty;
    node.targetA = static_cast<std::int32_t>(edit.meshType);
    node.targetB = edit.materialType;
    // Evaluated on a copy, so the const node keeps its waveform as it was whatever ValueAt does.
    Waveform wave = edit.waveformValue;
    // All value kinds are filled in regardless of the property; the property id's range decides
    // later which one counts.
    node.number = wave.ValueAt(time);
    node.colour = edit.colorValue;
    node.texture = edit.textureValue;
    node.integer = edit.boolValue ? 1u : 0u;
    return node;
}

ScriptModelComponents& GetModelComponentScriptModels()
{
    return g_adapter;
}
