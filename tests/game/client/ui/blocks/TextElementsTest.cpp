// The text labels: the toggle button, the link text, the player-kind text, the random string,
// the frame rate and the tooltip label.
#include <gtest/gtest.h>

#include <vector>

#include "ElementsTestWorld.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/gametime/FrameRateMeter.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "game/client/ui/blocks/text/ContentToggleText.h"
#include "game/client/ui/blocks/text/FrameRateText.h"
#include "game/client/ui/blocks/text/LinkTextElement.h"
#include "game/client/ui/blocks/text/PlayerKindText.h"
#include "game/client/ui/blocks/text/RandomStringText.h"
#include "game/client/ui/blocks/text/ToggleButtonText.h"
#include "game/client/ui/blocks/text/TooltipTextLabel.h"
#include "support/FakeClock.h"

namespace text_elements_test {

using namespace elementstest;

// Collects the values fired by the link texts. It outlives a single test, so a test using it
// clears it first.
std::vector<std::uint32_t> g_links;

// A plain function with a global list, because the hook is installed as a function address and can
// carry no state of its own.
bool RecordLink(std::uint32_t value)
{
    g_links.push_back(value);
    return true;
}

} // namespace text_elements_test

using namespace text_elements_test;

// One target goes through hidden and visible again, and each later check relies on the visibility
// the earlier ones left. The toggle and the target are siblings below the panel, so the target is
// reached by going up to 0x100 and then down to 0x101.
TEST(TextElements, theToggleButtonInvertsItsTargetUnlessItCarriesANoticeValue)
{
    ElementsWorld world;
    UIElement* panel = world.kit.Plain(0x100, 0, 0, 100, 100);
    UIElement* target = world.kit.Plain(0x101, 0, 0, 10, 10, panel);
    ElementDesc desc = ElementsWorld::Desc(0x102, ToggleButtonText::kClassId);
    SetEnum(desc, ToggleButtonText::kTargetAncestor, 0x100);
    SetEnum(desc, ToggleButtonText::kTargetDescendant, 0x101);
    auto* toggle = world.Build<ToggleButtonText>(desc, panel);
    ASSERT_NE(toggle, nullptr);
    // The last argument is the element the activation is about. Here it is the toggle itself,
    // which hides the target; the next message names the target instead and must not flip it back.
    uitest::SendUIMessage(*toggle, uimsg::kSelect, toggle);
    EXPECT_FALSE(target->IsVisible());
    uitest::SendUIMessage(*toggle, uimsg::kSelect, target);
    EXPECT_FALSE(target->IsVisible()) << "activations about other elements pass through";
    uitest::SendUIMessage(*toggle, uimsg::kSelect, toggle);
    EXPECT_TRUE(target->IsVisible());

    SetEnum(desc, ToggleButtonText::kNoticeValue, 4);
    // The description is reused with the target ids still in it, so the notice value alone
    // accounts for the target staying visible. The new element id keeps the two siblings apart.
    desc.elementId = 0x103;
    auto* noticing = world.Build<ToggleButtonText>(desc, panel);
    uitest::SendUIMessage(*noticing, uimsg::kSelect, noticing);
    EXPECT_TRUE(target->IsVisible()) << "a notice value never touches the target";

    ElementDesc lost = ElementsWorld::Desc(0x104, ToggleButtonText::kClassId);
    // Names a descendant that exists nowhere in the tree and sets no ancestor, so the lookup fails
    // and the activation must pass without hiding the text itself.
    SetEnum(lost, ToggleButtonText::kTargetDescendant, 0x999);
    auto* lonely = world.Build<ToggleButtonText>(lost, panel);
    uitest::SendUIMessage(*lonely, uimsg::kSelect, lonely);
    EXPECT_TRUE(lonely->IsVisible()) << "a target that cannot be found changes nothing";
}

