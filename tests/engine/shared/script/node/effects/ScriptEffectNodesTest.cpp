/*
 * Tests the nodes that act on an entity's look: colour, lights, streaks and decals. The fixtures
 * build on one another. The first makes an entity with a float blender and one without, the next
 * installs a fake effects service, and the last adds a fake decal service. Nodes whose effect
 * lasts return an instance that removes the effect when stopped; one-shot and timed ones return
 * success with a null instance. Much of the checking is therefore about which of these two results
 * comes back, which error code a failure gives, and which handle is removed.
 */
#include "engine/shared/script/node/effects/ScriptEffectNodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"
#include <string>
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

constexpr InstanceID kTinted = 0x0200000000000010ull;
constexpr InstanceID kScriptEffectPlain = 0x0200000000000011ull;

// Gives the colour tests two entities that differ in one respect: only the tinted one carries the
// blender through which the node sets its channels.
class ColorNodes : public testing::Test {
protected:
    void SetUp() override
    {
        // The four channels are defined as floats before any entity is made, so the property reads
        // and writes in the tests find a known type.
        if (MasterProperty* table = MasterProperty::Get())
            for (const PropertyID id : {ColorScriptNode::kRedProperty, ColorScriptNode::kGreenProperty,
                                        ColorScriptNode::kBlueProperty, ColorScriptNode::kAlphaProperty})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
        tinted = world.Make(kTinted);
        ASSERT_NE(nullptr, tinted);
        auto* blender = new FloatPropertyBlender();
        tinted->AttachComponent(blender);
        // The entity keeps its own reference after attaching, so the one from creation is dropped
        // here.
        blender->Release();
        ASSERT_NE(nullptr, world.Make(kScriptEffectPlain));
    }
    HRESULT Activate(ColorScriptNode& node, InstanceID entity, ScriptNodeInstance*& instance)
    {
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, entity, ScriptRunParams());
        ScriptNodeContext context;
        HRESULT result = E_UNEXPECTED;
        // A non-null pointer that is never followed. Starting from null would hide an Activate
        // that forgot to clear its output.
        instance = reinterpret_cast<ScriptNodeInstance*>(&node); // must be cleared
        node.Activate(result, run, context, instance);
        return result;
    }
    float Channel(PropertyID id)
    {
        // Lies outside the range of the colours used here, so a property that was never set cannot
        // pass for a channel value.
        float value = -1.0f;
        GetFloatProperty(tinted, id, value);
        return value;
    }
    physicstest::PhysicsTestWorld world;
    WorldEntity* tinted = nullptr;
};

// Without a ramp time the channels change at once. With one, the blender only receives a target
// and the property keeps its old value until time passes.
TEST_F(ColorNodes, activatingSetsTheFourChannelsAndLeavesNothingRunning)
{
    ColorScriptNode node;
    node.color = Color(0.25f, 0.5f, 0.75f, 0.125f);
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Activate(node, kTinted, instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(0.25f, Channel(ColorScriptNode::kRedProperty));
    EXPECT_EQ(0.5f, Channel(ColorScriptNode::kGreenProperty));
    EXPECT_EQ(0.75f, Channel(ColorScriptNode::kBlueProperty));
    EXPECT_EQ(0.125f, Channel(ColorScriptNode::kAlphaProperty));
    // A second colour with a ramp time is handed to the blender to glide there.
    node.color = Color(1.0f, 0.5f, 0.75f, 0.125f);
    node.rampTime = 2.0f;
    EXPECT_EQ(S_OK, Activate(node, kTinted, instance));
    auto* blender = dynamic_cast<FloatPropertyBlender*>(tinted->GetComponent(kComponentFloatBlender));
    ASSERT_NE(nullptr, blender);
    ASSERT_NE(nullptr, blender->Find(ColorScriptNode::kRedProperty));
    EXPECT_EQ(1.0f, blender->Find(ColorScriptNode::kRedProperty)->target);
    // No time has passed in this test, so red still reads 0.25 although its target is 1.
    EXPECT_EQ(0.25f, Channel(ColorScriptNode::kRedProperty));
}

// The report hook is a lambda without captures, so it needs storage that it can reach by name. The
// vector outlives each test and must be cleared before use.
std::vector<std::string>& ColorTraces()
{
    static std::vector<std::string> traces;
    return traces;
}

// Runs the same activation twice, first with debugging off and then on, so the single trace can
// only come from the second.
TEST_F(ColorNodes, withScriptDebuggingOnAnActivationTracesItsColour)
{
    ColorTraces().clear();
    SetScriptNodeReportHook([](const char* text) { ColorTraces().push_back(text); });
    ColorScriptNode node;
    node.color = Color(1.0f, 0.5f, 0.25f, 1.0f);
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Activate(node, kTinted, instance));
    EXPECT_TRUE(ColorTraces().empty()) << "no trace while script debugging is off";
    SetScriptDebugEnabled(true);
    EXPECT_EQ(S_OK, Activate(node, kTinted, instance));
    // The debug switch and the hook are process-wide. Both are put back before the last check, so
    // later tests run without traces.
    SetScriptDebugEnabled(false);
    SetScriptNodeReportHook(nullptr);
    EXPECT_EQ((std::vector<std::string>{"Activated. (r=1.000000, g=0.500000, b=0.250000)"}), ColorTraces());
}

