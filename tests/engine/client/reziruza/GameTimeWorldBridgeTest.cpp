// The game clock on the world property source: its properties are offered and announced
// there for its lifetime, and world changes of the properties it listens to reach it.
#include "engine/client/reziruza/GameTimeWorldBridge.h"

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/shared/entity/support/TestWorldPropertySource.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/RegionTestSupport.h"
#include "engine/shared/region/SkyDesc.h"

namespace {

// Counts the announcements for one property and keeps the latest value. The initial -1 shows that
// no change has come in yet.
class TimeOfDayRecorder final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override { ++added; }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        ++changed;
        value.GetFloat(last);
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override { ++removed; }
    int added = 0, changed = 0, removed = 0;
    float last = -1.0f;
};

class GameTimeWorldBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The definitions must be installed before a clock exists, because a property without one
        // cannot be converted for the world and would not be offered.
        table = proptest::BuildMasterTable();
        const struct {
            PropertyID id;
            PropertyType type;
        } clockProperties[] = {{GameTime::kPropertyTimeOffset, PropertyType::Float},
                               {GameTime::kPropertyNight, PropertyType::Bool},
                               {GameTime::kPropertyDaySelection, PropertyType::Enum},
                               {GameTime::kPropertyTimeOfDay, PropertyType::Float},
                               {GameTime::kPropertyTemporalDilation, PropertyType::Float}};
        for (const auto& row : clockProperties) {
            PropertyDefinition* definition = proptest::MakeDefinition(row.id, row.type);
            definition->sourceKind = 3;
            table->AddDefinition(definition);
        }
        MasterProperty::Install(table);
        world = new TestWorldPropertySource();
        bridge = new GameTimeWorldBridge(world);
        // The clock finds the world through this global, so it is set before a test calls
        // CreateFromDesc.
        SetGameTimeWorld(bridge);
        // Frame time is global too. Starting at zero lets a test move the clock by a known amount.
        FrameTimeSeconds.store(0.0);
        calendar = new GameTimeDesc(0x35000001);
        // With a day of 100 seconds, a step of 10 seconds is a tenth of a day, enough to change
        // the time of day visibly.
        calendar->dayLength = 100.0f;
        calendar->daysPerYear = 10;
    }
    void TearDown() override
    {
        // The clock goes first, since it withdraws its properties through the bridge. The global
        // is then cleared before the bridge is deleted, so it never points to a dead object.
        // Destroy must also cope with having no clock, as one test destroys it itself and another
        // never creates one.
        GameTime::Destroy();
        SetGameTimeWorld(nullptr);
        delete bridge;
        world->Release();
        calendar->Release();
        FrameTimeSeconds.store(0.0);
        MasterProperty::ResetGlobal();
        table->Release();
    }

    MasterProperty* table = nullptr;

    TestWorldPropertySource* world = nullptr;
    GameTimeWorldBridge* bridge = nullptr;
    GameTimeDesc* calendar = nullptr;
};

TEST_F(GameTimeWorldBridgeTest, theClockOffersAndAnnouncesItsPropertiesOnTheWorldForItsLifetime)
{
    TimeOfDayRecorder recorder;
    // Listens before the clock is created; otherwise the announcement of the added property would
    // be missed.
    world->AddListener(GameTime::kPropertyTimeOfDay, &recorder);
    ASSERT_TRUE(GameTime::CreateFromDesc(calendar));
    EXPECT_EQ(recorder.added, 1);
    for (PropertyID id : {GameTime::kPropertyTimeOffset, GameTime::kPropertyNight, GameTime::kPropertyDaySelection,
                          GameTime::kPropertyTimeOfDay, GameTime::kPropertyTemporalDilation})
        EXPECT_TRUE(world->Has(id)) << id;
    PropertyValue timeOfDay;
    float value = -1.0f;
    // Reads the value back from the world and compares it with the clock's own, so both views must
    // agree from the start.
    ASSERT_TRUE(world->Inq(GameTime::kPropertyTimeOfDay, timeOfDay));
    ASSERT_TRUE(timeOfDay.GetFloat(value));
    EXPECT_FLOAT_EQ(value, GameTime::GetTimeOfDay());

    FrameTimeSeconds.store(10.0);
    // Update picks up the new frame time and announces the change. At least one is expected, not
    // an exact number, and the last value must match the clock.
    GameTime::Update();
    EXPECT_GE(recorder.changed, 1);
    EXPECT_FLOAT_EQ(recorder.last, GameTime::GetTimeOfDay());

    GameTime::Destroy();
    EXPECT_FALSE(world->Has(GameTime::kPropertyTimeOfDay));
    EXPECT_EQ(recorder.removed, 1);
    // The recorder lives on the stack while the world lasts until TearDown, so it is taken off the
    // list before it goes out of scope.
    world->RemoveListener(GameTime::kPropertyTimeOfDay, &recorder);
}

