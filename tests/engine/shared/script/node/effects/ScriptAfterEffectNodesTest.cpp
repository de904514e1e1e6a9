/*
 * Tests the after-effect script nodes by activating them against a fake effect manager, then
 * looking at what was started, what was removed and which instance came back. Activation takes a
 * run made for an entity, and the outcome depends on the node's fields, the run's flags, the
 * entity and the manager's answer. The manager and the local player id are process-wide settings,
 * so the fixture installs them before each test and clears them afterwards. Further tests cover
 * display text and defaults, the group-to-colour map as bytes and as a property, copying, and
 * creation of nodes and instances by type id.
 */
#include "engine/shared/script/node/effects/ScriptAfterEffectNodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/node/effects/ScriptBeamNode.h"
#include "engine/shared/script/node/effects/ScriptEffectNodes.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace {

// The four ids stand for different cases: the first becomes the local player, the second is also
// placed, the third exists but is not placed, and the last is never made, so looking it up finds
// nothing.
constexpr InstanceID kScriptAfterPlayer = 0x0200000000000020ull;
constexpr InstanceID kScriptAfterOther = 0x0200000000000021ull;
constexpr InstanceID kUnplaced = 0x0200000000000022ull;
constexpr InstanceID kMissing = 0x0200000000000099ull;

// Records what the nodes started and removed.
struct FakeAfterEffects final : ScriptAfterEffects {
    // One successful start. The handle is kept so that a test can match it with the one later held
    // by an instance or passed to Remove.
    struct Started {
        std::uint32_t type;
        bool transient;
        float strength;
        Handle handle;
    };
    // Shared body of the five start methods. A failing answer returns before the handle or the
    // list is touched, so a refused start leaves no trace in started. Otherwise handles count up
    // from next: with 40 as the initial value, the first effect gets 41.
    HRESULT Record(std::uint32_t type, bool transient, float strength, Handle& handle)
    {
        if (FAILED(answer)) return answer;
        handle = ++next;
        started.push_back({type, transient, strength, handle});
        return answer;
    }
    // Each override ignores the node's own settings and passes on its class's type id, so the
    // recorded entry tells which overload the node called.
    HRESULT StartBloom(const BloomAfterEffectScriptNode&, bool transient, float strength, Handle& handle) override
    {
        return Record(BloomAfterEffectScriptNode::kTypeId, transient, strength, handle);
    }
    HRESULT StartOverlay(const OverlayAfterEffectScriptNode&, bool transient, float strength, Handle& handle) override
    {
        return Record(OverlayAfterEffectScriptNode::kTypeId, transient, strength, handle);
    }
    HRESULT StartMotionBlur(const MotionBlurAfterEffectScriptNode&, bool transient, float strength,
                            Handle& handle) override
    {
        return Record(MotionBlurAfterEffectScriptNode::kTypeId, transient, strength, handle);
    }
    HRESULT StartDepthFog(const DepthFogAfterEffectScriptNode&, bool transient, float strength, Handle& handle) override
    {
        return Record(DepthFogAfterEffectScriptNode::kTypeId, transient, strength, handle);
    }
    HRESULT StartCustomLighting(const CustomLightingAfterEffectScriptNode&, bool transient, float strength,
                                Handle& handle) override
    {
        return Record(CustomLightingAfterEffectScriptNode::kTypeId, transient, strength, handle);
    }
    // The handle is recorded even when removeAnswer is a failure, so removed counts attempts and
    // not successes.
    HRESULT Remove(Handle handle) override
    {
        removed.push_back(handle);
        return removeAnswer;
    }
    // Tests change this between runs to make every later start fail or succeed.
    HRESULT answer = S_OK;
    HRESULT removeAnswer = S_OK;
    Handle next = 40;
    std::vector<Started> started;
    std::vector<Handle> removed;
};