TEST(TextElements, theLinkTextTakesItsOwnValueElseItsSurroundingsAndFiresOnlyForItself)
{
    ElementsWorld world;
    g_links.clear();
    // The hook is shared by the whole program. The previous one is kept here and put back at the
    // end, so that later tests do not fire into this list.
    const LinkNoticeFire previous = SetLinkNoticeFire(&RecordLink);
    ElementDesc parentDesc = ElementsWorld::Desc(0x200, 14);
    // The parent carries the surrounding value under a different property from the link texts'
    // own, and 77 is what a child without a usable value resolves to.
    SetEnum(parentDesc, LinkTextElement::kSurroundingLinkValue, 77);
    UIElement* parent = world.kit.World().Build(parentDesc);
    ElementDesc own = ElementsWorld::Desc(0x201, LinkTextElement::kClassId);
    SetEnum(own, LinkTextElement::kOwnLinkValue, 5);
    auto* owned = world.Build<LinkTextElement>(own, parent);
    ElementDesc zero = ElementsWorld::Desc(0x202, LinkTextElement::kClassId);
    // The property is present but 0, which counts the same as having no value of its own.
    SetEnum(zero, LinkTextElement::kOwnLinkValue, 0);
    auto* inherits = world.Build<LinkTextElement>(zero, parent);
    auto* orphan = world.Build<LinkTextElement>(ElementsWorld::Desc(0x203, LinkTextElement::kClassId));
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(inherits, nullptr);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(owned->ResolveLinkValue(), 5u);
    EXPECT_EQ(inherits->ResolveLinkValue(), 77u) << "0 on the element falls through to the parent";
    EXPECT_EQ(orphan->ResolveLinkValue(), 0u);
    uitest::SendUIMessage(*owned, uimsg::kSelect, owned);
    // Sent to one link text about another, so nothing may fire. If it did, the list would read 5,
    // 5, 77.
    uitest::SendUIMessage(*owned, uimsg::kSelect, inherits);
    uitest::SendUIMessage(*inherits, uimsg::kSelect, inherits);
    // With no own value and no surrounding one, the link resolves to 0, and 0 is not fired; that
    // is why the list ends after 77.
    uitest::SendUIMessage(*orphan, uimsg::kSelect, orphan);
    EXPECT_EQ(g_links, (std::vector<std::uint32_t>{5, 77}));
    SetLinkNoticeFire(previous);
}

// Runs a fresh element for each kind. Kinds 1 to 3 each have a text of their own, while 0 and 4,
// just outside that range, must leave the element's text alone.
TEST(TextElements, thePlayerKindTextShowsTheTextOfTheKindAndKeepsItsOwnForOtherKinds)
{
    gameuitest::GameUIEntityWorld entities;
    ElementsWorld world;
    WorldEntity* player = entities.Make(0x0100000000000001ull);
    entities.SetLocalPlayer(player);
    const struct {
        std::uint32_t kind;
        const char16_t* shown;
    } cases[] = {{3, u"three"}, {1, u"one"}, {2, u"two"}, {0, u"layout"}, {4, u"layout"}};
    UIElementID id = 0x300;
    for (const auto& c : cases) {
        // The kind lives on the player and not on the element, so it has to be written before the
        // rule is applied with that player.
        gameuitest::GameUIEntityWorld::SetEnum(player, PlayerKindText::kPlayerKind, c.kind);
        ElementDesc desc = ElementsWorld::Desc(++id, PlayerKindText::kClassId);
        SetStringInfo(desc, PlayerKindText::kKind3Text, LiteralText(u"three"));
        SetStringInfo(desc, PlayerKindText::kKind1Text, LiteralText(u"one"));
        SetStringInfo(desc, PlayerKindText::kKind2Text, LiteralText(u"two"));
        auto* text = world.Build<PlayerKindText>(desc);
        ASSERT_NE(text, nullptr);
        // Gives the element a text to keep when building left it empty. Kinds 0 and 4 are then
        // expected to show this word, and the others to replace it.
        if (text->GetText().IsEmpty()) text->SetLiteralText(RefWString(u"layout"));
        text->ApplyKindRule(player);
        PropertyValue kind;
        // Confirms the inputs of the rule, the kind on the player and the string on the element,
        // so a wrong text below points at the rule and not at the setup.
        ASSERT_TRUE(EntityProperties::Inq(player, PlayerKindText::kPlayerKind, kind));
        StringInfo three;
        ASSERT_TRUE(text->GetStringInfoProperty(PlayerKindText::kKind3Text, three));
        // A text that was set may still be waiting to be resolved, so the pending ones are
        // processed before the result is read.
        text->ProcessPendingTexts();
        EXPECT_EQ(std::u16string(text->GetText().GetView()), std::u16string(c.shown)) << c.kind;
    }
}

