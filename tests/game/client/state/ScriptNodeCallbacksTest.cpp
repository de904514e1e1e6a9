// The object-handed-over callback: what it reads from the node, the notice on the source, the
// message with its fallbacks, and its filing; the two callbacks over the entries of the running
// script (the most frequent target kind, the targets of the kinds asked for).
#include "game/client/state/scripts/ScriptNodeCallbacks.h"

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

// The ids the callback reads from its node: the other entity, the category, the object and the
// count.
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
        // The notice carries its object as a general NoticeObject, which for this notice is a
        // DataID. The id is copied out during the call, so the listener keeps no pointer to the
        // object.
        heard.push_back({static_cast<const DataID*>(object)->did, count});
    }
};

// Defines the node's properties for the tests here and is also the base of the fixture for the
// script entry callbacks.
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

    // Category and object get different values, so a reader that mixed them up would be caught.
    // Without the other entity its property is left out altogether, not set to an invalid id.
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
    // The same parts are used again on purpose: they still hold the first node's values, so the
    // reader has to write each default and cannot just skip a missing property.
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
    // There is neither a source nor another entity here, so no name can come from an entity.
    const StringInfo message = ComposeObjectMessageText(nullptr, parts);
    // The expected message is built by hand: two variables fall back to tokens of table
    // 0x10000008, one is an empty StringInfo, and the count is the node's 3. The comparison covers
    // the whole message, so a missing or additional variable also fails.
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
    // Notices are addressed by Entity pointer while the test owns a WorldEntity, so its address is
    // cast. The same cast is needed when unsubscribing below, so that both calls name the same
    // source.
    ASSERT_TRUE(ECM_Game40::SubscribeToSource(reinterpret_cast<Entity*>(&source), 0x100004C6, &listener));
    RegisterScriptNodeCallbacks();
    ScriptRunParams run;
    PropertyValue output;
    // Going through the registry instead of calling the function directly also proves that it was
    // filed under this id.
    EXPECT_TRUE(GameCallbackRegistry::Call(kObjectMessageCallback, &source, Node(false), run, output));
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].object, 0x69000022u);
    EXPECT_EQ(listener.heard[0].count, 3);
    ECM_Game40::UnsubscribeFromSource(reinterpret_cast<Entity*>(&source), 0x100004C6, &listener);
}

// --- The running script's entries -------------------------------------------------------------

constexpr PropertyID kRunScriptId = 0x48E;
// The key and the wanted kinds are read from the node. The frequent kind and the yes or no answer
// land in the output, and the found targets go into the run's parameters as a list.
constexpr PropertyID kEntryKey = 0x10000F05;
constexpr PropertyID kFrequentKind = 0x10000060;
constexpr PropertyID kWantedKinds = 0x100010D5;
constexpr PropertyID kWantedKind = 0x10009A11; // the element binding of the test's kind lists
constexpr PropertyID kFoundTargets = 0x100011AC;
constexpr PropertyID kFoundTarget = 0x10000C0D;
constexpr PropertyID kAnyTargetFound = 0x10000D04;
constexpr std::uint32_t kScriptId = 77;

// Stands in for the entity's script component: it knows one script, kScriptId, and has nothing for
// a null entity.
class FixedEntries final : public ScriptEntrySource {
public:
    bool FindScriptEntries(WorldEntity* entity, std::uint32_t scriptId, std::vector<CallbackTargetEntry>& out) override
    {
        // Noted before the check, so a request that is then refused is recorded too.
        asked.push_back(scriptId);
        if (entity == nullptr || scriptId != kScriptId) return false;
        out = entries;
        return true;
    }
    std::vector<CallbackTargetEntry> entries;
    std::vector<std::uint32_t> asked;
};

