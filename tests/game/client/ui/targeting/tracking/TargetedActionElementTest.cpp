// The targeted action elements: the state the flag word, the entity and the action's answers
// choose, an entity named before it is known, repeated states without repeated side effects,
// the clicks, and the timed variant's finished test and gate.
#include "../../entities/EntityWindowFixture.h"

#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/targeting/tracking/actions/TargetedActionElement.h"
#include "game/client/ui/targeting/tracking/actions/TimedTargetedActionElement.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"

namespace entity_window_test {

// Stands in for the game's scripts. The public fields fix the answers, and the three vectors
// record each call in order, so a test can check both that a call was made and that it was not
// repeated.
class TargetedActionScripts final : public TrackingScripts {
public:
    bool ActionCheckA(std::uint32_t) override { return checkA; }
    bool ActionCheckB(std::uint32_t) override { return checkB; }
    bool ActionValue(std::uint32_t, std::int32_t& value) override
    {
        // The 7 is a marker that ActionUsableWith looks for again. An element that dropped or
        // changed the value on its way there would be told the action is not usable, and the ready
        // state would not appear.
        value = 7;
        return true;
    }
    bool ActionUsableWith(std::uint32_t, std::int32_t value) override { return usable && value == 7; }
    void UseAction(WorldEntity*, std::uint32_t action) override { used.push_back(action); }
    void SelectEntity(WorldEntity*, InstanceID id) override { selected.push_back(id); }
    void ActOnEntity(WorldEntity*, InstanceID id) override { actedOn.push_back(id); }

    bool checkA = true, checkB = true, usable = true;
    std::vector<std::uint32_t> used;
    std::vector<InstanceID> selected, actedOn;
};

// Builds one targeted action element at a time for a local player whose properties drive it.
// Scripts and player are in place before an element is built, so a test only has to set flags,
// send notices or change the fake's answers.
class TargetedActionElementTest : public EntityWindowFixture {
protected:
    using T = TargetedActionElement;
    static constexpr std::uint32_t kActionDid = 0x71000042;
    // The two ids differ only in their low 32 bits (0x91 and 0x92). A comparison of the high half
    // alone would take one for the other.
    static constexpr InstanceID kShown = 0x0300000000000091ull, kOther = 0x0300000000000092ull;
    static constexpr UIElementID kName = 0x7C02;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        for (const PropertyID id : {T::kNameChild, T::kPortraitChild, T::kVitalA, T::kVitalB, T::kEntityKind})
            DefineMissing(id, PropertyType::Enum);
        DefineMissing(T::kEntity, PropertyType::InstanceID);
        DefineMissing(T::kAction, PropertyType::UInt32);
        DefineMissing(T::kPortraitEntity, PropertyType::InstanceID);
        DefineMissing(T::kFlagWord, PropertyType::Bitfield32);
        for (const PropertyID id : {T::kInfoSwitch, T::kRefreshA, T::kRefreshB}) DefineMissing(id, PropertyType::Bool);
        DefineMissing(TimedTargetedActionElement::kCountdownValue, PropertyType::Float);
        // The registration holds the address of a member of this fixture, so TearDown has to clear
        // it before the fixture is destroyed.
        SetTrackingScripts(&scripts);
        player = entities.Make(0x0200000000000090ull);
        entities.SetLocalPlayer(player);
    }
    void TearDown() override { SetTrackingScripts(nullptr); }
    static void DefineMissing(PropertyID id, PropertyType type)
    {
        // Defines only what is absent, so a definition that the base fixture or the master
        // property table already holds is left as it is.
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
    }
    // Returns null when the class id does not produce an E, which is why the tests assert the
    // result before they use it.
    template <class E> E* Build(std::uint32_t classId)
    {
        ElementDesc desc = MakeDesc(0x7C00, classId, 0, 0, 150, 18);
        AddStates(desc, {T::kEntityState, T::kReadyState, T::kInfoState, T::kFinishedState});
        // The click child is built with class 16 because ClickText reads it back as a text
        // element. With a class that is not a text element that cast would give null.
        desc.AddChild(MakeDesc(T::kClickChild, 16, 0, 0, 150, 18));
        desc.AddChild(MakeDesc(kName, 16, 0, 0, 80, 18));
        // The name child is found through a property that holds its id, not through a fixed id, so
        // the layout has to carry both the child and this property.
        PropertyValue name(T::kNameChild);
        name.SetEnum(kName);
        desc.properties.Insert(T::kNameChild, name);
        auto* element = dynamic_cast<E*>(world.Build(desc));
        // The action is set on the finished element and is not part of the layout. Each test
        // therefore starts with kActionDid already assigned.
        if (element != nullptr) element->SetDataIDProperty(T::kAction, DataID(kActionDid));
        return element;
    }
    // Writes the flag word on the player, not on the element. Several tests call only this and
    // then read the state, so the element has to react to the property change by itself.
    void Flags(std::uint32_t flags) { gameuitest::GameUIEntityWorld::SetBits(player, T::kFlagWord, flags); }
    static std::u16string ClickText(UIElement* element)
    {
        return std::u16string(AsTextElement(element->FindDescendant(T::kClickChild))->GetText().GetView());
    }
    static UIElement_Text* AsTextElement(UIElement* element) { return dynamic_cast<UIElement_Text*>(element); }
    // Creates the entity together with its kind. Tests call it before a notice to have the entity
    // shown at once, or after the notice to exercise the pending path.
    WorldEntity* MakeShownKind(InstanceID id)
    {
        WorldEntity* entity = entities.Make(id);
        gameuitest::GameUIEntityWorld::SetEnum(entity, T::kEntityKind, 279);
        return entity;
    }

    TargetedActionScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
};

TEST_F(TargetedActionElementTest, theFlagWordEntityAndAnswersChooseTheState)
{
    auto* element = Build<TargetedActionElement>(T::kClassId);
    ASSERT_NE(element, nullptr);
    // No flag has been set on the player yet, so a freshly built element starts hidden even though
    // its action is assigned.
    EXPECT_FALSE(element->IsVisible());
    struct Case {
        std::uint32_t flags;
        bool checkA, infoSwitch, usable;
        StateID state;
        bool visible, mouse;
    };
    // Rows four and five reach the information state for different reasons: four has an unusable
    // action with the switch off, five a usable action with the switch on. Row three has neither
    // reason and is the only ready one.
    const Case cases[] = {
        {0x00, true, false, true, 0, false, false},              // flag 0x40 clear: hidden
        {0x40, false, false, true, 0, false, false},             // the action is not ready
        {0x40, true, false, true, T::kReadyState, true, true},   // usable: ready, clickable
        {0x40, true, false, false, T::kInfoState, true, false},  // not usable: information text
        {0x40, true, true, true, T::kInfoState, true, false},    // the player's switch: information
    };
    for (const Case& c : cases) {
        scripts.checkA = c.checkA;
        scripts.usable = c.usable;
        gameuitest::GameUIEntityWorld::SetBool(player, T::kInfoSwitch, c.infoSwitch);
        // Hiding first means that a visible result has to come from this row and cannot be left
        // over from the row before.
        element->Hide();
        Flags(c.flags);
        // Rows two to five all write 0x40, so the flag word does not change between them. The
        // explicit refresh makes the element evaluate the new answers anyway.
        element->Refresh();
        EXPECT_EQ(element->GetVisualState(), c.state) << c.flags << c.checkA << c.usable << c.infoSwitch;
        EXPECT_EQ(element->IsVisible(), c.visible);
    }
}

TEST_F(TargetedActionElementTest, theInformationTextsComeFromTheirTokens)
{
    auto* element = Build<TargetedActionElement>(T::kClassId);
    ASSERT_NE(element, nullptr);
    // Has to be set before the flag, because the flag write is what makes the element ask the
    // scripts. There is no Refresh call in this test.
    scripts.usable = false;
    Flags(0x40);
    EXPECT_EQ(element->GetVisualState(), T::kInfoState);
    // The expected text is resolved from the same token and table at run time, so the test does
    // not depend on the wording.
    StringInfo expected;
    expected.SetTokenAndTable(T::kUnusableToken, T::kTexts);
    EXPECT_EQ(ClickText(element), std::u16string(expected.GetText().GetView()));
    EXPECT_TRUE(element->IsListeningToInfoSwitch());
    // Both reasons for the information state now hold. Entering the state again could replace the
    // text with the one for the switch, so an unchanged text shows that the state was not entered
    // twice.
    gameuitest::GameUIEntityWorld::SetBool(player, T::kInfoSwitch, true);
    EXPECT_EQ(element->GetVisualState(), T::kInfoState) << "a repeated state is not entered again";
    EXPECT_EQ(ClickText(element), std::u16string(expected.GetText().GetView())) << "so its text stays";
}

TEST_F(TargetedActionElementTest, withFlag40ClearTheBaseHidesRegardlessOfTheEntity)
{
    auto* element = Build<TargetedActionElement>(T::kClassId);
    ASSERT_NE(element, nullptr);
    // The entity exists before the notice names it, so it is shown directly and does not become
    // pending.
    MakeShownKind(kShown);
    ECM_Game09::SendNoticeToSource_100000BF(AsNoticeEntity(player), kShown);
    // The entity is accepted even while the element is hidden. That is why setting 0x40 afterwards
    // is enough to reach the entity state without a second notice.
    EXPECT_EQ(element->GetShownEntity(), kShown);
    EXPECT_FALSE(element->IsVisible());
    Flags(0x40);
    EXPECT_EQ(element->GetVisualState(), T::kEntityState);
    EXPECT_TRUE(element->IsVisible());
    // The switch matters only to the action's states. In the information state the element listens
    // to it, in the entity state it does not.
    EXPECT_FALSE(element->IsListeningToInfoSwitch());
    Flags(0x00);
    EXPECT_FALSE(element->IsVisible());
}

