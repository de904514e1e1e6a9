/*
 * Exercises a node that writes a colour into four float properties of the entity it runs on. The
 * fixture makes one entity with a float blender and one without, activates the node against an
 * entity id and reads the channels back. With no ramp time the new values can be read at once,
 * while with one the blender holds the target and the property keeps its old value at first. The
 * plain tests cover defaults, text, copying, the archive form with its loss of precision, and
 * creation by type id.
 */
#include "engine/shared/script/node/ScriptEffectNodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/node/ScriptFlowNodes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"

namespace {

constexpr InstanceID kTinted = 0x0200000000000010ull;
constexpr InstanceID kPlain = 0x0200000000000011ull;

class ColorNodes : public testing::Test {
protected:
    void SetUp() override
    {
        // The property table may be absent, in which case there is nowhere to add the definitions.
        // When present, it needs the four channels as floats before the entities use them.
        if (MasterProperty* table = MasterProperty::Get())
            for (const PropertyID id : {ColorScriptNode::kRedProperty, ColorScriptNode::kGreenProperty,
                                        ColorScriptNode::kBlueProperty, ColorScriptNode::kAlphaProperty})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
        tinted = world.Make(kTinted);
        ASSERT_NE(nullptr, tinted);
        auto* blender = new FloatPropertyBlender();
        tinted->AttachComponent(blender);
        // Gives up the reference from creation. The entity holds the component from here on, and
        // the ramp test finds it again through the entity.
        blender->Release();
        ASSERT_NE(nullptr, world.Make(kPlain));
    }
    // Each call builds a fresh run context for the given entity. The result starts as
    // E_UNEXPECTED, a value that none of the tests expect, so a node that forgets to set it is
    // noticed.
    HRESULT Activate(ColorScriptNode& node, InstanceID entity, ScriptNodeInstance*& instance)
    {
        ScriptRunContext::Holder run;
        ScriptRunContext::Create(run, entity, ScriptRunParams());
        ScriptNodeContext context;
        HRESULT result = E_UNEXPECTED;
        // The node's address merely serves as a pointer that is not null and is not dereferenced.
        // A null afterwards proves that activation wrote to it, on success and on failure alike.
        instance = reinterpret_cast<ScriptNodeInstance*>(&node); // must be cleared
        node.Activate(result, run, context, instance);
        return result;
    }
    // The start value of -1 lies outside the colours used here, so a read that leaves it untouched
    // can't pass for a channel value.
    float Channel(PropertyID id)
    {
        float value = -1.0f;
        GetFloatProperty(tinted, id, value);
        return value;
    }
    physicstest::PhysicsTestWorld world;
    WorldEntity* tinted = nullptr;
};

TEST_F(ColorNodes, activatingSetsTheFourChannelsAndLeavesNothingRunning)
{
    ColorScriptNode node;
    // Four different values reveal swapped channels, and as sums of powers of two they are exact
    // in a float, which allows the plain equality checks below.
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
    // No time has passed in the world since the second activation, so red still reads 0.25
    // although its target is already 1.0.
    EXPECT_EQ(0.25f, Channel(ColorScriptNode::kRedProperty));
}

TEST_F(ColorNodes, anEntityWithoutABlenderOrNoEntityFails)
{
    ColorScriptNode node;
    ScriptNodeInstance* instance = nullptr;
    // This entity exists but has no blender, whereas the id further down belongs to no entity;
    // both end in the same failure.
    EXPECT_EQ(E_FAIL, Activate(node, kPlain, instance));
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
    // The tolerance is one step of a byte channel, about 0.0039: 0.25 comes back as 63/255, about
    // 0.2471. Blue at 1.0 maps to 255/255 and is exact, and the ramp time is not reduced to a byte
    // at all.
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
    // The conversion to a byte truncates: 0.5 * 255 = 127.5 is stored as 127 and 0.25 * 255 =
    // 63.75 as 63. Rounding to nearest would give 128 and 64 and fail here.
    EXPECT_FLOAT_EQ(127.0f / 255.0f, read.color.r);
    EXPECT_FLOAT_EQ(63.0f / 255.0f, read.color.g);
    EXPECT_FLOAT_EQ(1.0f, read.color.b);
    EXPECT_FLOAT_EQ(1.0f, read.color.a);
    EXPECT_EQ(1.5f, read.rampTime);
    // Cut short, the archive is an error, not a partial node.
    BufferArchive cut;
    // Three bytes can't even hold the four channels, so the reader must run out of data partway
    // through the node.
    cut.BeginRead(BufferSlice(bytes.data(), 3));
    ColorScriptNode partial;
    partial.Serialize(cut);
    EXPECT_TRUE(cut.IsInError());
}

TEST(ColorNode, theRegistryMakesTheColourNodeByItsId)
{
    // Creation by id works from a registry that has to be filled first; the created node then
    // belongs to the test, which deletes it.
    RegisterScriptFlowNodeTypes();
    ScriptNodeDefinition* node = nullptr;
    ASSERT_TRUE(CreateScriptNode(ColorScriptNode::kTypeId, node));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(ColorScriptNode::kTypeId, node->GetTypeId());
    EXPECT_NE(nullptr, dynamic_cast<ColorScriptNode*>(node));
    delete node;
}

} // namespace