class ScriptEntryCallbacks : public ScriptNodeCallbacks {
protected:
    void SetUp() override
    {
        // The base adds its definitions first, and those of the entry callbacks are added to the
        // same table.
        ScriptNodeCallbacks::SetUp();
        MasterProperty* table = MasterProperty::Get();
        const std::pair<PropertyID, PropertyType> definitions[] = {
            {kRunScriptId, PropertyType::Int},        {kEntryKey, PropertyType::Enum},
            {kFrequentKind, PropertyType::Enum},      {kWantedKinds, PropertyType::Array},
            {kWantedKind, PropertyType::Enum},        {kFoundTargets, PropertyType::Array},
            {kFoundTarget, PropertyType::InstanceID}, {kAnyTargetFound, PropertyType::Bool},
        };
        for (const auto& [id, type] : definitions)
            table->AddDefinition(proptest::MakeDefinition(id, type));
        // The run names its script through this property. It is defined as Int, hence the cast of
        // the unsigned id.
        run.properties.SetInt(kRunScriptId, static_cast<std::int32_t>(kScriptId));
        SetScriptEntrySource(&source);
    }
    void TearDown() override
    {
        // The source is a member of this fixture, so it must be unregistered before the fixture is
        // destroyed.
        SetScriptEntrySource(nullptr);
        ScriptNodeCallbacks::TearDown();
    }
    // Builds a node that asks for the given kinds. With no kinds the node still holds the list,
    // only empty, which is a different case from a node without the property.
    static PropertyCollection WantedKinds(std::initializer_list<std::uint32_t> kinds)
    {
        PropertyValue list;
        list.InitForProperty(kWantedKinds);
        for (std::uint32_t kind : kinds) {
            PropertyValue element;
            // Each element is bound to its own property before it gets a value, as the list is
            // above.
            element.InitForProperty(kWantedKind);
            element.SetEnum(kind);
            list.Append(element);
        }
        PropertyCollection node;
        node.Set(list);
        return node;
    }
    FixedEntries source;
    WorldEntity entity;
    ScriptRunParams run;
    PropertyValue output;
};