TEST_F(TargetedActionElementTest, anUnknownEntityIsShownOnceItBecomesAvailable)
{
    auto* element = Build<TargetedActionElement>(T::kClassId);
    ASSERT_NE(element, nullptr);
    Flags(0x40);
    ECM_Game09::SendNoticeToSource_100000BF(AsNoticeEntity(player), kShown);
    // The notice named an entity that does not exist yet, so the id is kept as pending and nothing
    // counts as shown.
    EXPECT_EQ(element->GetShownEntity(), kInvalidEntityInstanceID);
    EXPECT_EQ(element->GetPendingEntity(), kShown);
    MakeShownKind(kOther);
    // This notice carries the 64-bit id as two halves, low first. For kOther that is 0x00000092
    // and 0x03000000, and both have to be joined before comparing with the pending id.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kOther), static_cast<std::uint32_t>(kOther >> 32));
    EXPECT_EQ(element->GetShownEntity(), kInvalidEntityInstanceID) << "another entity";
    MakeShownKind(kShown);
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kShown), static_cast<std::uint32_t>(kShown >> 32));
    EXPECT_EQ(element->GetShownEntity(), kShown);
    EXPECT_EQ(element->GetVisualState(), T::kEntityState);
    ECM_Game09::SendNoticeToSource_10000086(AsNoticeEntity(player), kOther);
    EXPECT_EQ(element->GetShownEntity(), kShown) << "another entity's end changes nothing";
    ECM_Game09::SendNoticeToSource_10000086(AsNoticeEntity(player), kShown);
    EXPECT_EQ(element->GetShownEntity(), kInvalidEntityInstanceID);
    // The flag is still 0x40 and the action is still usable, so losing the entity leads back to
    // the ready state and not to a hidden element.
    EXPECT_EQ(element->GetVisualState(), T::kReadyState);
}

TEST_F(TargetedActionElementTest, aClickUsesTheReadyActionOrSelectsTheShownEntity)
{
    auto* element = Build<TargetedActionElement>(T::kClassId);
    ASSERT_NE(element, nullptr);
    Flags(0x40);
    UIMessage click;
    // The message is filled by hand and given straight to the element, so the test covers how the
    // handler reads type and target without any mouse input.
    click.type = T::kClicked;
    click.targetId = T::kClickChild;
    element->HandleMessage(click);
    EXPECT_EQ(scripts.used, (std::vector<std::uint32_t>{kActionDid}));
    MakeShownKind(kShown);
    ECM_Game09::SendNoticeToSource_100000BF(AsNoticeEntity(player), kShown);
    // The same message now has another effect because the state has changed: it selects the shown
    // entity, and the list of used actions keeps its single entry.
    element->HandleMessage(click);
    EXPECT_EQ(scripts.selected, (std::vector<InstanceID>{kShown}));
    EXPECT_EQ(scripts.used.size(), 1u) << "in the entity state a click does not use the action";
    UIMessage second;
    second.type = T::kSecondClicked;
    second.targetId = T::kSecondClickChild;
    element->HandleMessage(second);
    EXPECT_EQ(scripts.actedOn, (std::vector<InstanceID>{kShown}));
}

// The timed class reads the flag word differently from its base: 0x2 has to be set, and 0x40,
// which the base needs to show itself, hides it.
TEST_F(TargetedActionElementTest, theTimedClassTreatsANearZeroCountdownAsFinished)
{
    auto* element = Build<TimedTargetedActionElement>(TimedTargetedActionElement::kClassId);
    ASSERT_NE(element, nullptr);
    struct Case {
        std::uint32_t flags;
        float countdown;
        StateID state;
    };
    // Neighbouring rows isolate one bit. Row two is row one plus 0x200, which turns finished into
    // ready, and row six is row one without 0x2, which hides the element although its countdown is
    // just as close to zero.
    const Case cases[] = {
        {0x02 | 0x10, 0.0001f, T::kFinishedState},
        {0x02 | 0x10 | 0x200, 0.0001f, T::kReadyState}, // 0x200: never finished
        {0x02 | 0x80, 0.5f, T::kReadyState},
        {0x02, 0.5f, T::kInfoState},                    // neither 0x10 nor 0x80: waiting text
        {0x02 | 0x40, 0.5f, 0},                         // 0x40 hides the timed class
        {0x10, 0.0001f, 0},                             // 0x2 clear hides
    };
    for (const Case& c : cases) {
        PropertyValue value(TimedTargetedActionElement::kCountdownValue);
        value.SetFloat(c.countdown);
        // The countdown is a property of the player, like the flag word. Both are written before
        // Refresh, so the element evaluates them as a pair.
        EntityProperties::Set(player, value);
        element->Hide();
        Flags(c.flags);
        element->Refresh();
        // Row four leaves the information state behind, so the 0 expected in row five also shows
        // that a hidden element does not keep its earlier state.
        EXPECT_EQ(element->GetVisualState(), c.state) << c.flags << " " << c.countdown;
    }
}

} // namespace entity_window_test
