// The list building blocks: the auto-size list box, the page selector, the filtered list box
// and the list search box.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "ElementsTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/lists/AutoSizeListBox.h"
#include "game/client/ui/blocks/lists/FilteredListBox.h"
#include "game/client/ui/blocks/lists/ListSearchBox.h"
#include "game/client/ui/blocks/lists/PageSelector.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace list_elements_test {

using namespace elementstest;

class ListElements : public ::testing::Test {
protected:
    UIElement* Item(UIElementID id, std::int32_t width, std::int32_t height)
    {
        return world.kit.Plain(id, 0, 0, width, height);
    }
    UIElement_Text* TextItem(UIElementID id, const char16_t* text) { return world.kit.Text(id, text); }
    // The list starts at 100 by 40, the size the tests compare with when nothing may change. The
    // two flags go into the description because the element takes them from its layout values.
    AutoSizeListBox* AutoSize(bool widthFollows, bool zeroAllowed)
    {
        ElementDesc desc = ElementsWorld::Desc(0x600, AutoSizeListBox::kClassId, 100, 40);
        SetBool(desc, AutoSizeListBox::kWidthFollowsContent, widthFollows);
        SetBool(desc, AutoSizeListBox::kZeroSizeAllowed, zeroAllowed);
        return world.Build<AutoSizeListBox>(desc);
    }
    // A filtered list under the panel whose filter source is the panel's descendant sourceId.
    FilteredListBox* FilteredUnder(UIElement* panel, UIElementID sourceId, UIElementID listId)
    {
        // The source is named by two ids: an ancestor of the list, then a descendant of that
        // ancestor. The list is therefore built under the panel, and callers create the source
        // beforehand.
        ElementDesc desc = ElementsWorld::Desc(listId, FilteredListBox::kClassId);
        SetEnum(desc, FilteredListBox::kSourceAncestor, panel->GetElementID());
        SetEnum(desc, FilteredListBox::kSourceDescendant, sourceId);
        return world.Build<FilteredListBox>(desc, panel);
    }
    ElementsWorld world;
};

// Counts the calls to SetSize, so a test can tell a repeated size from no call at all. Calls made
// while the base constructor runs do not reach this override and are not counted.
class CountingSizeList final : public AutoSizeListBox {
public:
    using AutoSizeListBox::AutoSizeListBox;
    void SetSize(std::int32_t width, std::int32_t height) override
    {
        ++sizes;
        AutoSizeListBox::SetSize(width, height);
    }
    int sizes = 0;
};

// Keeps the reported pages in order, so a test can check how many notices came as well as their
// values.
struct RecordingPages final : PageSelectorListener {
    void OnPageChanged(std::int32_t page) override { pages.push_back(page); }
    std::vector<std::int32_t> pages;
};

} // namespace list_elements_test

using namespace list_elements_test;

TEST_F(ListElements, theAutoSizeListFollowsItsItemsAsTheyComeAndGo)
{
    AutoSizeListBox* list = AutoSize(true, false);
    ASSERT_NE(list, nullptr);
    list->AppendItem(Item(0x601, 30, 10));
    EXPECT_EQ(list->GetWidth(), 30);
    EXPECT_EQ(list->GetHeight(), 10);
    EXPECT_TRUE(list->IsLayoutNeeded()) << "a fresh layout is scheduled after the fit";
    UIElement* second = Item(0x602, 50, 12);
    list->AppendItem(second);
    // The width is that of the widest item, the larger of 30 and 50, while the heights add up: 10
    // + 12 = 22. Removing the second item takes both back to 30 and 10.
    EXPECT_EQ(list->GetWidth(), 50);
    EXPECT_EQ(list->GetHeight(), 22);
    list->RemoveItem(second);
    EXPECT_EQ(list->GetWidth(), 30);
    EXPECT_EQ(list->GetHeight(), 10);
}

