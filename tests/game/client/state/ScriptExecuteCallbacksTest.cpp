// The game's script-execute callbacks: the root entity id, the data error text, the array
// membership test and their filing.
#include "game/client/state/scripts/ScriptExecuteCallbacks.h"

#include <string>

#include <gtest/gtest.h>

#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "support/script/ScriptStubProbe.h"

namespace script_execute_callbacks_test {

// The first three are properties made up for the test: a list, the item looked for, and the
// binding of the list's elements. The others are the ids the callbacks read their parameters from
// or write their results to.
constexpr PropertyID kCbList = 0x7E000001;
constexpr PropertyID kCbItem = 0x7E000002;
constexpr PropertyID kCbWord = 0x7E000003;
constexpr PropertyID kCbArrayName = 0x10000D05;
constexpr PropertyID kCbValueName = 0x100006DE;
constexpr PropertyID kCbAssertText = 0x100012A8;
constexpr PropertyID kCbRootOutput = 0x100004F8;
constexpr PropertyID kCbContainsOutput = 0x1000089B;

// Holds the four things a callback works with besides the entity: the node's properties, the
// script run's parameters, the output value, and the property world behind them.
class ScriptExecuteCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The values below are built from a property id alone, so each id used here, the outputs
        // included, gets a definition with its type first.
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        table->AddDefinition(proptest::MakeDefinition(kCbList, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kCbItem, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kCbWord, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kCbArrayName, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(kCbValueName, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(kCbAssertText, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kCbRootOutput, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(kCbContainsOutput, PropertyType::Bool));
    }
    // The registry is shared by all tests, so a filing left in it would still be there for the
    // next one.
    void TearDown() override { GameCallbackRegistry::ResetForTesting(); }

    static PropertyValue Word(PropertyID id, std::uint32_t word)
    {
        PropertyValue v(id);
        v.SetUInt(word);
        return v;
    }
    // Builds a parameter whose value is the id of another property. The callback follows that id
    // to find the real value, so the node says where to look and the run says what is there.
    static PropertyValue Name(PropertyID parameter, PropertyID named)
    {
        PropertyValue v(parameter);
        v.SetEnum(named);
        return v;
    }
    // The node names the list and the item; the script's parameters hold both.
    void Ask(std::initializer_list<std::uint32_t> elements, std::uint32_t item)
    {
        node.Set(Name(kCbArrayName, kCbList));
        node.Set(Name(kCbValueName, kCbItem));
        // The elements are bound to kCbWord and the item to kCbItem, so a match has to come from
        // the values and not from equal property ids.
        PropertyValue list(kCbList);
        for (std::uint32_t e : elements)
            list.Append(Word(kCbWord, e));
        // Setting a property again replaces it. The table test depends on this: its second case
        // must not find the 7 left by the first.
        run.properties.Set(list);
        run.properties.Set(Word(kCbItem, item));
    }

    proptest::PropertyTestWorld world;
    PropertyCollection node;
    ScriptRunParams run;
    PropertyValue output;
};

TEST_F(ScriptExecuteCallbacks, anEntityThatIsItsOwnRootGivesTheInvalidId)
{
    WorldEntity entity;
    entity.instanceID = 0x0100000000000042ull;
    ASSERT_TRUE(GetRootEntityID(&entity, node, run, output));
    // Starts from a value that is neither the entity's id nor the invalid one, so the check passes
    // only if the output really was read.
    std::uint64_t id = 1;
    ASSERT_TRUE(output.GetInstanceID(id));
    EXPECT_EQ(kInvalidEntityInstanceID, id);
    EXPECT_EQ(kCbRootOutput, output.GetPropertyID());
}

TEST_F(ScriptExecuteCallbacks, anArrayHoldsTheValueOrTheOutputStaysFalse)
{
    struct Case {
        const char* name;
        std::initializer_list<std::uint32_t> elements;
        std::uint32_t item;
        bool found;
    };
    for (const Case& c :
         {Case{"present", {4, 7, 9}, 7, true}, Case{"absent", {4, 9}, 7, false}, Case{"empty", {}, 7, false}}) {
        SCOPED_TRACE(c.name);
        Ask(c.elements, c.item);
        // Each case starts from an empty output, so a result from the case before cannot pass for
        // a new one.
        output = PropertyValue{};
        // The return value follows the membership result, but the output is written either way: an
        // absent item gives a false return and also a false Bool that can be read.
        EXPECT_EQ(c.found, ArrayContainsValue(nullptr, node, run, output));
        // Starts as the opposite of what is expected, so a read that changed nothing would fail
        // the comparison.
        bool value = !c.found;
        ASSERT_TRUE(output.GetBool(value));
        EXPECT_EQ(c.found, value);
    }
}

TEST_F(ScriptExecuteCallbacks, anArrayNamedByAnotherTypeOrMissingIsRefused)
{
    Ask({7}, 7);
    node.Set(Word(kCbAssertText, 1));
    // This node names the item but no array, while the run still holds both values. The refusal
    // therefore comes from the missing name and not from missing data.
    PropertyCollection wrong;
    wrong.Set(Name(kCbValueName, kCbItem));
    EXPECT_FALSE(ArrayContainsValue(nullptr, wrong, run, output)) << "no array named";
    // Here the node names both properties, but the run is empty and the entity is null, so there
    // is nowhere to find the list.
    ScriptRunParams none;
    EXPECT_FALSE(ArrayContainsValue(nullptr, node, none, output)) << "neither the script nor an entity has it";
}

TEST_F(ScriptExecuteCallbacks, theAssertMessageReportsEmptyTextForANonStringParameter)
{
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    // Another test may have left a log system in place. One is created only if there is none, and
    // only one created here is destroyed at the end.
    const bool made = LogSystem::Get() == nullptr;
    if (made) LogSystem::CreateEmpty();
    const std::int32_t sinkId = LogAddSink(kLogChannelDefault, sink.get());
    WorldEntity entity;
    EXPECT_FALSE(ScriptExecAssertMsg(&entity, node, run, output)) << "no parameter";
    // The parameter now exists but holds the number 5 where text is expected. That is enough for
    // the callback to answer true and report, unlike the missing parameter above.
    node.Set(Word(kCbAssertText, 5));
    ASSERT_TRUE(ScriptExecAssertMsg(&entity, node, run, output));
    bool reported = false;
    // Looks for the prefix inside each captured text, because the sink may also hold other
    // messages or text around this one.
    for (const std::string& text : sink->Texts())
        if (text.find("gmExecuteScriptCallbacks::ScriptExec_AssertMsg:136> ") != std::string::npos) reported = true;
    // The sink leaves the log before the system may be destroyed, and the result is checked only
    // after both steps, so a failed expectation does not skip the cleanup.
    LogRemoveSink(sinkId);
    if (made) LogSystem::Destroy();
    EXPECT_TRUE(reported);
}

// With the entity's scripts at hand the message is theirs: their error handler gets it at level 2
// and the log does not (it once went only to the log, and the scripts never saw their asserts).
TEST_F(ScriptExecuteCallbacks, theAssertMessageGoesToTheEntitysScriptErrorHandlerAtLevelTwo)
{
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    const bool made = LogSystem::Get() == nullptr;
    if (made) LogSystem::CreateEmpty();
    const std::int32_t sinkId = LogAddSink(kLogChannelDefault, sink.get());
    ScriptCallRecorder scripts;
    // Ties the entity to the recorder's script runtime. This is the one difference from the test
    // before, where a plain entity sends the same message to the log.
    HostedEntity hosted(scripts.Runtime());
    node.Set(Word(kCbAssertText, 5));
    ASSERT_TRUE(ScriptExecAssertMsg(hosted.entity.get(), node, run, output));
    bool logged = false;
    for (const std::string& text : sink->Texts())
        if (text.find("ScriptExec_AssertMsg:136> ") != std::string::npos) logged = true;
    LogRemoveSink(sinkId);
    if (made) LogSystem::Destroy();
    EXPECT_EQ(1u, scripts.calls);
    EXPECT_EQ(0x04C6003Bu, scripts.calledId);
    // The handler gets three arguments, and the level is the second of them.
    ASSERT_EQ(3u, scripts.pushed.size());
    EXPECT_EQ(2, scripts.pushed[1].AsInt());
    EXPECT_FALSE(logged);
}

TEST_F(ScriptExecuteCallbacks, theFourAreFiledAndAnEarlierFilingStays)
{
    // Clears whatever was filed before, so that the count below is exact.
    GameCallbackRegistry::ResetForTesting();
    auto earlier = [](WorldEntity*, const PropertyCollection&, ScriptRunParams&, PropertyValue&) { return false; };
    // Takes the root entity's slot with another function before the game files its own.
    ASSERT_TRUE(GameCallbackRegistry::Register(kRootEntityCallback, earlier));
    RegisterScriptExecuteCallbacks();
    // The early filing and the three that found their slots free make 4. The root entity callback
    // was turned away without adding an entry or replacing the one there.
    EXPECT_EQ(4u, GameCallbackRegistry::Count());
    EXPECT_NE(&GetRootEntityID, GameCallbackRegistry::Find(kRootEntityCallback));
    EXPECT_EQ(&ArrayContainsValue, GameCallbackRegistry::Find(kArrayContainsCallback));
    EXPECT_EQ(&RunScriptOnLinkedEntities, GameCallbackRegistry::Find(kLinkedScriptsCallback));
    EXPECT_EQ(&ScriptExecAssertMsg, GameCallbackRegistry::Find(kAssertMessageCallback));
}

} // namespace script_execute_callbacks_test