// The counting works on plain entries, so this test needs neither the property world nor an entry
// source.
TEST(ScriptEntryCounting, theMostFrequentTargetKindOfAKeyWinsAndTheFirstToReachATieStays)
{
    // The fields of an entry are its key, its own kind, the kind of its target, its mode and the
    // target's id. The counting uses only the first three, so the last two stay 0 here.
    auto hit = [](std::uint32_t targetKind) { return CallbackTargetEntry{1, 256, targetKind, 0, 0}; };
    struct Case {
        std::vector<CallbackTargetEntry> entries;
        std::uint32_t key;
        std::uint32_t expected;
        const char* what;
    };
    // In the first row 7 has two hits after the third entry, and the fourth only brings 5 level,
    // which does not replace it. In the third row 9 appears twice but in entries of kind 512,
    // which key 1 leaves out, so the single 5 wins. Key 2 does count kind 512, and with no entries
    // the answer is 0.
    const Case cases[] = {
        {{hit(5), hit(7), hit(7), hit(5)}, 1, 7, "7 reaches two first"},
        {{hit(5), hit(7), hit(5), hit(7)}, 1, 5, "5 reaches two first"},
        {{hit(5), {1, 512, 9, 0, 0}, {1, 512, 9, 0, 0}}, 1, 5, "hits keep only kind 256 entries"},
        {{hit(5), {2, 512, 9, 0, 0}}, 2, 9, "another key takes every kind, and only its own entries"},
        {{}, 1, 0, "no entry"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MostFrequentTargetKind(c.entries, c.key), c.expected) << c.what;
}

TEST_F(ScriptEntryCallbacks, theFrequentKindNeedsTheRunsScriptAndLandsInTheOutput)
{
    RegisterScriptNodeCallbacks();
    // Kind 6 appears twice and kind 4 once. The winner is not the first entry, so simply taking
    // the first would fail.
    source.entries = {{1, 256, 4, 0, 0}, {1, 256, 6, 0, 0}, {1, 256, 6, 0, 0}};
    PropertyCollection node;
    node.SetEnum(kEntryKey, 1);
    ASSERT_TRUE(GameCallbackRegistry::Call(kFrequentTargetKindCallback, &entity, node, run, output));
    EXPECT_EQ(source.asked, (std::vector<std::uint32_t>{kScriptId})) << "the script of the run's 0x48E";
    std::uint32_t kind = 0;
    EXPECT_EQ(output.GetPropertyID(), kFrequentKind);
    ASSERT_TRUE(output.GetEnum(kind));
    EXPECT_EQ(kind, 6u);

    // This run has no script id, so the source has no entries for it. The callback then answers
    // false, although the node and the entity are the same as before.
    ScriptRunParams otherRun;
    EXPECT_FALSE(PickFrequentTargetKind(&entity, node, otherRun, output)) << "no such script";
    // With no source registered there is nobody to ask, and the callback refuses in the same way
    // as for an unknown script.
    SetScriptEntrySource(nullptr);
    EXPECT_FALSE(PickFrequentTargetKind(&entity, node, run, output)) << "no script component";
}

TEST_F(ScriptEntryCallbacks, collectingListsTheTargetsOfModeTwoEntriesOfTheWantedKinds)
{
    RegisterScriptNodeCallbacks();
    // Each entry that must be left out fails in one way only: the second has mode 1 and the fourth
    // has kind 8, which was not asked for. The first and third stay although their keys and entry
    // kinds differ, so neither of those plays a part.
    source.entries = {{1, 256, 3, 2, 0x0200000000000011ull},
                      {1, 256, 3, 1, 0x0200000000000012ull},
                      {2, 512, 4, 2, 0x0200000000000013ull},
                      {2, 512, 8, 2, 0x0200000000000014ull}};
    ASSERT_TRUE(GameCallbackRegistry::Call(kCollectTargetsCallback, &entity, WantedKinds({3, 4}), run, output));
    bool any = false;
    ASSERT_TRUE(output.GetBool(any));
    EXPECT_TRUE(any);
    // The output holds only the yes or no answer. The list itself is left in the run's parameters,
    // where later steps of the same script run can read it.
    const PropertyValue* found = run.properties.Find(kFoundTargets);
    ASSERT_NE(found, nullptr);
    std::uint32_t count = 0;
    ASSERT_TRUE(found->GetArraySize(count));
    std::vector<std::uint64_t> ids;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint64_t id = 0;
        ASSERT_TRUE(found->GetArrayElement(i, element));
        EXPECT_EQ(element.GetPropertyID(), kFoundTarget);
        ASSERT_TRUE(element.GetInstanceID(id));
        ids.push_back(id);
    }
    // The targets keep the order of the entries they came from.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{0x0200000000000011ull, 0x0200000000000013ull}));
}

TEST_F(ScriptEntryCallbacks, nothingWantedOrNothingFoundAnswersFalseAndWritesNoList)
{
    // The kind matches the second node below but the mode is 1, so even asking for kind 3 finds
    // nothing.
    source.entries = {{1, 256, 3, 1, 0x0200000000000012ull}};
    // Three ways to end up with nothing: an empty list of kinds, a kind with no fitting entry, and
    // a node without the list.
    for (const PropertyCollection& node : {WantedKinds({}), WantedKinds({3}), PropertyCollection()}) {
        // A new run for each node, so a list written for one could not be mistaken for another's.
        ScriptRunParams fresh;
        fresh.properties.SetInt(kRunScriptId, static_cast<std::int32_t>(kScriptId));
        PropertyValue answer;
        // Finding nothing is still a completed call: it returns true and puts the false in the
        // answer. Callers must read the answer to learn whether there were targets.
        EXPECT_TRUE(CollectTargets(&entity, node, fresh, answer));
        bool any = true;
        ASSERT_TRUE(answer.GetBool(any));
        EXPECT_FALSE(any);
        // When nothing is found the list is left out of the run altogether, so a reader has to
        // expect a missing property and not an empty array.
        EXPECT_EQ(fresh.properties.Find(kFoundTargets), nullptr);
    }
}

} // namespace