TEST_F(ListElements, theAutoSizeWidthStaysUnlessItFollowsAndZeroSizesNeedPermission)
{
    AutoSizeListBox* fixedWidth = AutoSize(false, false);
    fixedWidth->AppendItem(Item(0x611, 30, 10));
    // Without the width flag only the height follows the item: 100 by 40 becomes 100 by 10.
    EXPECT_EQ(fixedWidth->GetWidth(), 100);
    EXPECT_EQ(fixedWidth->GetHeight(), 10);

    AutoSizeListBox* keeps = AutoSize(true, false);
    // Nothing is appended to this list, so the fit is asked for directly.
    keeps->FitToContent();
    EXPECT_EQ(keeps->GetWidth(), 100) << "an empty list keeps its size";
    EXPECT_EQ(keeps->GetHeight(), 40);

    AutoSizeListBox* shrinks = AutoSize(true, true);
    // This is the same empty list with zero sizes allowed, so its content extent of 0 by 0 is now
    // taken over.
    shrinks->FitToContent();
    EXPECT_EQ(shrinks->GetWidth(), 0);
    EXPECT_EQ(shrinks->GetHeight(), 0);
}

TEST_F(ListElements, anUnchangedExtentSetsNoSizeAndTheWidthPropertyRunsThePendingLayoutFirst)
{
    // Built by its constructor and not by the world, since the registered class would not give the
    // counting type. It starts at 30 by 10, exactly the size of the item added below.
    CountingSizeList list(world.kit.World().Layout(), ElementsWorld::Desc(0x620, AutoSizeListBox::kClassId, 30, 10));
    list.SetParent(world.Root());
    list.AppendItem(Item(0x621, 30, 10));
    // The baseline is taken after the append, so any sizing done during the setup does not matter.
    const int afterAppend = list.sizes;
    list.FitToContent();
    list.MarkLayoutDirty();
    EXPECT_EQ(list.sizes, afterAppend) << "the box already has the content's size";
    EXPECT_TRUE(list.IsLayoutNeeded());
    PropertyValue follows(AutoSizeListBox::kWidthFollowsContent);
    follows.SetBool(true);
    // The layout left pending by MarkLayoutDirty has to run on the way through ApplyProperty,
    // which is why the flag is clear on the next line.
    list.ApplyProperty(follows);
    EXPECT_FALSE(list.IsLayoutNeeded()) << "the pending layout ran before the value was handled";
    // The list lives on the stack, so it is taken out of the tree before its destructor runs.
    list.SetParent(nullptr);
}

TEST_F(ListElements, thePageSelectorDisablesTheButtonsAtTheEndsAndTellsItsListenerAfterEachStep)
{
    // The children carry the ids the selector looks for, which is how it finds its buttons and its
    // label.
    ElementDesc desc = ElementsWorld::Desc(0x700, PageSelector::kClassId);
    desc.AddChild(ElementsWorld::Desc(PageSelector::kNextButtonId, 9));
    desc.AddChild(ElementsWorld::Desc(PageSelector::kPreviousButtonId, 9));
    desc.AddChild(ElementsWorld::Desc(PageSelector::kLabelId, 16));
    auto* selector = world.Build<PageSelector>(desc);
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(selector->GetNextButton(), nullptr);
    ASSERT_NE(selector->GetPreviousButton(), nullptr);
    ASSERT_NE(selector->GetLabel(), nullptr);
    EXPECT_EQ(selector->GetCurrentPage(), 1);

    // With one page the current page is the first and the last at once, so both buttons are
    // disabled.
    selector->SetLastPage(1);
    EXPECT_TRUE(IsElementDisabled(selector->GetPreviousButton()));
    EXPECT_TRUE(IsElementDisabled(selector->GetNextButton()));

    RecordingPages pages;
    selector->SetListener(&pages);
    // The listener is already set at this point, so the empty record shows that changing the last
    // page sends no notice.
    selector->SetLastPage(3);
    EXPECT_TRUE(pages.pages.empty()) << "setting the pages tells nobody";
    EXPECT_FALSE(IsElementDisabled(selector->GetNextButton()));
    // The steps go 1 to 2, 2 to 3 and back to 2, and the listener hears 2, 3, 2. At page 3 the
    // next button is disabled because that is the last page.
    uitest::SendUIMessage(*selector, uimsg::kSelect, selector->GetNextButton());
    EXPECT_EQ(selector->GetCurrentPage(), 2);
    EXPECT_FALSE(IsElementDisabled(selector->GetPreviousButton()));
    uitest::SendUIMessage(*selector, uimsg::kSelect, selector->GetNextButton());
    EXPECT_TRUE(IsElementDisabled(selector->GetNextButton()));
    uitest::SendUIMessage(*selector, uimsg::kSelect, selector->GetPreviousButton());
    // A select message from the label is no step, so it must add nothing to the record.
    uitest::SendUIMessage(*selector, uimsg::kSelect, selector->GetLabel());
    EXPECT_EQ(pages.pages, (std::vector<std::int32_t>{2, 3, 2}));

    // Page 5 lies beyond the last page, 3. The next button stays enabled, so it is disabled at the
    // last page itself and not past it.
    selector->SetCurrentPage(5);
    EXPECT_FALSE(IsElementDisabled(selector->GetNextButton())) << "the control does not clamp";
    EXPECT_FALSE(IsElementDisabled(selector->GetPreviousButton()));
    // Without a listener the step still has to count, here from 5 to 4. It also keeps the selector
    // from holding a pointer to the local recorder.
    selector->SetListener(nullptr);
    selector->PreviousPage();
    EXPECT_EQ(selector->GetCurrentPage(), 4);
}

