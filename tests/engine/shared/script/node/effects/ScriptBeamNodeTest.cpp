#include "engine/shared/script/node/effects/ScriptBeamNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

constexpr InstanceID kCaster = 0x0200000000000030ull;

// Handles count up from 1, which leaves 0 free to mean that no beam was made. Every call
// overwrites the last-seen values or appends to a list, so tests check both the arguments and the
// number of calls.
struct FakeBeams final : ScriptBeams {
    Handle CreateBeam(const BeamScriptNode& node, InstanceID source, InstanceID target, const Vec3& scale) override
    {
        lastSource = source;
        lastTarget = target;
        lastScale = scale;
        lastWidth = node.beamWidth;
        // The pre-increment makes the first handle 1. A refusal returns 0 and leaves the count as
        // it was.
        return refuse ? 0 : ++made;
    }
    void SetOwner(Handle, BeamScriptInstance* instance) override { owner = instance; }
    void SetTarget(Handle beam, bool usePosition, const Position&) override
    {
        retargeted.push_back(beam);
        lastUsePosition = usePosition;
    }
    void RampOutAndRelease(Handle beam) override { released.push_back(beam); }
    bool refuse = false;
    Handle made = 0;
    InstanceID lastSource = kInvalidEntityInstanceID;
    // Starts at a value other than the invalid id, so a test that finds the invalid id here knows
    // CreateBeam was called and passed it.
    InstanceID lastTarget = 1;
    Vec3 lastScale;
    float lastWidth = 0.0f;
    bool lastUsePosition = false;
    BeamScriptInstance* owner = nullptr;
    std::vector<Handle> retargeted;
    std::vector<Handle> released;
};

class BeamNodes : public testing::Test {
protected:
    // The caster has to be in the world before a run names it, since a run carries only the
    // entity's id.
    void SetUp() override
    {
        caster = world.Make(kCaster);
        ASSERT_NE(nullptr, caster);
        SetScriptBeams(&beams);
    }
    // The service keeps a plain pointer to a fixture member, so it is cleared here, before the
    // members are destroyed.
    void TearDown() override { SetScriptBeams(nullptr); }
    // Activates the node outside any graph. Because the context gets no graph node, the definition
    // is set on it directly. The run holder and context end with this call while the instance
    // lives on, and the caller must stop and release it.
    HRESULT Run(BeamScriptNode& node, InstanceID entity, ScriptNodeInstance*& instance)
    {
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, entity, ScriptRunParams());
        ScriptNodeContext context(nullptr, 0, nullptr, &host);
        context.definition = &node;
        HRESULT result = E_UNEXPECTED;
        instance = nullptr;
        node.Activate(result, run, context, instance);
        return result;
    }
    physicstest::PhysicsTestWorld world;
    WorldEntity* caster = nullptr;
    FakeBeams beams;
    scriptruntime_test::RecordingHost host;
};

// Neither a target port nor useTargetPosition is set, so there is nothing to aim at. That counts
// as success: the instance exists and holds handle 0.
TEST_F(BeamNodes, withoutATargetOrAPositionThereIsNoBeamButStillAnInstance)
{
    BeamScriptNode beam;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(beam, kCaster, instance));
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(0u, beams.made);
    auto* held = dynamic_cast<BeamScriptInstance*>(instance);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(0u, held->GetBeam());
    StopAndReleaseInstance(instance);
    // Handle 0 stands for no beam, so stopping must not pass it on to be released.
    EXPECT_TRUE(beams.released.empty());
}

// Follows one beam through its whole life: created as handle 1, aimed again on a definition
// change, and ramped out once when the instance stops.
TEST_F(BeamNodes, aBeamAtItsPositionIsHeldUntilItsInstanceStops)
{
    BeamScriptNode beam;
    beam.useTargetPosition = true;
    beam.beamWidth = 0.5f;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(beam, kCaster, instance));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, beams.made);
    EXPECT_EQ(kCaster, beams.lastSource);
    // Aiming at a position leaves the target entity invalid; the position itself goes through
    // SetTarget.
    EXPECT_EQ(kInvalidEntityInstanceID, beams.lastTarget);
    EXPECT_EQ(0.5f, beams.lastWidth);
    EXPECT_EQ(Vec3(1.0f, 1.0f, 1.0f), beams.lastScale);
    EXPECT_EQ(instance, beams.owner);
    // A changed definition aims the beam again.
    instance->OnDefinitionChanged();
    ASSERT_EQ(1u, beams.retargeted.size());
    EXPECT_TRUE(beams.lastUsePosition);
    StopAndReleaseInstance(instance);
    ASSERT_EQ(1u, beams.released.size());
    EXPECT_EQ(1u, beams.released[0]);
    // The owner is a raw pointer to the instance, so it has to be back at null before the instance
    // is freed, or a later end-of-beam call would reach dead memory.
    EXPECT_EQ(nullptr, beams.owner);
}

