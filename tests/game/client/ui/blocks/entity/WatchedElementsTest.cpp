/*
 * Builds the elements that watch an entity's property, namely a text, a meter, a state picker and
 * a settings applier, and checks how they react as the player or another entity gains, changes or
 * loses that property. The fixture first defines the property ids with their types and adds the
 * two format texts, since the values and elements made later depend on them. A test then fills a
 * desc, builds the element and drives it by changing the entity's properties or by calling the
 * element's setters. KeyList and Record build the nested tables that map a watched value to a
 * state or to settings for child elements.
 */
#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyMeterElement.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyTextElement.h"
#include "game/client/ui/blocks/entity/watched/EntityStateElements.h"



namespace watched_test {

using namespace entityuitest;

constexpr PropertyID kName = 852;           // StringInfo
constexpr PropertyID kLevel = 0x7B01;       // Int
constexpr PropertyID kRatio = 0x7B02;       // Float
constexpr PropertyID kTarget = 0x7B03;      // InstanceID of the player: its target
constexpr PropertyID kWhere = 0x7B04;       // Vector3
constexpr PropertyID kFlag = 0x7B05;        // Bool
constexpr PropertyID kHealth = 0x7B06;      // Int
constexpr PropertyID kMaxHealth = 0x7B07;   // Int
constexpr PropertyID kFloor = 0x7B08;       // Int
constexpr PropertyID kMood = 0x7B09;        // Enum
constexpr PropertyID kBits = 0x7B0A;        // Bitfield64: no wording
constexpr PropertyID kWordFloor = 0x7B0B;   // Struct: not numeric
constexpr InstanceID kPlayer = 0x0200000000000011ull, kFoe = 0x0100000000000022ull, kOther = 0x0100000000000023ull;
constexpr std::uint32_t kValueToken = EntityPropertyTextElement::kDefaultFormatToken;
constexpr std::uint32_t kMeterToken = EntityPropertyMeterElement::kDefaultFormatToken;

class WatchedElements : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        // The types go in before a value is made: a PropertyValue is constructed from its id alone
        // and takes its type from the definition, which KeyList reads to choose its setter.
        for (auto [id, type] : {std::pair{kName, PropertyType::StringInfo}, std::pair{kLevel, PropertyType::Int},
                                std::pair{kRatio, PropertyType::Float}, std::pair{kTarget, PropertyType::InstanceID},
                                std::pair{kWhere, PropertyType::Vector3}, std::pair{kFlag, PropertyType::Bool},
                                std::pair{kHealth, PropertyType::Int}, std::pair{kMaxHealth, PropertyType::Int},
                                std::pair{kFloor, PropertyType::Int}, std::pair{kMood, PropertyType::Enum},
                                std::pair{kBits, PropertyType::Bitfield64}, std::pair{kWordFloor, PropertyType::Struct}})
            DefineProperty(id, type);
        for (PropertyID id :
             {EntityPropertyTextElement::kShownProperty, EntityPropertyTextElement::kPlayerLink,
              EntityPropertyMeterElement::kMaximumProperty, EntityPropertyMeterElement::kCurrentProperty,
              EntityPropertyMeterElement::kMinimumProperty, EntityPropertyMeterElement::kPlayerLink,
              EntityPropertyMeterElement::kValueChild, EntityStateVisualElement::kWatched,
              EntityStateVisualElement::kState, EntityStatePropertiesElement::kWatched,
              EntityStatePropertiesElement::kChild})
            DefineProperty(id, PropertyType::Enum);
        // 0x7B20 at the end of the list is the plain Bool that the settings tests switch on in a
        // child element.
        for (PropertyID id : {EntityPropertyTextElement::kWatchPlayer, EntityPropertyTextElement::kUseDefault,
                              EntityPropertyTextElement::kPercent, EntityPropertyMeterElement::kUseDefault,
                              EntityPropertyMeterElement::kWatchPlayer, EntityPropertyMeterElement::kShowValueText,
                              EntityPropertyMeterElement::kShowTooltip, EntityPropertyMeterElement::kHidden,
                              EntityStateVisualElement::kUseNearest, EntityStateVisualElement::kNearestAbove, 0x7B20u})
            DefineProperty(id, PropertyType::Bool);
        DefineProperty(EntityPropertyTextElement::kFixedEntity, PropertyType::InstanceID);
        DefineProperty(EntityPropertyTextElement::kFormat, PropertyType::StringInfo);
        DefineProperty(EntityPropertyTextElement::kMissingText, PropertyType::StringInfo);
        DefineProperty(EntityPropertyMeterElement::kValueFormat, PropertyType::StringInfo);
        DefineProperty(EntityPropertyMeterElement::kTooltipFormat, PropertyType::StringInfo);
        DefineProperty(EntityPropertyTextElement::kDecimals, PropertyType::Int);
        DefineProperty(EntityPropertyMeterElement::kFill, PropertyType::Float);
        for (PropertyID id : {EntityStateVisualElement::kStateTable, EntityStateVisualElement::kKeys,
                              EntityStatePropertiesElement::kSettingsTable, EntityStatePropertiesElement::kKeys,
                              EntityStatePropertiesElement::kSettings, EntityStatePropertiesElement::kValues})
            DefineProperty(id, PropertyType::Array);
        DefineProperty(EntityStateVisualElement::kAnyKey, PropertyType::Int);
        // Record wraps its members in a struct value of this id.
        DefineProperty(0x7B10, PropertyType::Struct);
        // The brackets tell a formatted value from a cleared or literal text: "Tester" comes out
        // as "<Tester>", while a cleared text stays "". The meter's format joins the current value
        // and the maximum with a slash, as in "15/10".
        AddGeneralText(kValueToken, {u"<", u">"}, {EntityPropertyTextElement::kValueVariable});
        AddGeneralText(kMeterToken, {u"", u"/", u""},
                       {EntityPropertyMeterElement::kCurrentVariable, EntityPropertyMeterElement::kMaximumVariable});
    }

    // Builds a text for one property. An invalid fixed entity or a link of 0 is left out of the
    // desc, so the element meets an absent property and not one that holds a null value. The
    // counter is raised before use, so the first text of a test gets id 0x501.
    EntityPropertyTextElement* Text(PropertyID shown, std::initializer_list<std::pair<PropertyID, bool>> flags = {},
                                    InstanceID fixed = kInvalidEntityInstanceID, PropertyID link = 0)
    {
        ElementDesc desc = Desc(0x500 + (++m_made), EntityPropertyTextElement::kClassId);
        DescEnum(desc, EntityPropertyTextElement::kShownProperty, shown);
        for (auto [id, on] : flags) DescBool(desc, id, on);
        if (fixed != kInvalidEntityInstanceID) DescInstance(desc, EntityPropertyTextElement::kFixedEntity, fixed);
        if (link != 0) DescEnum(desc, EntityPropertyTextElement::kPlayerLink, link);
        return Build<EntityPropertyTextElement>(desc);
    }

    // Shared by the tests that build several elements, to keep their ids apart. It starts at 0 in
    // every test, because gtest makes a new fixture object for each one.
    int m_made = 0;
};

