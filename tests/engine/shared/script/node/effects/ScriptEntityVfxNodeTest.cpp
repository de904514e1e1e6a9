/*
 * Drives the entity visual effect node against a fake that records each call instead of drawing
 * anything. The fixture installs the fake as the global effects service, activates a node for the
 * caster through Run, and the tests then compare the fake's lists with the running effect that
 * came back. Handles tie the two together: the fake numbers effects from one in the order they
 * were applied, and zero means no effect. A running effect has to be stopped and released by the
 * test that got it, which is also what triggers the removal being checked.
 */
#include "engine/shared/script/node/effects/ScriptEntityVfxNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

// SetUp makes an entity for each of these three. The tests use 0x0200000000000099, which is not
// among them, as an ID that names nobody.
constexpr InstanceID kVfxCaster = 0x0200000000000071ull;
constexpr InstanceID kTargetA = 0x0200000000000072ull;
constexpr InstanceID kTargetB = 0x0200000000000073ull;
constexpr PropertyID kRedirect = 4321;

class FakeVisualEffects final : public ScriptEntityVisualEffects {
public:
    // The handle is the list size after the push, so the first effect gets 1 and the second 2.
    // Zero stays free to mean refused, and a refused call leaves no entry in the list.
    Handle ApplyVisualEffect(WorldEntity* entity, const EntityVFXScriptNode& node, float intensity) override
    {
        if (entity->instanceID == refusing) return 0;
        applied.push_back({entity->instanceID, node.type, intensity, node.rampInTime, node.sustainTime});
        return static_cast<Handle>(applied.size());
    }
    HRESULT RemoveVisualEffect(WorldEntity* entity, Handle effect) override
    {
        removed.push_back({entity->instanceID, effect});
        return S_OK;
    }
    HRESULT SetVisualEffectIntensity(WorldEntity* entity, Handle effect, float intensity) override
    {
        rescaled.push_back({entity->instanceID, effect, intensity});
        return S_OK;
    }
    struct Rescaled {
        InstanceID entity;
        Handle effect;
        float intensity;
    };
    std::vector<Rescaled> rescaled;
    struct Applied {
        InstanceID entity;
        std::uint32_t type;
        float intensity;
        float rampIn;
        float sustain;
    };
    std::vector<Applied> applied;
    std::vector<std::pair<InstanceID, Handle>> removed;
    // Entity whose effects are turned down with handle zero. At its default of zero the fixture's
    // three entities are all accepted.
    InstanceID refusing = 0;
};

class EntityVfxNodes : public testing::Test {
protected:
    // The redirect property is defined as an instance ID first, so that Name can store one in a
    // value of that property.
    void SetUp() override
    {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kRedirect, PropertyType::InstanceID));
        for (const InstanceID id : {kVfxCaster, kTargetA, kTargetB})
            ASSERT_NE(nullptr, world.Make(id));
        SetScriptEntityVisualEffects(&effects);
    }
    // The service is a global pointer to a member of this fixture, so it is cleared before the
    // fixture goes away.
    void TearDown() override { SetScriptEntityVisualEffects(nullptr); }
    // Activates the node for the caster. The result starts as E_UNEXPECTED and the instance as
    // null, so neither an unwritten result nor a pointer from an earlier call can pass for an
    // answer. A non-null instance outlives the local run holder and is left to the caller to stop
    // and release.
    HRESULT Run(EntityVFXScriptNode& node, ScriptNodeInstance*& instance, float intensity = 1.0f,
                std::uint32_t flags = 0)
    {
        ScriptRunParams params;
        params.intensity = intensity;
        params.flags = flags;
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, kVfxCaster, params);
        ScriptNodeContext context(nullptr, 0, nullptr, &host);
        context.definition = &node;
        HRESULT result = E_UNEXPECTED;
        instance = nullptr;
        node.Activate(result, run, context, instance);
        return result;
    }
    // Puts the value straight into the test world's table, keyed by the caster's address and the
    // property. A test that wants a running effect to move calls Retarget afterwards.
    void Name(InstanceID named)
    {
        PropertyValue value(kRedirect);
        ASSERT_TRUE(value.SetInstanceID(named));
        world.properties.values[{static_cast<void*>(GetEntityByInstanceID(kVfxCaster)), kRedirect}] = value;
    }
    physicstest::PhysicsTestWorld world;
    FakeVisualEffects effects;
    scriptruntime_test::RecordingHost host;
};

