/*
 * Drives four kinds of UI element that mirror game state and checks what they show: a meter, a
 * value-over-maximum text, a counter compared with a requirement, and an element whose state
 * follows a named entity. A test builds its element from a layout description, changes entity
 * properties or sends notices, and reads the result back from the element. Listener counts taken
 * from EntityProperties tell which entity the element is attached to at that moment. The fixtures
 * rest on EntityUIWorld, and SetUp defines the property types before a test sets any of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EntityUITestWorld.h"
#include "core/container/Buffer.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/entity/bound/PlayerPropertyMeter.h"
#include "game/client/ui/blocks/entity/bound/PlayerPropertyPairText.h"
#include "game/client/ui/blocks/entity/bound/PlayerRecordProgressCounter.h"
#include "game/client/ui/blocks/entity/bound/TrackedEntityStateElement.h"

namespace bound_elements_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x02000000000000C1ull;
constexpr InstanceID kOther = 0x02000000000000C2ull;
constexpr InstanceID kThird = 0x02000000000000C3ull;
// SetUp gives these different number types: Int for kLow and kNow, Int64 for kHigh, Float for
// kNowFloat. The elements therefore have to combine mixed types in a single calculation.
constexpr PropertyID kLow = 0x10009001, kHigh = 0x10009002, kNow = 0x10009003, kNowFloat = 0x10009004;

// Counts the property ids EntityProperties reports for this observer on this entity. A result of 3
// means three listened properties, and 0 means the element has let go of the entity.
std::size_t ListenedOn(WorldEntity* entity, PropertyObserver* observer)
{
    Buffer<PropertyID> ids;
    EntityProperties::GetListenedPropertyIDs(entity, observer, ids);
    return ids.Count();
}

class BoundElements : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        // The first five hold the id of another property, hence Enum: the layout names which
        // player property to read. The last three hold plain state values that are compared with
        // each other.
        for (PropertyID id : {PlayerPropertyMeter::kMinimumName, PlayerPropertyMeter::kMaximumName,
                              PlayerPropertyMeter::kValueName, PlayerPropertyPairText::kMaximumName,
                              PlayerPropertyPairText::kCurrentName, TrackedEntityStateElement::kStateValue,
                              TrackedEntityStateElement::kHideWhenEqual, TrackedEntityStateElement::kHideWhenOther})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(PlayerPropertyMeter::kFill, PropertyType::Float);
        DefineProperty(PlayerPropertyPairText::kShowPercent, PropertyType::Bool);
        DefineProperty(TrackedEntityStateElement::kHideUntracked, PropertyType::Bool);
        DefineProperty(TrackedEntityStateElement::kKey, PropertyType::Int);
        DefineProperty(TrackedEntityStateElement::kStanding, PropertyType::Int);
        DefineProperty(kLow, PropertyType::Int);
        DefineProperty(kHigh, PropertyType::Int64);
        DefineProperty(kNow, PropertyType::Int);
        DefineProperty(kNowFloat, PropertyType::Float);
        // Three literal pieces surround two variables, so current 10 and maximum 40 give "" + 10 +
        // "/" + 40 + "". The order of the variables decides which number stands in front of the
        // slash.
        AddGeneralText(PlayerPropertyPairText::kPairToken, {u"", u"/", u""},
                       {PlayerPropertyPairText::kCurrentVariable, PlayerPropertyPairText::kMaximumVariable});
        AddGeneralText(PlayerPropertyPairText::kPercentToken, {u"", u"%"}, {PlayerPropertyPairText::kPercentVariable});
    }

    // Starting from -1 keeps a fill that was never set distinguishable from a real fill of 0,
    // since the expected fills lie between 0 and 1.
    static float Fill(UIElement* element)
    {
        float fill = -1.0f;
        element->GetFloatProperty(PlayerPropertyMeter::kFill, fill);
        return fill;
    }
};

// Covers the fill calculation first, then swapping the watched property on a live meter, and
// finally a value that cannot be turned into a fill.
TEST_F(BoundElements, theMeterFillsBetweenThePlayersPropertiesAndMendsAnEmptyOrUpsideDownRange)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    ElementDesc desc = Desc(0x100, PlayerPropertyMeter::kClassId);
    // The description stores property ids, not numbers. The meter resolves them on the player,
    // which is why the player enters before the meter is built.
    DescEnum(desc, PlayerPropertyMeter::kMinimumName, kLow);
    DescEnum(desc, PlayerPropertyMeter::kMaximumName, kHigh);
    DescEnum(desc, PlayerPropertyMeter::kValueName, kNow);
    auto* meter = Build<PlayerPropertyMeter>(desc);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(ListenedOn(player, meter), 3u);
    struct Case {
        std::int32_t low;
        std::int64_t high;
        std::int32_t now;
        // For 10 to 20, the value 15 gives (15 - 10) / (20 - 10) = 0.5, while 25 and 0 are held to
        // the ends. The upside-down range 20 to 10 and the empty range 5 to 5 give what a range of
        // 0 to 1 would give: value 0 fills 0.0 and value 1 fills 1.0.
        float fill;
    } cases[] = {{10, 20, 15, 0.5f}, {10, 20, 25, 1.0f}, {10, 20, 0, 0.0f},
                 {20, 10, 0, 0.0f}, {5, 5, 1, 1.0f},    {0, 4, 1, 0.25f}};
    for (const Case& c : cases) {
        // The three values change one after another, so the meter passes through mixtures of the
        // old and new case. The fill is compared after the last of them, when the whole case is in
        // place.
        gameuitest::GameUIEntityWorld::SetInt(player, kLow, c.low);
        SetInt64(player, kHigh, c.high);
        gameuitest::GameUIEntityWorld::SetInt(player, kNow, c.now);
        EXPECT_FLOAT_EQ(Fill(meter), c.fill) << c.low << " " << c.high << " " << c.now;
    }
    // A float value counts too; a value that is not a number leaves the last fill.
    DescEnum(desc, PlayerPropertyMeter::kValueName, kNowFloat);
    // Changing the name alone is not what the test relies on: Subscribe follows to attach the
    // meter to the newly named property. A count of 4 afterwards would mean that kNow was still
    // being listened to.
    meter->SetEnumProperty(PlayerPropertyMeter::kValueName, kNowFloat);
    meter->Subscribe(player);
    EXPECT_EQ(ListenedOn(player, meter), 3u) << "the old value's listener moved";
    // The last table row left the range at 0 to 4, so 2.0 fills half of it.
    SetFloat(player, kNowFloat, 2.0f);
    EXPECT_FLOAT_EQ(Fill(meter), 0.5f);
    // NaN makes every ordered comparison false, so a clamp built on such comparisons can pass it
    // straight through. The expected 0.5 is the fill from the step before.
    SetFloat(player, kNowFloat, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Fill(meter), 0.5f);
    delete meter;
    EXPECT_EQ(ListenedOn(player, meter), 0u);
}

// One text element goes through both display forms. The steps build on each other, because a
// property that is not set again keeps its value from an earlier step.
TEST_F(BoundElements, thePairTextShowsValueOverMaximumOrAPercentageAndNeverMoreThanTheMaximum)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    ElementDesc desc = Desc(0x100, PlayerPropertyPairText::kClassId);
    DescEnum(desc, PlayerPropertyPairText::kMaximumName, kHigh);
    DescEnum(desc, PlayerPropertyPairText::kCurrentName, kNowFloat);
    auto* text = Build<PlayerPropertyPairText>(desc);
    ASSERT_NE(text, nullptr);
    SetFloat(player, kNowFloat, 0.0f);
    EXPECT_EQ(Shown(text), u"0/1") << "a missing maximum counts as 1";
    SetInt64(player, kHigh, 40);
    SetFloat(player, kNowFloat, 10.9f);
    EXPECT_EQ(Shown(text), u"10/40") << "a float value is truncated";
    SetFloat(player, kNowFloat, 55.0f);
    EXPECT_EQ(Shown(text), u"40/40");
    // The value is still 55 here. With the maximum taken as 1 it is cut down to 1, which gives
    // 1/1.
    SetInt64(player, kHigh, -3);
    EXPECT_EQ(Shown(text), u"1/1") << "a maximum not above 0 counts as 1";
    // Switches the same element to the percentage form. The property changes that follow refresh
    // the text, and 2 of 3 is 66.67 percent, shown as 66 because the fraction is dropped, not
    // rounded.
    text->SetBoolProperty(PlayerPropertyPairText::kShowPercent, true);
    SetInt64(player, kHigh, 3);
    SetFloat(player, kNowFloat, 2.0f);
    EXPECT_EQ(Shown(text), u"66%");
    SetFloat(player, kNowFloat, -2.0f);
    EXPECT_EQ(Shown(text), u"0%") << "a share below 0 shows 0";
    // The player's leaving does not free the entity object: its listeners are still counted
    // afterwards, and the test destroys it itself.
    PlayerGoes(player);
    EXPECT_EQ(ListenedOn(player, text), 0u) << "the player's leaving drops the listeners";
    entities->Destroy(player);
}

// The count reaches this element through a notice, not through a player property, so it can arrive
// while no player exists.
TEST_F(BoundElements, theRecordCounterMadeBeforeThePlayerComparesTheNotifiedCountOnceThePlayerIsIn)
{
    ElementDesc desc = Desc(0x100, PlayerRecordProgressCounter::kClassId);
    uitest::AddStates(desc, {RecordProgressCounter::kBelowState, RecordProgressCounter::kReachedState});
    auto* counter = Build<PlayerRecordProgressCounter>(desc);
    ASSERT_NE(counter, nullptr);
    // With 3 required, the count of 2 stays in the below state and the count of 4 moves the
    // counter to the reached state.
    counter->SetRequiredCount(3);
    ECM_Game01::SendNotice_1000024E(2);
    EXPECT_EQ(counter->GetCurrentCount(), 2u);
    EXPECT_EQ(counter->GetState(), RecordProgressCounter::kBelowState);
    PlayerEnters(kPlayer);
    ECM_Game01::SendNotice_1000024E(4);
    EXPECT_EQ(counter->GetState(), RecordProgressCounter::kReachedState);
    delete counter;
    ECM_Game01::SendNotice_1000024E(1); // reaches nobody
}

// Adds the notices that tie an element to an entity. Name points elements at an entity and Clear
// withdraws it; neither mentions an element, so the key in the notice has to match the key in the
// layout before an element reacts.
class TrackedState : public BoundElements {
protected:
    // The key goes into the description, so it is known when the element is built. The three
    // states are declared there too, since the tests read them back through GetState.
    TrackedEntityStateElement* Make(std::int32_t key)
    {
        ElementDesc desc = Desc(0x100, TrackedEntityStateElement::kClassId);
        DescInt(desc, TrackedEntityStateElement::kKey, key);
        uitest::AddStates(desc, {TrackedEntityStateElement::kFirstState, TrackedEntityStateElement::kThirdState,
                                 TrackedEntityStateElement::kOtherState});
        return Build<TrackedEntityStateElement>(desc);
    }
    static void Name(InstanceID id, std::uint32_t key) { ECM_Game04::SendNotice_100001B8(id, key, 0, 0, 0, 0); }
    static void Clear(InstanceID id, std::uint32_t key) { ECM_Game04::SendNotice_10000021(id, key, 0, 0, 0, 0); }
};

// Follows one element through a whole life: hidden, shown, tracking one entity, switched to
// another, cleared, hidden again, and destroyed while tracking.
TEST_F(TrackedState, theNamedEntitysStandingPicksTheStateAndOnlyTheElementsKeyCounts)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    WorldEntity* other = entities->Make(kOther);
    // Both values are on the entity before it is named. The element must therefore read them when
    // tracking starts, as no later change would deliver them.
    gameuitest::GameUIEntityWorld::SetEnum(other, TrackedEntityStateElement::kStateValue, 6);
    gameuitest::GameUIEntityWorld::SetInt(other, TrackedEntityStateElement::kStanding, 3);
    auto* element = Make(7);
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->IsVisible()) << "hidden until the game shows it";
    ECM_Game54::SendNotice_100000AC();
    EXPECT_TRUE(element->IsVisible());
    Name(kOther, 8);
    EXPECT_EQ(element->GetTrackedId(), kInvalidEntityInstanceID) << "another key";
    // Without its high four bits, 0x70000007 is 7, the key given to Make.
    Name(kOther, 0x70000007); // the high four bits are not the key's
    EXPECT_EQ(element->GetTrackedId(), kOther);
    EXPECT_EQ(element->GetStateValue(), 6u);
    EXPECT_EQ(element->GetState(), TrackedEntityStateElement::kThirdState);
    // Standing 3 gave the third state above; 1 gives the first and 2 falls to the other state. No
    // new notice is sent here, so the updates come from listening to the entity.
    for (auto [standing, state] : {std::pair{1, TrackedEntityStateElement::kFirstState},
                                   std::pair{2, TrackedEntityStateElement::kOtherState}}) {
        gameuitest::GameUIEntityWorld::SetInt(other, TrackedEntityStateElement::kStanding, standing);
        EXPECT_EQ(element->GetState(), state) << standing;
    }
    WorldEntity* third = entities->Make(kThird);
    // The second entity is named without clearing the first. The element has to drop its listeners
    // on the old one itself, or changes there would keep driving its state.
    Name(kThird, 7);
    EXPECT_EQ(element->GetTrackedId(), kThird);
    EXPECT_EQ(ListenedOn(other, element), 0u) << "the previous entity is let go";
    Clear(kOther, 7);
    EXPECT_EQ(element->GetTrackedId(), kThird) << "clearing another entity keeps the tracked one";
    Clear(kThird, 7);
    EXPECT_EQ(element->GetTrackedId(), kInvalidEntityInstanceID);
    EXPECT_EQ(ListenedOn(third, element), 0u);
    ECM_Game54::SendNotice_10000162();
    EXPECT_FALSE(element->IsVisible());
    // Tracking is started again so that the element is destroyed while it still listens to an
    // entity.
    Name(kOther, 7);
    delete element;
    // The change comes after the delete: a listener left behind would now be called on a destroyed
    // element.
    gameuitest::GameUIEntityWorld::SetInt(other, TrackedEntityStateElement::kStanding, 1);
    EXPECT_EQ(ListenedOn(other, element), 0u) << "destruction lets go of the tracked entity";
    entities->Destroy(third);
    entities->Destroy(other);
    (void)player;
}

TEST_F(TrackedState, theLayoutsRulesHideByTrackingAndByTheStateValue)
{
    PlayerEnters(kPlayer);
    WorldEntity* other = entities->Make(kOther);
    gameuitest::GameUIEntityWorld::SetEnum(other, TrackedEntityStateElement::kStateValue, 4);
    // The entity's state value is 4. Hide-when-equal 4 therefore hides and 5 does not, while
    // hide-when-other 5 hides and 4 does not. The last row has nothing tracked and is hidden by
    // equal 0, so an untracked element's state value counts as 0.
    struct Case {
        bool hideUntracked;
        int equal, differs; // -1: not in the layout
        bool tracked, visible;
    } cases[] = {{true, -1, -1, false, false}, {true, -1, -1, true, true},  {false, -1, -1, false, true},
                 {false, 4, -1, true, false},  {false, 5, -1, true, true},  {false, -1, 5, true, false},
                 {false, -1, 4, true, true},   {false, 0, -1, false, false}};
    for (const Case& c : cases) {
        // A new element for each row keeps the rules of one row from carrying over into the next.
        auto* element = Make(1);
        element->SetBoolProperty(TrackedEntityStateElement::kHideUntracked, c.hideUntracked);
        if (c.equal >= 0) element->SetEnumProperty(TrackedEntityStateElement::kHideWhenEqual, c.equal);
        if (c.differs >= 0) element->SetEnumProperty(TrackedEntityStateElement::kHideWhenOther, c.differs);
        // Elements start hidden, so the show notice is needed first; without it a hidden result
        // would say nothing about the rules.
        ECM_Game54::SendNotice_100000AC();
        if (c.tracked) Name(kOther, 1);
        element->UpdateVisibility();
        EXPECT_EQ(element->IsVisible(), c.visible)
            << c.hideUntracked << " " << c.equal << " " << c.differs << " " << c.tracked;
        delete element;
    }
    entities->Destroy(other);
}

// Separates two departures. When the tracked entity leaves, its id is forgotten; when the player
// leaves, the listeners go and later notices are no longer heard, but the last id stays.
TEST_F(TrackedState, theTrackedEntityLeavingIsForgottenAndThePlayerLeavingDropsEverything)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    WorldEntity* other = entities->Make(kOther);
    auto* element = Make(2);
    Name(kOther, 2);
    ASSERT_EQ(element->GetTrackedId(), kOther);
    // The leaving notice is sent while the entity object still exists, so its listeners can be
    // counted afterwards and it can be named again.
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(other), 0);
    EXPECT_EQ(element->GetTrackedId(), kInvalidEntityInstanceID);
    EXPECT_EQ(ListenedOn(other, element), 0u);
    Name(kOther, 2);
    PlayerGoes(player);
    EXPECT_EQ(ListenedOn(other, element), 0u);
    // Had this notice been heard, the tracked id would have changed to kThird.
    Name(kThird, 2);
    EXPECT_EQ(element->GetTrackedId(), kOther) << "no notice after the player left";
    delete element;
    entities->Destroy(other);
    entities->Destroy(player);
}

} // namespace bound_elements_test