// Fixture with two placed entities, one unplaced entity and the fake manager installed. Tests go
// through Run and then inspect effects.
class AfterEffectNodes : public testing::Test {
protected:
    void SetUp() override
    {
        for (const InstanceID id : {kScriptAfterPlayer, kScriptAfterOther}) {
            WorldEntity* entity = world.Make(id);
            ASSERT_NE(nullptr, entity);
            // Being placed is a flag on the physics component, and Make alone is not relied on to
            // set it. This is the one difference in setup between these two entities and
            // kUnplaced.
            physicstest::PhysicsTestWorld::Physics(entity)->SetFlags(PhysicsComponent::kFlagPlaced, true);
        }
        ASSERT_NE(nullptr, world.Make(kUnplaced));
        SetLocalPlayerID(kScriptAfterPlayer);
        SetScriptAfterEffects(&effects);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, which is destroyed after
        // TearDown. Leaving it set would hand later tests a dangling manager.
        SetScriptAfterEffects(nullptr);
        SetLocalPlayerID(kInvalidEntityInstanceID);
    }
    // Activates the node once for the given entity and returns the result that Activate wrote. The
    // instance comes back through the reference, and a caller that gets a non-null one has to stop
    // and release it.
    HRESULT Run(ScriptNode& node, InstanceID entity, ScriptNodeInstance*& instance, std::uint32_t flags = 0,
                float intensity = 1.0f)
    {
        ScriptRunParams params;
        params.flags = flags;
        params.intensity = intensity;
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, entity, params);
        ScriptNodeContext context(nullptr, 0, nullptr, &host);
        context.definition = &node;
        HRESULT result = E_UNEXPECTED;
        // The node's address serves only as a non-null value and is not used as an instance.
        // Without it, a later check for nullptr could pass merely because the caller had started
        // with nullptr.
        instance = reinterpret_cast<ScriptNodeInstance*>(&node); // must be cleared
        node.Activate(result, run, context, instance);
        return result;
    }
    physicstest::PhysicsTestWorld world;
    FakeAfterEffects effects;
    scriptruntime_test::RecordingHost host;
};

// With persistent left at its default the run mode is 1, and the effect is started as transient
// with no instance to track it. The run's intensity of 0.5 arrives unchanged as the strength, and
// nothing is removed because nobody holds the handle.
TEST_F(AfterEffectNodes, aTransientEffectIsFiredAndForgottenWithTheRunsIntensity)
{
    BloomAfterEffectScriptNode bloom;
    EXPECT_EQ(1, bloom.GetRunMode());
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(bloom, kScriptAfterPlayer, instance, 0, 0.5f));
    EXPECT_EQ(nullptr, instance);
    ASSERT_EQ(1u, effects.started.size());
    EXPECT_TRUE(effects.started[0].transient);
    EXPECT_EQ(0.5f, effects.started[0].strength);
    EXPECT_TRUE(effects.removed.empty());
}

// Persistent turns the run mode to 0 and makes Activate return an instance that owns the effect's
// handle. Here that is 41, and stopping the instance must pass the same 41 to Remove exactly once.
TEST_F(AfterEffectNodes, aPersistentEffectLastsAsLongAsItsOneInstance)
{
    DepthFogAfterEffectScriptNode fog;
    fog.persistent = true;
    EXPECT_EQ(0, fog.GetRunMode());
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(S_OK, Run(fog, kScriptAfterPlayer, instance));
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(1u, effects.started.size());
    EXPECT_FALSE(effects.started[0].transient);
    auto* held = dynamic_cast<AfterEffectNodeInstance*>(instance);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(effects.started[0].handle, held->GetHandle());
    StopAndReleaseInstance(instance);
    ASSERT_EQ(1u, effects.removed.size());
    EXPECT_EQ(effects.started[0].handle, effects.removed[0]);
}