// Both failures give E_FAIL, and both must still clear the instance, which the helper deliberately
// starts as non-null.
TEST_F(ColorNodes, anEntityWithoutABlenderOrNoEntityFails)
{
    ColorScriptNode node;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(E_FAIL, Activate(node, kScriptEffectPlain, instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(E_FAIL, Activate(node, 0x0200000000000099ull, instance));
    EXPECT_EQ(nullptr, instance);
}

TEST(ColorNode, defaultsSummaryCopyAndArchiveRoundTrip)
{
    ColorScriptNode node;
    EXPECT_FALSE(node.propagate);
    EXPECT_EQ(Color(0.0f, 0.0f, 0.0f, 1.0f), node.color);
    EXPECT_EQ(0.0f, node.rampTime);
    node.propagate = true;
    node.color = Color(0.5f, 0.25f, 1.0f, 1.0f);
    node.rampTime = 1.5f;
    RefString text;
    node.GetDisplayText(text);
    EXPECT_STREQ("R[0.500] G[0.250] B[1.000] A[1.000]", text.CStr());

    ColorScriptNode copy;
    ASSERT_TRUE(node.CopyTo(&copy));
    EXPECT_TRUE(copy.propagate);
    // The copy goes through the archive form, one byte per channel.
    EXPECT_NEAR(0.5f, copy.color.r, 1.0f / 255.0f);
    // Storing a channel in a byte loses less than one step of 1/255, which is the tolerance used.
    // A value of 1 survives exactly.
    EXPECT_NEAR(0.25f, copy.color.g, 1.0f / 255.0f);
    EXPECT_EQ(1.0f, copy.color.b);
    EXPECT_EQ(1.5f, copy.rampTime);

    // The archive keeps a byte per channel.
    BufferArchive writer;
    node.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    BufferArchive reader;
    reader.BeginRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    ColorScriptNode read;
    read.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_TRUE(read.propagate);
    // Channels are cut down to a byte, not rounded: 0.5 * 255 = 127.5 becomes 127, and 0.25 * 255
    // = 63.75 becomes 63.
    EXPECT_FLOAT_EQ(127.0f / 255.0f, read.color.r);
    EXPECT_FLOAT_EQ(63.0f / 255.0f, read.color.g);
    EXPECT_FLOAT_EQ(1.0f, read.color.b);
    EXPECT_FLOAT_EQ(1.0f, read.color.a);
    EXPECT_EQ(1.5f, read.rampTime);
    // Cut short, the archive is an error, not a partial node.
    BufferArchive cut;
    // Three bytes are too few for the node's fields, so reading must end in the error state.
    cut.BeginRead(BufferSlice(bytes.data(), 3));
    ColorScriptNode partial;
    partial.Serialize(cut);
    EXPECT_TRUE(cut.IsInError());
}

// ---- lights and streaks

// Records what the nodes asked of the entity's effects.
struct FakeEffects final : ScriptEntityEffects {
    // Only one entity counts as having effects. This lets a test reach the failure for a real
    // entity that lacks them as well as the one for a missing entity.
    bool HasEffects(WorldEntity* entity) override { return entity != nullptr && entity->instanceID == withEffects; }
    Handle CreateLight(WorldEntity*, const LightScriptNode& light, float intensity) override
    {
        // Recorded before the refusal is decided, so the arguments can be seen even when no light
        // is made.
        lastIntensity = intensity;
        lastRange = light.range;
        return refuse ? 0 : ++made;
    }
    void UpdateLight(WorldEntity*, Handle light, const LightScriptNode&, float) override { updated.push_back(light); }
    void RemoveLight(WorldEntity*, Handle light) override { removed.push_back(light); }
    Handle CreateStreak(WorldEntity*, const StreakInfoScriptNode&, float intensity) override
    {
        lastIntensity = intensity;
        // Lights and streaks draw from the same counter and share the updated and removed lists,
        // so a handle is unique across both kinds within a test.
        return refuse ? 0 : ++made;
    }
    void RemoveStreak(WorldEntity*, Handle streak) override { removed.push_back(streak); }
    void SetStreakLook(WorldEntity*, Handle streak, const Color&, DID material) override
    {
        updated.push_back(streak);
        lastMaterial = material;
    }
    void SetStreakEmission(WorldEntity*, bool start, double time, std::uint32_t holding) override
    {
        // Starting and stopping go through one call, so the list also keeps the order in which
        // they were asked for.
        emissions.push_back({start, time, holding});
    }
    struct Emission {
        bool start;
        double time;
        std::uint32_t holding;
    };
    InstanceID withEffects = kTinted;
    bool refuse = false;
    Handle made = 0;
    float lastIntensity = 0.0f;
    float lastRange = 0.0f;
    DID lastMaterial = InvalidDID;
    std::vector<Handle> updated;
    std::vector<Handle> removed;
    std::vector<Emission> emissions;
};

// Reuses the two entities of the colour fixture. Only the tinted one has effects, which makes the
// plain one the failure case here too.
class EffectNodes : public ColorNodes {
protected:
    void SetUp() override
    {
        ColorNodes::SetUp();
        SetScriptEntityEffects(&effects);
    }
    // Clears the pointer to the fake before the fixture's members go away.
    void TearDown() override { SetScriptEntityEffects(nullptr); }
    // Takes any kind of node and an intensity, so a test can check that the run's intensity
    // reaches the effect.
    HRESULT Run(ScriptNode& node, InstanceID entity, ScriptNodeInstance*& instance, float intensity = 1.0f)
    {
        ScriptRunParams params;
        params.intensity = intensity;
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, entity, params);
        ScriptNodeContext context(nullptr, 0, nullptr, &host);
        context.definition = &node;
        HRESULT result = E_UNEXPECTED;
        instance = nullptr;
        node.Activate(result, run, context, instance);
        return result;
    }
    FakeEffects effects;
    scriptruntime_test::RecordingHost host;
};

// A lifespan of 0 means no time limit, so the instance is what ends the light: stopping it removes
// handle 1.
TEST_F(EffectNodes, aLightWithoutLifespanLastsAsLongAsItsInstance)
{
    LightScriptNode light;
    EXPECT_EQ(0.0f, light.lifespan);
    EXPECT_EQ(0.25f, light.fadeTime);
    EXPECT_EQ(25.0f, light.range);
    EXPECT_EQ(Color(1.0f, 1.0f, 1.0f, 1.0f), light.diffuse);
    EXPECT_FALSE(light.coronaEnabled || light.projectorEnabled);
    EXPECT_EQ(2u, light.kind);
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(light, kTinted, instance, 0.5f));
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(0.5f, effects.lastIntensity);
    EXPECT_EQ(25.0f, effects.lastRange);
    // A changed definition updates the existing light in place and does not make a new one.
    instance->OnDefinitionChanged();
    ASSERT_EQ(1u, effects.updated.size());
    StopAndReleaseInstance(instance);
    ASSERT_EQ(1u, effects.removed.size());
    EXPECT_EQ(1u, effects.removed[0]);
}