TEST_F(GameTimeWorldBridgeTest, aWorldChangeOfTheDilationReachesTheClock)
{
    ASSERT_TRUE(GameTime::CreateFromDesc(calendar));
    PropertyValue dilation(GameTime::kPropertyTemporalDilation);
    ASSERT_TRUE(dilation.SetFloat(4.0f));
    // Nothing is set on the clock directly: the value is put on the world and has to reach the
    // clock by way of the bridge.
    ASSERT_TRUE(world->Set(dilation));
    EXPECT_FLOAT_EQ(GameTime::GetTemporalDilation(), 4.0f);
}

TEST_F(GameTimeWorldBridgeTest, aValueWithoutADefinitionIsPassedOver)
{
    PropertyValue out;
    // This id is not among the fixture's definitions, so the conversion reports failure instead of
    // producing a value without a type.
    EXPECT_FALSE(GameTimeWorldBridge::ToPropertyValue(GameTimePropertyValue::Float(0x7FFFFFF0u, 1.0f), out));
    EXPECT_TRUE(GameTimeWorldBridge::ToPropertyValue(GameTimePropertyValue::Bool(GameTime::kPropertyNight, true), out));
    GameTimePropertyValue back;
    // Takes the converted night flag back again, to show that both type and value survive the
    // round trip.
    ASSERT_TRUE(GameTimeWorldBridge::FromPropertyValue(out, back));
    EXPECT_EQ(back.type, GameTimePropertyValue::kBool);
    EXPECT_TRUE(back.boolValue);
}

} // namespace

namespace {

// Region 1's description naming (or not) a sky descriptor with a single day kind, so any day
// picks that kind.
class DailySelectionTest : public regiontest::RegionWorld {
protected:
    static constexpr DID kRegionOne = 0x0F000001, kSkyDescriptor = 0x15000001;
    static constexpr std::uint32_t kOnlyDayKind = 7;

    // Sets up one of three states: no descriptor named, one named and stored, or one named but
    // absent from the store. The last differs from the first in that the lookup gets as far as
    // loading.
    void UseRegion(bool withSkyDescriptor, bool storeDescriptor = true)
    {
        SetUpRegions({{1, kRegionOne}});
        RegisterTypeCache(new DBTypeCache(&SkyDesc::Create, SkyDesc::kDataType));
        auto* region = new Region();
        region->SetDID(kRegionOne);
        if (withSkyDescriptor) region->descMaps[Region::kSkyDescSlot].Insert(0u, kSkyDescriptor);
        PutRegion(region);
        // Leaves the region pointing to an id for which the store has no data.
        if (!storeDescriptor) return;
        auto* sky = new SkyDesc();
        sky->SetDID(kSkyDescriptor);
        SkyDay day;
        day.id = kOnlyDayKind;
        day.weight = 1.0f;
        sky->days.push_back(day);
        // The total is kept by hand next to the list and has to equal the sum of the weights, here
        // a single 1.0.
        sky->totalDayWeight = 1.0f;
        store.Put(kSkyDescriptor, dbtest::WriteObject(*sky, 38));
        sky->Release();
    }

    // Picking a day reads region data and not world properties, so the bridge works without a
    // world.
    GameTimeWorldBridge bridge{nullptr};
};

TEST_F(DailySelectionTest, regionOnesSkyDescriptorPicksTheDay)
{
    UseRegion(true);
    std::uint32_t selection = 0;
    ASSERT_TRUE(bridge.PickDailySelection(3, 0, selection));
    // With one day in the list, the arguments cannot change the outcome: the pick is 7.
    EXPECT_EQ(selection, kOnlyDayKind);
}

TEST_F(DailySelectionTest, withoutASkyDescriptorThereIsNoSelection)
{
    UseRegion(false);
    std::uint32_t selection = 99;
    EXPECT_FALSE(bridge.PickDailySelection(3, 0, selection));
    // The 99 set beforehand is still there, so a failed pick leaves the caller's value alone.
    EXPECT_EQ(selection, 99u);
}

TEST_F(DailySelectionTest, aNamedDescriptorThatCannotBeLoadedGivesNoSelection)
{
    UseRegion(true, false);
    std::uint32_t selection = 99;
    EXPECT_FALSE(bridge.PickDailySelection(3, 0, selection));
    // A descriptor that fails to load ends just like a missing one: false, with the output
    // untouched.
    EXPECT_EQ(selection, 99u);
}

} // namespace
