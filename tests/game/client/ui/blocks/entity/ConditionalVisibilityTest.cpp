/*
 * Tests an element that decides from conditions in its layout whether a request to show it is
 * granted. The conditions draw on script answers, an application option, flags in the player's id,
 * and player properties. Tests set up these sources, build an element with chosen conditions, and
 * read IsVisible; some then change a source and check that the element evaluates again. A scripted
 * answer table stands behind the script conditions, so an answer has to be set before the element
 * that uses it is built.
 */
#include <gtest/gtest.h>

#include "EntityUITestWorld.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/entity/player/ConditionalVisibilityElement.h"
#include "shell/client/Client.h"

namespace conditional_visibility_test {

using namespace entityuitest;
using CVE = ConditionalVisibilityElement;

// Apart from the low byte the two ids differ in bit 40, which is set in kFlag0Player. The tests
// treat that as flag 0, so the flag comes from the id itself and not from a property.
constexpr InstanceID kPlainPlayer = 0x0200000000000061ull, kFlag0Player = 0x0200010000000062ull;
constexpr PropertyID kLevel = 0x7E01, kHidingFlag = 0x7E02;

class ConditionalVisibility : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {CVE::kPlayerFlagTest, CVE::kTextTestShows, CVE::kTextTestHides, CVE::kHideFlag0,
                              CVE::kHideFlag2, CVE::kHideFlag3, CVE::kHideNoFlag, CVE::kNeedsBits, kHidingFlag,
                              CVE::kPlayerFlagProperty})
            DefineProperty(id, PropertyType::Bool);
        for (PropertyID id : {CVE::kScriptTrueShows, CVE::kScriptTrueHides}) DefineProperty(id, PropertyType::UInt32);
        DefineProperty(CVE::kHidingBool, PropertyType::Enum);
        DefineProperty(CVE::kOperator, PropertyType::Enum);
        DefineProperty(CVE::kCompared, PropertyType::Array);
        DefineProperty(CVE::kPlayerBits, PropertyType::Bitfield32);
        DefineProperty(kLevel, PropertyType::Int);
    }

    // Switches on each listed flag and copies the other values in unchanged. The counter gives
    // each element its own id, so several can exist within one test.
    CVE* Make(std::initializer_list<PropertyID> flags, std::initializer_list<PropertyValue> values = {})
    {
        ElementDesc desc = Desc(0x900 + (++m_made), CVE::kClassId);
        for (PropertyID id : flags) DescBool(desc, id, true);
        for (const PropertyValue& v : values) desc.properties.Set(v);
        return Build<CVE>(desc);
    }

    // The entry does two jobs: its id names the player property to read, and its value is the
    // configured side of the comparison.
    static PropertyValue Compared(std::int32_t configured)
    {
        PropertyValue list(CVE::kCompared);
        PropertyValue level(kLevel);
        level.SetInt(configured);
        list.Append(level);
        return list;
    }
    static PropertyValue Enum(PropertyID id, std::uint32_t value)
    {
        PropertyValue v(id);
        v.SetEnum(value);
        return v;
    }

    gameuitest::ScriptAnswersById scripts;
    int m_made = 0;
};

TEST_F(ConditionalVisibility, anElementWithoutConditionsShowsAndBothTextTestsAlwaysHide)
{
    EXPECT_TRUE(Make({})->IsVisible());
    // Both answers are tried, because with the two text tests set together neither answer may
    // leave the element visible.
    for (std::uint32_t answer : {0u, 1u}) {
        scripts.Answer(0x07B90012, answer);
        EXPECT_FALSE(Make({CVE::kTextTestShows, CVE::kTextTestHides})->IsVisible()) << answer;
    }
}

TEST_F(ConditionalVisibility, theTextTestReadsTheApplicationsSupportAddressAndNothingWithoutAnApplication)
{
    EXPECT_EQ(ReadApplicationOptionText().Length(), 0u) << "no application object";
    // Constructing the client provides the application object that the option text is read from.
    // The count 7 passed below has to equal the number of entries in argv.
    Client client;
    const char* argv[] = {"qorin", "-account", "a", "-host", "h", "-supporturl", "https://help.example/ask"};
    ASSERT_TRUE(client.ParseCommandLine(argv, 7, true));
    EXPECT_EQ(std::u16string(ReadApplicationOptionText().GetView()), u"https://help.example/ask");
}