// The steps share one node and one list of starts, so their order matters: the count stays 0
// through the first two runs, becomes 1 with the third and must still be 1 after the error.
TEST_F(AfterEffectNodes, whoTheEffectRunsForDecidesWhetherItStarts)
{
    MotionBlurAfterEffectScriptNode blur;
    ScriptNodeInstance* instance = nullptr;
    // Another player's script with the local-player rule starts nothing and still succeeds.
    EXPECT_EQ(S_OK, Run(blur, kScriptAfterOther, instance));
    EXPECT_EQ(nullptr, instance);
    // An entity not placed in the world starts nothing either.
    blur.runOnLocalPlayerOnly = false;
    // An unplaced entity is a quiet success, unlike the missing one below, which gives
    // E_UNEXPECTED. The local-player rule is already off here, so it cannot be what stops the
    // start.
    EXPECT_EQ(S_OK, Run(blur, kUnplaced, instance));
    EXPECT_TRUE(effects.started.empty());
    // Without the rule another placed player's script starts it.
    EXPECT_EQ(S_OK, Run(blur, kScriptAfterOther, instance));
    EXPECT_EQ(1u, effects.started.size());
    // No entity at all is an error.
    EXPECT_EQ(E_UNEXPECTED, Run(blur, kMissing, instance));
    EXPECT_EQ(1u, effects.started.size());
}

// The same flag value, 0x40, is used for both runs. The transient overlay answers S_FALSE and
// starts nothing, while the persistent one starts normally and returns an instance.
TEST_F(AfterEffectNodes, runsWithoutPersistentSubtreesSkipOnlyTransientEffects)
{
    OverlayAfterEffectScriptNode overlay;
    ScriptNodeInstance* instance = nullptr;
    // Skipped before the entity is looked up: even a missing one gives S_FALSE.
    EXPECT_EQ(S_FALSE, Run(overlay, kMissing, instance, 0x40));
    EXPECT_EQ(nullptr, instance);
    EXPECT_TRUE(effects.started.empty());
    overlay.persistent = true;
    EXPECT_EQ(S_OK, Run(overlay, kScriptAfterPlayer, instance, 0x40));
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(1u, effects.started.size());
    StopAndReleaseInstance(instance);
}

// Covers failures on both sides of an effect's life: a start that the manager refuses, a removal
// that fails, and a run with no manager installed.
TEST_F(AfterEffectNodes, aManagerFailureIsPassedOnAndLeavesNoInstance)
{
    CustomLightingAfterEffectScriptNode lighting;
    lighting.persistent = true;
    effects.answer = E_INVALIDARG;
    ScriptNodeInstance* instance = nullptr;
    EXPECT_EQ(E_INVALIDARG, Run(lighting, kScriptAfterPlayer, instance));
    EXPECT_EQ(nullptr, instance);
    // A failed removal is the stop's answer.
    effects.answer = S_OK;
    effects.removeAnswer = E_FAIL;
    ASSERT_EQ(S_OK, Run(lighting, kScriptAfterPlayer, instance));
    ASSERT_NE(nullptr, instance);
    std::int32_t result = 0;
    instance->Stop(&result, ScriptNodeInstance::kReasonStop);
    // The instance was stopped just above, and that stop got E_FAIL from Remove. Stopping it again
    // must not try a second removal, which is why the count below is 1 and not 2.
    StopAndReleaseInstance(instance);
    EXPECT_EQ(1u, effects.removed.size());
    // Without a manager nothing can start.
    SetScriptAfterEffects(nullptr);
    EXPECT_EQ(E_UNEXPECTED, Run(lighting, kScriptAfterPlayer, instance));
    EXPECT_EQ(nullptr, instance);
}

