/*
 * Checks the script nodes that change an entity's appearance, materials, texture compositors and
 * mesh deformation, with recording fakes in place of the model code. The ModelNodes fixture builds
 * a small world and registers the fakes through global setters. A test fills in a node, activates
 * it through Run, may change the node and call OnDefinitionChanged on the instance it got, and
 * ends it through Stop; the fakes' logs then show what was applied, refreshed or taken back. Tests
 * without the fixture cover display texts, defaults, copies and the error counter.
 */
#include "engine/shared/script/node/effects/ScriptModelNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

// SetUp puts these three ids into the world. FakeModels reports kScriptModelBare as having no
// model, so it is a real entity with nothing to change.
constexpr InstanceID kModelled = 0x0200000000000061ull;
constexpr InstanceID kOtherModel = 0x0200000000000062ull;
constexpr InstanceID kScriptModelBare = 0x0200000000000063ull;

// Records every call; entities without a model are the bare one.
class FakeModels final : public ScriptModelComponents {
public:
    bool HasModel(WorldEntity* entity) override { return entity != nullptr && entity->instanceID != kScriptModelBare; }
    HRESULT AddAppearanceModifiers(WorldEntity* entity, const std::vector<ScriptAppearanceModifier>& list) override
    {
        // An empty list is refused, so a node that passes one on meets a failure instead of a
        // success with nothing logged.
        if (list.empty()) return E_INVALIDARG;
        for (const ScriptAppearanceModifier& m : list)
            added.push_back({entity->instanceID, m});
        return S_OK;
    }
    HRESULT RemoveAppearanceModifiers(WorldEntity* entity, const std::vector<ScriptAppearanceModifier>& list) override
    {
        if (list.empty()) return E_INVALIDARG;
        for (const ScriptAppearanceModifier& m : list)
            removed.push_back({entity->instanceID, m});
        return S_OK;
    }
    void ApplyMaterialEdit(WorldEntity*, const EditMaterialScriptNode& edit, double) override
    {
        calls.push_back("edit " + std::to_string(edit.materialProperty));
    }
    void RevertMaterialEdit(WorldEntity*, const EditMaterialScriptNode& edit) override
    {
        calls.push_back("revert " + std::to_string(edit.materialProperty));
    }
    void MarkMaterialsForUpdate(WorldEntity*) override { calls.push_back("update"); }
    void AddTextureCompositor(WorldEntity*, const TextureCompositorScriptNode& c) override
    {
        calls.push_back("compositor " + std::to_string(c.compositorName));
    }
    void RemoveTextureCompositor(WorldEntity*, std::uint32_t name) override
    {
        calls.push_back("remove " + std::to_string(name));
    }
    void ApplyCompositorColor(WorldEntity*, const ModifyCompositorColorScriptNode& c) override
    {
        calls.push_back("colour " + std::to_string(c.colorName));
    }
    void RevertCompositorColor(WorldEntity*, const ModifyCompositorColorScriptNode& c) override
    {
        calls.push_back("uncolour " + std::to_string(c.colorName));
    }
    void ApplyCompositorLayer(WorldEntity*, const ModifyCompositorLayerScriptNode& c) override
    {
        calls.push_back("layer " + std::to_string(c.layerName));
    }
    void RevertCompositorLayer(WorldEntity*, const ModifyCompositorLayerScriptNode& c) override
    {
        calls.push_back("unlayer " + std::to_string(c.layerName));
    }
    // Logs the compositor's name, not the colour or layer that changed, so colour and layer nodes
    // on compositor 4 both give "recompose 4".
    void RecomposeCompositor(WorldEntity*, std::uint32_t name) override
    {
        calls.push_back("recompose " + std::to_string(name));
    }
    // The modifier is held by value, so an entry keeps what the node passed even when the node is
    // edited afterwards.
    struct Call {
        InstanceID entity;
        ScriptAppearanceModifier modifier;
    };
    std::vector<Call> added;
    std::vector<Call> removed;
    std::vector<std::string> calls;
};

// StartDeformation hands out answer as the handle, and the other two calls log the handle they are
// given, so a test can follow one deformation from start to stop. An answer of 0 plays the case
// where no deformation was started.
class FakeDeformation final : public ScriptMeshDeformation {
public:
    std::uint32_t StartDeformation(WorldEntity*, DID animation, float time) override
    {
        started.push_back({animation, time});
        return answer;
    }
    void SetDeformationTime(WorldEntity*, std::uint32_t handle, float time) override
    {
        times.push_back({handle, time});
    }
    void StopDeformation(WorldEntity*, std::uint32_t handle) override { stopped.push_back(handle); }
    std::uint32_t answer = 7;
    std::vector<std::pair<DID, float>> started;
    std::vector<std::pair<std::uint32_t, float>> times;
    std::vector<std::uint32_t> stopped;
};

