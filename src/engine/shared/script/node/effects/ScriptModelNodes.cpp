/*
 * Puts appearance, material, texture compositor and mesh deformation changes on entity models for
 * script nodes, and takes them off again when the run stops. Each node class describes its fields
 * for reflection, makes a display text and, when activated, changes the model through one of two
 * process-wide interfaces that must be set beforehand. Except for a non-persistent appearance, the
 * activation hands the run an instance that holds the change, reacts to an edited definition and
 * undoes the change in OnStop. Entities are looked up again by instance id at each step, so one
 * that has gone is skipped or reported instead of being reached through an old pointer.
 */
#include "engine/shared/script/node/effects/ScriptModelNodes.h"

#include <new>
#include <utility>

#include "core/log/Diagnostic.h"
#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "engine/shared/script/target/ScriptTarget.h"

using scriptnode::AddField;
using scriptnode::AddNodeBase;

namespace {

// Both interfaces are plain pointers that this code never deletes: whoever sets one keeps it alive
// while it is set. While one is null, the changes that need it are skipped.
ScriptModelComponents* g_models = nullptr;
ScriptMeshDeformation* g_deformation = nullptr;
// Running totals that only go up. Appearances count once per entity that accepted the modifier,
// and again when an edited definition is applied anew; the three compositor kinds share one total.
ScriptModelNodeCounts g_counts;

// The property type each field is published with, as the number AddField takes. It is a separate
// choice from the storage kind: a data id is stored as kDataId but published as UInt32.
constexpr auto kMdBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kMdFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kMdColor = static_cast<std::uint32_t>(PropertyType::Color);
constexpr auto kMdWave = static_cast<std::uint32_t>(PropertyType::Waveform);
constexpr auto kMdDataId = static_cast<std::uint32_t>(PropertyType::UInt32);
constexpr auto kMdEnum = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kMdInt = static_cast<std::uint32_t>(PropertyType::Int);
// Fields without the optional option: validation asks for a value in them.
constexpr bool kMdRequired = false;

void ReportModelActivated()
{
    // Reported only while script debugging is on, so a normal run writes nothing for an
    // activation.
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated.");
}

WorldEntity* ModelRunEntity(const ScriptRunContext::Holder& run)
{
    // Null covers both a missing run and an entity that no longer exists, so callers need one test
    // for the two.
    return run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
}

// "Prefix" + ":  " + the value's name, or "Prefix" + invalid when it has none.
RefString NamedText(const char* prefix, std::uint32_t key, std::uint32_t value, const char* invalid)
{
    RefString name;
    // The invalid text brings its own leading spaces because no separator is put in: "[P] Edit
    // Material" and "  (Invalid Material Property)" are simply joined, while a found name gets the
    // colon and two spaces.
    if (!EnumMapper::LookupName(key, value, name)) return RefString::FromFormat("%s%s", prefix, invalid);
    return RefString::FromFormat("%s:  %s", prefix, name.CStr());
}

RefString WithMaterialType(const RefString& text, std::uint32_t materialType)
{
    RefString name;
    // A material type without a name is no error for the display: the text goes back unchanged,
    // without brackets.
    if (!EnumMapper::LookupName(EditMaterialScriptNode::kMaterialTypeEnum, materialType, name)) return text;
    return RefString::FromFormat("%s [%s]", text.CStr(), name.CStr());
}

// The model change instances all start the same way: E_POINTER cannot happen here (the
// activation always has its out place), a failed allocation is E_OUTOFMEMORY.
void ActivateModelChange(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                         ScriptNodeInstance*& instance, ModelChangeInstance::Kind kind)
{
    ReportModelActivated();
    // The constructor itself makes the change on the model. S_OK therefore says only that the
    // instance exists: with no entity, model or interface it is still handed out, holding no
    // change.
    instance = new (std::nothrow) ModelChangeInstance(run, context, kind);
    result = instance != nullptr ? S_OK : E_OUTOFMEMORY;
}

} // namespace

