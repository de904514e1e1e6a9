// The crafting window's recipe pages: recipes listed by tier and category from the crafting
// data, headers highlighted exactly while a recipe under them can be made, craftable counts read
// from the inventory on each item notice, updates held back while the window is closed, the two
// orders and the search.
#include "game/client/ui/social/crafting/CraftingRecipePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CraftingTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyObserverRegistry.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/social/crafting/CraftingRecipePanel.h"
#include "game/client/ui/social/crafting/CraftingWindowController.h"

namespace crafting_recipe_page_test {

using namespace craftingtest;
using CRP = CraftingRecipePage;

constexpr std::uint32_t kSmithing = 7, kTailoring = 8;
constexpr std::uint32_t kOre = 100, kCloth = 101, kGem = 102;
constexpr std::uint32_t kTierOne = 1, kTierTwo = 2, kWeapons = 10, kArmour = 11;

UIElementID HeaderState(UIElement* header, UIElementID textId)
{
    UIElement* text = header != nullptr ? header->FindDescendant(textId) : nullptr;
    return text != nullptr ? text->GetState() : 0xFFFFFFFF;
}

bool Highlighted(UIElement* header)
{
    if (header == nullptr) return false;
    const UIElementID id = header->GetElementID() == CRP::kTierHeader ? CRP::kTierHeaderText : CRP::kRowText;
    return HeaderState(header, id) == CRP::kHighlighted;
}

class RecipePage : public ::testing::Test {
protected:
    RecipePage()
    {
        g_fakes.held = {{kOre, 4}, {kCloth, 0}, {kGem, 9}};
        // Sword: 2 ore (makes 2). Coat: 1 cloth (none held). Plate: 5 ore, listed under both tiers.
        g_fakes.professions[kSmithing] =
            MakeProfession(u"Smithing", {MakeRecipe(1, u"Sword", kWeapons, {kTierOne}, {{kOre, 2}}),
                                         MakeRecipe(2, u"Coat", kArmour, {kTierOne}, {{kCloth, 1}}),
                                         MakeRecipe(3, u"Plate", kWeapons, {kTierOne, kTierTwo}, {{kOre, 5}})});
        g_fakes.recipes[4] = MakeRecipe(4, u"Ring", kArmour, {kTierTwo}, {{kGem, 3}});
        window = world.Window();
        panel = std::make_unique<CraftingRecipePanel>(&world.root, window);
        page = std::make_unique<CRP>(&world.root, window, panel.get(), CraftingWindowController::kFirstPage);
    }

    void Open()
    {
        page->SetProfession(kSmithing);
        page->Activate();
    }
    void ItemNotice(std::uint32_t item, std::uint32_t noticeCount)
    {
        // The notice's own count is what one stack holds, not what the player holds in all.
        ECM_Game04::SendNotice_100001B9(0x900, 0, item, noticeCount, 0);
    }

    CraftingWorld world;
    UIElement* window = nullptr;
    std::unique_ptr<CraftingRecipePanel> panel;
    std::unique_ptr<CRP> page;
};

TEST_F(RecipePage, theListHasATierHeaderACategoryHeaderAndOneRowPerRecipeAndTierWithHighlightsWhereSomethingCanBeMade)
{
    Open();
    UIElement_TreeView* list = page->GetList();
    ASSERT_NE(list, nullptr);
    // Tier 1: its header, two categories, three rows; tier 2: its header, one category, one row.
    EXPECT_EQ(list->GetItemCount(), 9);
    ASSERT_NE(page->FindRecipeRow(3, kTierOne), nullptr);
    ASSERT_NE(page->FindRecipeRow(3, kTierTwo), nullptr);
    EXPECT_NE(page->FindRecipeRow(3, kTierOne), page->FindRecipeRow(3, kTierTwo));
    UIElement* sword = page->FindRecipeRow(1, kTierOne);
    ASSERT_NE(sword, nullptr);
    DataID recipe;
    ASSERT_TRUE(sword->GetDataIDProperty(CRP::kRecipeId, recipe));
    EXPECT_EQ(recipe.did, 1u);
    StringInfo sortText;
    ASSERT_TRUE(sword->GetStringInfoProperty(CRP::kSortText, sortText));
    EXPECT_EQ(CraftingRendered(sortText), RefWString(u"Sword"));
    // The sword row sits under its category header, which sits under the tier header.
    const UITreeNode* node = list->FindNode(sword);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->parent, nullptr);
    EXPECT_EQ(node->parent->element, page->FindCategoryHeader(kTierOne, kWeapons));
    EXPECT_EQ(node->parent->parent->element, page->FindTierHeader(kTierOne));