class ModelNodes : public testing::Test {
protected:
    void SetUp() override
    {
        for (const InstanceID id : {kModelled, kOtherModel, kScriptModelBare})
            ASSERT_NE(nullptr, world.Make(id));
        SetScriptModelComponents(&models);
        SetScriptMeshDeformation(&deformation);
    }
    void TearDown() override
    {
        // The setters were given the addresses of fixture members, so both must be cleared before
        // those members are destroyed.
        SetScriptModelComponents(nullptr);
        SetScriptMeshDeformation(nullptr);
    }
    // Activates the node once for the given entity and returns the activation's result. The
    // instance comes out with a reference that the caller gives up through Stop or
    // StopAndReleaseInstance. The node must outlive the instance: the context points at it, and
    // OnDefinitionChanged picks up later edits from it.
    HRESULT Run(ScriptNode& node, ScriptNodeInstance*& instance, InstanceID entity = kModelled, float intensity = 1.0f,
                ScriptGraphNode* graph = nullptr)
    {
        ScriptRunParams params;
        params.intensity = intensity;
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, entity, params);
        ScriptNodeContext context(nullptr, 0, graph, &host);
        context.definition = &node;
        // Both outputs start with values that can't pass for success: an untouched result shows as
        // E_UNEXPECTED, and a node that makes no instance leaves null.
        HRESULT result = E_UNEXPECTED;
        instance = nullptr;
        node.Activate(result, run, context, instance);
        return result;
    }
    // The stop's own answer, for the instances that keep it (S_OK for the others).
    static HRESULT Stop(ScriptNodeInstance* instance, std::uint32_t reason)
    {
        std::int32_t result = -1;
        // hold takes a second reference before the caller's is released, so the instance survives
        // its own Stop and its answer can still be read. That reference goes on return, so callers
        // must treat their pointer as gone.
        ScriptRef<ScriptNodeInstance> hold(instance);
        instance->Release();
        instance->Stop(&result, reason);
        // Model changes keep the answer in the instance, so it is read from there and the value
        // written to result is not used.
        auto* change = dynamic_cast<ModelChangeInstance*>(instance);
        return change != nullptr ? change->GetStopResult() : S_OK;
    }
    physicstest::PhysicsTestWorld world;
    FakeModels models;
    FakeDeformation deformation;
    scriptruntime_test::RecordingHost host;
};

TEST_F(ModelNodes, anAppearanceWithoutATargetPortActsOnTheScriptsEntityAtTheRunsIntensity)
{
    AppearanceScriptNode appearance;
    appearance.appId = 0x21000004;
    appearance.key = 3;
    appearance.mod = 0.5f;
    ScriptNodeInstance* instance = nullptr;
    // The weight is the node's mod times the run's intensity, here 0.5 * 2.0 = 1.0.
    ASSERT_EQ(S_OK, Run(appearance, instance, kModelled, 2.0f));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, models.added.size());
    EXPECT_EQ(kModelled, models.added[0].entity);
    EXPECT_EQ(0x21000004u, models.added[0].modifier.appearance);
    EXPECT_EQ(3u, models.added[0].modifier.key);
    EXPECT_EQ(1.0f, models.added[0].modifier.weight);
    // Changing the node between apply and remove: the remove takes off what was applied.
    appearance.appId = 0x21000005;
    auto* effect = dynamic_cast<AppearanceEffect*>(instance);
    ASSERT_NE(nullptr, effect);
    effect->Remove();
    ASSERT_EQ(1u, models.removed.size());
    EXPECT_EQ(0x21000004u, models.removed[0].modifier.appearance);
    // The removal carries weight 0, not the 1.0 the modifier was applied with.
    EXPECT_EQ(0.0f, models.removed[0].modifier.weight);
    // The next update takes the old one off and puts the new one on.
    instance->OnDefinitionChanged();
    // The refresh follows an explicit Remove and still takes 0x21000004 off again, so removed
    // holds two entries here and the stop adds the third.
    ASSERT_EQ(2u, models.added.size());
    EXPECT_EQ(0x21000005u, models.added[1].modifier.appearance);
    EXPECT_EQ(0x21000004u, models.removed[1].modifier.appearance);
    EXPECT_EQ(S_OK, Stop(instance, ScriptNodeInstance::kReasonStop));
    ASSERT_EQ(3u, models.removed.size());
    EXPECT_EQ(0x21000005u, models.removed[2].modifier.appearance);
}

