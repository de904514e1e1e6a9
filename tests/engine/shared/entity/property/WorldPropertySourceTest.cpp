// World properties: own values over providers, change notices, and the four console commands.
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/entity/support/TestWorldPropertySource.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/entity/property/WorldPropertyCommands.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace world_property_source_test {

using Log = std::vector<std::string>;

// Offers one property with one value and says no for every other id. The tests keep it on the
// stack and hand the world a plain pointer to it, so it must be taken out with RemoveProvider
// before the test body ends.
class FixedProvider final : public WorldPropertyProvider {
public:
    explicit FixedProvider(PropertyValue v) : value(std::move(v)) {}
    void GetPropertyIDs(Buffer<PropertyID>& out) override { out.Add(value.GetPropertyID()); }
    bool Has(PropertyID id) override { return id == value.GetPropertyID(); }
    bool Inq(PropertyID id, PropertyValue& out) override
    {
        // A foreign id leaves out as the caller passed it; the false result is the whole answer.
        if (id != value.GetPropertyID()) return false;
        out.Assign(value);
        return true;
    }
    PropertyValue value;
};

// Turns each notice into a line of text such as "changed 4->7", so that one comparison with the
// log checks the kind of notice, its values and how many there were.
class Recorder final : public PropertyObserver {
public:
    explicit Recorder(Log* log) : m_log(log) {}
    void OnPropertyAdded(void*, const PropertyValue& v) override { m_log->push_back("added " + Text(v)); }
    void OnPropertyChanged(void*, const PropertyValue& a, const PropertyValue& b) override
    {
        m_log->push_back("changed " + Text(a) + "->" + Text(b));
    }
    void OnPropertyRemoved(void*, const PropertyValue& v) override { m_log->push_back("removed " + Text(v)); }

private:
    static std::string Text(const PropertyValue& v)
    {
        RefString t;
        v.GetValueText(t, true);
        return t.CStr();
    }
    Log* m_log;
};

// The console printer is a plain function pointer and cannot carry the fixture along, so Capture
// finds the list through this global. Capture does not test it for null: commands may print only
// between SetUp, which sets it, and TearDown, which clears it.
Log* g_printed = nullptr;
void Capture(const RefString& text)
{
    g_printed->push_back(text.CStr());
}

class WorldPropertyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before the new world is registered, so that no service from an earlier test is
        // still found.
        ServiceRegistry::ResetForTesting();
        // The world accepts a property only when its definition has source kind 3. kSmall is left
        // out of the list on purpose: onlyWorldPropertiesMaySet needs one property that is
        // refused. The lookup result is used without a null check, so an id added here must be
        // defined already.
        for (PropertyID id : {proptest::kCount, proptest::kHealth, proptest::kName, proptest::kSpeed})
            MasterProperty::Get()->FindDefinition(id)->sourceKind = 3;
        world = new TestWorldPropertySource();
        // The commands get no world as an argument; this registration is how the fixture offers
        // them one. The reference made by new stays with the fixture and is given back in
        // TearDown.
        ServiceRegistry::Get()->Register(WorldPropertySource::ServiceId, world);
        g_printed = &printed;
    }
    void TearDown() override
    {
        ServiceRegistry::ResetForTesting();
        world->Release();
        g_printed = nullptr;
    }
    // The words are the arguments alone, without the command's name: {"Count"} is one argument.
    // The printed list is cleared first, so a check after Run sees the output of that one command.
    bool Run(bool (*handler)(ConsoleReplyPrinter, const ConsoleCommandArgs&), std::initializer_list<const char*> words)
    {
        ConsoleCommandArgs args;
        for (const char* w : words)
            args.Add(RefString(w));
        printed.clear();
        return handler(&Capture, args);
    }
    // Reads through Inq, so a provider's value counts as well: the first test gets 4 here before
    // the world has a value of its own. The result -1 stands for no value, so a test that stores
    // -1 could not tell the two apart.
    std::int32_t Own(PropertyID id)
    {
        PropertyValue v;
        std::int32_t i = -1;
        if (world->Inq(id, v)) v.GetInt(i);
        return i;
    }

    proptest::PropertyTestWorld properties;
    TestWorldPropertySource* world = nullptr;
    Log log;
    Log printed;
};