// Tries both ways to a table, a direct call with an id that cannot be loaded here and a property
// holding 0. Neither may clear the text or replace it.
TEST(TextElements, aRandomStringWithoutALoadableTableLeavesTheTextAsItWas)
{
    ElementsWorld world;
    auto* text = world.Build<RandomStringText>(ElementsWorld::Desc(0x400, RandomStringText::kClassId));
    ASSERT_NE(text, nullptr);
    text->SetLiteralText(RefWString(u"kept"));
    EXPECT_FALSE(text->ShowRandomEntry(0x23000001));
    PropertyValue invalid(RandomStringText::kStringTable);
    invalid.SetUInt(0);
    text->ApplyProperty(invalid);
    EXPECT_EQ(text->GetText(), RefWString(u"kept"));
}

// Drives the element with a hand-moved clock, 25 ms a frame, so the number of updates depends on
// no real time.
TEST(TextElements, theFrameRateUpdatesAtMostTenTimesASecondAndOnlyWhileShown)
{
    ElementsWorld world;
    // The fake time source is put in place before the clock is installed, so the clock runs on it
    // from the start.
    testsupport::FakeClock fake(1'000'000'000ull);
    Clock::Install();
    ElementDesc desc = ElementsWorld::Desc(0x500, FrameRateText::kClassId);
    SetStringInfo(desc, FrameRateText::kTextTemplate, LiteralText(u"fps"));
    SetEnum(desc, FrameRateText::kTextChild, 0x501);
    // The frame rate text writes into a child, found by the id given in the property above; the
    // child has to be of the text class, 16.
    desc.AddChild(ElementsWorld::Desc(0x501, 16));
    auto* rate = world.Build<FrameRateText>(desc);
    ASSERT_NE(rate, nullptr);
    // Twenty frames of 25 ms make 500 ms. With at least 100 ms between updates, every fourth frame
    // can update, which gives five; if slightly more than 100 ms must pass, it is every fifth
    // frame and four updates. The bounds below admit both.
    for (int frame = 0; frame < 20; ++frame) {
        fake.AdvanceMilliseconds(25);
        Clock::Get()->Update();
        FrameRateMeter::Instance().AddFrame();
        rate->OnUpdateRequest(FrameRateText::kFrameUpdate, 0);
    }
    const std::uint32_t shown = rate->GetUpdateCount();
    EXPECT_GE(shown, 4u);
    EXPECT_LE(shown, 5u) << "half a second of frames gives at most five updates";
    // Another 500 ms go by, enough for several updates were the element shown, so an unchanged
    // count shows that visibility stopped them.
    rate->SetVisible(false);
    for (int frame = 0; frame < 20; ++frame) {
        fake.AdvanceMilliseconds(25);
        Clock::Get()->Update();
        rate->OnUpdateRequest(FrameRateText::kFrameUpdate, 0);
    }
    EXPECT_EQ(rate->GetUpdateCount(), shown) << "a hidden frame rate is never updated";
    rate->SetVisible(true);
    // The element itself is visible again and only the root is hidden, so its own flag is not
    // enough to decide; the whole chain of ancestors counts.
    world.Root()->SetVisible(false);
    fake.AdvanceMilliseconds(500);
    Clock::Get()->Update();
    rate->OnUpdateRequest(FrameRateText::kFrameUpdate, 0);
    EXPECT_EQ(rate->GetUpdateCount(), shown) << "nor one a hidden ancestor hides";
    world.Root()->SetVisible(true);
    // The clock and the frame meter are shared by the whole program, so both are reset, or later
    // tests would begin with this test's time and frames.
    Clock::ResetForTesting();
    FrameRateMeter::Instance().Reset();
}

TEST(TextElements, theTooltipLabelShowsItsTooltipExactlyWhileDraggable)
{
    ElementsWorld world;
    auto* label = world.Build<TooltipTextLabel>(ElementsWorld::Desc(0x600, TooltipTextLabel::kClassId));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetFlags1() & TooltipTextLabel::kCreationFlag, 0u);
    // Goes on and then off on the same label, so the tooltip must be withdrawn as well as granted.
    // Both the label's answer and the stored property are checked, as the two have to agree.
    for (bool draggable : {true, false}) {
        PropertyValue drag(uiprop::kDraggable);
        drag.SetBool(draggable);
        label->SetProperty(drag);
        EXPECT_EQ(label->WantsTooltip(), draggable);
        EXPECT_EQ(label->IsPropertyTrue(uiprop::kShowsTooltip), draggable);
    }
}