TEST_F(WatchedElements, aTextBoundToThePlayerBeforeLoginShowsItsNameOnceThePlayerExistsAndAgainAfterReentry)
{
    // Built while no player exists, so the element has to pick the player up by itself on entry.
    auto* text = Text(kName, {{EntityPropertyTextElement::kWatchPlayer, true}});
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Shown(text), u"");
    WorldEntity* player = PlayerEnters(kPlayer);
    SetEntityText(player, kName, EntityText(u"Tester"));
    EXPECT_EQ(Shown(text), u"<Tester>");
    SetEntityText(player, kName, EntityText(u"Renamed"));
    EXPECT_EQ(Shown(text), u"<Renamed>") << "a change of the watched property shows at once";

    PlayerLeaves(player);
    EXPECT_EQ(Shown(text), u"") << "the entity went: the text is cleared";
    player = PlayerEnters(kPlayer);
    SetEntityText(player, kName, EntityText(u"Back"));
    EXPECT_EQ(Shown(text), u"<Back>") << "the same player entering again is bound again";
    PlayerLeaves(player);
    // A different instance id shows that the element binds to whoever is the player now and does
    // not hold on to the id it saw first.
    player = PlayerEnters(kPlayer + 1);
    SetEntityText(player, kName, EntityText(u"Another"));
    EXPECT_EQ(Shown(text), u"<Another>") << "another character of the account is bound too";
}