// Follows kCount through both layers: the provider offers 4, the own value 7 covers it ("changed
// 4->7"), and once the own value is removed the provider's announcement 4->5 gets through.
TEST_F(WorldPropertyTest, ownValuesShadowProvidersAndOnlyVisibleChangesAreTold)
{
    FixedProvider provider(proptest::IntValue(proptest::kCount, 4));
    ASSERT_TRUE(world->AddProvider(&provider));
    EXPECT_FALSE(world->AddProvider(nullptr));
    Recorder recorder(&log);
    world->AddListener(proptest::kCount, &recorder);
    EXPECT_EQ(Own(proptest::kCount), 4);
    EXPECT_TRUE(world->Set(proptest::IntValue(proptest::kCount, 7)));
    // Setting the same value again succeeds but tells nobody, so the log below still has a single
    // line.
    EXPECT_TRUE(world->Set(proptest::IntValue(proptest::kCount, 7)));
    EXPECT_EQ(log, (Log{"changed 4->7"}));
    // The own value shadows the provider's announcements.
    world->AnnounceChanged(proptest::IntValue(proptest::kCount, 4), proptest::IntValue(proptest::kCount, 5));
    // The visible value stayed 7 while the provider went from 4 to 5, so no second line may
    // appear.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(world->Remove(proptest::kCount));
    // Taking the own value away is told as a removal with the old value, even though the provider
    // can still answer for this property.
    EXPECT_EQ(log.back(), "removed 7");
    world->AnnounceChanged(proptest::IntValue(proptest::kCount, 4), proptest::IntValue(proptest::kCount, 5));
    EXPECT_EQ(log.back(), "changed 4->5");
    world->RemoveProvider(&provider);
    // False only if both layers are empty: the own value was removed above and the one provider
    // has just left.
    EXPECT_FALSE(world->Has(proptest::kCount));
    // The recorder is a local object and the world lives on until TearDown, so it has to leave the
    // listener list here.
    world->RemoveAllListeners(&recorder);
}

// Keeps the numbers a subscription reports. The subscription takes a static function and an
// untyped owner pointer, which Tell casts back; the owner must therefore really be a NumberLog.
struct NumberLog {
    std::vector<std::pair<std::uint32_t, double>> told;
    static void Tell(void* owner, std::uint32_t id, double value)
    {
        static_cast<NumberLog*>(owner)->told.emplace_back(id, value);
    }
};

// A subscriber hears the value the world already holds, then every change, until it leaves.
TEST_F(WorldPropertyTest, numberSubscribersHearTheCurrentValueAndChangesUntilTheyLeave)
{
    // Set before anybody subscribes, so the 3.0 expected below can come only from AddListener
    // passing on the held value.
    world->Set(proptest::IntValue(proptest::kCount, 3));
    NumberLog numbers, other;
    WorldPropertySubscriptions& subscriptions = GetWorldPropertySubscriptions();
    subscriptions.AddListener(proptest::kCount, &NumberLog::Tell, &numbers);
    subscriptions.AddListener(proptest::kCount, &NumberLog::Tell, &other);
    world->Set(proptest::IntValue(proptest::kCount, 9));
    using Told = std::vector<std::pair<std::uint32_t, double>>;
    EXPECT_EQ(numbers.told, (Told{{proptest::kCount, 3.0}, {proptest::kCount, 9.0}}));
    // Both subscriptions use the same function and property and differ only in the owner. The 11
    // that other still hears shows that removal goes by owner.
    subscriptions.RemoveAllListeners(&numbers);
    world->Set(proptest::IntValue(proptest::kCount, 11));
    EXPECT_EQ(numbers.told.size(), 2u);
    // The explicit type gives make_pair the same pair type as the stored entries, which the
    // comparison needs.
    EXPECT_EQ(other.told.back(), std::make_pair(std::uint32_t{proptest::kCount}, 11.0));
    subscriptions.RemoveAllListeners(&other);
}

