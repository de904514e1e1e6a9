/*
 * Checks how an entity is turned into a portrait state and a relation state, and how such a state
 * is put on a UI element. Type flags, entity properties and script answers feed the choice, and a
 * fake script object records its calls so that tests can also check which scripts are asked and in
 * what order. The fixture registers that fake globally for the length of one test and adds a
 * second entity next to the player. The last tests cover applying a state to an element and
 * listening to the properties it depends on.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/vitals/EntityRelationStates.h"
#include "VitalTestKit.h"

namespace {

using namespace relation;

constexpr InstanceID kRelationOther = 0x0200000000000002;
constexpr std::uint32_t kTypeFlagsProperty = 294, kAlignmentProperty = 0x1000069B;

// Keeps one common list of calls for all scripts, so the order between different scripts can be
// compared and not just the calls to each one.
class FakeRelationScripts final : public RelationScripts {
public:
    bool Script0124(std::uint32_t function, WorldEntity*) override
    {
        calls.push_back(function);
        // A function without an entry answers false, so a test lists only the functions that
        // should say yes.
        return answers[function];
    }
    std::uint32_t Script01B2(WorldEntity*, WorldEntity*, std::uint8_t flag) override
    {
        // The flag is folded into the logged number, so the two questions appear as 0x1B20 and
        // 0x1B21 and can be told apart.
        calls.push_back(0x1B20 + flag);
        return flag == 0 ? first01B2 : second01B2;
    }
    // Logs the value within the number: a call with 0x22 is recorded as 0x1260022.
    void Script0126(std::int32_t value) override { calls.push_back(0x1260000u + static_cast<std::uint32_t>(value)); }
    std::uint32_t PortraitScript(WorldEntity*) override
    {
        calls.push_back(0x183);
        return portrait;
    }
    std::map<std::uint32_t, bool> answers;
    std::uint32_t first01B2 = 1, second01B2 = 0, portrait = 0;
    std::vector<std::uint32_t> calls;
};

// The vitals world's player as the local player and one other entity.
class EntityRelationStatesTest : public vitaltest::VitalWorld {
protected:
    EntityRelationStatesTest()
    {
        other = entities.Make(kRelationOther);
        // The fake is a member and outlives the constructor body. The destructor clears the
        // registration before the member is destroyed, so no dangling pointer stays behind.
        SetRelationScripts(&scripts);
    }
    ~EntityRelationStatesTest() override { SetRelationScripts(nullptr); }

    FakeRelationScripts scripts;
    WorldEntity* other = nullptr;
};

TEST_F(EntityRelationStatesTest, thePortraitMapCoversEveryValueWithTheDefaultOutsideIt)
{
    const std::map<std::uint32_t, std::uint32_t> named = {
        {1, 0x100000D7},  {2, 0x100000DC},  {3, 0x100000DD},  {4, 0x100000DA},  {5, 0x100000D8},
        {6, 0x100000D9},  {7, 0x100000DB},  {8, 0x1000011E},  {9, 0x1000011D},  {10, 0x1000011B},
        {11, 0x1000011C}, {12, 0x1000011F}, {34, 0x1000024B}, {35, 0x10000248}, {36, 0x1000024D},
        {37, 0x1000024E}, {38, 0x1000024C}, {39, 0x10000249}, {40, 0x1000024A},
    };
    // Runs from 0 to 41, one step past the largest named value. The gap from 13 to 33 is covered
    // too, and each value without an entry has to give the default.
    for (std::uint32_t value = 0; value <= 41; ++value) {
        const auto it = named.find(value);
        EXPECT_EQ(PortraitStateOfValue(value), it != named.end() ? it->second : kDefaultPortrait) << value;
    }
}

TEST_F(EntityRelationStatesTest, thePortraitStateComesFromTheScriptThePropertyOrTheDefaultOfTheType)
{
    EXPECT_EQ(PortraitState(nullptr, 0), 0u);
    EXPECT_EQ(PortraitState(other, kType1F), kCreaturePortrait) << "script 0 and no property";
    EXPECT_EQ(PortraitState(other, 0), kDefaultPortrait);
    scripts.portrait = 0x4242;
    EXPECT_EQ(PortraitState(other, kType1F), 0x4242u);
    // The script still answers 0x4242, yet the results for type 0 come from the property. Value 8
    // maps to its portrait, and 0 falls back to the default.
    gameuitest::GameUIEntityWorld::SetEnum(other, kPortraitProperty, 8);
    EXPECT_EQ(PortraitState(other, 0), 0x1000011Eu);
    gameuitest::GameUIEntityWorld::SetEnum(other, kPortraitProperty, 0);
    EXPECT_EQ(PortraitState(other, 0), kDefaultPortrait);
}

TEST_F(EntityRelationStatesTest, theRelationStateFollowsTheTypeBeforeAnyScript)
{
    bool flagged = false;
    EXPECT_EQ(RelationState(nullptr, kPlayerLike, flagged), kNeutral);
    // Same alignment (none), no flag 3 ids: not opposed, so a type 0x1F entity is marked with no
    // script asked.
    EXPECT_EQ(RelationState(other, kType1F, flagged), kMarked);
    EXPECT_TRUE(scripts.calls.empty());
    EXPECT_EQ(RelationState(other, 0x2000F, flagged), kNeutral);
    EXPECT_FALSE(flagged);
    // Only bit 0x40 is added to the flags of the neutral case above. It changes the state to
    // marked and also sets the flagged output.
    EXPECT_EQ(RelationState(other, 0x2000F | 0x40, flagged), kMarked);
    EXPECT_TRUE(flagged);
    EXPECT_EQ(RelationState(other, 0, flagged), kNeutral);
    EXPECT_TRUE(scripts.calls.empty());
}

TEST_F(EntityRelationStatesTest, thePlayerLikeRulesAskTheScriptsInOrder)
{
    struct Case {
        const char* what;
        std::map<std::uint32_t, bool> answers;
        bool marked;
        bool peaceful;
        std::uint32_t first01B2, second01B2;
        std::uint32_t state;
    };
    // The rows are ordered like the decision: the marked property first, then scripts 3 and 2,
    // then the first 01B2 answer, the peaceful property and the second 01B2 answer. Hostile is
    // what remains when none of the earlier rules applies and both answers are 1.
    const Case cases[] = {
        {"marked property", {}, true, false, 1, 1, kMarked},
        {"script 3", {{3, true}}, false, false, 1, 1, kFriendly},
        {"script 2 without 9 or 1", {{2, true}}, false, false, 1, 1, kFriendly},
        {"script 2 with 9", {{2, true}, {9, true}}, false, false, 1, 1, kNeutral},
        {"first 01B2 zero", {}, false, false, 0, 1, kMarked},
        {"peaceful", {}, false, true, 1, 1, kNeutral},
        {"hostile", {}, false, false, 1, 1, kHostile},
        {"second 01B2 zero", {}, false, false, 1, 0, kNeutral},
    };
    for (const Case& c : cases) {
        scripts.answers = c.answers;
        scripts.first01B2 = c.first01B2;
        scripts.second01B2 = c.second01B2;
        // Both properties are written in each row, also when false, so that a mark from an earlier
        // row does not carry over.
        gameuitest::GameUIEntityWorld::SetBool(other, kMarkedProperty, c.marked);
        gameuitest::GameUIEntityWorld::SetBool(other, kPeacefulProperty, c.peaceful);
        EXPECT_EQ(RelationStateDetail(other, kPlayerLike), c.state) << c.what;
    }
    scripts.calls.clear();
    scripts.answers = {{2, true}};
    gameuitest::GameUIEntityWorld::SetBool(other, kMarkedProperty, false);
    RelationStateDetail(other, kPlayerLike);
    // Script 3 says no and 2 says yes, so 9 and 1 are asked as possible objections. After that
    // comes the call with 0x22, and neither 01B2 question is reached because the result is already
    // settled.
    EXPECT_EQ(scripts.calls, (std::vector<std::uint32_t>{3, 2, 9, 1, 0x1260022}));
}

TEST_F(EntityRelationStatesTest, anOpposedCreatureTakesThePlayerLikeRules)
{
    gameuitest::GameUIEntityWorld::SetEnum(other, kAlignmentProperty, 2);
    gameuitest::GameUIEntityWorld::SetEnum(player, kAlignmentProperty, 1);
    EXPECT_TRUE(AreOpposed(player, other));
    EXPECT_FALSE(AreOpposed(nullptr, other));
    // The fake's default of 0 would end in neutral. With 1 the rules run through to hostile, which
    // a type 0x1F entity reaches here only because the alignments 2 and 1 are opposed.
    scripts.second01B2 = 1;
    bool flagged = false;
    EXPECT_EQ(RelationState(other, kType1F, flagged), kHostile);
}

TEST_F(EntityRelationStatesTest, applyingTheStateResetsForAMissingEntityAndSkipsOneThatIsNotFull)
{
    UIElement* plate = StatedPlain(0x10);
    // Starts from a state other than 0, so that both a reset and an untouched element can be
    // recognised.
    plate->SetState(kHostile);
    ApplyRelationState(kInvalidEntityInstanceID, plate);
    EXPECT_EQ(plate->GetState(), 0u);

    plate->SetState(kHostile);
    // With these type flags the entity exists but is not ready for a state, so the plate keeps
    // what it had. A missing entity resets it instead.
    gameuitest::GameUIEntityWorld::SetEnum(other, kTypeFlagsProperty, 0x7);
    ApplyRelationState(kRelationOther, plate);
    EXPECT_EQ(plate->GetState(), kHostile);

    gameuitest::GameUIEntityWorld::SetEnum(other, kTypeFlagsProperty, kType1F);
    ApplyRelationState(kRelationOther, plate);
    EXPECT_EQ(plate->GetState(), kMarked);
    // The general form takes the function that chooses the state. The fixed 0x77 shows that its
    // result is put on the plate unchanged.
    ApplyEntityState(kRelationOther, plate, [](WorldEntity*, std::uint32_t) -> std::uint32_t { return 0x77; });
    EXPECT_EQ(plate->GetState(), 0x77u);
}

TEST_F(EntityRelationStatesTest, theFourRelationPropertiesAreHeardTogether)
{
    // The callbacks stay empty because the test asks only whether the observer is registered, not
    // what it is told.
    struct Observer final : PropertyObserver {
        void OnPropertyAdded(void*, const PropertyValue&) override {}
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
        void OnPropertyRemoved(void*, const PropertyValue&) override {}
    } observer;
    ListenToRelationProperties(kRelationOther, &observer);
    for (PropertyID id : {kMarkedProperty, kSecondProperty, kPeacefulProperty, kFourthProperty}) {
        EXPECT_TRUE(IsRelationProperty(id));
        EXPECT_TRUE(EntityProperties::IsListening(other, &observer, id)) << std::hex << id;
    }
    EXPECT_FALSE(IsRelationProperty(kPortraitProperty));
    StopListeningToRelationProperties(kRelationOther, &observer);
    EXPECT_FALSE(EntityProperties::IsListening(other, &observer, kMarkedProperty));
    // An invalid id has no entity to listen to. The call has to return without doing harm, so
    // there is nothing to compare afterwards.
    ListenToRelationProperties(kInvalidEntityInstanceID, &observer);
}

} // namespace