TEST_F(WatchedElements, aFixedEntityWinsOverThePlayerAndOverAPlayerProperty)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    WorldEntity* foe = entities->Make(kFoe);
    WorldEntity* other = entities->Make(kOther);
    // Three different levels let the number shown name the entity being watched: 1 is the player,
    // 2 the foe and 3 the entity the player targets.
    gameuitest::GameUIEntityWorld::SetInt(player, kLevel, 1);
    gameuitest::GameUIEntityWorld::SetInt(foe, kLevel, 2);
    gameuitest::GameUIEntityWorld::SetInt(other, kLevel, 3);
    gameuitest::GameUIEntityWorld::SetInstance(player, kTarget, kOther);

    // All three sources are given here and the fixed entity wins with 2. With the fixed entity
    // left out in the next check, the player itself wins over its kTarget link and shows 1.
    EXPECT_EQ(Shown(Text(kLevel, {{EntityPropertyTextElement::kWatchPlayer, true}}, kFoe, kTarget)), u"<2>");
    EXPECT_EQ(Shown(Text(kLevel, {{EntityPropertyTextElement::kWatchPlayer, true}}, kInvalidEntityInstanceID, kTarget)),
              u"<1>");
    // The link is the one source left, so the text reads kTarget from the player and watches the
    // entity named there. It therefore has to follow two things: the link on the player and the
    // level on the target.
    auto* targetText = Text(kLevel, {}, kInvalidEntityInstanceID, kTarget);
    EXPECT_EQ(Shown(targetText), u"<3>");
    gameuitest::GameUIEntityWorld::SetInstance(player, kTarget, kFoe);
    EXPECT_EQ(Shown(targetText), u"<2>") << "the player's target changed: the text follows it";
    gameuitest::GameUIEntityWorld::SetInt(other, kLevel, 9);
    EXPECT_EQ(Shown(targetText), u"<2>") << "the old target is no longer heard";
}

struct FloatCase {
    float value;
    int decimals; // -1: no decimals property
    bool percent;
    const char16_t* shown;
};

TEST_F(WatchedElements, floatsShowWithTheirDecimalsButWholeValuesAboveOneWithout)
{
    // 3 drops its two decimals because it is whole and above one, while 1 is not above one and
    // keeps them as "1.00". Halves round up: 2.25 with one decimal gives "2.3", and 0.5 with no
    // decimals property gives "1". As a percentage 0.25 is multiplied by 100 and shows "25".
    const FloatCase cases[] = {
        {3.0f, 2, false, u"<3>"},    {0.5f, 2, false, u"<0.50>"}, {1.0f, 2, false, u"<1.00>"},
        {2.25f, 1, false, u"<2.3>"}, {0.25f, 0, true, u"<25>"},   {0.5f, -1, false, u"<1>"},
    };
    WorldEntity* player = PlayerEnters(kPlayer);
    for (const FloatCase& c : cases) {
        // The value is on the player before the build, so the new text has to show it straight
        // away, with no later change to react to.
        SetFloat(player, kRatio, c.value);
        ElementDesc desc = Desc(0x600 + (++m_made), EntityPropertyTextElement::kClassId);
        DescEnum(desc, EntityPropertyTextElement::kShownProperty, kRatio);
        DescBool(desc, EntityPropertyTextElement::kWatchPlayer, true);
        DescBool(desc, EntityPropertyTextElement::kPercent, c.percent);
        // The -1 case leaves the property out of the desc altogether, which is a different input
        // from asking for 0 decimals.
        if (c.decimals >= 0) DescInt(desc, EntityPropertyTextElement::kDecimals, c.decimals);
        auto* text = Build<EntityPropertyTextElement>(desc);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Shown(text), c.shown) << c.value << " with " << c.decimals;
    }
}