void SetScriptModelComponents(ScriptModelComponents* models)
{
    // Null switches the model changes off. Instances already running look the interface up again
    // when they stop, so after a null their stop ends with E_UNEXPECTED if their entity still
    // exists.
    g_models = models;
}

ScriptModelComponents* GetScriptModelComponents()
{
    return g_models;
}

void SetScriptMeshDeformation(ScriptMeshDeformation* deformation)
{
    g_deformation = deformation;
}

ScriptMeshDeformation* GetScriptMeshDeformation()
{
    return g_deformation;
}

const ScriptModelNodeCounts& GetScriptModelNodeCounts()
{
    return g_counts;
}

// ---- appearance

ReflectedClass* AppearanceScriptNode::GetDescription()
{
    // One description serves all nodes of the class. It is filled on the first call, and later
    // calls find it finalized and return the same object, so callers may keep the pointer.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = AppearanceScriptNode;
        DescribedClassBuilder builder(description, "AppearanceScriptNode");
        AddNodeBase<N>(builder);
        AddField(builder, ReflectStorageKind::kDataId, &N::appId, &SetNoTextFieldAccessors, "AppID", 1639, kMdDataId,
                 kMdRequired);
        AddField(builder, ReflectStorageKind::kEnum, &N::key, &SetEnumFieldAccessors<kKeyEnum>, "Key", 624, kMdEnum,
                 kMdRequired);
        AddField(builder, ReflectStorageKind::kFloat, &N::mod, &SetFloatFieldAccessors, "Mod", 928, kMdFloat,
                 kMdRequired);
        // The only field here without kMdRequired: a description may leave Persistent out, but
        // validation asks for AppID, Key and Mod.
        AddField(builder, ReflectStorageKind::kBool, &N::persistent, &SetBoolFieldAccessors, "Persistent", 1338,
                 kMdBool);
        builder.Finish();
    }
    return &description;
}

const Buffer<ScriptPortSlot>* AppearanceScriptNode::GetPortSlots() const
{
    // Built once and shared by all nodes of this type; the returned address stays the same for
    // every call.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kScriptPortFlow, -1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
    });
    return &slots;
}

void AppearanceScriptNode::GetDisplayText(RefString& out) const
{
    // The invalid id is tested first so it isn't printed as a number. A valid id is padded to
    // eight digits: 0x1234 on a persistent node shows as "[P] 0x00001234".
    if (appId == InvalidDID) {
        out = "[Invalid File]";
        return;
    }
    // Data ids have no names on this client: the id stands in for the name.
    out = RefString::FromFormat(persistent ? "[P] 0x%08X" : "0x%08X", appId);
}

void AppearanceScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                    ScriptNodeInstance*& instance)
{
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated. (Apr=\"\")");
    // Stays null on every path but the persistent one, so the caller gets an instance only when
    // there is something to take back later.
    instance = nullptr;
    // The target list is this activation's own: activations may nest through the targets'
    // own scripts.
    std::vector<InstanceID> targets;
    Buffer<InstanceID> resolved;
    // False means the port gives no targets, and the run's own entity is used. A port that
    // resolves to an empty list is different: that ends in E_FAIL below and doesn't fall back to
    // the run's entity.
    if (!ResolveScriptNodePortTargets(run.Get(), context, kScriptPortTarget, resolved)) {
        if (run) targets.push_back(run->GetEntity());
    } else {
        // Repeated ids are dropped and the order of first appearance is kept: A, B, A becomes A,
        // B. ApplyTo adds the modifier once per entry, so a repeat would put it on the same entity
        // twice.
        for (std::uint32_t i = 0; i < resolved.Count(); ++i) {
            bool seen = false;
            for (const InstanceID id : targets)
                seen = seen || id == resolved[i];
            if (!seen) targets.push_back(resolved[i]);
        }
        if (targets.empty()) {
            if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Failed to get target entity!");
            result = E_FAIL;
            return;
        }
    }
    // The strength is the node's mod scaled by the run's intensity: 0.8 at intensity 0.5 gives
    // 0.4. Without a run the mod is used as it is. The result is S_OK even if no target had a
    // model to change.
    if (!persistent) {
        // Nothing is kept: the appearance stays on the targets.
        AppearanceEffect::ApplyTo(targets, {appId, key, mod * (run ? run->GetParams().intensity : 1.0f)}, true);
        result = S_OK;
        return;
    }
    // The effect takes over the resolved list, so its stop goes back to the entities chosen now
    // and the port isn't resolved a second time.
    auto* effect = new (std::nothrow) AppearanceEffect(run, context, std::move(targets));
    if (effect == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    // The constructor only stores the targets; the appearance goes on here, once the allocation is
    // known to have worked.
    effect->Apply();
    instance = effect;
    result = S_OK;
}

AppearanceEffect::AppearanceEffect(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                                   std::vector<InstanceID> targets)
    : ScriptNodeInstance(run, node), m_targets(std::move(targets))
{
}

void AppearanceEffect::ApplyTo(const std::vector<InstanceID>& targets, const ScriptAppearanceModifier& modifier,
                               bool add)
{
    ScriptModelComponents* models = GetScriptModelComponents();
    if (models == nullptr) return;
    // A list of one on the stack: nested applies (a target's own scripts) keep their own.
    const std::vector<ScriptAppearanceModifier> list{modifier};
    for (const InstanceID id : targets) {
        WorldEntity* entity = GetEntityByInstanceID(id);
        // Applying and removing may lie far apart, so a target that has gone or has no model by
        // then is passed over and the rest are still handled.
        if (entity == nullptr || !models->HasModel(entity)) continue;
        if (add) {
            // Only an accepted modifier is counted; a refused one doesn't stop the loop and isn't
            // reported to the caller.
            if (SUCCEEDED(models->AddAppearanceModifiers(entity, list))) ++g_counts.appearances;
        } else {
            models->RemoveAppearanceModifiers(entity, list);
        }
    }
}

void AppearanceEffect::Apply()
{
    auto* node = dynamic_cast<AppearanceScriptNode*>(GetDescription());
    if (node == nullptr) return;
    // The appearance and key are copied because the definition can be edited while the effect
    // runs. Remove needs the values that were really applied, not the ones the node holds by then.
    m_appearance = node->appId;
    m_key = node->key;
    const ScriptRunContext::Holder& run = GetRunContext();
    ApplyTo(m_targets, {m_appearance, m_key, node->mod * (run ? run->GetParams().intensity : 1.0f)}, true);
}

void AppearanceEffect::Remove()
{
    // The applied strength isn't kept, so the removal names the modifier by appearance and key and
    // passes 0 as its mod.
    ApplyTo(m_targets, {m_appearance, m_key, 0.0f}, false);
}

void AppearanceEffect::OnDefinitionChanged()
{
    // The order matters: Remove works with the saved appearance and key, and Apply overwrites them
    // with the edited ones. The other way round, the old modifier would stay on the targets with
    // nothing left that names it.
    Remove();
    Apply();
}

void AppearanceEffect::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    // A stop with kReasonKeepChanges leaves the appearance on the targets for good, as this effect
    // was the only holder of what to remove.
    if (reason != kReasonKeepChanges) Remove();
    result = S_OK;
}

// ---- material edit