TEST_F(EntityVfxNodes, aTransientEffectCarriesTheTimingAndLeavesNothingRunning)
{
    EntityVFXScriptNode node;
    node.persistent = false;
    node.rampInTime = 0.5f;
    node.sustainTime = 3.0f;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(node, instance, 0.5f));
    EXPECT_EQ(nullptr, instance);
    ASSERT_EQ(1u, effects.applied.size());
    // With no redirect property set, the target is the caster itself.
    EXPECT_EQ(kVfxCaster, effects.applied[0].entity);
    EXPECT_EQ(5u, effects.applied[0].type);
    EXPECT_EQ(0.5f, effects.applied[0].intensity);
    EXPECT_EQ(0.5f, effects.applied[0].rampIn);
    EXPECT_EQ(3.0f, effects.applied[0].sustain);
    // Without persistent subtrees a transient effect is not started at all.
    EXPECT_EQ(S_FALSE, Run(node, instance, 1.0f, scriptnode::kRunFlagNoPersistentSubtrees));
    EXPECT_EQ(1u, effects.applied.size());
}

// The fake refuses nobody here, so any request would show up in the applied list. Its being empty
// proves the type was turned down before the service was asked, and the empty removed list that
// handle zero is not passed on when the run stops.
TEST_F(EntityVfxNodes, aTypeOutsideTheTableStartsNothing)
{
    EntityVFXScriptNode node;
    for (const std::uint32_t type : {0u, 7u, 9u, 0xFFFFFFFFu}) {
        node.type = type;
        ScriptNodeInstance* instance = nullptr;
        // The answer does not depend on the effects: the run still gets its running effect.
        EXPECT_EQ(S_OK, Run(node, instance)) << type;
        ASSERT_NE(nullptr, instance);
        EXPECT_EQ(0u, dynamic_cast<EntityVFXRunningEffect*>(instance)->GetEffect());
        StopAndReleaseInstance(instance);
    }
    EXPECT_TRUE(effects.applied.empty());
    EXPECT_TRUE(effects.removed.empty());
}

TEST_F(EntityVfxNodes, aPersistentEffectIsRemovedWhenItsRunStops)
{
    EntityVFXScriptNode node;
    node.type = EntityVFXScriptNode::kLightShaft;
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(node, instance));
    ASSERT_NE(nullptr, instance);
    EXPECT_TRUE(effects.removed.empty());
    StopAndReleaseInstance(instance);
    ASSERT_EQ(1u, effects.removed.size());
    EXPECT_EQ(kVfxCaster, effects.removed[0].first);
    EXPECT_EQ(1u, effects.removed[0].second);
}

TEST_F(EntityVfxNodes, aPersistentEffectFollowsTheRunsIntensity)
{
    EntityVFXScriptNode node;
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(node, instance));
    ASSERT_NE(nullptr, instance);
    // The change from 1 to 0.5 is forwarded with handle 1, the first one the fake gave out.
    EXPECT_TRUE(instance->SetIntensity(0.5f));
    ASSERT_EQ(1u, effects.rescaled.size());
    EXPECT_EQ(kVfxCaster, effects.rescaled[0].entity);
    EXPECT_EQ(1u, effects.rescaled[0].effect);
    EXPECT_FLOAT_EQ(0.5f, effects.rescaled[0].intensity);
    // A change too small to count reaches nothing.
    EXPECT_TRUE(instance->SetIntensity(0.5001f));
    EXPECT_EQ(1u, effects.rescaled.size());
    StopAndReleaseInstance(instance);
}