    EXPECT_TRUE(Highlighted(page->FindTierHeader(kTierOne)));
    EXPECT_TRUE(Highlighted(page->FindCategoryHeader(kTierOne, kWeapons)));
    EXPECT_FALSE(Highlighted(page->FindCategoryHeader(kTierOne, kArmour)));
    EXPECT_FALSE(Highlighted(page->FindTierHeader(kTierTwo)));
    EXPECT_FALSE(Highlighted(page->FindCategoryHeader(kTierTwo, kWeapons)));
    EXPECT_EQ(page->CraftableInTier(kTierOne), 1u);
    EXPECT_EQ(HeaderState(sword, CRP::kRowText), CRP::kHighlighted);
    EXPECT_EQ(HeaderState(page->FindRecipeRow(2, kTierOne), CRP::kRowText), 0u);
    StringInfo name;
    ASSERT_TRUE(page->GetName(name));
    EXPECT_EQ(CraftingRendered(name), RefWString(u"Smithing"));
}

TEST_F(RecipePage, itemNoticesReadTheHeldCountFromTheInventoryAndTheHeadersFollowWithoutDrifting)
{
    Open();
    g_fakes.held[kCloth] = 3;
    ItemNotice(kCloth, 999);
    EXPECT_EQ(page->GetData().records[1].entries1[0].current, 3u);
    EXPECT_TRUE(Highlighted(page->FindCategoryHeader(kTierOne, kArmour)));
    EXPECT_EQ(page->CraftableInTier(kTierOne), 2u);
    // The same notice again changes nothing: the counts are counted, not stepped.
    ItemNotice(kCloth, 1);
    ItemNotice(kCloth, 1);
    EXPECT_EQ(page->CraftableInTier(kTierOne), 2u);
    EXPECT_EQ(page->CraftableInCategory(kTierOne, kArmour), 1u);

    // Ore runs out: the sword can no longer be made; the coat still keeps tier 1 lit.
    g_fakes.held[kOre] = 1;
    ItemNotice(kOre, 1);
    EXPECT_FALSE(Highlighted(page->FindCategoryHeader(kTierOne, kWeapons)));
    EXPECT_TRUE(Highlighted(page->FindTierHeader(kTierOne)));
    g_fakes.held[kCloth] = 0;
    ItemNotice(kCloth, 0);
    EXPECT_FALSE(Highlighted(page->FindTierHeader(kTierOne)));
    EXPECT_EQ(page->CraftableInTier(kTierOne), 0u);
    // Plenty of ore: the plate lights both of its tiers.
    g_fakes.held[kOre] = 10;
    ItemNotice(kOre, 10);
    EXPECT_TRUE(Highlighted(page->FindTierHeader(kTierTwo)));
    EXPECT_EQ(page->CraftableInTier(kTierOne), 2u);
    // An item no recipe uses reads nothing.
    const int reads = g_fakes.heldReads;
    ItemNotice(0x7777, 5);
    EXPECT_EQ(g_fakes.heldReads, reads);
}

TEST_F(RecipePage, tierHeadersShowTheProfessionsTwoMeasuresAndFollowNewDataAndTheWatchedProperties)
{
    ProfessionInfo& smithing = g_fakes.professions[kSmithing];
    smithing.values[2] = 30;  // proficiency 30 of 120
    smithing.values[3] = 120;
    smithing.values[4] = 5;   // mastery without a target yet
    smithing.values[5] = 0;
    Open();
    auto bar = [&](std::uint32_t tier, UIElementID row) {
        UIElement* header = page->FindTierHeader(tier);
        UIElement* rows = header != nullptr ? header->FindDescendant(CRP::kProgressRows) : nullptr;
        UIElement* found = rows != nullptr ? rows->FindDescendant(row) : nullptr;
        float fill = -1.0f;
        if (found != nullptr && found->FindDescendant(CRP::kProgressText) != nullptr)
            if (UIElement* b = found->FindDescendant(CRP::kProgressBar)) b->GetFloatProperty(CRP::kProgressFill, fill);
        return fill;
    };
    for (std::uint32_t tier : {kTierOne, kTierTwo}) {
        EXPECT_FLOAT_EQ(bar(tier, CRP::kFirstProgressRow), 0.25f) << tier;
        // Without a target the bar is left alone rather than divided by zero.
        const float second = bar(tier, CRP::kSecondProgressRow);
        EXPECT_TRUE(std::isfinite(second) && second >= 0.0f && second <= 1.0f) << tier << ": " << second;
    }
    UIElement* firstRow = page->FindTierHeader(kTierOne)->FindDescendant(CRP::kFirstProgressRow);

    // New data for the profession refreshes the headers in place (the same rows, new values).
    smithing.values[2] = 90;
    smithing.values[5] = 10;
    ECM_Game36::SendNotice_100001DB(kSmithing);
    EXPECT_FLOAT_EQ(bar(kTierOne, CRP::kFirstProgressRow), 0.75f);
    EXPECT_FLOAT_EQ(bar(kTierOne, CRP::kSecondProgressRow), 0.5f);
    EXPECT_EQ(page->FindTierHeader(kTierOne)->FindDescendant(CRP::kFirstProgressRow), firstRow);

    // The page hears both properties on every entity while it lives, and only while it lives.
    for (PropertyID id : CRP::kProgressSources)
        EXPECT_TRUE(EntityProperties::AllEntityObservers().IsListening(page.get(), id)) << id;
    PropertyValue changed(CRP::kProgressSources[0]);
    page->OnPropertyChanged(g_fakes.player, changed, changed);
    EXPECT_TRUE(Highlighted(page->FindTierHeader(kTierOne)));
    CRP* gone = page.get();
    page.reset();
    EXPECT_FALSE(EntityProperties::AllEntityObservers().IsListening(gone, CRP::kProgressSources[0]));
}