ReflectedClass* EditMaterialScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = EditMaterialScriptNode;
        DescribedClassBuilder builder(description, "EditMaterialScriptNode");
        AddNodeBase<N>(builder);
        // The three enum fields say what is edited and must be given. Priority and the four value
        // fields are optional, so an edit that sets only a color passes validation without a
        // waveform, texture or bool.
        AddField(builder, ReflectStorageKind::kEnum, &N::materialProperty,
                 &SetEnumFieldAccessors<kMaterialPropertyEnum>, "MaterialProperty", 989, kMdEnum, kMdRequired);
        AddField(builder, ReflectStorageKind::kEnum, &N::meshType, &SetEnumFieldAccessors<kMeshTypeEnum>, "MeshType",
                 1243, kMdEnum, kMdRequired);
        AddField(builder, ReflectStorageKind::kEnum, &N::materialType, &SetEnumFieldAccessors<kMaterialTypeEnum>,
                 "MaterialType", 1702, kMdEnum, kMdRequired);
        AddField(builder, ReflectStorageKind::kInt, &N::priority, &SetIntFieldAccessors, "Priority", 777, kMdInt);
        AddField(builder, ReflectStorageKind::kWaveform, &N::waveformValue, &SetWaveformFieldAccessors, "WaveformValue",
                 613, kMdWave);
        AddField(builder, ReflectStorageKind::kColor, &N::colorValue, &SetColorFieldAccessors, "ColorValue", 1551,
                 kMdColor);
        AddField(builder, ReflectStorageKind::kDataId, &N::textureValue, &SetNoTextFieldAccessors, "TextureValue", 690,
                 kMdDataId);
        AddField(builder, ReflectStorageKind::kBool, &N::boolValue, &SetBoolFieldAccessors, "BoolValue", 1325, kMdBool);
        builder.Finish();
    }
    return &description;
}

void EditMaterialScriptNode::GetDisplayText(RefString& out) const
{
    // The material type is added around the finished text, so it also follows the invalid form: an
    // unknown property on a named type X reads "[P] Edit Material  (Invalid Material Property)
    // [X]".
    out = WithMaterialType(
        NamedText("[P] Edit Material", kMaterialPropertyEnum, materialProperty, "  (Invalid Material Property)"),
        materialType);
}

void EditMaterialScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                      ScriptNodeInstance*& instance)
{
    ActivateModelChange(result, run, context, instance, ModelChangeInstance::Kind::kMaterialEdit);
}

// ---- the model change instances

ModelChangeInstance::ModelChangeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node, Kind kind)
    : ScriptNodeInstance(run, node), m_kind(kind)
{
    ScriptModelComponents* models = GetScriptModelComponents();
    WorldEntity* entity = ModelRunEntity(run);
    // This is the instance's GetDescription, which gives the node definition, not the static one
    // of the node classes, which gives the reflected class.
    ScriptNodeDefinition* definition = GetDescription();
    // Leaving here still makes a valid instance, only one without a change and without a count.
    if (models == nullptr || entity == nullptr || definition == nullptr || !models->HasModel(entity)) return;
    // The kind and the class of the definition must agree. If they don't, the cast gives null and
    // nothing is applied or counted. A new kind needs its case here, in OnDefinitionChanged and in
    // StopChange, or its change would not be refreshed or undone.
    switch (kind) {
    case Kind::kMaterialEdit:
        if (auto* edit = dynamic_cast<EditMaterialScriptNode*>(definition)) {
            models->ApplyMaterialEdit(entity, *edit, GetTime());
            ++g_counts.materialEdits;
        }
        break;
    case Kind::kCompositor:
        if (auto* compositor = dynamic_cast<TextureCompositorScriptNode*>(definition)) {
            models->AddTextureCompositor(entity, *compositor);
            ++g_counts.compositorChanges;
        }
        break;
    case Kind::kCompositorColor:
        if (auto* color = dynamic_cast<ModifyCompositorColorScriptNode*>(definition)) {
            models->ApplyCompositorColor(entity, *color);
            ++g_counts.compositorChanges;
        }
        break;
    case Kind::kCompositorLayer:
        if (auto* layer = dynamic_cast<ModifyCompositorLayerScriptNode*>(definition)) {
            models->ApplyCompositorLayer(entity, *layer);
            ++g_counts.compositorChanges;
        }
        break;
    }
}

