// The player searches' text boxes: the level boxes take digits only and the comment boxes the
// name filter's free text, and Tab moves through each panel's boxes in its order while the panel is on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/social/listing/FellowshipSearchPanel.h"
#include "game/client/ui/social/listing/WhoListPanel.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "support/gameui/GameUITestKit.h"

namespace listing_input_test {

using uitest::MakeDesc;

// Builds panel roots in memory and lets the real panels attach to them. A test first calls Panel,
// then constructs the panel object on that root, and after that types into the boxes, asks for the
// Tab chain or reads tooltips from the same elements.
class ListingInput : public ::testing::Test {
protected:
    // Without these classes the world could not build the text boxes that Panel asks for by class
    // number.
    ListingInput() { RegisterTextElementClasses(world.Manager()); }

    // A panel root with a list and an editable text box for each id.
    UIElement* Panel(UIElementID panelId, UIElementID listId, const std::vector<UIElementID>& boxes)
    {
        UIElement* root = world.Build(MakeDesc(panelId, 14, 0, 0, 300, 200));
        world.Build(MakeDesc(listId, 7, 0, 0, 200, 100), root);
        // Boxes are created in the order of the given ids, which need not be the panel's Tab
        // order.
        for (UIElementID id : boxes)
            if (auto* box = Box(world.Build(MakeDesc(id, UIElement_Text::kClassNumber, 0, 0, 80, 20), root)))
                box->SetEditable(true);
        return root;
    }
    static UIElement_Text* Box(UIElement* element)
    {
        // The cast follows a class check: a null element or one of another class gives null.
        return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    }
    // What a typed line leaves in the box.
    static std::u16string Typed(UIElement* root, UIElementID id, const std::u16string& line)
    {
        UIElement_Text* box = Box(root->FindDescendant(id));
        // A missing box yields a text that no case expects, so the case fails with a readable
        // value instead of a crash.
        if (box == nullptr) return u"(no box)";
        // Characters go in one at a time, as from a keyboard, so the box judges each by itself and
        // a refused one does not stop those after it.
        for (char16_t c : line)
            box->TypeCharacter(c);
        return std::u16string(box->GetText().GetView());
    }