TEST_F(ConditionalVisibility, beforeThePlayerExistsOnlyTheScriptAndTextStepsCanHide)
{
    scripts.Answer(0x0BD60007, 0);
    // These conditions depend on the player, and none exists yet, so they must not hide the
    // element.
    auto* flagged = Make({CVE::kHideFlag0, CVE::kHideNoFlag, CVE::kNeedsBits}, {Compared(5), Enum(CVE::kOperator, 2)});
    EXPECT_TRUE(flagged->IsVisible()) << "steps 7 to 13 never hide without a player";
    PropertyValue did(CVE::kScriptTrueShows);
    did.SetUInt(0x79000001);
    EXPECT_FALSE(Make({}, {did})->IsVisible()) << "the script says no";
    // The answer is changed and a second element built, since the first was evaluated with the old
    // answer.
    scripts.Answer(0x0BD60007, 1);
    EXPECT_TRUE(Make({}, {did})->IsVisible());

    PlayerEnters(kFlag0Player);
    // Asks to show the element again now that a player exists, which evaluates the conditions
    // against the player's id.
    flagged->SetVisible(true);
    EXPECT_FALSE(flagged->IsVisible()) << "the player's id has flag 0";
}

TEST_F(ConditionalVisibility, theComparisonHidesByItsOperatorAndAMissingValueComparesAsEmpty)
{
    struct Case {
        std::uint32_t op;
        std::int32_t configured, current;
        // Rows read as operator, configured value, current value. Operator 4 hides a current 5
        // against a configured 4 but not against 5, and operator 6 hides it against 6 but not
        // against 5. Operators 0 and 7 hide nothing in their rows.
        bool hides;
    } cases[] = {{1, 5, 5, true}, {1, 4, 5, false}, {2, 5, 5, false}, {2, 5, 6, true},  {3, 5, 5, true},
                 {3, 5, 6, false}, {4, 4, 5, true}, {4, 5, 5, false}, {5, 5, 5, true}, {5, 6, 5, false},
                 {6, 6, 5, true}, {6, 5, 5, false}, {0, 5, 5, false}, {7, 5, 6, false}};
    WorldEntity* player = PlayerEnters(kPlainPlayer);
    for (const Case& c : cases) {
        // The property is set before the element is built, so the first evaluation already sees
        // this row's value.
        gameuitest::GameUIEntityWorld::SetInt(player, kLevel, c.current);
        auto* element = Make({}, {Compared(c.configured), Enum(CVE::kOperator, c.op)});
        EXPECT_EQ(element->IsVisible(), !c.hides) << c.configured << " op " << c.op << " " << c.current;
    }
    EntityProperties::Remove(player, kLevel);
    EXPECT_FALSE(Make({}, {Compared(0), Enum(CVE::kOperator, 3)})->IsVisible()) << "absent compares as 0";
    EXPECT_TRUE(Make({}, {Compared(1), Enum(CVE::kOperator, 3)})->IsVisible());
}

TEST_F(ConditionalVisibility, aWatchedPlayerPropertyReevaluatesAndAHideRequestIsNeverTurnedIntoAShow)
{
    WorldEntity* player = PlayerEnters(kPlainPlayer);
    // Only a change re-evaluates (an added property does not): the bitfield is there first.
    gameuitest::GameUIEntityWorld::SetBits(player, CVE::kPlayerBits, 0);
    auto* element = Make({CVE::kNeedsBits});
    EXPECT_FALSE(element->IsVisible()) << "none of the bits 0x38";
    // 0x38 is 0x08, 0x10 and 0x20 together, and a single one of them is enough: 0x08 shows the
    // element here, as 0x10 does further down.
    gameuitest::GameUIEntityWorld::SetBits(player, CVE::kPlayerBits, 0x08);
    EXPECT_TRUE(element->IsVisible()) << "the bitfield changed: shown";
    element->SetVisible(false);
    EXPECT_FALSE(element->IsVisible());
    gameuitest::GameUIEntityWorld::SetBits(player, CVE::kPlayerBits, 0x10);
    EXPECT_TRUE(element->IsVisible()) << "a change re-evaluates as a request to show";

    // The layout value is the id of a boolean player property; while that property is true, the
    // element stays hidden.
    auto* byBool = Make({}, {Enum(CVE::kHidingBool, kHidingFlag)});
    EXPECT_TRUE(byBool->IsVisible());
    gameuitest::GameUIEntityWorld::SetBool(player, kHidingFlag, true);
    // The flag was just added to the player, which does not evaluate the conditions by itself, so
    // a request to show is needed.
    byBool->SetVisible(true);
    EXPECT_FALSE(byBool->IsVisible());

    // The entity outlives the player's leaving, so the element must have removed its listener
    // before the entity is destroyed below.
    PlayerGoes(player);
    EXPECT_FALSE(EntityProperties::IsListening(player, element, CVE::kPlayerBits));
    entities->Destroy(player);
}

} // namespace conditional_visibility_test
