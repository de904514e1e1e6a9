// Property reads with the class default behind them, and change requests that reach the
// entity's script host as "set the value" or "drop the override".
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/entity/PackedEntityProperties.h"

#include <gtest/gtest.h>

#include <optional>

#include "ClassDefaultSource.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/values/EngineValueGraphFixture.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/script/ScriptStubProbe.h"

namespace {

using game_entity_test::ClassDefaultSource;

constexpr PropertyID kCountProperty = 0x10000002;   // Int
constexpr PropertyID kVisibleProperty = 0x10000007; // Bool
constexpr PropertyID kListProperty = 0x10000010;    // Array
constexpr PropertyID kAlways = 0x10001284;          // Int, always sent as a value
constexpr PropertyID kMissing = 0x10000003;         // Float, nowhere

// Call ids expected in the recorder's calledId; they tell which of the two script requests was
// made.
constexpr std::uint32_t kSetValueCall = 0x003C0001;
constexpr std::uint32_t kDropOverrideCall = 0x003C0002;

// Meant for the ids that SetUp defines as Int, which are kCountProperty and kAlways.
PropertyValue IntValueEntityProperty(PropertyID id, std::int32_t v)
{
    PropertyValue value;
    value.InitForProperty(id);
    value.SetInt(v);
    return value;
}

// Gives each test one hosted entity whose property source is a ClassDefaultSource, with a recorder
// in place of the script side. Tests fill the source directly, call the functions under test, then
// look at what the recorder saw.
class EntityPropertyRequests : public engine_values_test::EngineValueGraphFixture {
protected:
    void SetUp() override
    {
        EngineValueGraphFixture::SetUp();
        auto* table = new MasterProperty();
        const std::pair<PropertyID, PropertyType> defs[] = {{kCountProperty, PropertyType::Int},
                                                            {kVisibleProperty, PropertyType::Bool},
                                                            {kListProperty, PropertyType::Array},
                                                            {kAlways, PropertyType::Int},
                                                            {kMissing, PropertyType::Float}};
        // The ids must be defined before a test builds values for them, since InitForProperty is
        // given nothing but the id.
        for (const auto& [id, type] : defs) table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        // Drops the creation reference once the table is installed; from here on the installed
        // table is reached through MasterProperty and goes away with ResetGlobal in TearDown.
        table->Release();
        hosted.emplace(recorder.Runtime());
        source = new ClassDefaultSource();
        hosted->entity->AttachComponent(source);
        // The entity keeps the component alive after this, so the raw source pointer is good for
        // as long as hosted exists.
        source->Release();
        // A script answer of 1 makes a request succeed, so tests start from a willing script; a
        // test that wants a refusal replaces this result with 0.
        recorder.results = {InterpValue::MakeInt(1)};
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the entity and its property values go first, then the property
        // table, then the base fixture.
        hosted.reset();
        MasterProperty::ResetGlobal();
        EngineValueGraphFixture::TearDown();
    }
    WorldEntity* Entity() const { return hosted->entity.get(); }