    // Declared before the world, so the notice sources outlive the elements.
    NoticeTestSources sources;
    uitest::UIWorld world;
};

TEST_F(ListingInput, theLevelBoxesTakeDigitsAndTheCommentBoxesFreeTextWithoutBrackets)
{
    using W = WhoListPanel;
    using F = FellowshipSearchPanel;
    UIElement* whoRoot = Panel(W::kPanelElement, W::kList, {W::kMinimumBox, W::kMaximumBox, W::kCommentBox, W::kWordsBox});
    UIElement* fellowshipRoot = Panel(F::kPanelElement, F::kList, {F::kMinimumBox, F::kMaximumBox, F::kCommentBox});
    UIMainFramework owner;
    // Constructing the panels is enough to set the boxes' input rules; nothing else is called
    // before the typing starts.
    W who(&owner, whoRoot);
    F fellowship(&owner, fellowshipRoot);
    struct Case {
        UIElement* root;
        UIElementID box;
        std::u16string typed, kept;
    };
    // Refused characters drop out and the rest close up: "0x10" leaves "010", with its leading
    // zero, and "9.5" leaves "95". Each case has a box of its own, since the text is not cleared
    // between cases.
    const Case cases[] = {
        {whoRoot, W::kMinimumBox, u"1a2 3", u"123"},
        {whoRoot, W::kMaximumBox, u"-50x", u"50"},
        // The comment boxes take what the name filter's data allows (none here) and never a bracket.
        {whoRoot, W::kCommentBox, u"[]", u""},
        {whoRoot, W::kWordsBox, u"[a]", u"[a]"}, // the search words keep what the player types
        {fellowshipRoot, F::kMinimumBox, u"0x10", u"010"},
        {fellowshipRoot, F::kMaximumBox, u"9.5", u"95"},
        {fellowshipRoot, F::kCommentBox, u"][", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Typed(c.root, c.box, c.typed), c.kept) << std::hex << c.box;
}

TEST_F(ListingInput, tabMovesThroughEachPanelsBoxesInItsOrderOnlyWhileThePanelIsOnScreen)
{
    using W = WhoListPanel;
    using F = FellowshipSearchPanel;
    UIElement* whoRoot = Panel(W::kPanelElement, W::kList, {W::kMinimumBox, W::kMaximumBox, W::kCommentBox, W::kWordsBox});
    UIElement* fellowshipRoot = Panel(F::kPanelElement, F::kList, {F::kMinimumBox, F::kMaximumBox, F::kCommentBox});
    UIMainFramework owner;
    W who(&owner, whoRoot);
    F fellowship(&owner, fellowshipRoot);
    EXPECT_FALSE(who.GetTabChain().IsSet()) << "nothing before the panel is seen";
    // The roots are visible from the start, so this first check is what sets up the Tab chains.
    who.CheckVisibility();
    fellowship.CheckVisibility();
    // Walks a copy of the chain, leaving the panel's own untouched, and returns the ids visited
    // from the given box on.
    const auto order = [](const FocusChain& held, UIElement* root, UIElementID first) {
        FocusChain chain = held;
        std::vector<UIElementID> ids;
        const UIElement* at = root->FindDescendant(first);
        // Takes as many steps as the chain has boxes, so a closed ring of four gives five ids, the
        // last equal to the first. A null from OnTab ends the walk early and makes the list too
        // short to match.
        for (std::size_t i = 0; i < chain.Size() && at != nullptr; ++i) {
            ids.push_back(at->GetElementID());
            at = chain.OnTab(at);
        }
        if (at != nullptr) ids.push_back(at->GetElementID());
        return ids;
    };
    // The comment box leads to the minimum, the maximum and the words, although Panel created the
    // minimum box first: the order is the panel's own.
    EXPECT_EQ(order(who.GetTabChain(), whoRoot, W::kCommentBox),
              (std::vector<UIElementID>{W::kCommentBox, W::kMinimumBox, W::kMaximumBox, W::kWordsBox, W::kCommentBox}));
    EXPECT_EQ(order(fellowship.GetTabChain(), fellowshipRoot, F::kMinimumBox),
              (std::vector<UIElementID>{F::kMinimumBox, F::kMaximumBox, F::kCommentBox, F::kMinimumBox}));
    whoRoot->SetVisible(false);
    fellowshipRoot->SetVisible(false);
    // Hiding the root is followed by another check, in which the panel notices the change and
    // drops its chain.
    who.CheckVisibility();
    fellowship.CheckVisibility();
    EXPECT_FALSE(who.GetTabChain().IsSet()) << "hidden, the panel lets Tab go";
    EXPECT_FALSE(fellowship.GetTabChain().IsSet());
}

// Players of the other side see their side's texts: the toggles', the invite button's, the
// first activity menu's and the group button's tooltips.
TEST_F(ListingInput, theOtherSidesPlayerSeesItsOwnTooltipsAndGroupButtonLabel)
{
    using W = WhoListPanel;
    gameuitest::GameUIEntityWorld entities;
    // The tooltip property needs a definition before it can be stored, and an earlier test may
    // already have added one to the shared registry.
    if (MasterProperty::Get()->FindDefinition(uiprop::kTooltipText) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(uiprop::kTooltipText, PropertyType::StringInfo));
    WorldEntity* player = entities.Make(0x0200000000000071ull);
    entities.SetLocalPlayer(player);
    // This panel gets no text boxes at all; the panel object has to cope with their absence.
    UIElement* root = Panel(W::kPanelElement, W::kList, {});
    for (UIElementID id : {W::kToggleB, W::kLookingOnly, W::kInviteButton, W::kActivityMenu1, W::kOtherSideButton})
        world.Build(MakeDesc(id, 14, 0, 0, 40, 20), root);
    UIMainFramework owner;
    // Side 1 must run first. Both rounds use the same elements, and tooltips written for side 2
    // would still be there for a later side 1 check.
    for (std::uint32_t side : {1u, 2u}) {
        W who(&owner, root);
        // Set before PlayerAvailable, so that call already works with the chosen side.
        who.SetSideForTesting(side);
        who.PlayerAvailable(player);
        const auto tooltip = [&](UIElementID id) {
            // Starts empty for each lookup, so an element without a tooltip reads as token 0.
            StringInfo text;
            root->FindDescendant(id)->GetStringInfoProperty(uiprop::kTooltipText, text);
            return text.GetToken();
        };
        if (side == 1) {
            EXPECT_EQ(tooltip(W::kToggleB), 0u) << "side 1 keeps the layout's texts";
            continue;
        }
        EXPECT_EQ(tooltip(W::kToggleB), SocialToken("ID_Social_LFP_Tootip_MP_LFG").GetToken());
        EXPECT_EQ(tooltip(W::kLookingOnly), SocialToken("ID_Button_ShowLFGOnly_MP_TT").GetToken());
        EXPECT_EQ(tooltip(W::kInviteButton), SocialToken("ID_Social_Who_tt_MP_InviteButton").GetToken());
        EXPECT_EQ(tooltip(W::kActivityMenu1), W::kOtherSideActivityTooltip);
        EXPECT_EQ(tooltip(W::kOtherSideButton), W::kOtherSideButtonTooltip);
    }
}

} // namespace listing_input_test