TEST_F(ListElements, aPageSelectorWithoutChildrenStillCountsPages)
{
    auto* selector = world.Build<PageSelector>(ElementsWorld::Desc(0x710, PageSelector::kClassId));
    ASSERT_NE(selector, nullptr);
    // There are no buttons or label to update here, so both calls must cope with their absence and
    // still move the page.
    selector->SetLastPage(2);
    selector->NextPage();
    EXPECT_EQ(selector->GetCurrentPage(), 2);
}

TEST_F(ListElements, theFilteredListShowsOnlyMatchingItemsAndFiltersNewOnes)
{
    UIElement* panel = world.kit.Plain(0x800, 0, 0, 200, 200);
    UIElement_Text* source = world.kit.Text(0x801, u"", panel);
    FilteredListBox* list = FilteredUnder(panel, 0x801, 0x802);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetFilterSource(), source);
    UIElement_Text* ore = TextItem(0x810, u"Iron Ore");
    UIElement_Text* bar = TextItem(0x811, u"Iron Bar");
    list->AppendItem(ore);
    list->AppendItem(bar);

    // The words match in any order and without regard to case: "Iron Ore" holds both "ore" and
    // "iron", while "Iron Bar" lacks "ore".
    source->SetLiteralText(RefWString(u"ore iron"));
    UIMessage typed;
    typed.type = UIElement_Text::kMsgCharacter;
    typed.target = source;
    // The message names just its type and the source. The filter text itself is read from the
    // source element.
    list->HandleMessage(typed);
    EXPECT_TRUE(ore->IsVisible());
    EXPECT_FALSE(bar->IsVisible());

    UIElement_Text* late = TextItem(0x812, u"Copper");
    list->AppendItem(late);
    EXPECT_FALSE(late->IsVisible()) << "an item added under a filter is shown only when it matches";

    // The source is emptied but the message names another element. Had the list read the source
    // again, the bar would have come back.
    typed.target = bar;
    source->SetLiteralText(RefWString(u""));
    list->HandleMessage(typed);
    EXPECT_FALSE(bar->IsVisible()) << "notices about other elements do not touch the filter";

    // Sets the filter directly, without going through the source element or a message.
    list->SetFilter(RefWString(u""));
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(late->IsVisible()) << "the empty filter shows every item";

    // The same text in another buffer still re-filters.
    bar->SetVisible(false);
    list->SetFilter(RefWString(u""));
    EXPECT_TRUE(bar->IsVisible());
}

TEST_F(ListElements, aFilterSourceThatIsNoTextIsNeverObserved)
{
    UIElement* panel = world.kit.Plain(0x820, 0, 0, 200, 200);
    // This element has the id the list looks for but is no text, so the id alone must not make it
    // the filter source.
    world.kit.Plain(0x821, 0, 0, 10, 10, panel);
    FilteredListBox* list = FilteredUnder(panel, 0x821, 0x822);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetFilterSource(), nullptr);
    UIElement_Text* item = TextItem(0x823, u"Anything");
    list->AppendItem(item);
    EXPECT_TRUE(item->IsVisible());
}