void ModelChangeInstance::OnDefinitionChanged()
{
    ScriptModelComponents* models = GetScriptModelComponents();
    WorldEntity* entity = ModelRunEntity(GetRunContext());
    ScriptNodeDefinition* definition = GetDescription();
    if (models == nullptr || entity == nullptr || definition == nullptr || !models->HasModel(entity)) return;
    // Nothing is applied or counted a second time here. A material edit marks the entity's
    // materials for update, a color or layer change has the compositor it names recomposed, and a
    // compositor node does nothing.
    switch (m_kind) {
    case Kind::kMaterialEdit: models->MarkMaterialsForUpdate(entity); break;
    case Kind::kCompositor: break;
    case Kind::kCompositorColor:
        if (auto* color = dynamic_cast<ModifyCompositorColorScriptNode*>(definition))
            models->RecomposeCompositor(entity, color->compositorName);
        break;
    case Kind::kCompositorLayer:
        if (auto* layer = dynamic_cast<ModifyCompositorLayerScriptNode*>(definition))
            models->RecomposeCompositor(entity, layer->compositorName);
        break;
    }
}

void ModelChangeInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    // Runs after the base class's stop and replaces its result. The reason isn't looked at, so the
    // change is undone even for kReasonKeepChanges, unlike the appearance effect. The final code
    // is also kept in m_stopResult.
    StopChange(result);
    m_stopResult = result;
}

void ModelChangeInstance::StopChange(std::int32_t& result)
{
    WorldEntity* entity = ModelRunEntity(GetRunContext());
    // The two failures are told apart: E_FAIL when the entity has gone, E_UNEXPECTED when it
    // exists but the interface or its model is missing. In neither case is anything undone.
    if (entity == nullptr) {
        result = E_FAIL;
        return;
    }
    ScriptModelComponents* models = GetScriptModelComponents();
    ScriptNodeDefinition* definition = GetDescription();
    if (models == nullptr || !models->HasModel(entity)) {
        result = E_UNEXPECTED;
        return;
    }
    // The instance keeps only its kind, so the definition is read again to say what to undo. If it
    // is null or of another class, the cast gives null, the undo is skipped and the result is
    // still S_OK.
    switch (m_kind) {
    case Kind::kMaterialEdit:
        if (auto* edit = dynamic_cast<EditMaterialScriptNode*>(definition)) models->RevertMaterialEdit(entity, *edit);
        break;
    case Kind::kCompositor:
        if (auto* compositor = dynamic_cast<TextureCompositorScriptNode*>(definition))
            models->RemoveTextureCompositor(entity, compositor->compositorName);
        break;
    case Kind::kCompositorColor:
        if (auto* color = dynamic_cast<ModifyCompositorColorScriptNode*>(definition))
            models->RevertCompositorColor(entity, *color);
        break;
    case Kind::kCompositorLayer:
        if (auto* layer = dynamic_cast<ModifyCompositorLayerScriptNode*>(definition))
            models->RevertCompositorLayer(entity, *layer);
        break;
    }
    result = S_OK;
}

// ---- texture compositors

ReflectedClass* TextureCompositorScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = TextureCompositorScriptNode;
        DescribedClassBuilder builder(description, "TextureCompositorScriptNode");
        AddNodeBase<N>(builder);
        // The compositor nodes each use their own property id for CompositorName (1085 here, 1552
        // and 778 in the two modifying nodes) but one enum table, so the same names are accepted
        // in all three.
        AddField(builder, ReflectStorageKind::kEnum, &N::compositorName, &SetEnumFieldAccessors<kCompositorNameEnum>,
                 "CompositorName", 1085, kMdEnum, kMdRequired);
        AddField(builder, ReflectStorageKind::kDataId, &N::imageCompositorFile, &SetNoTextFieldAccessors,
                 "ImageCompositorFile", 1157, kMdDataId, kMdRequired);
        // MeshType and MaterialType take the enum tables of the material edit node but have ids of
        // their own: 1244 and 858 here, 1243 and 1702 there.
        AddField(builder, ReflectStorageKind::kEnum, &N::meshType,
                 &SetEnumFieldAccessors<EditMaterialScriptNode::kMeshTypeEnum>, "MeshType", 1244, kMdEnum, kMdRequired);
        AddField(builder, ReflectStorageKind::kEnum, &N::materialType,
                 &SetEnumFieldAccessors<EditMaterialScriptNode::kMaterialTypeEnum>, "MaterialType", 858, kMdEnum,
                 kMdRequired);
        builder.Finish();
    }
    return &description;
}