TEST_F(WatchedElements, eachValueTypeIsWordedAndATypeOutsideTheTableLeavesTheText)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    // A vector is worded with three decimals for every part, although the desc sets no decimals
    // property.
    PropertyValue where(kWhere);
    where.SetVector3(Vec3{1.0f, 2.5f, -3.25f});
    EntityProperties::Set(player, where);
    EXPECT_EQ(Shown(Text(kWhere, {{EntityPropertyTextElement::kWatchPlayer, true}})), u"<(1.000, 2.500, -3.250)>");
    gameuitest::GameUIEntityWorld::SetBool(player, kFlag, true);
    // The word for true comes from a string table: the services map kBoolTextTable to table
    // 0x2500004A, and the entry under the hash of ID_Utility_True holds "yes". Both are in place
    // before the text is built, as it looks the word up while showing the flag.
    AddEntry(services.Table(0x2500004A), NameHash("ID_Utility_True"), {u"yes"});
    services.mapped[EntityPropertyTextElement::kBoolTextTable] = 0x2500004A;
    EXPECT_EQ(Shown(Text(kFlag, {{EntityPropertyTextElement::kWatchPlayer, true}})), u"<yes>");
    SetInt64(player, kLevel + 0x100, 0);

    auto* bits = Text(kBits, {{EntityPropertyTextElement::kWatchPlayer, true}});
    // The literal goes in after the build and before the value is set, so it is what the arriving
    // change finds. An update that cleared or formatted the text would wipe it.
    bits->SetLiteralText(RefWString(u"kept"));
    PropertyValue wide(kBits);
    wide.SetBitfield64(5);
    EntityProperties::Set(player, wide);
    EXPECT_EQ(Shown(bits), u"kept") << "a 64-bit field has no wording: the text stays";
}

TEST_F(WatchedElements, aMissingPropertyClearsUnlessTheDefaultOrAMissingTextIsAsked)
{
    PlayerEnters(kPlayer);
    // The player exists but was never given kLevel, so this is the case of a missing property and
    // not of a missing entity.
    auto* cleared = Text(kLevel, {{EntityPropertyTextElement::kWatchPlayer, true}});
    EXPECT_EQ(Shown(cleared), u"");
    // With the default asked for, the Int's default of 0 goes through the format like a real value
    // and gives "<0>".
    EXPECT_EQ(Shown(Text(kLevel, {{EntityPropertyTextElement::kWatchPlayer, true},
                                   {EntityPropertyTextElement::kUseDefault, true}})),
              u"<0>");
    auto* missing = Text(kLevel, {{EntityPropertyTextElement::kWatchPlayer, true}});
    EXPECT_FALSE(missing->IsPropertyTrue(EntityPropertyTextElement::kUseDefault));
    missing->SetStringInfoProperty(EntityPropertyTextElement::kMissingText, EntityText(u"none"));
    EXPECT_TRUE(missing->IsPropertyTrue(EntityPropertyTextElement::kUseDefault))
        << "a resolvable missing-value text turns the default on by itself";
    missing->SetStringInfoProperty(EntityPropertyTextElement::kFormat, GeneralText(kValueToken));
    EXPECT_EQ(Shown(missing), u"none");
}

// The expected fill is (current - minimum) / (maximum - minimum), held between 0 and 1. The
// expected text has the current value as given, before that clamping, and the maximum.
struct RangeCase {
    float minimum, current, maximum;
    float fill;
    const char16_t* text;
};

TEST_F(WatchedElements, theMeterFillsBetweenItsMinimumAndMaximumAndShowsTheUnclampedValue)
{
    // A range of no width, 0 to 0 or 10 to 10, gives a fill of 0 and not a division by zero. 15
    // out of 10 is held at 1, and 2 in the range 5 to 10 would be -0.6 and is held at 0. 2.5 out
    // of 10 fills exactly 0.25, but its text is rounded to "3/10".
    const RangeCase cases[] = {
        {0, 5, 0, 0.0f, u"5/0"},     {0, 15, 10, 1.0f, u"15/10"}, {5, 2, 10, 0.0f, u"2/10"},
        {0, 2.5f, 10, 0.25f, u"3/10"}, {10, 5, 10, 0.0f, u"5/10"},
    };
    WorldEntity* player = PlayerEnters(kPlayer);
    ElementDesc desc = Desc(0x700, EntityPropertyMeterElement::kClassId);
    DescBool(desc, EntityPropertyMeterElement::kWatchPlayer, true);
    DescEnum(desc, EntityPropertyMeterElement::kMaximumProperty, kMaxHealth);
    DescEnum(desc, EntityPropertyMeterElement::kCurrentProperty, kHealth);
    // The meter finds the element for its value text by this id, so it must match the child added
    // to the desc below.
    DescEnum(desc, EntityPropertyMeterElement::kValueChild, 0x701);
    DescBool(desc, EntityPropertyMeterElement::kShowValueText, true);
    desc.AddChild(Desc(0x701, UIElement_Text::kClassNumber));
    auto* meter = Build<EntityPropertyMeterElement>(desc);
    ASSERT_NE(meter, nullptr);
    EXPECT_FALSE(meter->IsVisible()) << "no values yet";
    for (const RangeCase& c : cases) {
        // The numbers are handed in directly. The player still has neither health property, so
        // these cases test the arithmetic apart from the watching.
        meter->SetRange(c.minimum, c.current, c.maximum);
        // -1 lies outside the range of a fill, so a getter that finds nothing and leaves the
        // variable alone fails the check.
        float fill = -1.0f;
        meter->GetFloatProperty(EntityPropertyMeterElement::kFill, fill);
        EXPECT_FLOAT_EQ(fill, c.fill) << c.minimum << " " << c.current << " " << c.maximum;
        EXPECT_EQ(Shown(meter->FindDescendant(0x701)), c.text);
    }
    // From here the meter is driven by the player's properties: 10 out of 40 gives 0.25, which
    // differs from the 0 left by the last case of the loop.
    gameuitest::GameUIEntityWorld::SetInt(player, kMaxHealth, 40);
    gameuitest::GameUIEntityWorld::SetInt(player, kHealth, 10);
    EXPECT_TRUE(meter->IsVisible());
    float fill = -1.0f;
    meter->GetFloatProperty(EntityPropertyMeterElement::kFill, fill);
    EXPECT_FLOAT_EQ(fill, 0.25f);
    EntityProperties::Remove(player, kMaxHealth);
    EXPECT_FALSE(meter->IsVisible()) << "a missing maximum hides the meter";
}