TEST_F(ListElements, aFilterSourceDestroyedFirstIsForgotten)
{
    UIElement* panel = world.kit.Plain(0x830, 0, 0, 200, 200);
    UIElement_Text* source = world.kit.Text(0x831, u"x", panel);
    FilteredListBox* list = FilteredUnder(panel, 0x831, 0x832);
    ASSERT_EQ(list->GetFilterSource(), source);
    // The source goes before the list that observes it, so the list has to drop its pointer
    // instead of returning a dead one.
    delete source;
    EXPECT_EQ(list->GetFilterSource(), nullptr);
}

TEST_F(ListElements, searchEntriesAreHiddenOnlyWhenTheirSearchTextMissesTheSharedFilter)
{
    // The filter is shared by all search boxes through static functions and outlasts the box that
    // set it. It is reset at both ends so that no test sees the text of another.
    ListSearchBox::ResetSearchFilterForTesting();
    // A null search text leaves the property out altogether, which is a different case from an
    // empty string.
    auto entry = [&](UIElementID id, const char16_t* search, bool never) {
        ElementDesc desc = ElementsWorld::Desc(id, 14);
        if (search != nullptr) SetStringInfo(desc, ListSearchBox::kSearchText, LiteralText(search));
        if (never) SetBool(desc, ListSearchBox::kNeverFiltered, true);
        return world.kit.World().Build(desc);
    };
    UIElement* ore = entry(0x901, u"Iron Ore", false);
    UIElement* bar = entry(0x902, u"Iron Bar", false);
    UIElement* bare = entry(0x903, nullptr, false);
    UIElement* kept = entry(0x904, u"Copper", true);
    // A null entry counts as filtered out even while there is no filter.
    EXPECT_TRUE(ListSearchBox::IsFilteredOut(nullptr));
    EXPECT_FALSE(ListSearchBox::IsFilteredOut(bar)) << "no filter yet";

    // The tree is found below the search box's top-level ancestor.
    UIElement* window = world.kit.Plain(0x90F, 0, 0, 200, 200);
    window->SetFlags1(UIElement::kF1TopLevel, true);
    // The tree sits one level below the window and the box directly in the window, so the target
    // is no child or sibling of the box. It is reached by going up to the window and then down
    // through its descendants.
    UIElement* inner = world.kit.Plain(0x90E, 0, 0, 200, 200, window);
    UIElement_TreeView* tree = world.Build<UIElement_TreeView>(ElementsWorld::Desc(0x910, 10), inner);
    ASSERT_NE(tree, nullptr);
    ElementDesc boxDesc = ElementsWorld::Desc(0x911, ListSearchBox::kClassId);
    SetEnum(boxDesc, ListSearchBox::kTargetId, 0x910);
    auto* box = world.Build<ListSearchBox>(boxDesc, window);
    ASSERT_NE(box, nullptr);
    // The target has to be known as soon as the box is built, so the tree is created first.
    ASSERT_EQ(box->GetSearchTarget(), tree);
    box->SetLiteralText(RefWString(u"ore"));
    UIMessage typed;
    typed.type = UIElement_Text::kMsgCharacter;
    typed.target = box;
    box->HandleMessage(typed);
    EXPECT_EQ(ListSearchBox::GetSearchFilter(), RefWString(u"ore"));
    EXPECT_FALSE(ListSearchBox::IsFilteredOut(ore));
    EXPECT_TRUE(ListSearchBox::IsFilteredOut(bar));
    EXPECT_FALSE(ListSearchBox::IsFilteredOut(bare)) << "an entry without a search text is never hidden";
    // "Copper" does not contain "ore" either, so the never-filtered flag alone keeps this entry.
    EXPECT_FALSE(ListSearchBox::IsFilteredOut(kept));

    box->SetLiteralText(RefWString(u""));
    // The earlier message is used again. The box reads its own text on each one, which is now
    // empty.
    box->HandleMessage(typed);
    EXPECT_FALSE(ListSearchBox::IsFilteredOut(bar)) << "clearing the text shows every entry again";

    // Typed characters pass the name filter, which never takes a bracket.
    box->SetEditable(true);
    EXPECT_FALSE(box->TypeCharacter(u'['));
    // The text was cleared above, so an empty text shows that the refused bracket left nothing
    // behind.
    EXPECT_TRUE(box->GetText().IsEmpty());
    ListSearchBox::ResetSearchFilterForTesting();
}