TEST_F(RecipePage, whileTheWindowIsClosedUpdatesWaitAndApplyOnOpeningItemsFirstThenAddedThenRemoved)
{
    Open();
    page->ClearActive();
    g_fakes.held[kCloth] = 2;
    ItemNotice(kCloth, 2);
    ECM_Game36::SendNotice_1000007B(kSmithing, 4);
    ECM_Game36::SendNotice_100001FD(kSmithing, 1);
    // Notices for another profession are none of this page's business.
    ECM_Game36::SendNotice_1000007B(kTailoring, 5);
    ECM_Game36::SendNotice_100001FD(kTailoring, 2);
    EXPECT_EQ(page->GetPendingCount(), 3u);
    EXPECT_EQ(page->FindRecipeRow(4, kTierTwo), nullptr);
    EXPECT_NE(page->FindRecipeRow(1, kTierOne), nullptr);
    EXPECT_FALSE(Highlighted(page->FindCategoryHeader(kTierOne, kArmour)));

    page->Activate();
    EXPECT_EQ(page->GetPendingCount(), 0u);
    EXPECT_TRUE(Highlighted(page->FindCategoryHeader(kTierOne, kArmour)));
    ASSERT_NE(page->FindRecipeRow(4, kTierTwo), nullptr);
    EXPECT_NE(page->FindCategoryHeader(kTierTwo, kArmour), nullptr);
    EXPECT_EQ(page->FindRecipeRow(1, kTierOne), nullptr);
    EXPECT_EQ(page->GetData().records.Count(), 3u);
    // The ring's gems (9 of 3) light tier 2.
    EXPECT_TRUE(Highlighted(page->FindTierHeader(kTierTwo)));
}

TEST_F(RecipePage, removingARecipeListedUnderTwoTiersLeavesBothRowsAndTheData)
{
    Open();
    ECM_Game36::SendNotice_100001FD(kSmithing, 3);
    EXPECT_NE(page->FindRecipeRow(3, kTierOne), nullptr);
    EXPECT_NE(page->FindRecipeRow(3, kTierTwo), nullptr);
    EXPECT_EQ(page->GetData().records.Count(), 3u);
    EXPECT_EQ(page->GetList()->GetItemCount(), 9);
    // A recipe of one tier goes, row and data.
    ECM_Game36::SendNotice_100001FD(kSmithing, 2);
    EXPECT_EQ(page->FindRecipeRow(2, kTierOne), nullptr);
    EXPECT_EQ(page->GetData().records.Count(), 2u);
}

TEST_F(RecipePage, aProfessionWithoutDataOrARowThatCannotBeMadeLeavesWhatWasBuilt)
{
    page->SetProfession(0x999);
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    StringInfo name;
    EXPECT_FALSE(page->GetName(name));
    // Only two rows can be made: the rebuild stops, and the rows it made stay listed.
    g_fakes.rowLimit = 2;
    page->SetProfession(kSmithing);
    EXPECT_NE(page->FindRecipeRow(1, kTierOne), nullptr);
    EXPECT_NE(page->FindRecipeRow(2, kTierOne), nullptr);
    EXPECT_EQ(page->FindRecipeRow(3, kTierOne), nullptr);
    EXPECT_TRUE(page->GetList()->ContainsItem(page->FindRecipeRow(2, kTierOne)));
    // A tier without a display text gets no header; its rows still list.
    g_fakes.rowLimit = -1;
    g_fakes.missingTexts.insert(kTierTwo);
    page->SetProfession(kSmithing);
    EXPECT_EQ(page->FindTierHeader(kTierTwo), nullptr);
    EXPECT_TRUE(page->GetList()->ContainsItem(page->FindRecipeRow(3, kTierTwo)));
}