void TextureCompositorScriptNode::GetDisplayText(RefString& out) const
{
    RefString name;
    // The text is completed first and the material type added last, so a compositor named A on a
    // type named B shows as "[P] Texture Compositor:  A [B]".
    const RefString text = EnumMapper::LookupName(kCompositorNameEnum, compositorName, name)
                               ? RefString::FromFormat("[P] Texture Compositor:  %s", name.CStr())
                               : RefString("[P] Texture Compositor  (Invalid Name)");
    out = WithMaterialType(text, materialType);
}

void TextureCompositorScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run,
                                           const ScriptNodeContext& context, ScriptNodeInstance*& instance)
{
    ActivateModelChange(result, run, context, instance, ModelChangeInstance::Kind::kCompositor);
}

ReflectedClass* ModifyCompositorColorScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = ModifyCompositorColorScriptNode;
        DescribedClassBuilder builder(description, "ModifyCompositorColorScriptNode");
        AddNodeBase<N>(builder);
        AddField(builder, ReflectStorageKind::kEnum, &N::compositorName,
                 &SetEnumFieldAccessors<TextureCompositorScriptNode::kCompositorNameEnum>, "CompositorName", 1552,
                 kMdEnum, kMdRequired);
        AddField(builder, ReflectStorageKind::kEnum, &N::colorName, &SetEnumFieldAccessors<kColorNameEnum>, "ColorName",
                 304, kMdEnum, kMdRequired);
        // The color is required here, while the material edit's ColorValue is optional: this node
        // has no other value it could set.
        AddField(builder, ReflectStorageKind::kColor, &N::color, &SetColorFieldAccessors, "Color", 1628, kMdColor,
                 kMdRequired);
        builder.Finish();
    }
    return &description;
}

void ModifyCompositorColorScriptNode::GetDisplayText(RefString& out) const
{
    out = NamedText("[P] Modify Compositor Color", kColorNameEnum, colorName, "  (Invalid Color)");
}

void ModifyCompositorColorScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run,
                                               const ScriptNodeContext& context, ScriptNodeInstance*& instance)
{
    ActivateModelChange(result, run, context, instance, ModelChangeInstance::Kind::kCompositorColor);
}

ReflectedClass* ModifyCompositorLayerScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = ModifyCompositorLayerScriptNode;
        DescribedClassBuilder builder(description, "ModifyCompositorLayerScriptNode");
        AddNodeBase<N>(builder);
        AddField(builder, ReflectStorageKind::kEnum, &N::compositorName,
                 &SetEnumFieldAccessors<TextureCompositorScriptNode::kCompositorNameEnum>, "CompositorName", 778,
                 kMdEnum, kMdRequired);
        AddField(builder, ReflectStorageKind::kEnum, &N::layerName, &SetEnumFieldAccessors<kLayerNameEnum>, "LayerName",
                 990, kMdEnum, kMdRequired);
        AddField(builder, ReflectStorageKind::kUInt, &N::imageNumber, &SetIntFieldAccessors, "ImageNumber", 451, kMdInt,
                 kMdRequired);
        // Opacity is the one optional field; the compositor, the layer and the image number must
        // be given.
        AddField(builder, ReflectStorageKind::kFloat, &N::opacity, &SetFloatFieldAccessors, "Opacity", 385, kMdFloat);
        builder.Finish();
    }
    return &description;
}

void ModifyCompositorLayerScriptNode::GetDisplayText(RefString& out) const
{
    out = NamedText("[P] Modify Compositor Layer", kLayerNameEnum, layerName, "  (Invalid Layer)");
}

void ModifyCompositorLayerScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run,
                                               const ScriptNodeContext& context, ScriptNodeInstance*& instance)
{
    ActivateModelChange(result, run, context, instance, ModelChangeInstance::Kind::kCompositorLayer);
}

// ---- mesh deformer

