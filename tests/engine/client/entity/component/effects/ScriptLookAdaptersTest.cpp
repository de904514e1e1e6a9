// The look nodes' adapters over a real entity's components: visual effects go into the
// effects component and leave it again, and the model component takes material edits and
// compositor colours and layers and gives them back.
#include <gtest/gtest.h>

#include "engine/client/entity/component/effects/EffectsEntityWorld.h"
#include "engine/client/entity/component/effects/ScriptVisualEffectsAdapter.h"
#include "engine/client/entity/component/model/ModelTextureCompositors.h"
#include "engine/client/entity/component/model/ScriptModelAdapter.h"

namespace script_look_adapters_test {

// Applies script nodes through the adapters for visual effects and models, then looks for the
// outcome in the components of one real entity. An effect travels from node to description in the
// effects component and, for the kinds drawn that way, on to a modifier or outline of the render
// component. The nonzero handle from the apply call is what later removes or rescales it. Material
// and compositor changes have no handle and are taken back by an equal node. The effect and error
// counters are not reset here, so tests compare them with an earlier reading.
constexpr DID kSetup = 0x02000103;
constexpr std::uint32_t kHolding = 41;

class ScriptLookAdapters : public effectstest::EffectsEntityWorld {
protected:
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so the bodies below can rely
    // on the entity having been built from a setup that was found.
    void SetUp() override
    {
        ComponentWorld::SetUp();
        SkeletonDesc* setup = nullptr;
        BuildEntity(kSetup, kHolding, 2.0f, setup);
        ASSERT_NE(nullptr, setup);
    }
    void TearDown() override
    {
        // Effects go before the entity: taking one away reaches into the render component to stop
        // its modifier or end its outline, and that component belongs to the entity released on
        // the next line.
        effects->RemoveAllEffects();
        ReleaseEntity();
        ComponentWorld::TearDown();
    }
};

// A handle is nonzero on success and 0 on refusal, while removal tells three outcomes apart: S_OK
// when the effect was held, S_FALSE when the handle no longer names one, and E_UNEXPECTED when the
// entity has no effects component. S_FALSE passes SUCCEEDED, so a caller must compare the value
// itself to notice that nothing was removed.
TEST_F(ScriptLookAdapters, aVisualEffectOfEachKindIsHeldUntilRemoved)
{
    ScriptEntityVisualEffects& adapter = GetEffectsComponentVisualEffects();
    EntityVFXScriptNode node;
    node.type = EntityVFXScriptNode::kLightShaft;
    node.lightShaftColor = Color(0.5f, 0.5f, 1.0f, 1.0f);
    node.lightShaftLightSourceOrigin = Vec3(0.0f, 0.0f, 3.0f);
    const auto made = adapter.ApplyVisualEffect(&entity, node, 0.5f);
    ASSERT_NE(0u, made);
    ASSERT_EQ(1u, effects->VisualEffects().size());
    // A reference into the component's own list: it must not be read after the removal below has
    // emptied that list.
    const EntityVisualEffectDesc& desc = effects->VisualEffects()[0].desc;
    EXPECT_EQ(4u, desc.kind);
    EXPECT_EQ(0.5f, desc.runIntensity);
    EXPECT_EQ(Color(0.5f, 0.5f, 1.0f, 1.0f), desc.colour);
    EXPECT_EQ(Vec3(0.0f, 0.0f, 3.0f), desc.vector);
    EXPECT_EQ(S_OK, adapter.RemoveVisualEffect(&entity, made));
    EXPECT_TRUE(effects->VisualEffects().empty());
    // Gone already: nothing to take away.
    EXPECT_EQ(S_FALSE, adapter.RemoveVisualEffect(&entity, made));
    // The component refuses a kind outside its six.
    node.type = 7;
    EXPECT_EQ(0u, adapter.ApplyVisualEffect(&entity, node, 1.0f));
    // An entity without effects.
    WorldEntity bare;
    EXPECT_EQ(0u, adapter.ApplyVisualEffect(&bare, node, 1.0f));
    EXPECT_EQ(E_UNEXPECTED, adapter.RemoveVisualEffect(&bare, made));
}

TEST_F(ScriptLookAdapters, theRunsNewIntensityScalesTheEffectsRenderModifier)
{
    ScriptEntityVisualEffects& adapter = GetEffectsComponentVisualEffects();
    EntityVFXScriptNode colour;
    colour.type = EntityVFXScriptNode::kColorModify;
    const auto tinted = adapter.ApplyVisualEffect(&entity, colour, 1.0f);
    ASSERT_NE(0u, tinted);
    ASSERT_EQ(1u, render->Modifiers().Count());
    EXPECT_FLOAT_EQ(1.0f, render->Modifiers().At(0).scale);
    // Baseline for a counter that earlier applications may already have raised. The checks expect
    // one step more for the tint and no further step for the silhouette, whose intensity is stored
    // without reaching a render modifier.
    const auto reached = GetEffectsComponentCounts().visualEffectRates;
    EXPECT_EQ(S_OK, adapter.SetVisualEffectIntensity(&entity, tinted, 0.5f));
    EXPECT_FLOAT_EQ(0.5f, render->Modifiers().At(0).scale);
    EXPECT_FLOAT_EQ(0.5f, effects->VisualEffects()[0].desc.runIntensity);
    EXPECT_EQ(reached + 1, GetEffectsComponentCounts().visualEffectRates);
    // A silhouette has no render modifier: its run intensity is kept all the same.
    EntityVFXScriptNode silhouette;
    silhouette.type = EntityVFXScriptNode::kToonSilhouette;
    const auto outlined = adapter.ApplyVisualEffect(&entity, silhouette, 1.0f);
    EXPECT_EQ(S_OK, adapter.SetVisualEffectIntensity(&entity, outlined, 0.25f));
    EXPECT_EQ(reached + 1, GetEffectsComponentCounts().visualEffectRates);
    // An effect that is gone, and an entity without effects.
    EXPECT_EQ(S_OK, adapter.RemoveVisualEffect(&entity, tinted));
    EXPECT_EQ(S_FALSE, adapter.SetVisualEffectIntensity(&entity, tinted, 0.5f));
    WorldEntity bare;
    EXPECT_EQ(E_UNEXPECTED, adapter.SetVisualEffectIntensity(&bare, tinted, 0.5f));
}

// Ramp in 0.5, hold 1.0 and ramp out 0.5 add up to 2 seconds, so the effect started at 100.0 is
// over at 102.0 and the purge at 103.0 drops it. The second effect has the same times but is
// persistent, so its age does not count and it is the one left.
TEST_F(ScriptLookAdapters, aTransientVisualEffectEndsAfterItsRampsAndHold)
{
    EntityVisualEffectDesc desc;
    desc.kind = 5;
    desc.persistent = false;
    desc.rampIn = 0.5f;
    desc.sustain = 1.0f;
    desc.rampOut = 0.5f;
    ASSERT_NE(0u, effects->AddVisualEffect(desc, 100.0));
    desc.persistent = true;
    ASSERT_NE(0u, effects->AddVisualEffect(desc, 100.0));
    effects->Purge(103.0);
    ASSERT_EQ(1u, effects->VisualEffects().size());
    EXPECT_TRUE(effects->VisualEffects()[0].desc.persistent);
}

TEST_F(ScriptLookAdapters, colourOpacityAndRotationChangesAreDrawnThroughTheRenderComponent)
{
    ScriptEntityVisualEffects& adapter = GetEffectsComponentVisualEffects();
    const auto drawnBefore = GetEffectsComponentCounts().visualEffectsDrawn;
    EntityVFXScriptNode colour;
    colour.type = EntityVFXScriptNode::kColorModify;
    // Without ramps the change has its full strength from the first drawing pass, which lets the
    // test expect exact values: white (1, 1, 1) times (1, 0, 0.5) gives (1, 0, 0.5), whenever the
    // pass happens to run.
    colour.rampInTime = 0.0f;
    colour.rampOutTime = 0.0f;
    colour.colorModifyCombiner = 5; // a × b
    colour.colorModifyColor = Color(1.0f, 0.0f, 0.5f, 1.0f);
    const auto tinted = adapter.ApplyVisualEffect(&entity, colour, 1.0f);
    ASSERT_NE(0u, tinted);
    ASSERT_EQ(1u, render->Modifiers().Count());
    EXPECT_EQ(5u, render->Modifiers().At(0).GetKind());
    float drawn[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float added[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    render->ApplyVisualModifiers(drawn, added);
    EXPECT_FLOAT_EQ(1.0f, drawn[0]);
    EXPECT_FLOAT_EQ(0.0f, drawn[1]);
    EXPECT_FLOAT_EQ(0.5f, drawn[2]);
    EXPECT_FLOAT_EQ(1.0f, drawn[3]) << "a colour change leaves the opacity";

    EntityVFXScriptNode opacity;
    opacity.type = EntityVFXScriptNode::kOpacityModify;
    opacity.rampInTime = 0.0f;
    opacity.rampOutTime = 0.0f;
    // This combiner takes the second operand, so the waveform's 0.25 becomes the opacity itself,
    // while red, green and blue keep what the colour change made of them.
    opacity.opacityModifyCombiner = 2; // b
    opacity.opacityModifyOpacity = Waveform::WaveformConstant(0.25f);
    const auto faded = adapter.ApplyVisualEffect(&entity, opacity, 1.0f);
    ASSERT_NE(0u, faded);
    EntityVFXScriptNode rotation;
    rotation.type = EntityVFXScriptNode::kRotate;
    const auto turned = adapter.ApplyVisualEffect(&entity, rotation, 1.0f);
    ASSERT_NE(0u, turned);
    // Colour, opacity and rotation are three modifiers in one list. The rotation is counted a
    // second time by its own query, because it turns the entity and does not enter the colour and
    // opacity arrays.
    EXPECT_EQ(3u, render->Modifiers().Count());
    EXPECT_EQ(1u, render->GetRotationModifierCount());
    float both[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    render->ApplyVisualModifiers(both, added);
    EXPECT_FLOAT_EQ(0.25f, both[3]);
    EXPECT_FLOAT_EQ(0.0f, both[1]);

    // A silhouette is drawn as the entity's outline, not by a modifier of the render component.
    EntityVFXScriptNode silhouette;
    silhouette.type = EntityVFXScriptNode::kToonSilhouette;
    const auto outlined = adapter.ApplyVisualEffect(&entity, silhouette, 1.0f);
    ASSERT_NE(0u, outlined);
    EXPECT_EQ(3u, render->Modifiers().Count());
    // Four effects were applied and each counts as drawn, the silhouette too, although the
    // modifier count stayed at three because it is drawn as an outline.
    EXPECT_EQ(drawnBefore + 4, GetEffectsComponentCounts().visualEffectsDrawn);

    // Taking the colour change away ends its modifier (at once: it has no ramp out).
    EXPECT_EQ(S_OK, adapter.RemoveVisualEffect(&entity, tinted));
    float after[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The drawing pass comes before the count on purpose: a stopped modifier is expected to be out
    // of the list once a pass has run after the stop.
    render->ApplyVisualModifiers(after, added);
    EXPECT_FLOAT_EQ(1.0f, after[1]);
    EXPECT_EQ(2u, render->Modifiers().Count());
    // And all the effects going stops the rest.
    effects->RemoveAllEffects();
    render->ApplyVisualModifiers(after, added);
    EXPECT_EQ(1u, render->Modifiers().Count()) << "the rotation ramps out over its 0.25 s";
}

// Outlines do not blend. The render component reports one colour and one width, those of the
// newest silhouette still held, so the effects component has to keep the older ones to fall back
// on: red at 2, then blue at 3, then red at 2 again, then none.
TEST_F(ScriptLookAdapters, aSilhouetteOutlinesTheEntityWithTheNewestEffectsColourAndThickness)
{
    ScriptEntityVisualEffects& adapter = GetEffectsComponentVisualEffects();
    float colour[4] = {};
    float width = 0.0f;
    EXPECT_FALSE(render->GetSilhouetteOutline(colour, width));
    EntityVFXScriptNode first;
    first.type = EntityVFXScriptNode::kToonSilhouette;
    first.toonSilhouetteColorAndOpacity = Color(1.0f, 0.0f, 0.0f, 1.0f);
    first.toonSilhouetteLineThickness = Waveform::WaveformConstant(2.0f);
    const auto red = adapter.ApplyVisualEffect(&entity, first, 1.0f);
    ASSERT_NE(0u, red);
    ASSERT_TRUE(render->GetSilhouetteOutline(colour, width));
    EXPECT_EQ(1.0f, colour[0]);
    EXPECT_EQ(2.0f, width);
    EntityVFXScriptNode second;
    second.type = EntityVFXScriptNode::kToonSilhouette;
    second.toonSilhouetteColorAndOpacity = Color(0.0f, 0.0f, 1.0f, 0.5f);
    second.toonSilhouetteLineThickness = Waveform::WaveformConstant(3.0f);
    const auto blue = adapter.ApplyVisualEffect(&entity, second, 1.0f);
    ASSERT_TRUE(render->GetSilhouetteOutline(colour, width));
    EXPECT_EQ(0.0f, colour[0]);
    EXPECT_EQ(1.0f, colour[2]);
    EXPECT_EQ(0.5f, colour[3]);
    EXPECT_EQ(3.0f, width);
    // The newest one going brings the earlier one back; the last one going ends the outline.
    EXPECT_EQ(S_OK, adapter.RemoveVisualEffect(&entity, blue));
    ASSERT_TRUE(render->GetSilhouetteOutline(colour, width));
    EXPECT_EQ(2.0f, width);
    EXPECT_EQ(S_OK, adapter.RemoveVisualEffect(&entity, red));
    EXPECT_FALSE(render->GetSilhouetteOutline(colour, width));
    // Put back once more to check the other way out: removing everything at once must end the
    // outline just as removing by handle does.
    adapter.ApplyVisualEffect(&entity, first, 1.0f);
    effects->RemoveAllEffects();
    EXPECT_FALSE(render->GetSilhouetteOutline(colour, width));
}

// The translation from effect to render modifier is a static function of the description, so it is
// tested without an entity. Names change on the way: persistent becomes untilStopped, the ramps
// become fades, useLocalTiming becomes relativeTime, runIntensity becomes scale and combiner
// becomes operation.
TEST(EntityVisualEffectDrawing, theEffectsEnvelopePriorityAndIntensityBecomeTheModifiers)
{
    EntityVisualEffectDesc desc;
    desc.kind = 3;
    desc.persistent = false;
    desc.rampIn = 0.5f;
    desc.sustain = 2.0f;
    desc.rampOut = 0.75f;
    desc.useLocalTiming = false;
    desc.priority = 9;
    desc.runIntensity = 0.5f;
    desc.combiner = 4;
    desc.value = Waveform::WaveformConstant(0.3f);
    const VisualModifierNodeDescription node = EffectsComponent::DescribeRenderModifier(desc);
    EXPECT_EQ(3u, node.kind);
    EXPECT_FALSE(node.common.untilStopped);
    EXPECT_EQ(0.5f, node.common.fadeIn);
    EXPECT_EQ(2.0f, node.common.sustain);
    EXPECT_EQ(0.75f, node.common.fadeOut);
    EXPECT_FALSE(node.common.relativeTime);
    EXPECT_EQ(9u, node.common.priority);
    EXPECT_EQ(0.5f, node.common.scale);
    EXPECT_EQ(4u, node.operation);
    // The kinds drawn elsewhere, and a negative priority from outside data.
    for (std::uint32_t kind : {2u, 4u, 6u, 0u, 7u}) {
        desc.kind = kind;
        // A result of kind 0 means that there is no modifier to add. It covers both the kinds
        // drawn by other means and the numbers 0 and 7, which lie outside the valid range.
        EXPECT_EQ(0u, EffectsComponent::DescribeRenderModifier(desc).kind) << kind;
    }
    desc.kind = 5;
    desc.priority = -3;
    // The modifier's priority is unsigned. A plain 32-bit conversion would turn -3 into 4294967293
    // and rank the effect above nearly everything, so negative values are clamped to 0.
    EXPECT_EQ(0u, EffectsComponent::DescribeRenderModifier(desc).common.priority);
}

TEST_F(ScriptLookAdapters, theModelTakesEditsAndCompositorChangesBackOneByOne)
{
    ScriptModelComponents& adapter = GetModelComponentScriptModels();
    ASSERT_TRUE(adapter.HasModel(&entity));
    EditMaterialScriptNode edit;
    edit.materialProperty = 1001;
    edit.waveformValue = Waveform::WaveformConstant(0.25f);
    const MaterialEditNode described = DescribeMaterialEdit(edit, 3.0);
    EXPECT_EQ(0.25f, described.number);
    EXPECT_EQ(5, described.order);
    EXPECT_EQ(2, described.targetA);
    EXPECT_EQ(1u, described.integer);
    // The same edit goes on twice and must come off twice, since equal edits are counted and not
    // merged. The node used for removal was described with 3.0 while the edits were applied with
    // 0.0, so that argument must play no part in matching a constant edit.
    adapter.ApplyMaterialEdit(&entity, edit, 0.0);
    adapter.ApplyMaterialEdit(&entity, edit, 0.0);
    EXPECT_TRUE(model->RemoveMaterialEditNode(described));
    adapter.RevertMaterialEdit(&entity, edit);
    // Both were taken back: a third has nothing to remove.
    EXPECT_FALSE(model->RemoveMaterialEditNode(described));

    ModifyCompositorColorScriptNode color;
    color.compositorName = 3;
    color.colorName = 2;
    adapter.ApplyCompositorColor(&entity, color);
    color.color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    // A changed colour is another change: reverting it leaves the first one on.
    adapter.RevertCompositorColor(&entity, color);
    color.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    // The node applied first still had its default colour, white. The revert with green matched
    // nothing, so the white entry must still be there to be removed now.
    EXPECT_TRUE(model->RemoveCompositorColorNode({3, 2, {1.0f, 1.0f, 1.0f, 1.0f}}));

    ModifyCompositorLayerScriptNode layer;
    layer.compositorName = 3;
    layer.layerName = 4;
    layer.imageNumber = 1;
    adapter.ApplyCompositorLayer(&entity, layer);
    adapter.RevertCompositorLayer(&entity, layer);
    EXPECT_FALSE(model->RemoveCompositorLayerNode({3, 4, 1, 1.0f}));
}

TEST_F(ScriptLookAdapters, aCompositorFileThatDoesNotLoadFormsADataErrorRecord)
{
    ScriptModelComponents& adapter = GetModelComponentScriptModels();
    TextureCompositorScriptNode compositor;
    compositor.compositorName = 5;
    compositor.imageCompositorFile = 0x26000077;
    // Errors are measured as a difference: one more after the file that cannot be loaded, and the
    // same number after the request without a file.
    const std::uint32_t errors = CountScriptDataErrors();
    adapter.AddTextureCompositor(&entity, compositor);
    EXPECT_EQ(errors + 1, CountScriptDataErrors());
    // A failed load must not leave an empty compositor behind under its name, where later colour
    // or layer changes would find it.
    EXPECT_EQ(nullptr, model->Compositors().Find(5));
    // Without a file nothing was asked to load.
    compositor.imageCompositorFile = InvalidDID;
    adapter.AddTextureCompositor(&entity, compositor);
    EXPECT_EQ(errors + 1, CountScriptDataErrors());
}

} // namespace script_look_adapters_test