// The physics clock's retry settings follow world properties 2744-2746 once it listens.
TEST_F(WorldPropertyTest, theMoveRequestSettingsFollowTheirWorldProperties)
{
    // The ids and the types below are matched by index, so both lists must keep the same order.
    const PropertyID ids[] = {PhysicsClock::kPropertyMoveRequestCount, PhysicsClock::kPropertyMoveRequestsEnabled,
                              PhysicsClock::kPropertyMoveRequestValue};
    const PropertyType types[] = {PropertyType::Int, PropertyType::Bool, PropertyType::Float};
    for (int i = 0; i < 3; ++i) {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(ids[i], types[i]));
        MasterProperty::Get()->FindDefinition(ids[i])->sourceKind = 3;
    }
    // The settings are shared by the whole process. This copy is put back at the end so that later
    // tests do not see the values set here.
    const MoveRequestSettings saved = GetMoveRequestSettings();
    // Done before the clock exists, to show that subscribing alone brings the held value 12 into
    // the settings.
    world->Set(proptest::IntValue(PhysicsClock::kPropertyMoveRequestCount, 12));
    auto* clock = new PhysicsClock();
    clock->ListenToMoveSettings(GetWorldPropertySubscriptions());
    EXPECT_EQ(GetMoveRequestSettings().count, 12) << "the value held when the clock subscribes";
    PropertyValue off(PhysicsClock::kPropertyMoveRequestsEnabled);
    off.SetBool(false);
    world->Set(off);
    PropertyValue delay(PhysicsClock::kPropertyMoveRequestValue);
    delay.SetFloat(0.5f);
    world->Set(delay);
    EXPECT_FALSE(GetMoveRequestSettings().enabled);
    EXPECT_FLOAT_EQ(GetMoveRequestSettings().value, 0.5f);
    // The clock leaves the subscriptions before the test gives up its reference. The 40 set next
    // must not arrive, so the count stays 12.
    clock->StopListeningToMoveSettings(GetWorldPropertySubscriptions());
    world->Set(proptest::IntValue(PhysicsClock::kPropertyMoveRequestCount, 40));
    EXPECT_EQ(GetMoveRequestSettings().count, 12) << "no longer listening";
    clock->Release();
    // The checks in this test are EXPECTs, which let the test go on, so a failed one still reaches
    // this line.
    GetMoveRequestSettings() = saved;
}

TEST_F(WorldPropertyTest, onlyWorldPropertiesMaySet)
{
    EXPECT_FALSE(world->Set(proptest::IntValue(proptest::kSmall, 1))); // entity kind
    // A default-made value was never tied to a property, so there is nothing to store it under and
    // Set refuses it.
    EXPECT_FALSE(world->Set(PropertyValue()));
    EXPECT_FALSE(world->Has(proptest::kSmall));
}

// Goes from {Count 1, Health 2} to {Count 3, Speed 1.5}: Count is in both and changes, Health is
// missing from the new set and is removed, Speed is new and is added.
TEST_F(WorldPropertyTest, replacingTheOwnValuesAnnouncesTheDifferences)
{
    world->Set(proptest::IntValue(proptest::kCount, 1));
    world->Set(proptest::IntValue(proptest::kHealth, 2));
    // Listening starts after the first two Sets, so their notices are not in the log.
    Recorder recorder(&log);
    world->AddListener(proptest::kCount, &recorder);
    world->AddListener(proptest::kHealth, &recorder);
    world->AddListener(proptest::kSpeed, &recorder);
    PropertyCollection next;
    next.Set(proptest::IntValue(proptest::kCount, 3));
    PropertyValue speed;
    speed.InitForProperty(proptest::kSpeed);
    speed.SetFloat(1.5f);
    next.Set(speed);
    world->ReplaceOwnProperties(next);
    // Sorted because the order of notices between different properties is not what this test
    // fixes.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"added 1.500000", "changed 1->3", "removed 2"}));
    world->RemoveAllListeners(&recorder);
}

// With nothing set, the heading stands at the left edge and the line below it is indented by two
// spaces.
TEST_F(WorldPropertyTest, dumpIndentsEveryLine)
{
    RefString text;
    world->Dump(text);
    EXPECT_STREQ(text.CStr(), "World properties:\n  No properties.\n");
}

TEST_F(WorldPropertyTest, setCommandChecksItsArguments)
{
    EXPECT_FALSE(Run(&SetWorldProperty, {"Count"}));
    EXPECT_EQ(printed, (Log{"SetWorldProperty expects at least two arguments.\n"}));
    EXPECT_FALSE(Run(&SetWorldProperty, {"Nothing", "1"}));
    EXPECT_EQ(printed, (Log{"SetWorldProperty cannot map \"Nothing\" to a property name.\n"}));
    // Count holds an integer, so a second value word is an error here, while text types join such
    // words.
    EXPECT_FALSE(Run(&SetWorldProperty, {"Count", "1", "2"}));
    EXPECT_EQ(printed, (Log{"SetWorldProperty unexpected argument \"2\" found!\n"}));
    EXPECT_FALSE(Run(&SetWorldProperty, {"Count", "x1"}));
    ASSERT_EQ(printed.size(), 1u);
    // None of the refused calls above may have stored anything, not even the one whose first value
    // word was a valid 1.
    EXPECT_EQ(Own(proptest::kCount), -1);
    // Run passes Capture every time, so the case of a null printer builds its arguments by hand.
    // They are valid ones, which leaves the printer as the reason for the refusal.
    ConsoleCommandArgs args;
    args.Add(RefString("Count"));
    args.Add(RefString("1"));
    EXPECT_FALSE(SetWorldProperty(nullptr, args)); // no output
}