// Here the node sits in a graph and finds its target through a port. Of the ids ending in 31, 32
// and 33 only the first is used, and one beam is made rather than three.
TEST_F(BeamNodes, aTargetPortOfThreeEntitiesAimsAtTheFirst)
{
    BeamScriptNode beam;
    ScriptRef<ScriptGraphNode> graph;
    graph.Adopt(new ScriptGraphNode(&beam));
    auto* port = new scriptruntime_test::TargetPort(
        kScriptPortTarget, {0x0200000000000031ull, 0x0200000000000032ull, 0x0200000000000033ull});
    graph->AddPort(port);
    // The graph holds its own reference, which is what keeps the port usable for the second half
    // of the test.
    port->Release();
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, kCaster, ScriptRunParams());
    ScriptNodeContext context(nullptr, 0, graph.Get(), &host);
    HRESULT result = E_UNEXPECTED;
    ScriptNodeInstance* instance = nullptr;
    beam.Activate(result, run, context, instance);
    EXPECT_EQ(S_OK, result);
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(1u, beams.made);
    EXPECT_EQ(0x0200000000000031ull, beams.lastTarget);
    StopAndReleaseInstance(instance);
    // A port naming nobody makes no beam.
    port->list->ids.clear();
    // The run and context are reused with the emptied list. The count staying at 1 shows that no
    // second beam was made, although the result is still S_OK.
    beam.Activate(result, run, context, instance);
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(1u, beams.made);
    StopAndReleaseInstance(instance);
}

// The beam can end before its instance does. OnBeamEnded then marks the instance as stopped and
// makes it forget the handle, so the later release finds nothing to ramp out.
TEST_F(BeamNodes, aBeamThatEndsLetsItsInstanceFinish)
{
    BeamScriptNode beam;
    beam.useTargetPosition = true;
    ScriptNodeInstance* instance = nullptr;
    ASSERT_EQ(S_OK, Run(beam, kCaster, instance));
    ASSERT_NE(nullptr, beams.owner);
    beams.owner->OnBeamEnded();
    EXPECT_TRUE(instance->IsStopped());
    // The ended beam is not ramped out a second time.
    StopAndReleaseInstance(instance);
    EXPECT_TRUE(beams.released.empty());
}