// Three toggles act on one tree in turn, and each check starts from the folding the previous one
// left.
TEST(TextElements, theContentToggleFoldsTheTreeBelowItsAnchorAndDropsOtherActivations)
{
    ElementsWorld world;
    UIElement* anchor = world.kit.Plain(0x700, 0, 0, 100, 100);
    auto* tree = world.Build<UIElement_TreeView>(ElementsWorld::Desc(0x701, 10), anchor);
    ASSERT_NE(tree, nullptr);
    UIElement* parentRow = world.kit.Plain(0x702, 0, 0, 10, 10);
    UIElement* childRow = world.kit.Plain(0x703, 0, 0, 10, 10);
    ASSERT_TRUE(tree->AppendItem(parentRow));
    // The second argument becomes the parent here; the descendant count of 1 asserted below
    // confirms that the child row lies under the parent row.
    ASSERT_TRUE(tree->InsertItemBefore(childRow, parentRow));
    ASSERT_TRUE(tree->ContainsItem(parentRow));
    ASSERT_EQ(tree->DescendantCount(parentRow), 1);
    // The holder stands beside the tree below the anchor. A toggle inside it has the anchor among
    // its ancestors but no tree below itself, which makes the anchor id necessary.
    UIElement* holder = world.kit.Plain(0x704, 0, 0, 50, 50, anchor);
    ElementDesc desc = ElementsWorld::Desc(0x705, ContentToggleText::kClassId);
    SetEnum(desc, ContentToggleText::kAnchorId, 0x700);
    SetEnum(desc, ContentToggleText::kContentId, 0x701);
    SetBool(desc, ContentToggleText::kShowContent, false);
    auto* fold = world.Build<ContentToggleText>(desc, holder);
    ASSERT_NE(fold, nullptr);
    // The tree is opened first, since folding a row that is already closed would show nothing.
    tree->ExpandAll(true);
    ASSERT_TRUE(tree->IsExpanded(parentRow));
    EXPECT_EQ(uitest::SendUIMessage(*fold, uimsg::kSelect, holder), kUINotHandled)
        << "an activation about another element is dropped";
    EXPECT_TRUE(tree->IsExpanded(parentRow));
    uitest::SendUIMessage(*fold, uimsg::kSelect, fold);
    EXPECT_FALSE(tree->IsExpanded(parentRow));

    ElementDesc showDesc = ElementsWorld::Desc(0x706, ContentToggleText::kClassId);
    SetEnum(showDesc, ContentToggleText::kAnchorId, 0x700);
    SetEnum(showDesc, ContentToggleText::kContentId, 0x701);
    // This toggle has no show property. The row is closed at this point, so finding it open
    // afterwards proves that the default is to show.
    auto* show = world.Build<ContentToggleText>(showDesc, holder);
    uitest::SendUIMessage(*show, uimsg::kSelect, show);
    EXPECT_TRUE(tree->IsExpanded(parentRow)) << "the content shows by default";

    // Without the anchor the search starts below the text itself, where there is no tree.
    ElementDesc lostDesc = ElementsWorld::Desc(0x707, ContentToggleText::kClassId);
    SetEnum(lostDesc, ContentToggleText::kContentId, 0x701);
    // Had the tree been found, this value would have folded it. The row is open from the step
    // before, so its staying open shows that the search failed quietly.
    SetBool(lostDesc, ContentToggleText::kShowContent, false);
    auto* lost = world.Build<ContentToggleText>(lostDesc, holder);
    uitest::SendUIMessage(*lost, uimsg::kSelect, lost);
    EXPECT_TRUE(tree->IsExpanded(parentRow));
}