// The words after the name are joined with single spaces, so "a", "b", "c" become "a b c". A
// successful set prints two lines: what is about to be set, then the outcome.
TEST_F(WorldPropertyTest, setCommandJoinsWordsForTextTypesAndSetsValues)
{
    EXPECT_TRUE(Run(&SetWorldProperty, {"Name", "a", "b", "c"}));
    EXPECT_EQ(printed, (Log{"SetWorldProperty setting property \"Name\" of type \"String\" to value \"a b c\".\n",
                            "SetWorldProperty successfully set the property \"Name\".\n"}));
    EXPECT_TRUE(Run(&SetWorldProperty, {"Count", "12"}));
    EXPECT_EQ(Own(proptest::kCount), 12);
}

TEST_F(WorldPropertyTest, valuesOutsideTheRangeAreReportedAndStillSet)
{
    EXPECT_TRUE(Run(&SetWorldProperty, {"Health", "-5"}));
    // The range notice comes on top of the two usual lines. ASSERT stops the test before
    // printed[0] is read from a list that may be empty.
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], "Value \"-5\" is not with range as defined [ 0 : 1000 ]\n");
    EXPECT_EQ(Own(proptest::kHealth), -5);
    // Only a minimum: the maximum reads "no max".
    MasterProperty::Get()->FindDefinition(proptest::kHealth)->flags &= ~PropertyDefinition::kFlagMaximum;
    // With the maximum flag cleared the lower bound 0 still applies, so -6 is reported.
    EXPECT_TRUE(Run(&SetWorldProperty, {"Health", "-6"}));
    EXPECT_EQ(printed[0], "Value \"-6\" is not with range as defined [ 0 : no max ]\n");
    EXPECT_TRUE(Run(&SetWorldProperty, {"Health", "0"}));
    EXPECT_EQ(printed.size(), 2u); // a bound itself is inside
}

// The result tells whether the arguments were acceptable, not whether the property was there: both
// commands return true for a missing Count and false for a wrong number of words.
TEST_F(WorldPropertyTest, removeAndInqCommands)
{
    EXPECT_FALSE(Run(&RemoveWorldProperty, {}));
    EXPECT_EQ(printed, (Log{"RemoveWorldProperty expects one argument.\n"}));
    EXPECT_TRUE(Run(&RemoveWorldProperty, {"Count"}));
    EXPECT_EQ(printed, (Log{"RemoveWorldProperty failed to remove the property \"Count\".\n"}));
    EXPECT_TRUE(Run(&InqWorldProperty, {"Count"}));
    EXPECT_EQ(printed, (Log{"InqWorldProperty could not find property \"Count\".\n"}));
    world->Set(proptest::IntValue(proptest::kCount, 9));
    EXPECT_TRUE(Run(&InqWorldProperty, {"Count"}));
    EXPECT_EQ(printed, (Log{"InqWorldProperty found property \"Count\". Current Value is \"9\".\n"}));
    EXPECT_TRUE(Run(&RemoveWorldProperty, {"Count"}));
    EXPECT_EQ(printed, (Log{"RemoveWorldProperty successfully removed the property \"Count\".\n"}));
    EXPECT_FALSE(Run(&InqWorldProperty, {"Count", "extra"}));
    EXPECT_EQ(printed, (Log{"InqWorldProperty expects one argument.\n"}));
}

// The filter "A" finds the small a in Health and Name but nothing in Count. So 3 properties are
// found and 2 displayed. Health has six letters, which puts the padding at seven columns: one
// blank after Health, three after Name, then " = ".
TEST_F(WorldPropertyTest, dumpFiltersIgnoringCaseSortsAndAligns)
{
    EXPECT_TRUE(Run(&DumpWorldProperties, {}));
    EXPECT_EQ(printed, (Log{"DumpWorldProperties: there are no world properties set.\n"}));
    world->Set(proptest::IntValue(proptest::kCount, 1));
    world->Set(proptest::IntValue(proptest::kHealth, 2));
    // Run clears the list at the next call, so the two lines this prints do not reach the dump
    // check.
    ASSERT_TRUE(Run(&SetWorldProperty, {"Name", "x"}));
    EXPECT_TRUE(Run(&DumpWorldProperties, {"A"}));
    EXPECT_EQ(printed, (Log{"DumpWorldProperties found 3 properties:\n"
                            "Health  = \"2\"\n" // one column past the longest name
                            "Name    = \"x\"\n"
                            "Displayed 2 matching properties.\n"}));
}

} // namespace world_property_source_test