TEST_F(ModelNodes, aStopThatKeepsTheChangesLeavesThePersistentAppearanceOn)
{
    AppearanceScriptNode appearance;
    appearance.appId = 0x21000004;
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(appearance, instance));
    // The reason makes the difference: kReasonStop takes a persistent appearance off, while
    // kReasonKeepChanges leaves the removal log empty and still answers S_OK.
    EXPECT_EQ(S_OK, Stop(instance, ScriptNodeInstance::kReasonKeepChanges));
    EXPECT_TRUE(models.removed.empty());
}

TEST_F(ModelNodes, aTransientAppearanceStaysAppliedAndLeavesNothingRunning)
{
    AppearanceScriptNode appearance;
    appearance.appId = 0x21000004;
    // Without persistence no instance is made, so nothing is left that could take the appearance
    // off later. A null instance together with S_OK is therefore not a failure.
    appearance.persistent = false;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(appearance, instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(1u, models.added.size());
    EXPECT_TRUE(models.removed.empty());
}

TEST_F(ModelNodes, aTargetPortNamesTheTargetsOnceEachAndAnEmptyOneFails)
{
    AppearanceScriptNode appearance;
    appearance.appId = 0x21000004;
    ScriptRef<ScriptGraphNode> graph;
    // Adopt takes over the reference that new created. The graph node points at the appearance on
    // the stack, which is declared earlier and so outlives it.
    graph.Adopt(new ScriptGraphNode(&appearance));
    // The bare entity has no model and is skipped; the repeat of the first is left out.
    auto* port = new scriptruntime_test::TargetPort(kScriptPortTarget, {kOtherModel, kScriptModelBare, kOtherModel, kModelled});
    graph->AddPort(port);
    // The graph keeps the port alive from here on, so the raw pointer can still be used below to
    // empty its list.
    port->Release();
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(appearance, instance, kModelled, 1.0f, graph.Get()));
    auto* effect = dynamic_cast<AppearanceEffect*>(instance);
    ASSERT_NE(nullptr, effect);
    // Four ids go in and three come out, in the order of first mention. The bare entity still
    // counts as a target and is passed over when the modifier is applied, hence three targets but
    // two additions.
    EXPECT_EQ((std::vector<InstanceID>{kOtherModel, kScriptModelBare, kModelled}), effect->GetTargets());
    ASSERT_EQ(2u, models.added.size());
    EXPECT_EQ(kOtherModel, models.added[0].entity);
    EXPECT_EQ(kModelled, models.added[1].entity);
    StopAndReleaseInstance(instance);
    // The port stays but names nobody. That is a failure, unlike a missing port, which falls back
    // to the script's own entity.
    port->list->ids.clear();
    EXPECT_EQ(E_FAIL, Run(appearance, instance, kModelled, 1.0f, graph.Get()));
    EXPECT_EQ(nullptr, instance);
}

TEST_F(ModelNodes, materialAndCompositorInstancesApplyWhenMadeAndTakeBackWhenStopped)
{
    EditMaterialScriptNode edit;
    edit.materialProperty = 1001;
    TextureCompositorScriptNode compositor;
    compositor.compositorName = 4;
    ModifyCompositorColorScriptNode color;
    color.compositorName = 4;
    color.colorName = 2;
    ModifyCompositorLayerScriptNode layer;
    layer.compositorName = 4;
    layer.layerName = 9;
    struct Case {
        ScriptNode* node;
        std::vector<std::string> made;
        std::vector<std::string> refreshed;
        std::vector<std::string> stopped;
    };
    // A definition change does not apply the node a second time: the material edit marks the
    // materials for update, colour and layer have compositor 4 recomposed, and the compositor node
    // logs nothing.
    const Case cases[] = {
        {&edit, {"edit 1001"}, {"update"}, {"revert 1001"}},
        {&compositor, {"compositor 4"}, {}, {"remove 4"}},
        {&color, {"colour 2"}, {"recompose 4"}, {"uncolour 2"}},
        {&layer, {"layer 9"}, {"recompose 4"}, {"unlayer 9"}},
    };
    for (const Case& c : cases) {
        // The log is cleared before each step, so a call that comes a step too early or too late
        // fails the exact comparison.
        models.calls.clear();
        ScriptNodeInstance* instance = nullptr;
        ASSERT_EQ(S_OK, Run(*c.node, instance));
        ASSERT_NE(nullptr, instance);
        EXPECT_EQ(c.made, models.calls);
        models.calls.clear();
        instance->OnDefinitionChanged();
        EXPECT_EQ(c.refreshed, models.calls);
        models.calls.clear();
        EXPECT_EQ(S_OK, Stop(instance, ScriptNodeInstance::kReasonStop));
        EXPECT_EQ(c.stopped, models.calls);
    }
}