    // Declared ahead of hosted because hosted is built on the recorder's runtime and must be
    // destroyed before it.
    ScriptCallRecorder recorder;
    std::optional<HostedEntity> hosted;
    ClassDefaultSource* source = nullptr;
};

TEST_F(EntityPropertyRequests, theOwnValueComesFirstThenTheClassDefault)
{
    // With 5 as the own value and 7 as the default, the first read must give 5. Once the own value
    // is removed, the same read must give 7.
    source->own.Set(IntValueEntityProperty(kCountProperty, 5));
    source->classDefaults.Set(IntValueEntityProperty(kCountProperty, 7));
    PropertyValue out;
    std::int32_t v = 0;
    ASSERT_TRUE(EntityProperties::InqWithClassFallback(Entity(), kCountProperty, out));
    EXPECT_TRUE(out.GetInt(v) && v == 5);
    source->own.Remove(kCountProperty);
    ASSERT_TRUE(EntityProperties::InqWithClassFallback(Entity(), kCountProperty, out));
    EXPECT_TRUE(out.GetInt(v) && v == 7);

    // Loads the output with a recognisable 3, so the two failing reads below can be shown to leave
    // it as it was.
    const PropertyValue before = IntValueEntityProperty(kCountProperty, 3);
    out = before;
    EXPECT_FALSE(EntityProperties::InqWithClassFallback(Entity(), kMissing, out));
    EXPECT_TRUE(out.Equals(before));
    EXPECT_FALSE(EntityProperties::InqWithClassFallback(nullptr, kCountProperty, out));
    EXPECT_TRUE(out.Equals(before));
}

TEST_F(EntityPropertyRequests, aBoolReadLeavesTheFlagForAValueOfAnotherType)
{
    PropertyValue visible;
    visible.InitForProperty(kVisibleProperty);
    visible.SetBool(true);
    source->classDefaults.Set(visible);
    // An Int of 1 would turn the flag on if it were converted to a bool, so the flag staying false
    // shows that no conversion takes place.
    source->own.Set(IntValueEntityProperty(kCountProperty, 1));
    bool flag = false;
    EXPECT_TRUE(EntityProperties::InqBoolWithClassFallback(Entity(), kVisibleProperty, flag));
    EXPECT_TRUE(flag);
    // The previous read left the flag true; it has to be cleared for the next check to mean
    // anything.
    flag = false;
    // The result reports that the property was found, not that it held a bool, so a caller cannot
    // tell this case from a stored false.
    EXPECT_TRUE(EntityProperties::InqBoolWithClassFallback(Entity(), kCountProperty, flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(EntityProperties::InqBoolWithClassFallback(Entity(), kMissing, flag));
    EXPECT_FALSE(EntityProperties::InqBoolWithClassFallback(nullptr, kVisibleProperty, flag));
}

TEST_F(EntityPropertyRequests, theDefaultValueDropsTheOverrideAndAnyOtherIsSet)
{
    source->classDefaults.Set(IntValueEntityProperty(kCountProperty, 7));
    source->classDefaults.Set(IntValueEntityProperty(kAlways, 7));
    // Both properties default to 7. Asking for 7 on kCountProperty drops the override and asking
    // for 8 sets a value, while kAlways is sent as a value even though 7 equals its default.
    const struct {
        PropertyValue value;
        std::uint32_t call;
    } cases[] = {
        {IntValueEntityProperty(kCountProperty, 7), kDropOverrideCall},
        {IntValueEntityProperty(kCountProperty, 8), kSetValueCall},
        {IntValueEntityProperty(kAlways, 7), kSetValueCall}, // equal to its default, still sent as a value
    };
    for (const auto& k : cases) {
        // The recorder keeps counting across the loop, so each case is measured against the count
        // just before it.
        const std::uint32_t callsBefore = recorder.calls;
        EXPECT_TRUE(RequestEntityPropertyChange(Entity(), k.value)) << (&k - cases);
        EXPECT_EQ(callsBefore + 1, recorder.calls);
        EXPECT_EQ(k.call, recorder.calledId) << (&k - cases);
        // Stops the test here on an empty list, because front() below needs at least one element.
        ASSERT_FALSE(recorder.pushed.empty());
        if (k.call == kDropOverrideCall) {
            // A drop request carries the property id as its first pushed argument.
            EXPECT_EQ(kCountProperty, recorder.pushed.front().value);
        }
    }
    // The script's answer is the result.
    recorder.results = {InterpValue::MakeInt(0)};
    // The value 9 differs from the default 7, so the script is asked, and its 0 comes back as
    // false.
    EXPECT_FALSE(RequestEntityPropertyChange(Entity(), IntValueEntityProperty(kCountProperty, 9)));
}

TEST_F(EntityPropertyRequests, withoutAClassDefaultOnlyContainersAreAsked)
{
    // No default is stored for this Int, so the request is refused before the script is reached
    // and the call count stays at zero.
    EXPECT_FALSE(RequestEntityPropertyChange(Entity(), IntValueEntityProperty(kCountProperty, 1)));
    EXPECT_EQ(0u, recorder.calls);
    // An empty list against the empty default drops the override.
    PropertyValue list;
    // Initialising without appending anything gives the empty list this case needs.
    list.InitForProperty(kListProperty);
    EXPECT_TRUE(RequestEntityPropertyChange(Entity(), list));
    EXPECT_EQ(kDropOverrideCall, recorder.calledId);
    EXPECT_FALSE(RequestEntityPropertyChange(nullptr, list));
    // An entity without a script host asks nobody.
    WorldEntity bare;
    auto* bareSource = new ClassDefaultSource();
    bare.AttachComponent(bareSource);
    bareSource->Release();
    // The default is present and 8 differs from it, so the missing script host is what makes this
    // request fail, not the missing default tested above.
    bareSource->classDefaults.Set(IntValueEntityProperty(kCountProperty, 7));
    const std::uint32_t callsBefore = recorder.calls;
    EXPECT_FALSE(RequestEntityPropertyChange(&bare, IntValueEntityProperty(kCountProperty, 8)));
    EXPECT_EQ(callsBefore, recorder.calls);
}

// The low argument is cut to 0x2345 and the 1 lands in the upper half, which gives 0x00012345.
static_assert(PackHalves(1, 0x12345) == 0x00012345u, "only the low half of low");
// Each argument keeps its low eight bits: 0x2FF becomes 0xFF and 0x104 becomes 0x04.
static_assert(PackBytes(0x1, 0x2FF, 0x3, 0x104) == 0x01FF0304u);

TEST_F(EntityPropertyRequests, packedCountersRoundTripThroughOneIntegerProperty)
{
    ASSERT_TRUE(WritePackedHalves(Entity(), kCountProperty, 3, 0x12345));
    std::uint32_t high = 0, low = 0;
    ASSERT_TRUE(ReadPackedHalves(Entity(), kCountProperty, high, low));
    EXPECT_EQ(high, 3u);
    EXPECT_EQ(low, 0x2345u) << "only the low 16 bits were written";

    // Overwrites the same property with the word 0xAB020304. Its top bit is set, so the stored Int
    // is negative, and reading back 0xAB shows that the sign does not leak into the top byte.
    ASSERT_TRUE(WritePackedBytes(Entity(), kCountProperty, 0xAB, 2, 3, 4));
    std::uint32_t b3 = 0, b2 = 0, b1 = 0, b0 = 0;
    ASSERT_TRUE(ReadPackedBytes(Entity(), kCountProperty, b3, b2, b1, b0));
    EXPECT_EQ(b3, 0xABu);
    EXPECT_EQ(b2, 2u);
    EXPECT_EQ(b1, 3u);
    EXPECT_EQ(b0, 4u);

    // A missing property or one of another type leaves the outputs alone.
    PropertyValue visible;
    visible.InitForProperty(kVisibleProperty);
    visible.SetBool(true);
    source->own.Set(visible);
    // A marker value checked once after all three failing reads, so a write by any of them would
    // show.
    high = 77;
    EXPECT_FALSE(ReadPackedHalves(Entity(), kVisibleProperty, high, low));
    // kAlways is defined as an Int but has no value in this test, which makes it the missing case;
    // kVisibleProperty above is the wrong-type case.
    EXPECT_FALSE(ReadPackedHalves(Entity(), kAlways, high, low));
    EXPECT_FALSE(ReadPackedHalves(nullptr, kCountProperty, high, low));
    EXPECT_EQ(high, 77u);
}

} // namespace