TEST_F(WatchedElements, aFixedRangeNeedsNoMaximumAndAFixedRangeOnPropertyZeroWatchesNothing)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    gameuitest::GameUIEntityWorld::SetInt(player, kHealth, 30);
    ElementDesc desc = Desc(0x710, EntityPropertyMeterElement::kClassId);
    DescBool(desc, EntityPropertyMeterElement::kWatchPlayer, true);
    auto* meter = Build<EntityPropertyMeterElement>(desc);
    ASSERT_NE(meter, nullptr);
    // (30 - 20) / (60 - 20) = 0.25. The player has no kMaxHealth, so being visible shows that the
    // fixed limits stand in for the maximum property.
    meter->SetFixedRange(kHealth, 20, 60);
    EXPECT_TRUE(meter->IsVisible());
    float fill = -1.0f;
    meter->GetFloatProperty(EntityPropertyMeterElement::kFill, fill);
    EXPECT_FLOAT_EQ(fill, 0.25f);
    // Property id 0 means no property: the watch list becomes empty, and the refresh that follows
    // finds no current value and hides the meter.
    meter->SetFixedRange(0, 0, 10);
    EXPECT_TRUE(meter->GetWatcher().GetProperties().empty());
    meter->Refresh();
    EXPECT_FALSE(meter->IsVisible());
}

TEST_F(WatchedElements, aMinimumThatIsNotNumericLeavesTheMeterAsItWas)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    // 5 out of 10 sets the fill to 0.5, the value that has to survive the bad minimum below.
    gameuitest::GameUIEntityWorld::SetInt(player, kMaxHealth, 10);
    gameuitest::GameUIEntityWorld::SetInt(player, kHealth, 5);
    ElementDesc desc = Desc(0x720, EntityPropertyMeterElement::kClassId);
    DescBool(desc, EntityPropertyMeterElement::kWatchPlayer, true);
    DescEnum(desc, EntityPropertyMeterElement::kMaximumProperty, kMaxHealth);
    DescEnum(desc, EntityPropertyMeterElement::kCurrentProperty, kHealth);
    auto* meter = Build<EntityPropertyMeterElement>(desc);
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(meter->IsVisible());
    // The struct value is put on the player before it is named as the minimum, so the meter finds
    // the property present but not a number. A minimum that is simply absent would be a different
    // case.
    PropertyValue word(kWordFloor);
    word.MakePayloadUnique();
    EntityProperties::Set(player, word);
    meter->SetEnumProperty(EntityPropertyMeterElement::kMinimumProperty, kWordFloor);
    // Health 1 out of 10 would give 0.1 if the minimum were taken as 0, so an unchanged 0.5 shows
    // that the update stopped before it touched the fill.
    gameuitest::GameUIEntityWorld::SetInt(player, kHealth, 1);
    float fill = -1.0f;
    meter->GetFloatProperty(EntityPropertyMeterElement::kFill, fill);
    EXPECT_FLOAT_EQ(fill, 0.5f) << "the fill of before stays";
    EXPECT_TRUE(meter->IsVisible());
}