ReflectedClass* MeshDeformerScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = MeshDeformerScriptNode;
        DescribedClassBuilder builder(description, "MeshDeformerScriptNode");
        AddNodeBase<N>(builder);
        AddField(builder, ReflectStorageKind::kDataId, &N::animation, &SetNoTextFieldAccessors, "Animation", 1081,
                 kMdDataId, kMdRequired);
        AddField(builder, ReflectStorageKind::kFloat, &N::time, &SetFloatFieldAccessors, "Time", 1699, kMdFloat,
                 kMdRequired);
        builder.Finish();
    }
    return &description;
}

void MeshDeformerScriptNode::GetDisplayText(RefString& out) const
{
    if (animation == InvalidDID) {
        out = "[P] Deformer: [Invalid File]";
        return;
    }
    out = RefString::FromFormat("[P] Deformer: 0x%08X", animation);
}

void MeshDeformerScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                      ScriptNodeInstance*& instance)
{
    ReportModelActivated();
    // The effect is handed out whether or not a deformation started; the activation never fails.
    instance = new (std::nothrow) MeshDeformerEffect(run, context);
    result = S_OK;
}

MeshDeformerEffect::MeshDeformerEffect(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptNodeInstance(run, node)
{
    auto* definition = dynamic_cast<MeshDeformerScriptNode*>(GetDescription());
    ScriptMeshDeformation* deformation = GetScriptMeshDeformation();
    WorldEntity* entity = ModelRunEntity(run);
    // The handle is set only if the definition, the interface and the entity are all there. The
    // methods below take a handle of 0 to mean that no deformation is running.
    if (definition != nullptr && deformation != nullptr && entity != nullptr)
        m_handle = deformation->StartDeformation(entity, definition->animation, definition->time);
}

void MeshDeformerEffect::OnDefinitionChanged()
{
    auto* definition = dynamic_cast<MeshDeformerScriptNode*>(GetDescription());
    ScriptMeshDeformation* deformation = GetScriptMeshDeformation();
    WorldEntity* entity = ModelRunEntity(GetRunContext());
    if (m_handle == 0 || definition == nullptr || deformation == nullptr || entity == nullptr) return;
    // Only the time is passed on to the running deformation. The animation was handed over at the
    // start and isn't sent again.
    deformation->SetDeformationTime(entity, m_handle, definition->time);
}

void MeshDeformerEffect::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    ScriptMeshDeformation* deformation = GetScriptMeshDeformation();
    WorldEntity* entity = ModelRunEntity(GetRunContext());
    // Stopping needs the entity as well as the handle; if the entity has gone, there is nothing to
    // call and the stop still succeeds.
    if (m_handle != 0 && deformation != nullptr && entity != nullptr) deformation->StopDeformation(entity, m_handle);
    // Cleared so that a later stop or definition change finds 0 and doesn't use the ended handle
    // again.
    m_handle = 0;
    result = S_OK;
}

bool ApplyToEntityScriptNodes(WorldEntity* entity, std::uint32_t key, float value)
{
    const ScriptComponent* component = ScriptComponent::Of(entity);
    // An entity without a script component has no nodes to set, which counts as success; the
    // function returns true on every path.
    if (component == nullptr) return true;
    std::vector<ScriptTreeNode*> nodes;
    // The filter lets only appearance nodes through, so the list holds no other node types and the
    // cast below is a second check.
    component->CollectScriptNodes(
        key, 7, [](const ScriptNodeDefinition& node) { return node.GetTypeId() == AppearanceScriptNode::kTypeId; },
        nodes);
    for (ScriptTreeNode* node : nodes) {
        // Writes the definition's mod and nothing more: no modifier is applied here. The value
        // counts when the node is next activated or a running effect applies again, and is then
        // scaled by the run's intensity.
        if (auto* appearance = dynamic_cast<AppearanceScriptNode*>(node->GetDefinition())) appearance->mod = value;
        // Each collected node comes with a reference that this loop gives back. It is released
        // after the last use and outside the cast's condition, so a node that fails the cast is
        // released too.
        node->Release();
    }
    return true;
}