// Needs no world or manager, since it only reads fields and display text. The same RefString is
// reused throughout, so the exact comparisons also show that GetDisplayText replaces the old text
// and does not append to it.
TEST(AfterEffectNode, defaultsAndSummaries)
{
    BloomAfterEffectScriptNode bloom;
    EXPECT_EQ(0.25f, bloom.rampInTime);
    EXPECT_EQ(1.0f, bloom.sustainTime);
    EXPECT_EQ(0.25f, bloom.rampOutTime);
    EXPECT_TRUE(bloom.useLocalTiming);
    EXPECT_TRUE(bloom.runOnLocalPlayerOnly);
    EXPECT_EQ(5, bloom.priority);
    RefString text;
    bloom.GetDisplayText(text);
    EXPECT_STREQ("Amount [None: 0.850] R[1.000] G[1.000] B[1.000] A[1.000]", text.CStr());
    bloom.persistent = true;
    bloom.GetDisplayText(text);
    EXPECT_STREQ("[P] Amount [None: 0.850] R[1.000] G[1.000] B[1.000] A[1.000]", text.CStr());

    MotionBlurAfterEffectScriptNode blur;
    blur.GetDisplayText(text);
    EXPECT_STREQ("Amount [None: 0.850]", text.CStr());

    DepthFogAfterEffectScriptNode fog;
    fog.GetDisplayText(text);
    // The fog range is printed with two decimals, whereas the amounts and colour channels above
    // use three.
    EXPECT_STREQ("Range: 10.00 - 60.00", text.CStr());

    CustomLightingAfterEffectScriptNode lighting;
    EXPECT_TRUE(lighting.IsNotPersistent());
    lighting.persistent = true;
    lighting.GetDisplayText(text);
    EXPECT_STREQ("[P] CustomLighting", text.CStr());
    EXPECT_FALSE(lighting.IsNotPersistent());
    EXPECT_TRUE(lighting.lighting.replaceSceneLighting);
    EXPECT_EQ(150.0f, lighting.lighting.darkLightFrontRange);
    EXPECT_EQ(0.5f, lighting.lighting.brightLightFrontFalloff);
    EXPECT_EQ(Color(0.0f, 0.0f, 0.0f, 1.0f), lighting.lighting.upperAmbientLight);

    OverlayAfterEffectScriptNode overlay;
    EXPECT_EQ(4u, overlay.overlayBlend);
    overlay.persistent = true;
    overlay.GetDisplayText(text);
    // With neither texture nor material set, the whole text is this message, and even the [P] mark
    // of a persistent node is left out.
    EXPECT_STREQ("[Invalid File]", text.CStr());
    overlay.overlayTexture = 0x0A000001u;
    overlay.GetDisplayText(text);
    EXPECT_STREQ("[P] 0x0A000001", text.CStr());
    // The texture is still set at this point, so the expected text shows that a material takes
    // precedence over a texture.
    overlay.overlayMaterial = 0x16000002u;
    overlay.GetDisplayText(text);
    EXPECT_STREQ("[P] 0x16000002", text.CStr());
}

// ---- the group map

