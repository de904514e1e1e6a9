// The reputation change label: the gain and the loss state and texts, the amount (0 included) in
// the tooltip, and a layout without its text element gives no label and leaves none behind.
#include <gtest/gtest.h>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "game/client/ui/records/rewards/RewardListServices.h"
#include "game/client/ui/blocks/text/ReputationLabel.h"
#include "support/gameui/GameUITestKit.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace reputationlabel_test {

namespace R = reputationlabel;
// kKey leads to a complete layout and kNoTextKey to one that lacks the text element; the fixture
// maps both.
constexpr std::uint32_t kKey = 0x1000003F, kNoTextKey = 0x10000040;
constexpr DID kLayout = 0x21000501, kNoTextLayout = 0x21000502, kRewardLayout = 0x21000503;
constexpr UIElementID kLabel = 0x10003B47;

// Builds small layouts in memory and maps keys to them, so that labels are created by the same key
// lookup in each test.
class ReputationLabels : public ::testing::Test {
protected:
    ReputationLabels()
    {
        // The definition is added only when the lookup finds none, since the master table is
        // reached through a global accessor and may already hold it.
        if (MasterProperty::Get()->FindDefinition(R::kTextTooltipFlag) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(R::kTextTooltipFlag, PropertyType::Bool));
        RegisterGameUIFactories(&ui.World().Manager());
        LayoutDesc* layout = layouts.Add(kLayout);
        ElementDesc label = uitest::MakeDesc(kLabel, 14, 0, 0, 100, 20);
        // The label needs both states to switch between and a child with the id R::kText.
        uitest::AddStates(label, {R::kGainState, R::kLossState});
        label.AddChild(uitest::MakeDesc(R::kText, 16, 0, 0, 100, 20));
        layout->AddElement(label);
        LayoutDesc* bare = layouts.Add(kNoTextLayout);
        // Same label id as above but without the child, so the missing text is what makes the
        // creation fail.
        bare->AddElement(uitest::MakeDesc(kLabel, 14, 0, 0, 100, 20));
        LayoutDesc* rewards = layouts.Add(kRewardLayout);
        // Repeats the shape of the label under the choice section's id, so the reward list can
        // fill it in the same way.
        ElementDesc choice = uitest::MakeDesc(RewardList::kChoiceSection, 14, 0, 0, 100, 20);
        uitest::AddStates(choice, {R::kGainState, R::kLossState});
        choice.AddChild(uitest::MakeDesc(R::kText, 16, 0, 0, 100, 20));
        rewards->AddElement(choice);
        entities.MapLayoutKeys({{kKey, kLayout}, {kNoTextKey, kNoTextLayout}, {RewardList::kSections, kRewardLayout}});
        faction.SetTokenAndTable(0x99, 0x10000001);
    }
    UIElementManager& Manager() { return ui.World().Manager(); }
    // The entity world comes first, so it is destroyed after the layouts and the UI world that
    // follow it.
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    uitest::LayoutTable layouts;
    StringInfo faction;
};

TEST_F(ReputationLabels, aGainAndALossTakeTheirOwnStateAndTexts)
{
    struct Case {
        bool gain;
        StateID state;
        std::uint32_t text, tooltip;
        std::int32_t amount;
    };
    // The loss case uses an amount of 0 on purpose, to show that the variable is added for zero
    // too.
    for (const Case& c : {Case{true, R::kGainState, R::kGainText, R::kGainTooltip, 25},
                          Case{false, R::kLossState, R::kLossText, R::kLossTooltip, 0}}) {
        UIElement* label = CreateReputationLabel(&Manager(), kKey, kLabel, c.amount, faction, c.gain);
        ASSERT_NE(label, nullptr) << c.gain;
        EXPECT_EQ(label->GetState(), c.state);
        UIElement* text = label->FindDescendant(R::kText);
        ASSERT_NE(text, nullptr);
        // The label's own text is the tooltip of its case, not the visible gain or loss text.
        EXPECT_EQ(label->GetText().GetToken(), c.tooltip);
        EXPECT_TRUE(text->IsPropertyTrue(R::kTextTooltipFlag));
        const StringInfoVariable* amount = label->GetText().FindVariable(R::kAmountVariable);
        EXPECT_NE(amount, nullptr) << "the amount is shown, 0 as well";
        EXPECT_NE(label->GetText().FindVariable(R::kFactionVariable), nullptr);
        // The qualified call reads the text kept by the base class, which is the tooltip, rather
        // than what UIElement_Text offers under the same name.
        EXPECT_EQ(text->UIElement::GetText().GetToken(), c.tooltip) << "the text element's tooltip";
        (void)c.text;
    }
}

TEST_F(ReputationLabels, aLayoutWithoutTheTextElementGivesNullAndLeavesNothing)
{
    EXPECT_EQ(CreateReputationLabel(&Manager(), kNoTextKey, kLabel, 5, faction, true), nullptr);
    // Destruction may be deferred, so the half-made label may still be found by id, provided it is
    // already waiting to be destroyed.
    UIElement* left = Manager().FindElementById(kLabel);
    EXPECT_TRUE(left == nullptr || Manager().IsDestroyPending(left));
    // A key that the fixture maps to no layout gives null as well.
    EXPECT_EQ(CreateReputationLabel(&Manager(), 0x10000099, kLabel, 5, faction, true), nullptr);
}

// The reward list's two choice sections, made and filled by the program's own services, are the
// gain and the loss labels of their counts.
TEST_F(ReputationLabels, theRewardListsChoiceSectionsAreTheGainAndTheLossLabels)
{
    ScriptRewardListServices& services = ScriptRewardListServices::Program();
    for (const bool first : {true, false}) {
        // The section comes from the layout mapped to RewardList::kSections, and it must exist
        // before FillChoiceSection can give it a state and texts.
        UIElement* section = services.CreateSection(RewardList::kSections, RewardList::kChoiceSection);
        ASSERT_NE(section, nullptr);
        // The last argument picks the side: true makes the section a gain of 40, false a loss of
        // 40.
        services.FillChoiceSection(section, 40, faction, first);
        EXPECT_EQ(section->GetState(), first ? R::kGainState : R::kLossState);
        EXPECT_EQ(section->GetText().GetToken(), first ? R::kGainTooltip : R::kLossTooltip);
        ASSERT_NE(section->GetText().FindVariable(R::kAmountVariable), nullptr);
        UIElement* text = section->FindDescendant(R::kText);
        ASSERT_NE(text, nullptr);
        // The flag sits on the text child, as it does on a label made by CreateReputationLabel.
        EXPECT_TRUE(text->IsPropertyTrue(R::kTextTooltipFlag));
    }
}

} // namespace reputationlabel_test