// Typing re-filters the list's rows at once. A backspace reaches the box as the input action it
// is (message 63): the list is filtered by the text the backspace leaves, not by the text before it.
TEST_F(ListElements, aBackspaceInTheSearchBoxFiltersByTheTextItLeaves)
{
    ListSearchBox::ResetSearchFilterForTesting();
    UIElement* window = world.kit.Plain(0x930, 0, 0, 200, 200);
    window->SetFlags1(UIElement::kF1TopLevel, true);
    ASSERT_NE(world.Build<UIElement_TreeView>(ElementsWorld::Desc(0x931, 10), window), nullptr);
    ElementDesc boxDesc = ElementsWorld::Desc(0x932, ListSearchBox::kClassId);
    SetEnum(boxDesc, ListSearchBox::kTargetId, 0x931);
    auto* box = world.Build<ListSearchBox>(boxDesc, window);
    ASSERT_NE(box, nullptr);
    box->SetEditable(true);
    // The name filter's rules are the game data's; without them here every character is let in.
    box->SetCharacterFilter(nullptr);
    // Two rows of the list: typing hides the one whose text misses the filter at once.
    auto* tree = dynamic_cast<UIElement_TreeView*>(window->FindDescendant(0x931));
    ASSERT_NE(tree, nullptr);
    // Appends an entry with a search text to the tree. The lambda returns a value, so it uses
    // EXPECT_TRUE; the fatal ASSERT macros compile only in functions returning void.
    auto row = [&](UIElementID id, const char16_t* search) {
        ElementDesc desc = ElementsWorld::Desc(id, 14);
        SetStringInfo(desc, ListSearchBox::kSearchText, LiteralText(search));
        UIElement* element = world.kit.World().Build(desc);
        EXPECT_TRUE(tree->AppendItem(element));
        return element;
    };
    UIElement* ore = row(0x933, u"Iron Ore");
    UIElement* bar = row(0x934, u"Iron Bar");
    tree->Layout(-1, -1);
    // No message is sent by hand here, so typing a character has to update the filter by itself.
    for (char16_t c : std::u16string_view(u"orex")) ASSERT_TRUE(box->TypeCharacter(c));
    EXPECT_EQ(ListSearchBox::GetSearchFilter(), RefWString(u"orex"));
    EXPECT_FALSE(ore->IsVisible()) << "no row's text holds \"orex\"";
    // The action number travels in the first parameter of the message, whose type says only that
    // it is an input action.
    constexpr std::uintptr_t kBackspaceAction = 99;
    UIMessage backspace;
    backspace.type = UIElement_Text::kMsgInputAction;
    backspace.target = box;
    backspace.param1 = kBackspaceAction;
    // The order inside the box matters: the text must shrink from "orex" to "ore" before the
    // filter is taken from it. Reading it first would leave the filter one character behind and
    // the ore hidden.
    box->HandleMessage(backspace);
    EXPECT_EQ(box->GetText(), RefWString(u"ore"));
    EXPECT_EQ(ListSearchBox::GetSearchFilter(), RefWString(u"ore"));
    EXPECT_TRUE(ore->IsVisible()) << "the backspace's text names the ore";
    // The bar is hidden under both "orex" and "ore", so it is the ore row that shows whether the
    // filter was renewed.
    EXPECT_FALSE(bar->IsVisible());
    ListSearchBox::ResetSearchFilterForTesting();
}

TEST_F(ListElements, aSearchBoxNamingNoTreeListChangesNothing)
{
    ListSearchBox::ResetSearchFilterForTesting();
    // The target id does resolve to an element, but that element is no tree view, so the box ends
    // up without a target.
    world.kit.Plain(0x920, 0, 0, 10, 10);
    ElementDesc boxDesc = ElementsWorld::Desc(0x921, ListSearchBox::kClassId);
    SetEnum(boxDesc, ListSearchBox::kTargetId, 0x920);
    auto* box = world.Build<ListSearchBox>(boxDesc);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSearchTarget(), nullptr);
    box->SetLiteralText(RefWString(u"ore"));
    // The box holds "ore" when it is asked to filter, yet without a target it must not pass that
    // text on to the shared filter.
    box->ApplyFilter();
    EXPECT_TRUE(ListSearchBox::GetSearchFilter().IsEmpty());
}