TEST_F(RecipePage, bothOrdersAreStrictWeakOrderingsAndTheSearchHidesOnlyRecipeRowsThatDoNotMatch)
{
    Open();
    UIElement* sword = page->FindRecipeRow(1, kTierOne);
    UIElement* coat = page->FindRecipeRow(2, kTierOne);
    UIElement* plateTwo = page->FindRecipeRow(3, kTierTwo);
    UIElement* tierOne = page->FindTierHeader(kTierOne);
    UIElement* bare = world.elements.Plain(0x10600001, 0, 0, 10, 10);
    struct Case {
        UIElement* a;
        UIElement* b;
        int order, name;
    };
    const Case cases[] = {
        {sword, coat, 0, 1},        // same tier: equal in order; "Sword" after "Coat"
        {sword, sword, 0, 0},       // a row equals itself
        {sword, plateTwo, -1, 1},   // tier 1 before tier 2
        {plateTwo, tierOne, 1, -1}, // "Plate" before "Tier 1"
        {bare, sword, -1, -1},      // rows without the values come first
        {bare, bare, 0, 0},         // and are equal among themselves
        {nullptr, sword, -1, -1},
        {nullptr, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRP::CompareRecipeOrder(c.a, c.b), c.order);
        EXPECT_EQ(CRP::CompareRecipeOrder(c.b, c.a), -c.order);
        EXPECT_EQ(CRP::CompareRecipeName(c.a, c.b), c.name);
        EXPECT_EQ(CRP::CompareRecipeName(c.b, c.a), -c.name);
    }
    const RefWString search(u"or");
    EXPECT_TRUE(CRP::RecipeRowShown(sword, search));
    EXPECT_FALSE(CRP::RecipeRowShown(coat, search));
    EXPECT_TRUE(CRP::RecipeRowShown(page->FindCategoryHeader(kTierOne, kArmour), search));
    EXPECT_TRUE(CRP::RecipeRowShown(bare, search));
    EXPECT_TRUE(CRP::RecipeRowShown(coat, RefWString()));
}

TEST_F(RecipePage, selectingARowOnTheShownPageHandsItsRecipeAndTierToThePanel)
{
    Open();
    auto* tabs = static_cast<UIElement_TabControl*>(window->FindDescendant(CraftingRecipePage::kTabStrip));
    ASSERT_NE(tabs, nullptr);
    tabs->SelectTab(CraftingWindowController::kFirstPage, CraftingWindowController::kFirstTabLabel);
    UIElement* plate = page->FindRecipeRow(3, kTierTwo);
    page->GetList()->SetCurrentItem(plate, false);
    world.Message(*page, CRP::kRowSelected, page->GetList());
    EXPECT_EQ(panel->GetRecipe(), 3u);
    EXPECT_EQ(panel->GetTier(), kTierTwo);
    EXPECT_EQ(panel->GetRecord().id, 3u);
    // On a page that is not shown, the selection stays the panel's.
    tabs->SelectTab(CraftingWindowController::kFirstPage + 1, CraftingWindowController::kFirstTabLabel + 1);
    page->GetList()->SetCurrentItem(page->FindRecipeRow(1, kTierOne), false);
    world.Message(*page, CRP::kRowSelected, page->GetList());
    EXPECT_EQ(panel->GetRecipe(), 3u);
}

TEST_F(RecipePage, aRecipeWithACooldownHasACountdownRowThatCountsNothingWhileItRuns)
{
    Recipe timed = MakeRecipe(9, u"Elixir", kWeapons, {kTierOne}, {{kOre, 1}});
    timed.unsavedWords[1] = 0x42C80000; // 100 seconds
    g_fakes.professions[kSmithing].AddRecipe(timed);
    g_fakes.recipes[9] = timed;
    g_fakes.cooldowns[9] = {0.0, 100.0f};
    Open();
    UIElement* row = page->FindRecipeRow(9, kTierOne);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetElementID(), CRP::kCooldownRow);
    auto* countdown = static_cast<CountdownTextElement*>(row->FindDescendant(CRP::kCountdown));
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->IsRunning());
    EXPECT_TRUE(countdown->IsVisible());
    // Its cooldown over, the row counts again.
    g_fakes.cooldowns.erase(9);
    world.Advance(101.0);
    world.Message(*page, CountdownTextElement::kTimeUpMessage, countdown);
    EXPECT_FALSE(countdown->IsVisible());
    EXPECT_EQ(row->FindDescendant(CRP::kCountdownCompanion)->GetState(), CRP::kCooldownIdle);
}

} // namespace crafting_recipe_page_test