// Builds the array of keys for one table entry. The id a key is stored under says which property
// it is meant for, and its number is the value to match. The setter has to fit the defined type:
// kMood is an Enum, while kLevel and kAnyKey are Ints.
PropertyValue KeyList(std::initializer_list<std::pair<PropertyID, std::int32_t>> keys, PropertyID listId)
{
    PropertyValue list(listId);
    for (auto [under, key] : keys) {
        PropertyValue k(under);
        if (k.GetType() == PropertyType::Enum)
            k.SetEnum(static_cast<std::uint32_t>(key));
        else
            k.SetInt(key);
        list.Append(k);
    }
    return list;
}

// Bundles values into one struct, each stored under its own property id, so the members of a
// record need different ids to be told apart.
PropertyValue Record(std::initializer_list<PropertyValue> members)
{
    PropertyValue record(0x7B10);
    for (const PropertyValue& m : members) record.GetWritableSubCollection()->Set(m);
    return record;
}

TEST_F(WatchedElements, theStateElementTakesTheExactOrTheNearestKeyAboveOrBelow)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    // With the keys 10, 20 and 30, the value 25 takes 30 when looking above and 20 when looking
    // below. 35 has no key above it, 5 has none below it, and 25 without the nearest flag has no
    // exact match, so these three keep the starting state 0x99. 20 matches exactly, even with
    // nearest-above on.
    struct Case {
        bool nearest, above;
        std::int32_t value;
        StateID expected;
    } cases[] = {
        {true, true, 25, 0x30},  {true, false, 25, 0x20}, {true, true, 35, 0x99},
        {false, true, 25, 0x99}, {true, true, 20, 0x20},  {true, false, 5, 0x99},
    };
    for (const Case& c : cases) {
        ElementDesc desc = Desc(0x800 + (++m_made), EntityStateVisualElement::kClassId);
        uitest::AddStates(desc, {0x10, 0x20, 0x30, 0x99});
        DescBool(desc, EntityStateVisualElement::kUseNearest, c.nearest);
        DescBool(desc, EntityStateVisualElement::kNearestAbove, c.above);
        auto* element = Build<EntityStateVisualElement>(desc);
        ASSERT_NE(element, nullptr);
        // The watched id is set before the table, because keys under a property that is not
        // watched at that moment are dropped when the table is read.
        element->SetEnumProperty(EntityStateVisualElement::kWatched, kMood);
        PropertyValue table(EntityStateVisualElement::kStateTable);
        for (std::int32_t key : {10, 20, 30}) {
            PropertyValue state(EntityStateVisualElement::kState);
            // Turns the key into its state by its tens: 20 / 10 * 0x10 = 0x20.
            state.SetEnum(static_cast<std::uint32_t>(key / 10 * 0x10));
            table.Append(Record({KeyList({{kMood, key}}, EntityStateVisualElement::kKeys), state}));
        }
        table.Append(PropertyValue(EntityStateVisualElement::kState)); // not a record: skipped
        element->SetProperty(table);
        // 0x99 belongs to no key in the table, so finding it afterwards means that no entry was
        // taken.
        element->SetState(0x99);
        gameuitest::GameUIEntityWorld::SetEnum(player, kMood, static_cast<std::uint32_t>(c.value));
        // The update is also handed to the element directly, once the player holds the new value.
        element->EntityUpdate(kPlayer, player);
        EXPECT_EQ(element->GetState(), c.expected) << c.value << (c.above ? " above" : " below");
    }
}

TEST_F(WatchedElements, stateKeysUnderAnotherPropertyAreIgnoredAndATableBeforeTheWatchedIdKeepsOnlyGeneralKeys)
{
    PlayerEnters(kPlayer);
    auto* element = Build<EntityStateVisualElement>(Desc(0x900, EntityStateVisualElement::kClassId));
    ASSERT_NE(element, nullptr);
    PropertyValue state(EntityStateVisualElement::kState);
    state.SetEnum(0x44);
    PropertyValue table(EntityStateVisualElement::kStateTable);
    // One record carries three keys for the same state, stored under the watched property to be,
    // the general key and an unrelated property. The number of states kept therefore tells which
    // keys were accepted.
    table.Append(Record({KeyList({{kMood, 1}, {EntityStateVisualElement::kAnyKey, 2}, {kLevel, 3}},
                                 EntityStateVisualElement::kKeys),
                         state}));
    element->SetProperty(table);
    EXPECT_EQ(element->GetStates().size(), 1u) << "only the general key counts while nothing is watched";
    // States are looked up by the key's number: 2 is the number given under kAnyKey.
    EXPECT_EQ(element->GetStates().count(2), 1u);
    element->SetEnumProperty(EntityStateVisualElement::kWatched, kMood);
    // The same table is given again so that it is read with kMood watched. Keys 1 and 2 are now
    // kept, and key 3 under kLevel is still dropped.
    element->SetProperty(table);
    EXPECT_EQ(element->GetStates().size(), 2u) << "now the watched property's key joins; kLevel's never";
}