// Two reasons for a null instance on success. With a lifespan the light is made and left to end by
// itself; for an entity that is not the local player nothing is made, so the count stays at 1.
TEST_F(EffectNodes, aLightWithLifespanOrForAnotherPlayerLeavesNoInstance)
{
    LightScriptNode light;
    light.lifespan = 2.0f;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(light, kTinted, instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(1u, effects.made);
    EXPECT_TRUE(effects.removed.empty());
    light.lifespan = 0.0f;
    light.runOnLocalPlayerOnly = true;
    EXPECT_EQ(S_OK, Run(light, kTinted, instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(1u, effects.made);
}

// For a missing entity the three nodes answer with three different codes, while an entity without
// effects gives E_UNEXPECTED from each. A refused light or streak, seen as handle 0, is E_FAIL.
// Code that compares exact results depends on these differences.
TEST_F(EffectNodes, effectNodesAnswerTheirErrorsAndMakeNothing)
{
    LightScriptNode light;
    StreakInfoScriptNode info;
    StreakScriptNode streak;
    ScriptNodeInstance* instance = nullptr;
    // No entity, an entity without effects, a refused effect.
    EXPECT_EQ(E_UNEXPECTED, Run(light, 0x0200000000000099ull, instance));
    EXPECT_EQ(E_INVALIDARG, Run(info, 0x0200000000000099ull, instance));
    EXPECT_EQ(E_FAIL, Run(streak, 0x0200000000000099ull, instance));
    EXPECT_EQ(E_UNEXPECTED, Run(light, kScriptEffectPlain, instance));
    EXPECT_EQ(E_UNEXPECTED, Run(info, kScriptEffectPlain, instance));
    EXPECT_EQ(E_UNEXPECTED, Run(streak, kScriptEffectPlain, instance));
    effects.refuse = true;
    EXPECT_EQ(E_FAIL, Run(light, kTinted, instance));
    EXPECT_EQ(E_FAIL, Run(info, kTinted, instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(effects.emissions.empty());
    // With no service installed the light answers as it does for an entity without effects.
    SetScriptEntityEffects(nullptr);
    EXPECT_EQ(E_UNEXPECTED, Run(light, kTinted, instance));
}

// Two nodes share the work: one installs the streak and holds it through an instance, the other
// only switches emission on or off at a holding and leaves nothing running.
TEST_F(EffectNodes, aStreakIsInstalledWhileItsInstanceRunsAndStartedOrStoppedAtItsHolding)
{
    StreakInfoScriptNode info;
    EXPECT_EQ(Vec3(0.0f, 1.0f, 0.0f), info.endPoint);
    EXPECT_TRUE(info.useSplines);
    info.material = 0x05000010;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(info, kTinted, instance, 0.75f));
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(0.75f, effects.lastIntensity);
    instance->OnDefinitionChanged();
    // A definition change reaches the live streak through SetStreakLook, which carries the new
    // material.
    EXPECT_EQ(0x05000010u, effects.lastMaterial);
    StopAndReleaseInstance(instance);
    ASSERT_EQ(1u, effects.removed.size());

    StreakScriptNode streak;
    streak.holding = 3;
    RefString text;
    streak.GetDisplayText(text);
    EXPECT_STREQ("StartStreak", text.CStr());
    EXPECT_EQ(S_OK, Run(streak, kTinted, instance));
    EXPECT_EQ(nullptr, instance);
    // The same node does both jobs. This flag turns the start into a stop, in the display text as
    // well as in the call.
    streak.stop = true;
    streak.GetDisplayText(text);
    EXPECT_STREQ("StopStreak", text.CStr());
    EXPECT_EQ(S_OK, Run(streak, kTinted, instance));
    ASSERT_EQ(2u, effects.emissions.size());
    EXPECT_TRUE(effects.emissions[0].start);
    EXPECT_FALSE(effects.emissions[1].start);
    EXPECT_EQ(3u, effects.emissions[1].holding);
}

// Writes a node, copies the bytes out and reads them into a fresh one. The fields checked were set
// to distinct values first, so a swapped or skipped field would show.
TEST(LightNode, directionTravelsInTheArchiveAndTheRequiredFieldsAreKept)
{
    LightScriptNode light;
    light.direction = Vec3(0.0f, 0.0f, -1.0f);
    light.lifespan = 4.0f;
    light.offset = Vec3(1.0f, 2.0f, 3.0f);
    light.holdingLocation = 5;
    light.coronaEnabled = true;
    BufferArchive writer;
    light.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    BufferArchive reader;
    reader.BeginRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    LightScriptNode read;
    read.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(Vec3(0.0f, 0.0f, -1.0f), read.direction);
    EXPECT_EQ(4.0f, read.lifespan);
    EXPECT_EQ(Vec3(1.0f, 2.0f, 3.0f), read.offset);
    EXPECT_EQ(5u, read.holdingLocation);
    EXPECT_TRUE(read.coronaEnabled);
}

// ---- decals

struct FakeDecals final : ScriptDecalOwners {
    bool HasEffects(WorldEntity*) override { return true; }
    // A cell of 0 means that the entity is in none, and a test sets that to see decals dropped.
    std::uint32_t GetCell(WorldEntity*) override { return cell; }
    Handle AttachDecal(WorldEntity*, const DecalScriptNode&, const ScriptDecalPlacement& at, std::uint32_t) override
    {
        // The handle comes from a counter starting at 1, and the placement is kept so that a test
        // can look at it.
        last = at;
        return ++attached;
    }
    void DetachDecal(WorldEntity*, Handle decal) override { detached.push_back(decal); }
    bool Locate(WorldEntity*, const DecalScriptNode&, const ScriptDecalPlacement& at, ScriptDecalSpot&) override
    {
        last = at;
        // Leaves the spot unfilled and only answers whether one was found, which is all the node
        // needs to go on or give up.
        return locates;
    }
    void AddManagedDecal(const DecalScriptNode&, const ScriptDecalPlacement&, const ScriptDecalSpot&) override
    {
        ++managed;
    }
    void AddStaticDecal(const DecalScriptNode&, const ScriptDecalPlacement&, const ScriptDecalSpot&,
                        std::uint32_t flags) override
    {
        // Static decals get no handle. Their flags are kept instead, and the list size gives their
        // number.
        staticFlags.push_back(flags);
    }
    std::uint32_t cell = 0x01010100;
    bool locates = true;
    Handle attached = 0;
    std::uint32_t managed = 0;
    ScriptDecalPlacement last;
    std::vector<Handle> detached;
    std::vector<std::uint32_t> staticFlags;
};

// Services are installed from the base outwards and cleared in the opposite order. TearDown must
// call the base version, or the effects pointer would outlive its fake.
class DecalNodes : public EffectNodes {
protected:
    void SetUp() override
    {
        EffectNodes::SetUp();
        SetScriptDecalOwners(&decals);
    }
    void TearDown() override
    {
        SetScriptDecalOwners(nullptr);
        EffectNodes::TearDown();
    }
    FakeDecals decals;
};

// Persistent and managed together select AttachDecal, the one path that returns a handle. The
// instance keeps it and detaches it on stopping.
TEST_F(DecalNodes, aPersistentManagedDecalIsAttachedUntilItsInstanceStops)
{
    DecalScriptNode decal;
    decal.persistent = true;
    EXPECT_EQ(0, decal.GetRunMode());
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(decal, kTinted, instance));
    ASSERT_NE(nullptr, instance);
    EXPECT_TRUE(decals.detached.empty());
    StopAndReleaseInstance(instance);
    ASSERT_EQ(1u, decals.detached.size());
    EXPECT_EQ(1u, decals.detached[0]);
}

// Covers the paths without an instance. A transient decal goes to the managed list by default and
// to the static list once managed is off.
TEST_F(DecalNodes, theOtherOwnersTakeTimedAndStaticDecalsOnlyInACell)
{
    DecalScriptNode decal;
    EXPECT_EQ(1, decal.GetRunMode());
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(decal, kTinted, instance));
    EXPECT_EQ(nullptr, instance);
    EXPECT_EQ(1u, decals.managed);
    decal.managed = false;
    EXPECT_EQ(S_OK, Run(decal, kTinted, instance));
    ASSERT_EQ(1u, decals.staticFlags.size());
    // Back-face, landscape back-face culling and the three default stick-to switches.
    EXPECT_EQ(0x4E8u, decals.staticFlags[0]);
    // A persistent decal must be managed; one that cannot be placed is skipped quietly.
    decal.persistent = true;
    // The decal is still unmanaged at this point, and that combined with persistent is what fails.
    EXPECT_EQ(E_FAIL, Run(decal, kTinted, instance));
    decals.locates = false;
    // Persistent and unmanaged are unchanged from the failing call above, yet the result is S_OK.
    // The search for a spot therefore comes before the check on persistence.
    EXPECT_EQ(S_OK, Run(decal, kTinted, instance));
    decals.locates = true;
    decal.persistent = false;
    decal.managed = true;
    // Without a cell there is nowhere to put the decal. The run succeeds, but both counts stay at
    // 1.
    decals.cell = 0;
    EXPECT_EQ(S_OK, Run(decal, kTinted, instance));
    EXPECT_EQ(1u, decals.managed);
    EXPECT_EQ(1u, decals.staticFlags.size());
    EXPECT_EQ(E_FAIL, Run(decal, 0x0200000000000099ull, instance));
}

// Builds the run by hand because the fixture's helper takes no flags. The decal is skipped with
// S_FALSE, a success code, and nothing reaches the managed list.
TEST_F(DecalNodes, runsWithoutPersistentSubtreesSkipANonPersistentDecal)
{
    DecalScriptNode decal;
    ScriptRunParams params;
    params.flags = 0x40;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, kTinted, params);
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    HRESULT result = E_UNEXPECTED;
    ScriptNodeInstance* instance = nullptr;
    decal.Activate(result, run, context, instance);
    EXPECT_EQ(S_FALSE, result);
    EXPECT_EQ(0u, decals.managed);
}

// Sampling turns the waveforms into one placement. Constant waves make the result predictable: a
// size of 2 scales (1, 2, 0.5) to (2, 4, 1), and 90 degrees comes out as half of pi in radians.
TEST(DecalNode, sizeRotationAndRadiusAreSampledAndTheOriginScattersWithinTheRadius)
{
    DecalScriptNode decal;
    decal.origin = Vec3(1.0f, 2.0f, 3.0f);
    decal.size3D = Vec3(1.0f, 2.0f, 0.5f);
    decal.size = Waveform::WaveformConstant(2.0f);
    decal.rotation = Waveform::WaveformConstant(90.0f);
    ScriptDecalPlacement at = decal.Sample(0.0);
    EXPECT_EQ(Vec3(1.0f, 2.0f, 3.0f), at.origin);
    EXPECT_EQ(Vec3(2.0f, 4.0f, 1.0f), at.size);
    EXPECT_NEAR(1.5707963f, at.rotation, 1e-6f);
    decal.radius = Waveform::WaveformConstant(2.0f);
    bool moved = false;
    // Scatter is random, so the bound is checked over many samples: dx * dx + dy * dy may not
    // exceed the radius squared, 2 * 2 = 4, plus a little for rounding. Height must not change.
    for (int i = 0; i < 50; ++i) {
        at = decal.Sample(0.0);
        const float dx = at.origin.x - 1.0f;
        const float dy = at.origin.y - 2.0f;
        EXPECT_LE(dx * dx + dy * dy, 4.0f + 1e-4f);
        EXPECT_EQ(3.0f, at.origin.z);
        moved = moved || dx != 0.0f || dy != 0.0f;
    }
    // Guards against a scatter that always returns the origin, which would pass the bound above.
    EXPECT_TRUE(moved);
    RefString text;
    decal.material = InvalidDID;
    decal.GetDisplayText(text);
    EXPECT_STREQ("[Invalid File]", text.CStr());
}

// One registration call has to cover the effect nodes as well. Each id must give a node that
// reports the same id back.
TEST(EffectNodeTypes, theRegistryMakesEachEffectNodeByItsId)
{
    RegisterScriptFlowNodeTypes();
    for (const std::uint32_t type : {ColorScriptNode::kTypeId, LightScriptNode::kTypeId, StreakInfoScriptNode::kTypeId,
                                     StreakScriptNode::kTypeId, DecalScriptNode::kTypeId}) {
        // Adds the type id to a failure message, since the checks are the same on each pass.
        SCOPED_TRACE(type);
        ScriptNodeDefinition* node = nullptr;
        ASSERT_TRUE(CreateScriptNode(type, node));
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(type, node->GetTypeId());
        // The registry hands ownership to the caller.
        delete node;
    }
}

} // namespace
