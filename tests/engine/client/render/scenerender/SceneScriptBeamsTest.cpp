// Beam nodes through the adapter onto a real beam list: the node's fields become the beam's
// description, the instance's stop ramps the beam out, the head's arrival ends a transient
// beam's instance, and a beam the list has already destroyed is never touched again.
#include "engine/client/render/scenerender/SceneScriptBeams.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/client/render/beam/BeamEffect.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

constexpr InstanceID kCaster = 0x0200000000000031ull;

// Stands in for the world around the beam list: entity frames come from a map, materials are ready
// at once, and the clock moves only when a test moves it.
class Ports final : public BeamEffectPorts {
public:
    bool FindEntityFrame(std::uint64_t entity, const BeamDesc::Attachment&, BeamEntityFrame& out) override
    {
        const auto it = frames.find(entity);
        // An entity missing from the map has no frame, and out is left as it was. SetUp enters the
        // caster alone.
        if (it == frames.end()) return false;
        out = it->second;
        return true;
    }
    bool LoadMaterial(std::uint32_t did) override { return did != 0; }
    bool IsMaterialReady(std::uint32_t) override { return true; }
    // Null for particles and head entities, so the beams here run without either and the destroy
    // calls have nothing to free.
    BeamParticleEffect* CreateParticleEffect(std::uint32_t) override { return nullptr; }
    void DestroyParticleEffect(BeamParticleEffect*) override {}
    BeamHeadEntity* CreateHeadEntity(std::uint32_t) override { return nullptr; }
    void DestroyHeadEntity(BeamHeadEntity*) override {}
    void DrawPart(std::uint32_t, const BeamVertex*, std::uint32_t) override {}
    double Now() override { return now; }
    // A constant in place of chance keeps each run the same.
    float Random() override { return 0.5f; }
    std::map<std::uint64_t, BeamEntityFrame> frames;
    double now = 10.0;
};

class SceneScriptBeams : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, world.Make(kCaster));
        ASSERT_TRUE(target.SetFromLandcell(1, 26, 39));
        // The offset goes in before the region coordinates are read, as targetPoint has to
        // describe the final position.
        target.SetOffset(Vec3(10.0f, 20.0f, 0.0f));
        ASSERT_TRUE(target.GetRegionCoordinates(targetPoint));
        // The caster stands five units short of the target position.
        ports.frames[kCaster].point = targetPoint - Vec3(5.0f, 0.0f, 0.0f);
        ports.frames[kCaster].forward = {1, 0, 0};
        SetScriptBeams(&adapter);
    }
    // The adapter is a member of the fixture, so the global pointer to it must be gone before the
    // fixture is destroyed.
    void TearDown() override { SetScriptBeams(nullptr); }

    void AtTarget(BeamScriptNode& node, bool persistent)
    {
        node.persistent = persistent;
        node.useTargetPosition = true;
        node.targetPosition = target;
        node.headMaterial = 54001;
        node.bodyMaterial = 54002;
        node.tailMaterial = 54003;
        node.beamWidth = 0.5f;
        // Far beyond the one second that the longest loop here steps through, so the tail's start
        // plays no part in the results.
        node.tailAnimStartTime = 100.0f;
    }
    // Activates the node as the caster's script would and hands back the instance, which the test
    // must end with StopAndReleaseInstance. The context points at the node itself, so the node has
    // to outlive the instance.
    ScriptNodeInstance* Run(BeamScriptNode& node)
    {
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, kCaster, ScriptRunParams());
        ScriptNodeContext context(nullptr, 0, nullptr, &host);
        context.definition = &node;
        HRESULT result = E_UNEXPECTED;
        ScriptNodeInstance* instance = nullptr;
        node.Activate(result, run, context, instance);
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value; callers check the instance for null.
        EXPECT_EQ(S_OK, result);
        return instance;
    }
    void Step(float dt)
    {
        // The clock moves first, so whatever asks for the time during this step sees the time that
        // dt leads to.
        ports.now += dt;
        list.CheckMaterials();
        list.Render({0, 0, 10});
        list.Update(dt);
    }

    physicstest::PhysicsTestWorld world;
    scriptruntime_test::RecordingHost host;
    // The order of these members matters: the list holds on to the ports and the adapter to the
    // list, so each is built after what it uses and destroyed before it.
    Ports ports;
    BeamEffectList list{ports};
    BeamListScriptAdapter adapter{list};
    Position target;
    Vec3 targetPoint;
};