TEST_F(WatchedElements, thePropertiesElementAppliesTheListOfTheValueToNamedChildrenAndSkipsMissingOnes)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    // The desc has no flag for watching the player, yet the player's changes below reach the
    // element: it follows the player without being asked.
    ElementDesc desc = Desc(0xA00, EntityStatePropertiesElement::kClassId);
    DescEnum(desc, EntityStatePropertiesElement::kWatched, kMood);
    PropertyValue flag(0x7B20);
    flag.SetBool(true);
    PropertyValue values(EntityStatePropertiesElement::kValues);
    values.Append(flag);
    // Makes one setting: the id of a child and the list of values to put on it. A table entry
    // pairs the keys with an array of such settings, so the nesting is table, record, settings,
    // record, values.
    auto setting = [&](std::uint32_t child) {
        PropertyValue id(EntityStatePropertiesElement::kChild);
        id.SetEnum(child);
        return Record({id, values});
    };
    PropertyValue settings(EntityStatePropertiesElement::kSettings);
    // The missing child comes first on purpose of order: skipping it must still let the loop go on
    // to 0xA01.
    settings.Append(setting(0xA05)); // no such child
    settings.Append(setting(0xA01));
    PropertyValue table(EntityStatePropertiesElement::kSettingsTable);
    table.Append(Record({KeyList({{kMood, 7}}, EntityStatePropertiesElement::kKeys), settings}));
    desc.properties.Set(table);
    desc.AddChild(Desc(0xA01, 14));
    auto* element = Build<EntityStatePropertiesElement>(desc);
    ASSERT_NE(element, nullptr);
    // The table's one key counts as one setting, although its list names two children.
    ASSERT_EQ(element->GetSettingCount(), 1u);
    UIElement* child = element->FindDescendant(0xA01);
    gameuitest::GameUIEntityWorld::SetEnum(player, kMood, 6);
    EXPECT_FALSE(child->IsPropertyTrue(0x7B20)) << "a value with no entry changes nothing";
    gameuitest::GameUIEntityWorld::SetEnum(player, kMood, 7);
    EXPECT_TRUE(child->IsPropertyTrue(0x7B20));
}

TEST_F(WatchedElements, thePropertiesElementMadeWhileThePlayerHoldsAKeyedValueAppliesItsSettingAtOnce)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    // The player holds 7 before the element exists and nothing changes after the build, so the
    // build itself has to look up the value and apply its setting.
    gameuitest::GameUIEntityWorld::SetEnum(player, kMood, 7);
    ElementDesc desc = Desc(0xB00, EntityStatePropertiesElement::kClassId);
    DescEnum(desc, EntityStatePropertiesElement::kWatched, kMood);
    PropertyValue flag(0x7B20);
    flag.SetBool(true);
    PropertyValue values(EntityStatePropertiesElement::kValues);
    values.Append(flag);
    PropertyValue child(EntityStatePropertiesElement::kChild);
    child.SetEnum(0xB01);
    PropertyValue settings(EntityStatePropertiesElement::kSettings);
    settings.Append(Record({child, values}));
    PropertyValue table(EntityStatePropertiesElement::kSettingsTable);
    table.Append(Record({KeyList({{kMood, 7}}, EntityStatePropertiesElement::kKeys), settings}));
    desc.properties.Set(table);
    // The child comes with the desc and has to exist by the time the setting is applied, or it
    // would be skipped like a missing one.
    desc.AddChild(Desc(0xB01, 14));
    auto* element = Build<EntityStatePropertiesElement>(desc);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->FindDescendant(0xB01)->IsPropertyTrue(0x7B20))
        << "the value the player already holds picks its setting without waiting for a change";
}

} // namespace watched_test