TEST_F(ModelNodes, withoutAModelNothingIsAppliedAndTheStopIsUnexpected)
{
    TextureCompositorScriptNode compositor;
    ScriptNodeInstance* instance = nullptr;
    // Activation succeeds and gives an instance even though the entity has no model; the problem
    // shows in the stop's answer.
    ASSERT_EQ(S_OK, Run(compositor, instance, kScriptModelBare));
    EXPECT_TRUE(models.calls.empty());
    EXPECT_EQ(E_UNEXPECTED, Stop(instance, ScriptNodeInstance::kReasonStop));
}

TEST_F(ModelNodes, anEntityThatLeftTheWorldMakesTheStopFail)
{
    ModifyCompositorLayerScriptNode layer;
    ScriptNodeInstance* instance = nullptr;
    // This id is not among the three that SetUp makes. The stop tells the two cases apart: E_FAIL
    // for no entity, E_UNEXPECTED for an entity without a model.
    ASSERT_EQ(S_OK, Run(layer, instance, 0x0200000000000099ull));
    EXPECT_TRUE(models.calls.empty());
    EXPECT_EQ(E_FAIL, Stop(instance, ScriptNodeInstance::kReasonStop));
}

TEST_F(ModelNodes, aDeformerStartsFollowsAndStopsItsDeformation)
{
    MeshDeformerScriptNode deformer;
    deformer.animation = 0x03000010;
    deformer.time = 0.25f;
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(deformer, instance));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, deformation.started.size());
    EXPECT_EQ(0x03000010u, deformation.started[0].first);
    EXPECT_EQ(0.25f, deformation.started[0].second);
    deformer.time = 0.75f;
    // The new time goes to the running deformation under handle 7, which the start gave, and the
    // stop uses the same handle.
    instance->OnDefinitionChanged();
    ASSERT_EQ(1u, deformation.times.size());
    EXPECT_EQ(7u, deformation.times[0].first);
    EXPECT_EQ(0.75f, deformation.times[0].second);
    EXPECT_EQ(S_OK, Stop(instance, ScriptNodeInstance::kReasonStop));
    EXPECT_EQ(std::vector<std::uint32_t>{7}, deformation.stopped);
}

TEST_F(ModelNodes, aDeformerWithoutADeformationStillHandsOutItsEffect)
{
    MeshDeformerScriptNode deformer;
    // With handle 0 there is nothing to steer or stop, so both logs must stay empty although the
    // definition change and the stop go through normally.
    deformation.answer = 0;
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(deformer, instance));
    ASSERT_NE(nullptr, instance);
    instance->OnDefinitionChanged();
    EXPECT_TRUE(deformation.times.empty());
    EXPECT_EQ(S_OK, Stop(instance, ScriptNodeInstance::kReasonStop));
    EXPECT_TRUE(deformation.stopped.empty());
}

TEST(ModelNodeTexts, namesAndTheirInvalidForms)
{
    // No enumeration mapper is loaded here: every name is missing.
    RefString text;
    EditMaterialScriptNode edit;
    edit.GetDisplayText(text);
    EXPECT_STREQ("[P] Edit Material  (Invalid Material Property)", text.CStr());
    TextureCompositorScriptNode compositor;
    compositor.GetDisplayText(text);
    EXPECT_STREQ("[P] Texture Compositor  (Invalid Name)", text.CStr());
    ModifyCompositorColorScriptNode color;
    color.GetDisplayText(text);
    EXPECT_STREQ("[P] Modify Compositor Color  (Invalid Color)", text.CStr());
    ModifyCompositorLayerScriptNode layer;
    layer.GetDisplayText(text);
    EXPECT_STREQ("[P] Modify Compositor Layer  (Invalid Layer)", text.CStr());
    MeshDeformerScriptNode deformer;
    deformer.GetDisplayText(text);
    EXPECT_STREQ("[P] Deformer: [Invalid File]", text.CStr());
    AppearanceScriptNode appearance;
    appearance.GetDisplayText(text);
    // Without an id the "[P] " prefix is missing too, whereas the deformer keeps it in the same
    // case.
    EXPECT_STREQ("[Invalid File]", text.CStr());
    appearance.appId = 0x21000004;
    appearance.GetDisplayText(text);
    EXPECT_STREQ("[P] 0x21000004", text.CStr());
}