TEST_F(EntityVfxNodes, withoutEffectsTheRunStillSucceedsAndNoEntityIsAPointerError)
{
    EntityVFXScriptNode node;
    effects.refusing = kVfxCaster;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(node, instance));
    StopAndReleaseInstance(instance);
    EXPECT_TRUE(effects.removed.empty());
    ScriptRunContext::Holder run;
    // No entity exists for this ID. The result starts as S_OK, so E_POINTER can only come from
    // Activate.
    ScriptRunContext::Create(run, 0x0200000000000099ull, ScriptRunParams());
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    HRESULT result = S_OK;
    node.Activate(result, run, context, instance);
    EXPECT_EQ(E_POINTER, result);
    EXPECT_EQ(nullptr, instance);
}

TEST_F(EntityVfxNodes, theRedirectPropertyPicksTheTargetAndMovesTheEffect)
{
    EntityVFXScriptNode node;
    node.redirectProperty = kRedirect;
    // Not set yet, or naming nobody: the caster itself.
    EXPECT_EQ(kVfxCaster, node.ResolveTarget(kVfxCaster));
    Name(0x0200000000000099ull);
    EXPECT_EQ(kVfxCaster, node.ResolveTarget(kVfxCaster));
    Name(kTargetA);
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(node, instance));
    auto* running = dynamic_cast<EntityVFXRunningEffect*>(instance);
    ASSERT_NE(nullptr, running);
    EXPECT_EQ(kTargetA, running->GetTarget());
    ASSERT_EQ(1u, effects.applied.size());
    EXPECT_EQ(kTargetA, effects.applied[0].entity);
    Name(kTargetB);
    // Retarget resolves the property again, takes handle 1 off the first target and applies a new
    // effect to the second. That is the second entry in the fake's list, hence handle 2 below.
    running->Retarget();
    ASSERT_EQ(1u, effects.removed.size());
    EXPECT_EQ(kTargetA, effects.removed[0].first);
    ASSERT_EQ(2u, effects.applied.size());
    EXPECT_EQ(kTargetB, effects.applied[1].entity);
    EXPECT_EQ(kTargetB, running->GetTarget());
    EXPECT_EQ(2u, running->GetEffect());
    StopAndReleaseInstance(instance);
    // Two removals are recorded by now, so the last one is the one made by stopping.
    EXPECT_EQ(kTargetB, effects.removed.back().first);
}

TEST(EntityVfxNode, defaultsTextsAndTheOneTimeRedirectDefault)
{
    // The default is kept between nodes, so it is dropped before the node is built and an earlier
    // test cannot influence the value checked below.
    EntityVFXScriptNode::ForgetRedirectDefault();
    EntityVFXScriptNode node;
    EXPECT_EQ(5u, node.type);
    EXPECT_TRUE(node.persistent);
    EXPECT_EQ(Color(0.0f, 0.0f, 0.0f, 1.0f), node.colorModifyColor);
    for (Waveform* scale : {&node.colorModifyRedScale, &node.colorModifyGreenScale, &node.colorModifyBlueScale})
        EXPECT_EQ(1.0f, scale->ValueAt(2.0));
    // No data set here: no redirection.
    EXPECT_EQ(0u, node.redirectProperty);
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("[P] ColorModify VFX", text.CStr());
    node.persistent = false;
    node.type = EntityVFXScriptNode::kRotate;
    node.GetDisplayText(text);
    EXPECT_STREQ("Rotate VFX", text.CStr());
    // A type without a text of its own falls back to the base class's text.
    node.type = 9;
    RefString base;
    node.ScriptNode::GetDisplayText(base);
    node.GetDisplayText(text);
    EXPECT_STREQ(base.CStr(), text.CStr());

    node.type = EntityVFXScriptNode::kToonSilhouette;
    node.toonSilhouetteLineThickness = Waveform::WaveformConstant(2.5f);
    node.rotateCustomRotationAxis = Vec3(1.0f, 0.0f, 0.0f);
    // A fresh node has type 5 and is persistent, so the 2 and the false found below can only have
    // come through CopyTo.
    EntityVFXScriptNode copy;
    ASSERT_TRUE(node.CopyTo(&copy));
    EXPECT_EQ(2u, copy.type);
    EXPECT_FALSE(copy.persistent);
    EXPECT_EQ(2.5f, copy.toonSilhouetteLineThickness.base);
    EXPECT_EQ(Vec3(1.0f, 0.0f, 0.0f), copy.rotateCustomRotationAxis);
}

} // namespace
