// The object-handed-over callback: what it reads from the node, the notice on the source, the
// message with its fallbacks, and its filing.
#include "game/client/state/ScriptNodeCallbacks.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"

namespace {

constexpr PropertyID kNodeOther = 0x10005D8A;
constexpr PropertyID kNodeCategory = 0x10005D89;
constexpr PropertyID kNodeObject = 0x10005B99;
constexpr PropertyID kNodeCount = 0x10005D8B;

class HandedOverListener final : public ECM_Game40 {
public:
    struct Heard {
        DID object;
        std::int32_t count;
    };
    std::vector<Heard> heard;
    void RecvNotice_100004C6(Entity*, NoticeObject* object, std::int32_t count) override
    {
        heard.push_back({static_cast<const DataID*>(object)->did, count});
    }
};

class ScriptNodeCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        table->AddDefinition(proptest::MakeDefinition(kNodeOther, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(kNodeCategory, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kNodeObject, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kNodeCount, PropertyType::Int));
    }
    void TearDown() override { GameCallbackRegistry::ResetForTesting(); }

    static PropertyCollection Node(bool withOther)
    {
        PropertyCollection node;
        if (withOther) node.SetInstanceID(kNodeOther, 0x0200000000000042ull);
        node.SetUInt(kNodeCategory, 0x69000011);
        node.SetUInt(kNodeObject, 0x69000022);
        node.SetInt(kNodeCount, 3);
        return node;
    }

    proptest::PropertyTestWorld world;
};

TEST_F(ScriptNodeCallbacks, thePartsComeFromTheNodeWithTheirDefaults)
{
    ObjectMessageParts parts;
    ReadObjectMessageParts(Node(true), parts);
    EXPECT_EQ(parts.other, 0x0200000000000042ull);
    EXPECT_EQ(parts.category, 0x69000011u);
    EXPECT_EQ(parts.object, 0x69000022u);
    EXPECT_EQ(parts.count, 3);
    ReadObjectMessageParts(PropertyCollection(), parts);
    EXPECT_EQ(parts.other, kInvalidEntityInstanceID);
    EXPECT_EQ(parts.category, 0u);
    EXPECT_EQ(parts.object, 0u);
    EXPECT_EQ(parts.count, 0);
}

TEST_F(ScriptNodeCallbacks, withoutAnOtherEntityTheMessageUsesTheFallbackNames)
{
    ObjectMessageParts parts;
    ReadObjectMessageParts(Node(false), parts);
    const StringInfo message = ComposeObjectMessageText(nullptr, parts);
    StringInfo expected;
    expected.SetTokenAndTable(0x0BCC6375, 0x10000008);
    expected.SetTokenTableVariable(0x0BD0A165, 0x0A4E3A22, 0x10000008);
    expected.SetVariableStringInfo(0x00059E45, StringInfo());
    expected.SetIntVariable(0x005A6195, 3);
    expected.SetTokenTableVariable(0x0584A675, 0x0ED5893E, 0x10000008);
    EXPECT_TRUE(message == expected);
}

TEST_F(ScriptNodeCallbacks, theSourceHearsOfTheObjectEvenWithoutAnOtherEntityOrPlayer)
{
    NoticeTestSources sources;
    WorldEntity source;
    HandedOverListener listener;
    ASSERT_TRUE(ECM_Game40::SubscribeToSource(reinterpret_cast<Entity*>(&source), 0x100004C6, &listener));
    RegisterScriptNodeCallbacks();
    ScriptRunParams run;
    PropertyValue output;
    EXPECT_TRUE(GameCallbackRegistry::Call(kObjectMessageCallback, &source, Node(false), run, output));
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].object, 0x69000022u);
    EXPECT_EQ(listener.heard[0].count, 3);
    ECM_Game40::UnsubscribeFromSource(reinterpret_cast<Entity*>(&source), 0x100004C6, &listener);
}

} // namespace