TEST(ModelNodeDefaults, freshNodesAndCopies)
{
    EditMaterialScriptNode edit;
    EXPECT_EQ(2u, edit.meshType);
    EXPECT_EQ(2u, edit.materialType);
    EXPECT_EQ(5, edit.priority);
    EXPECT_EQ(Color(1.0f, 1.0f, 1.0f, 1.0f), edit.colorValue);
    EXPECT_TRUE(edit.boolValue);
    ModifyCompositorLayerScriptNode layer;
    EXPECT_EQ(1.0f, layer.opacity);
    AppearanceScriptNode appearance;
    EXPECT_TRUE(appearance.persistent);

    // The copied values differ from the defaults, such as opacity 0.5 against 1.0, so a field that
    // CopyTo misses would show its default and fail.
    edit.materialProperty = 2002;
    edit.textureValue = 0x05000001;
    edit.waveformValue = Waveform::WaveformConstant(0.75f);
    EditMaterialScriptNode editCopy;
    ASSERT_TRUE(edit.CopyTo(&editCopy));
    EXPECT_EQ(2002u, editCopy.materialProperty);
    EXPECT_EQ(0x05000001u, editCopy.textureValue);
    EXPECT_EQ(0.75f, editCopy.waveformValue.base);
    layer.imageNumber = 3;
    layer.opacity = 0.5f;
    ModifyCompositorLayerScriptNode layerCopy;
    ASSERT_TRUE(layer.CopyTo(&layerCopy));
    EXPECT_EQ(3u, layerCopy.imageNumber);
    EXPECT_EQ(0.5f, layerCopy.opacity);
}

TEST(ScriptDataErrors, anUnloadedIdIsCounted)
{
    // The counter is shared and may already be above zero, so the check compares with the value
    // read just before.
    const std::uint32_t before = CountScriptDataErrors();
    RecordScriptDataError(0x21000099, "test", 1);
    EXPECT_EQ(before + 1, CountScriptDataErrors());
}

// The value reaches the appearance nodes of the key's script as their modifier, and only those:
// other node types and other keys' appearances keep theirs.
TEST_F(ModelNodes, theEntitysAppearanceNodesUnderTheKeyTakeTheValueAsTheirModifier)
{
    constexpr std::uint32_t kKey = 0x10000021;
    constexpr std::uint32_t kOtherKey = 0x10000022;
    auto treeOf = [](ScriptNode* definition) {
        auto* tree = new ScriptTreeNode();
        tree->SetDefinition(definition);
        return tree;
    };
    auto* first = new AppearanceScriptNode();
    auto* second = new AppearanceScriptNode();
    auto* elsewhere = new AppearanceScriptNode();
    auto* material = new EditMaterialScriptNode();
    auto* table = new MergedScriptTable();
    // The material node sits between the two appearances, so the walk has to pass over another
    // node type and go on to reach the second one.
    table->SetOwnScript(kKey, {treeOf(first), treeOf(material), treeOf(second)}, PropertyCollection());
    table->SetOwnScript(kOtherKey, {treeOf(elsewhere)}, PropertyCollection());
    auto* scripts = new ScriptComponent();
    WorldEntity* entity = GetEntityByInstanceID(kModelled);
    ASSERT_TRUE(entity->AttachComponent(scripts));
    scripts->SetScriptTable(table);
    // The component keeps the table from here on, and with it the nodes whose mod is read below.
    table->Release();

    EXPECT_TRUE(ApplyToEntityScriptNodes(entity, kKey, 0.25f));
    EXPECT_FLOAT_EQ(first->mod, 0.25f);
    EXPECT_FLOAT_EQ(second->mod, 0.25f);
    EXPECT_FLOAT_EQ(elsewhere->mod, 0.0f) << "another key's appearance";
    // True does not mean that a node changed: a missing key and an entity without a script
    // component give it as well, and first keeps 0.25.
    EXPECT_TRUE(ApplyToEntityScriptNodes(entity, 0x10000099, 0.5f)) << "a key the table lacks";
    EXPECT_FLOAT_EQ(first->mod, 0.25f);
    EXPECT_TRUE(ApplyToEntityScriptNodes(GetEntityByInstanceID(kOtherModel), kKey, 0.5f)) << "no script component";

    // The component comes off the entity before the test gives up its own reference, while the
    // fixture's world still exists.
    entity->DetachComponent(ScriptComponent::kComponentType);
    scripts->Release();
}

} // namespace