TEST_F(SceneScriptBeams, aBeamNodeMakesABeamOnTheListFromItsFields)
{
    BeamScriptNode node;
    AtTarget(node, true);
    // Each channel differs, so the check of index 1 against 0.5 would catch swapped colours.
    node.colorAndOpacity = Color(0.25f, 0.5f, 0.75f, 1.0f);
    node.sourceHoldingLocation = 3;
    node.targetBoneOffset = Vec3(0.0f, 0.0f, 1.5f);
    node.headParticlesPerSecond = 4;
    ScriptNodeInstance* instance = Run(node);
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, list.Count());
    EXPECT_EQ(1u, list.GetCounts().made);
    const BeamDesc& d = list.Beams()[0]->desc;
    EXPECT_EQ(kCaster, d.sourceEntity);
    // The node aims at a position, so no target entity is named.
    EXPECT_EQ(0u, d.targetEntity);
    EXPECT_TRUE(d.persistent);
    EXPECT_TRUE(d.useTargetPosition);
    EXPECT_TRUE(d.targetPositionValid);
    EXPECT_EQ(targetPoint, d.targetPosition);
    EXPECT_EQ(0.5f, d.beamWidth);
    EXPECT_EQ(0.5f, d.colorAndOpacity[1]);
    EXPECT_EQ(54002u, d.bodyMaterial);
    EXPECT_EQ(3, d.source.holdingLocation);
    EXPECT_EQ(1.5f, d.target.boneOffset.z);
    EXPECT_EQ(4, d.headParticlesPerSecond);
    // Not set by the test: the head's scale must arrive as 1 by default.
    EXPECT_EQ(1.0f, d.headEntityScale[0]);
    EXPECT_EQ(1u, adapter.GetCounts().made);

    // A changed position reaches the beam; the instance's stop ramps it out and the list lets it go.
    node.targetPosition.SetOffset(Vec3(12.0f, 20.0f, 0.0f));
    // The node was edited in place, and this call makes the instance read it again. The X offset
    // went from 10 to 12, hence the beam's target moves by 2.
    instance->OnDefinitionChanged();
    EXPECT_NEAR(targetPoint.x + 2.0f, list.Beams()[0]->desc.targetPosition.x, 1e-3f);
    StopAndReleaseInstance(instance);
    EXPECT_EQ(1u, adapter.GetCounts().released);
    EXPECT_EQ(0u, adapter.Held());
    // Ten steps at most, so a beam that never goes away fails the check below instead of hanging
    // the test.
    for (int i = 0; i < 10 && list.Count() != 0; ++i)
        Step(0.1f);
    EXPECT_EQ(0u, list.Count());
    EXPECT_EQ(1u, list.GetCounts().destroyed);
}

TEST_F(SceneScriptBeams, theHeadsArrivalEndsATransientBeamsInstanceButNotAPersistentOnes)
{
    BeamScriptNode transientNode;
    AtTarget(transientNode, false);
    BeamScriptNode persistentNode;
    AtTarget(persistentNode, true);
    ScriptNodeInstance* transient = Run(transientNode);
    ScriptNodeInstance* persistent = Run(persistentNode);
    ASSERT_NE(nullptr, transient);
    ASSERT_NE(nullptr, persistent);
    ASSERT_EQ(2u, list.Count());
    // Speed 10 over five units: the heads arrive after half a second.
    for (int i = 0; i < 6; ++i)
        Step(0.1f);
    // The list counts both arrivals, but only the transient one ends its instance, so the adapter
    // counts one.
    EXPECT_EQ(2u, list.GetCounts().arrivals);
    EXPECT_EQ(1u, adapter.GetCounts().ended);
    // Zero means that the instance no longer holds a beam; the persistent one still has its own
    // after the same arrival.
    EXPECT_EQ(0u, static_cast<BeamScriptInstance*>(transient)->GetBeam());
    EXPECT_TRUE(transient->IsStopped());
    EXPECT_NE(0u, static_cast<BeamScriptInstance*>(persistent)->GetBeam());
    StopAndReleaseInstance(transient);
    StopAndReleaseInstance(persistent);
    // Both instances are stopped, yet one release is counted: the transient beam was already let
    // go at its arrival, and stopping its instance doesn't release it again.
    EXPECT_EQ(1u, adapter.GetCounts().released);
    EXPECT_EQ(0u, adapter.Held());
}

TEST_F(SceneScriptBeams, aBeamTheListHasDestroyedIsNotTouchedByItsInstance)
{
    BeamScriptNode node;
    AtTarget(node, false);
    node.headAnimSpeed = 0.0f; // never arrives, so its instance holds it to the end
    // A short sustain with no ramp out lets the list destroy the beam within the ten steps while
    // the instance is still running.
    node.sustainTime = 0.2f;
    node.rampOutTime = 0.0f;
    ScriptNodeInstance* instance = Run(node);
    ASSERT_NE(nullptr, instance);
    for (int i = 0; i < 10 && list.Count() != 0; ++i)
        Step(0.1f);
    ASSERT_EQ(0u, list.Count());
    // A new beam may take the freed address; the old instance must not retarget or stop it.
    BeamScriptNode other;
    AtTarget(other, true);
    ScriptNodeInstance* second = Run(other);
    ASSERT_EQ(1u, list.Count());
    // Both calls that could reach a beam are made on the old instance while a different beam is on
    // the list; that beam must not be asked to stop.
    instance->OnDefinitionChanged();
    StopAndReleaseInstance(instance);
    EXPECT_FALSE(list.Beams()[0]->ramp.stopRequested);
    StopAndReleaseInstance(second);
    // Either outcome is right: the stopped beam may have left the list at once or still be there,
    // ramping out. The count is tested first, so an empty list is not indexed.
    EXPECT_TRUE(list.Count() == 0 || list.Beams()[0]->ramp.stopRequested);
    EXPECT_EQ(0u, adapter.Held());
}

TEST_F(SceneScriptBeams, installingPutsTheAdapterOverTheScenesListAndRemovingTakesItAway)
{
    InstallSceneScriptBeams(true);
    EXPECT_NE(nullptr, dynamic_cast<BeamListScriptAdapter*>(GetScriptBeams()));
    // Removing leaves no adapter at all; the one the fixture set in SetUp doesn't come back.
    InstallSceneScriptBeams(false);
    EXPECT_EQ(nullptr, GetScriptBeams());
}

} // namespace