std::vector<std::uint8_t> WriteMap(EnumColorMap& map)
{
    // One function serialises in both directions, depending on the state of the archive. That is
    // why the map is taken by non-const reference even though it is only written here.
    BufferArchive writer;
    SerializeEnumColorMap(map, writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    // Copies the bytes into a vector that the caller owns, so a test can alter or shorten them
    // after the local writer is gone.
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

// Reads the bytes into the given map and returns false if the archive ended in error. The map may
// start with a different bucket count, which a successful read replaces.
bool ReadMapScriptAfter(const std::vector<std::uint8_t>& bytes, EnumColorMap& map)
{
    BufferArchive reader;
    reader.BeginRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    SerializeEnumColorMap(map, reader);
    return !reader.IsInError();
}

// An empty map takes two bytes: the position of its bucket count in the prime table, then an entry
// count of 0. The target starts at 101 buckets on purpose, so equal counts afterwards must have
// come from the data.
TEST(EnumColorMapArchive, anEmptyMapKeepsItsBucketCount)
{
    EnumColorMap map(23);
    const std::vector<std::uint8_t> bytes = WriteMap(map);
    ASSERT_EQ(2u, bytes.size());
    EXPECT_EQ(PrimeTableIndexFor(23), bytes[0]);
    EXPECT_EQ(0u, bytes[1]);
    EnumColorMap read(101);
    ASSERT_TRUE(ReadMapScriptAfter(bytes, read));
    EXPECT_EQ(0u, read.Count());
    EXPECT_EQ(map.BucketCount(), read.BucketCount());
}

// Two header bytes and eight bytes for each entry give 2 + 2 * 8 = 18. Colours lose precision on
// the way: 0.5 * 255 is 127.5, which no eight-bit value holds, so 0.5 comes back off by about
// 0.002, within the tolerance of 1/255. A channel of 1.0 is exact and is compared as such.
TEST(EnumColorMapArchive, entriesComeBackWithColoursOfEightBitsAChannel)
{
    EnumColorMap map(23);
    map.Insert(3, Color(0.5f, 0.25f, 1.0f, 1.0f));
    map.Insert(40, Color(0.0f, 1.0f, 0.0f, 0.5f));
    const std::vector<std::uint8_t> bytes = WriteMap(map);
    EXPECT_EQ(2u + 2u * 8u, bytes.size());
    EnumColorMap read(23);
    ASSERT_TRUE(ReadMapScriptAfter(bytes, read));
    ASSERT_EQ(2u, read.Count());
    EXPECT_EQ(map.BucketCount(), read.BucketCount());
    ASSERT_NE(nullptr, read.FindValue(3));
    EXPECT_NEAR(0.5f, read.FindValue(3)->r, 1.0f / 255.0f);
    EXPECT_NEAR(0.25f, read.FindValue(3)->g, 1.0f / 255.0f);
    EXPECT_EQ(1.0f, read.FindValue(3)->b);
    ASSERT_NE(nullptr, read.FindValue(40));
    EXPECT_NEAR(0.5f, read.FindValue(40)->a, 1.0f / 255.0f);
}

// The sound input is ten bytes, two of header and one entry of eight. Each case spoils one thing,
// and the reader must both report an error and leave the map empty, with no entry half read.
TEST(EnumColorMapArchive, damagedInputIsRefused)
{
    EnumColorMap map(23);
    map.Insert(3, Color(1.0f, 1.0f, 1.0f, 1.0f));
    std::vector<std::uint8_t> bytes = WriteMap(map);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> badIndex = bytes;
    // This byte is a position in the prime table, not a bucket count, so it is not the same
    // quantity as the 23 given to the map's constructor.
    badIndex[0] = 23;
    std::vector<std::uint8_t> tooMany = bytes;
    // Claims five entries, which would need 40 bytes, where only the 8 of a single entry follow.
    tooMany[1] = 5;
    // The header still promises one entry, but only six of its eight bytes remain.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 2);
    for (const Case& c :
         {Case{"bucket index 23", badIndex}, Case{"more entries than bytes", tooMany}, Case{"a cut entry", cut}}) {
        SCOPED_TRACE(c.what);
        EnumColorMap read(23);
        EXPECT_FALSE(ReadMapScriptAfter(c.bytes, read));
        EXPECT_EQ(0u, read.Count());
    }
}

// ---- the groups as a property

class CustomLightingGroups : public testing::Test {
protected:
    // Registers the four definitions that the tests' values are built from: an array of structs,
    // each holding an enum for the group and a colour. This has to happen before a test builds or
    // applies such a value.
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        table->AddDefinition(
            proptest::MakeDefinition(CustomLightingAfterEffectScriptNode::kGroupsProperty, PropertyType::Array));
        table->AddDefinition(
            proptest::MakeDefinition(CustomLightingAfterEffectScriptNode::kGroupElementProperty, PropertyType::Struct));
        table->AddDefinition(
            proptest::MakeDefinition(CustomLightingAfterEffectScriptNode::kGroupProperty, PropertyType::Enum));
        table->AddDefinition(
            proptest::MakeDefinition(CustomLightingAfterEffectScriptNode::kGroupColorProperty, PropertyType::Color));
    }
    // An array of elements; a group of -1 leaves the element without its group.
    static PropertyValue Groups(std::initializer_list<std::pair<int, Color>> entries)
    {
        PropertyValue array(CustomLightingAfterEffectScriptNode::kGroupsProperty);
        for (const auto& [group, color] : entries) {
            PropertyValue element(CustomLightingAfterEffectScriptNode::kGroupElementProperty);
            PropertyPayload* payload = element.MakePayloadUnique();
            // A skipped element makes the array shorter, so a problem here shows up as a wrong
            // count in the test that uses it.
            if (payload == nullptr) continue;
            if (group >= 0) {
                PropertyValue key(CustomLightingAfterEffectScriptNode::kGroupProperty);
                // The group goes in as a plain word and the colour as a four-part vector. Both
                // members are set before the element is appended, so the array receives a finished
                // element.
                key.SetInlineWord(static_cast<std::uint32_t>(group));
                payload->SetMember(CustomLightingAfterEffectScriptNode::kGroupProperty, key);
            }
            PropertyValue value(CustomLightingAfterEffectScriptNode::kGroupColorProperty);
            value.SetVector4(color);
            payload->SetMember(CustomLightingAfterEffectScriptNode::kGroupColorProperty, value);
            array.Append(element);
        }
        return array;
    }
    proptest::PropertyTestWorld properties;
};

// Three elements yield two entries, 7 with red and 0 with blue. The next apply leaves just group
// 9, which shows that old entries are dropped and not merged.
TEST_F(CustomLightingGroups, applyingTheGroupsReplacesTheWholeMap)
{
    CustomLightingAfterEffectScriptNode node;
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    const Color blue(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(node.ApplyProperty(Groups({{7, red}, {7, blue}, {-1, blue}})));
    ASSERT_EQ(2u, node.lighting.groups.Count());
    // A group given twice keeps its first colour; an element without a group is group 0.
    ASSERT_NE(nullptr, node.lighting.groups.FindValue(7));
    EXPECT_EQ(red, *node.lighting.groups.FindValue(7));
    ASSERT_NE(nullptr, node.lighting.groups.FindValue(0));
    EXPECT_EQ(blue, *node.lighting.groups.FindValue(0));
    ASSERT_TRUE(node.ApplyProperty(Groups({{9, blue}})));
    EXPECT_EQ(1u, node.lighting.groups.Count());
    // An empty array is a valid value: applying it succeeds and clears the map.
    ASSERT_TRUE(node.ApplyProperty(Groups({})));
    EXPECT_EQ(0u, node.lighting.groups.Count());
}

// The entry is put straight into the map and no property is applied to this node first, so
// whatever is exported must be built from the map itself. Applying the export to a second node
// closes the round trip.
TEST_F(CustomLightingGroups, theGroupsAreListedAndExportedFromTheMap)
{
    CustomLightingAfterEffectScriptNode node;
    node.lighting.groups.Insert(5, Color(0.0f, 1.0f, 0.0f, 1.0f));
    PropertyIDMap ids;
    ASSERT_TRUE(node.CollectPropertyIDs(ids));
    EXPECT_TRUE(ids.Contains(CustomLightingAfterEffectScriptNode::kGroupsProperty));
    PropertyValue exported;
    ASSERT_TRUE(node.ExportProperty(CustomLightingAfterEffectScriptNode::kGroupsProperty, exported));
    CustomLightingAfterEffectScriptNode other;
    ASSERT_TRUE(other.ApplyProperty(exported));
    ASSERT_NE(nullptr, other.lighting.groups.FindValue(5));
    EXPECT_EQ(Color(0.0f, 1.0f, 0.0f, 1.0f), *other.lighting.groups.FindValue(5));
    PropertyCollection all;
    node.ExportProperties(all);
    EXPECT_NE(nullptr, all.Find(CustomLightingAfterEffectScriptNode::kGroupsProperty));
}

// The values set here differ from the defaults where those are known, such as
// replaceSceneLighting, which starts as true, so a field that CopyTo missed would show. The
// colours use only channels of 0 and 1, which survive eight-bit storage exactly and can be
// compared without a tolerance.
TEST(CustomLightingNode, theLightingAndItsGroupsTravelInTheArchive)
{
    CustomLightingAfterEffectScriptNode node;
    node.persistent = true;
    node.priority = 9;
    node.lighting.replaceSceneLighting = false;
    node.lighting.brightLightRimSideDistance = 12.5f;
    node.lighting.darkLightTopColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    node.lighting.groups.Insert(2, Color(0.0f, 0.0f, 1.0f, 1.0f));
    CustomLightingAfterEffectScriptNode copy;
    ASSERT_TRUE(node.CopyTo(&copy));
    EXPECT_TRUE(copy.persistent);
    EXPECT_EQ(9, copy.priority);
    EXPECT_FALSE(copy.lighting.replaceSceneLighting);
    EXPECT_EQ(12.5f, copy.lighting.brightLightRimSideDistance);
    EXPECT_EQ(Color(1.0f, 0.0f, 0.0f, 1.0f), copy.lighting.darkLightTopColor);
    ASSERT_EQ(1u, copy.lighting.groups.Count());
    ASSERT_NE(nullptr, copy.lighting.groups.FindValue(2));
    EXPECT_EQ(Color(0.0f, 0.0f, 1.0f, 1.0f), *copy.lighting.groups.FindValue(2));
}

TEST(AfterEffectNodeTypes, theRegistryMakesEachAfterEffectNodeByItsId)
{
    // Another test makes this call too, and both can run in one process in either order, so
    // registering the types again must do no harm.
    RegisterScriptFlowNodeTypes();
    EXPECT_EQ(5u, CountBuiltScriptAfterEffectNodeTypes());
    for (const std::uint32_t type : {BloomAfterEffectScriptNode::kTypeId, OverlayAfterEffectScriptNode::kTypeId,
                                     MotionBlurAfterEffectScriptNode::kTypeId, DepthFogAfterEffectScriptNode::kTypeId,
                                     CustomLightingAfterEffectScriptNode::kTypeId}) {
        SCOPED_TRACE(type);
        ScriptNodeDefinition* node = nullptr;
        ASSERT_TRUE(CreateScriptNode(type, node));
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(type, node->GetTypeId());
        // CreateScriptNode hands back a raw pointer that the caller owns. The ASSERT checks above
        // leave the test early, but only when there is no usable node.
        delete node;
    }
}

// These instances are made from a type id alone, with no Activate, so they have no effect to own.
// The fixture is used for its fake manager, which would record any removal that a stop wrongly
// asked for.
TEST_F(AfterEffectNodes, savedEffectInstancesComeBackAsTheirOwnClassesHoldingNoEffect)
{
    RegisterScriptFlowNodeTypes();
    InstallScriptNodeRuntime();
    // ASSERT macros return without a value and so cannot be used in a lambda that returns a
    // pointer. A failed creation is therefore noted with EXPECT, and the callers assert that the
    // result is usable.
    const auto made = [](std::uint32_t type) {
        ScriptNodeInstance* instance = nullptr;
        EXPECT_TRUE(CreateScriptNodeInstance(type, instance)) << type;
        return instance;
    };
    for (const std::uint32_t type : {BloomAfterEffectScriptNode::kTypeId, OverlayAfterEffectScriptNode::kTypeId,
                                     MotionBlurAfterEffectScriptNode::kTypeId, DepthFogAfterEffectScriptNode::kTypeId,
                                     CustomLightingAfterEffectScriptNode::kTypeId}) {
        SCOPED_TRACE(type);
        ScriptNodeInstance* instance = made(type);
        auto* restored = dynamic_cast<AfterEffectNodeInstance*>(instance);
        ASSERT_NE(nullptr, restored);
        EXPECT_FALSE(restored->HoldsEffect());
        // Its stop removes nothing: the effect of that handle, if any, is someone else's.
        StopAndReleaseInstance(instance);
    }
    EXPECT_TRUE(effects.removed.empty());
    // Pairs each type id with a check for the exact instance class expected. The lambdas capture
    // nothing, so they convert to the plain function pointers stored here.
    const std::pair<std::uint32_t, bool (*)(ScriptNodeInstance*)> others[] = {
        {LightScriptNode::kTypeId, [](ScriptNodeInstance* i) { return dynamic_cast<LightScriptInstance*>(i) != nullptr; }},
        {StreakInfoScriptNode::kTypeId,
         [](ScriptNodeInstance* i) { return dynamic_cast<StreakInfoScriptInstance*>(i) != nullptr; }},
        {DecalScriptNode::kTypeId, [](ScriptNodeInstance* i) { return dynamic_cast<DecalScriptInstance*>(i) != nullptr; }},
        {BeamScriptNode::kTypeId, [](ScriptNodeInstance* i) { return dynamic_cast<BeamScriptInstance*>(i) != nullptr; }},
    };
    for (const auto& [type, isOwn] : others) {
        SCOPED_TRACE(type);
        ScriptNodeInstance* instance = made(type);
        ASSERT_NE(nullptr, instance);
        EXPECT_TRUE(isOwn(instance));
        // Only the class is under test and these instances were not activated, so they are
        // released without being stopped first.
        instance->Release();
    }
}

} // namespace