// The world never made the entity ending in 99. The node reports an error and leaves the instance
// null, so there is nothing to stop afterwards.
TEST_F(BeamNodes, noEntityIsAnErrorAndMakesNothing)
{
    BeamScriptNode beam;
    beam.useTargetPosition = true;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(E_UNEXPECTED, Run(beam, 0x0200000000000099ull, instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(0u, beams.made);
}

// Both properties hold values throughout, so each change in the result comes from
// headEntityScaleSource alone.
TEST_F(BeamNodes, theHeadScaleFollowsItsSource)
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(nullptr, table);
    table->AddDefinition(proptest::MakeDefinition(BeamScriptNode::kObjectScaleProperty, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(BeamScriptNode::kScaleVectorProperty, PropertyType::Vector3));
    PropertyValue scale(BeamScriptNode::kObjectScaleProperty);
    ASSERT_TRUE(scale.SetFloat(2.0f));
    // Straight into the world's store: which `EntityProperties::Set` a call names depends on
    // the headers in view (the entity's own components or the process's service).
    world.properties.values[{caster, BeamScriptNode::kObjectScaleProperty}] = scale;
    world.properties.SetVector(caster, BeamScriptNode::kScaleVectorProperty, Vec3(1.0f, 2.0f, 3.0f));
    BeamScriptNode beam;
    EXPECT_EQ(2u, beam.headEntityScaleSource);
    // The default source ignores both stored properties and gives a scale of one.
    EXPECT_EQ(Vec3(1.0f, 1.0f, 1.0f), beam.HeadScale(caster));
    beam.headEntityScaleSource = BeamScriptNode::kScaleFromObjectScale;
    // A single float is spread over all three axes, so 2 becomes (2, 2, 2), while the vector
    // source below passes (1, 2, 3) through unchanged.
    EXPECT_EQ(Vec3(2.0f, 2.0f, 2.0f), beam.HeadScale(caster));
    // An unset height scale reads as 1.
    beam.headEntityScaleSource = BeamScriptNode::kScaleFromHeight;
    EXPECT_EQ(Vec3(1.0f, 1.0f, 1.0f), beam.HeadScale(caster));
    beam.headEntityScaleSource = BeamScriptNode::kScaleFromVector;
    EXPECT_EQ(Vec3(1.0f, 2.0f, 3.0f), beam.HeadScale(caster));
}

TEST(BeamNode, defaultsSummaryAndArchive)
{
    BeamScriptNode beam;
    EXPECT_EQ(0.25f, beam.beamWidth);
    EXPECT_EQ(8.0f, beam.untargetedBeamLength);
    EXPECT_EQ(1u, beam.numHeadSegments);
    EXPECT_EQ(1u, beam.numTailSegments);
    EXPECT_EQ(10u, beam.beamSegmentParticlesPerSecond);
    EXPECT_EQ(10u, beam.headParticlesPerSecond);
    EXPECT_TRUE(beam.detachBeforeRampingOut);
    EXPECT_EQ(2u, beam.headEntityScaleSource);
    EXPECT_EQ(1.0f, beam.sustainTime);
    EXPECT_EQ(0.25f, beam.rampOutTime);
    EXPECT_FALSE(beam.targetPosition.IsValid());
    // No database here: the mapped materials stay invalid.
    EXPECT_EQ(InvalidDID, beam.bodyMaterial);
    // Run mode is 1 for a transient beam and turns to 0 once persistent is set, as checked further
    // down.
    EXPECT_EQ(1, beam.GetRunMode());

    RefString text;
    beam.GetDisplayText(text);
    EXPECT_STREQ("Body Material [Invalid File]", text.CStr());
    beam.bodyMaterial = 0x16000010u;
    beam.persistent = true;
    beam.GetDisplayText(text);
    // A valid id is printed as eight hex digits without the label, and the prefix marks a
    // persistent node.
    EXPECT_STREQ("[P] 0x16000010", text.CStr());
    EXPECT_EQ(0, beam.GetRunMode());

    beam.targetPosition = physicstest::PhysicsTestWorld::Outdoor(3, 4, 10.0f, 20.0f, 1.0f);
    beam.useTargetPosition = true;
    beam.sourceBoneOffset = Vec3(1.0f, 2.0f, 3.0f);
    beam.headEntityScaleSource = 4;
    // The fields set above differ from their defaults, so a field that the copy missed would show
    // up as its default.
    BeamScriptNode copy;
    ASSERT_TRUE(beam.CopyTo(&copy));
    EXPECT_TRUE(copy.persistent);
    EXPECT_TRUE(copy.useTargetPosition);
    EXPECT_EQ(0x16000010u, copy.bodyMaterial);
    EXPECT_EQ(beam.targetPosition.blockX, copy.targetPosition.blockX);
    EXPECT_EQ(beam.targetPosition.cell, copy.targetPosition.cell);
    EXPECT_EQ(beam.targetPosition.frame.origin, copy.targetPosition.frame.origin);
    EXPECT_EQ(Vec3(1.0f, 2.0f, 3.0f), copy.sourceBoneOffset);
    EXPECT_EQ(4u, copy.headEntityScaleSource);

    // A cut archive is an error.
    BufferArchive writer;
    beam.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    // Keeps only the first half of the written bytes, so reading runs out partway through the
    // fields. The vector stays in scope during the read because the slice is built from its raw
    // pointer.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength() / 2);
    BufferArchive cut;
    cut.BeginRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    BeamScriptNode partial;
    partial.Serialize(cut);
    EXPECT_TRUE(cut.IsInError());
}

// Types have to be registered before a node can be made by id. The caller owns the new node and
// deletes it, and the registries are reset so that later tests start without these entries.
TEST(BeamNodeType, theRegistryMakesTheBeamNodeByItsId)
{
    RegisterScriptFlowNodeTypes();
    ScriptNodeDefinition* node = nullptr;
    ASSERT_TRUE(CreateScriptNode(BeamScriptNode::kTypeId, node));
    EXPECT_NE(nullptr, dynamic_cast<BeamScriptNode*>(node));
    delete node;
    ResetScriptTypeRegistries();
}

} // namespace
