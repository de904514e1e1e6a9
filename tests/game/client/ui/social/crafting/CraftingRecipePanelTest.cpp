// The crafting window's recipe panel: the quantity rules, the critical chance, make and make-all,
// a batch's craft results, the naming dialog, and the cooldown on the frame clock.
#include "game/client/ui/social/crafting/CraftingRecipePanel.h"

#include <gtest/gtest.h>

#include <string>

#include <memory>

#include "CraftingTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/lists/PageSelector.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"

namespace crafting_recipe_panel_test {

using namespace craftingtest;
using Panel = CraftingRecipePanel;

constexpr std::uint32_t kOre = 100, kGem = 102;

// Each row feeds one value and one limit to three static rules. ClampQuantity takes a signed
// 64-bit value, so a negative entry can reach it: -3 with 2 makeable gives 1, the lowest quantity
// while anything can be made.
TEST(CraftingQuantity, theBoxKeepsToOneUpToWhatCanBeMadeAndTheChanceToZeroToAHundred)
{
    struct Case {
        std::int64_t value;
        std::uint32_t makeable, clamped, up, down;
    };
    const Case cases[] = {
        {0, 5, 1, 1, 1},   // typing 0 while something can be made gives 1
        {3, 5, 3, 4, 2},
        {5, 5, 5, 5, 4},
        {9, 5, 5, 5, 5},   // above the limit: up stays at it, down comes to it
        {1, 5, 1, 2, 1},
        {4, 0, 0, 0, 0},   // nothing can be made: 0 everywhere
        {-3, 2, 1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Panel::ClampQuantity(c.value, c.makeable), c.clamped) << c.value << " of " << c.makeable;
        // The step rules get an unsigned value, so -3 goes in as 0 here; a plain cast would turn
        // it into a number near four billion. Both steps then give 1: up adds one to 0, and down
        // does not go below the lowest quantity.
        const auto value = static_cast<std::uint32_t>(std::max<std::int64_t>(c.value, 0));
        EXPECT_EQ(Panel::StepUp(value, c.makeable), c.up) << c.value << " of " << c.makeable;
        EXPECT_EQ(Panel::StepDown(value, c.makeable), c.down) << c.value << " of " << c.makeable;
    }
    EXPECT_EQ(Panel::ChancePercent(1.4f), 100);
    EXPECT_EQ(Panel::ChancePercent(-0.2f), 0);
    // 0.125 is exact in a float, so this is exactly 12.5 percent and pins the rounding: the half
    // goes up to 13, where cutting off would give 12.
    EXPECT_EQ(Panel::ChancePercent(0.125f), 13);
    EXPECT_EQ(Panel::ChancePercent(0.5f), 50);
}

// Runs a live panel for one recipe on the fake services. The panel keeps its own record, so a test
// that changes g_fakes has to call ReloadRecipe, or send the matching notice, before the panel
// shows the change.
class RecipePanel : public ::testing::Test {
protected:
    RecipePanel()
    {
        g_fakes.held = {{kOre, 3000}};
        Recipe bolt = MakeRecipe(1, u"Bolt", 10, {1}, {{kOre, 2}});
        bolt.AddOptionalIngredient(CraftingLiteral(u"Gem"), kGem, 1, 0, 25);
        bolt.flag1 = true;       // a critical result
        bolt.amount1 = 0.5f;     // base chance
        bolt.AddToIds2(1);       // a critical result can happen at tier 1
        g_fakes.recipes[1] = bolt;
        window = world.Window();
        panel = std::make_unique<Panel>(&world.root, window);
        panel->Select(1, 1);
        panel->ReloadRecipe();
    }
    RefWString Quantity() { return CraftedElementText(window->FindDescendant(Panel::kQuantity)); }
    // Replaces the whole text at once and then delivers the change message by hand; the panel
    // limits the number on that message. Typing single characters, which goes through the digit
    // filter, is tested on its own below.
    void TypeQuantity(const char16_t* text)
    {
        static_cast<UIElement_Text*>(window->FindDescendant(Panel::kQuantity))->SetTextContent(CraftingLiteral(text));
        world.Message(*panel, Panel::kTextChanged, window->FindDescendant(Panel::kQuantity));
    }
    std::uint32_t MakeState() { return window->FindDescendant(Panel::kMake)->GetState(); }

    // Declared first so that it is built before the panel and destroyed after it: its constructor
    // resets g_fakes and installs the services the panel calls, and its destructor takes both
    // away.
    CraftingWorld world;
    UIElement* window = nullptr;
    std::unique_ptr<Panel> panel;
};

TEST_F(RecipePanel, aSelectedRecipeShowsAndMakeAllWith1500CraftableCrafts999)
{
    EXPECT_TRUE(panel->GetElement()->IsVisible());
    EXPECT_EQ(panel->MakeableCount(), 1500u);
    EXPECT_EQ(Quantity(), RefWString(u"1"));
    EXPECT_TRUE(panel->CanCraft());
    EXPECT_EQ(MakeState(), Panel::kReadyState);
    // The optional gem is not held: its box is unchecked and looks blocked.
    EXPECT_EQ(window->FindDescendant(Panel::kOptionalCheck)->GetState(), Panel::kBlockedState);

    TypeQuantity(u"0");
    EXPECT_EQ(Quantity(), RefWString(u"1"));
    TypeQuantity(u"20000");
    EXPECT_EQ(Quantity(), RefWString(u"1500"));

    // 3000 ore at 2 each makes 1500, but one batch is cut to 999. The busy count starts at the
    // number sent and then counts the results still to come.
    world.Click(*panel, window->FindDescendant(Panel::kMakeAll));
    ASSERT_EQ(g_fakes.crafts.size(), 1u);
    EXPECT_EQ(g_fakes.crafts[0].quantity, 999u);
    EXPECT_EQ(g_fakes.crafts[0].recipe, 1u);
    EXPECT_TRUE(g_fakes.crafts[0].optional.empty());
    EXPECT_EQ(panel->GetBusy(), 999u);
    EXPECT_FALSE(panel->CanCraft());
    EXPECT_EQ(MakeState(), Panel::kBlockedState);
    // Busy, another click starts nothing.
    world.Click(*panel, window->FindDescendant(Panel::kMake));
    EXPECT_EQ(g_fakes.crafts.size(), 1u);

    panel->OnCraftResult(0x7001, false);
    EXPECT_EQ(panel->GetBusy(), 998u);
    EXPECT_EQ(Quantity(), RefWString(u"998"));
    // A result without an item ends the batch at once.
    panel->OnCraftResult(0, false);
    EXPECT_EQ(panel->GetBusy(), 0u);
    EXPECT_EQ(MakeState(), Panel::kReadyState);
    EXPECT_EQ(Quantity(), RefWString(u"1"));
}

TEST_F(RecipePanel, aNameableResultAsksForANameAndAnEmptyNameAbandonsNamingWithoutTheScript)
{
    world.Click(*panel, window->FindDescendant(Panel::kMake));
    ASSERT_EQ(g_fakes.crafts.size(), 1u);
    // The second argument marks the result as nameable. The batch of one is over, so busy goes
    // from 1 to 0, but the item waiting for its name still keeps CanCraft false.
    panel->OnCraftResult(0x7002, true);
    EXPECT_EQ(panel->GetBusy(), 0u);
    EXPECT_EQ(panel->GetPendingItem(), 0x7002u);
    EXPECT_EQ(g_fakes.dialogsOpened, 1u);
    EXPECT_FALSE(panel->CanCraft());
    // While the dialog is open the panel's buttons do nothing.
    world.Click(*panel, window->FindDescendant(Panel::kMake));
    EXPECT_EQ(g_fakes.crafts.size(), 1u);

    panel->ApplyName(RefWString());
    EXPECT_TRUE(g_fakes.names.empty());
    EXPECT_EQ(panel->GetPendingItem(), 0u);
    EXPECT_TRUE(panel->CanCraft());

    // A refused name asks again; an accepted one ends naming.
    world.Click(*panel, window->FindDescendant(Panel::kMake));
    panel->OnCraftResult(0x7003, true);
    g_fakes.acceptName = false;
    panel->ApplyName(RefWString(u"Thunder"));
    // One dialog for 0x7002, one for 0x7003 and a third because the name was refused. The pending
    // id has to survive the refusal so that the next name goes to the same item.
    EXPECT_EQ(g_fakes.dialogsOpened, 3u);
    EXPECT_EQ(panel->GetPendingItem(), 0x7003u);
    g_fakes.acceptName = true;
    panel->ApplyName(RefWString(u"Lightning"));
    EXPECT_EQ(panel->GetPendingItem(), 0u);
    EXPECT_EQ(panel->GetDialog(), 0u);
    // FakeNameItem records a name before it answers, so the refused "Thunder" is entry 0 and
    // "Lightning" entry 1; the empty name never got that far.
    ASSERT_EQ(g_fakes.names.size(), 2u);
    EXPECT_EQ(g_fakes.names[1], RefWString(u"Lightning"));
}

TEST_F(RecipePanel, theOptionalIngredientCountsOnceHeldAndChecked)
{
    g_fakes.held[kGem] = 1;
    panel->ReloadRecipe();
    UIElement* check = window->FindDescendant(Panel::kOptionalCheck);
    EXPECT_EQ(check->GetState(), Panel::kReadyState);
    check->SetBoolProperty(Panel::kChecked, true);
    world.Click(*panel, check);
    world.Click(*panel, window->FindDescendant(Panel::kMake));
    ASSERT_EQ(g_fakes.crafts.size(), 1u);
    EXPECT_EQ(g_fakes.crafts[0].optional, std::vector<std::uint32_t>{1});
    // The gem gone, the box clears itself.
    panel->OnCraftResult(0, false);
    // The result without an item has just ended the batch, so the blocked look checked below comes
    // from the absent gem and not from a busy panel.
    g_fakes.held[kGem] = 0;
    panel->ReloadRecipe();
    EXPECT_FALSE(check->IsPropertyTrue(Panel::kChecked));
    EXPECT_EQ(check->GetState(), Panel::kBlockedState);
}

TEST_F(RecipePanel, aTierWithoutCriticalsBlocksTheCriticalAreaAndTheOptionalIngredient)
{
    g_fakes.held[kGem] = 1;
    panel->ReloadRecipe();
    UIElement* blocked = window->FindDescendant(Panel::kCriticalBlocked);
    UIElement* check = window->FindDescendant(Panel::kOptionalCheck);
    EXPECT_FALSE(blocked->IsVisible());
    EXPECT_EQ(check->GetState(), Panel::kReadyState);
    // Tier 2 allows no critical result: the area says so and the gem cannot be added.
    check->SetBoolProperty(Panel::kChecked, true);
    // The constructor lists tier 1 in ids2, and tier 2 is not there. The gem is still held, so it
    // is the tier that blocks the box and clears its check.
    panel->Select(1, 2);
    panel->ReloadRecipe();
    EXPECT_TRUE(blocked->IsVisible());
    EXPECT_TRUE(window->FindDescendant(Panel::kCriticalArea)->IsVisible());
    EXPECT_FALSE(check->IsPropertyTrue(Panel::kChecked));
    EXPECT_EQ(check->GetState(), Panel::kBlockedState);
}

TEST_F(RecipePanel, resultsWithoutAnItemShowTheirIconsAndDescribedResultsAskTheGameForTheTier)
{
    // No result item: the slot stays empty, the record's icon stands in; without an icon none.
    g_fakes.recipes[1].number9 = 0x06001234;
    g_fakes.recipes[1].number10 = 0;
    panel->ReloadRecipe();
    EXPECT_TRUE(window->FindDescendant(Panel::kResultIcon)->IsVisible());
    EXPECT_FALSE(window->FindDescendant(Panel::kCriticalIcon)->IsVisible());
    EXPECT_TRUE(g_fakes.valuesAsked.empty());
    // Described results: the game is asked for both items at the shown tier value.
    g_fakes.recipes[1].number3 = 0x70000010;
    // number3 and number4 are the two result items; with flag5 set each is looked up at tier value
    // 1, number3 first. FakeResultValue has no stored answer and returns false, yet both icons
    // hide, since there are result items now.
    g_fakes.recipes[1].number4 = 0x70000011;
    g_fakes.recipes[1].flag5 = true;
    panel->ReloadRecipe();
    EXPECT_FALSE(window->FindDescendant(Panel::kResultIcon)->IsVisible());
    EXPECT_FALSE(window->FindDescendant(Panel::kCriticalIcon)->IsVisible());
    using Asked = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(g_fakes.valuesAsked, (Asked{{0x70000010u, 1u}, {0x70000011u, 1u}}));
}

TEST_F(RecipePanel, theMarkerShowsOnlyForAMarkableRecipeWhoseDataMarksItAtARateUpToOne)
{
    UIElement* marker = window->FindDescendant(Panel::kMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->IsVisible());
    // Markable, with data that carries a mark.
    g_fakes.markable.insert(1);
    ProfessionInfo answer;
    answer.number3 = 0x44;
    g_fakes.professions[1] = answer;
    panel->ReloadRecipe();
    EXPECT_TRUE(marker->IsVisible());
    std::uint32_t mark = 0;
    EXPECT_TRUE(marker->GetEnumProperty(Panel::kMarkerValue, mark));
    EXPECT_EQ(mark, 0x44u);
    // Data without a mark, or a recipe the game does not mark: hidden.
    g_fakes.professions[1].number3 = 0;
    panel->ReloadRecipe();
    EXPECT_FALSE(marker->IsVisible());
    // The mark is put back before the recipe stops being markable, so the second hiding is due to
    // that one condition alone.
    g_fakes.professions[1].number3 = 0x44;
    g_fakes.markable.clear();
    panel->ReloadRecipe();
    EXPECT_FALSE(marker->IsVisible());
}

TEST_F(RecipePanel, aRunningCooldownBlocksMakingUntilTheFrameClockPassesItsEnd)
{
    g_fakes.cooldowns[1] = {0.0, 30.0f};
    panel->OnCooldown(1);
    auto* countdown = static_cast<CountdownTextElement*>(window->FindDescendant(Panel::kCooldown));
    EXPECT_TRUE(countdown->IsRunning());
    EXPECT_TRUE(countdown->IsVisible());
    EXPECT_FALSE(panel->CanCraft());
    EXPECT_EQ(MakeState(), Panel::kBlockedState);
    // A notice for another recipe changes nothing.
    g_fakes.cooldowns.erase(1);
    // The cooldown of recipe 1 is already erased here. A panel that read it again on any notice
    // would stop the countdown, so its still running shows that id 2 was passed over.
    panel->OnCooldown(2);
    EXPECT_TRUE(countdown->IsRunning());

    world.Advance(31.0);
    // Advance moves just the clock; the countdown finds its end when it is updated. The time-up
    // message is then sent by hand, and as recipe 1 has no cooldown entry any more, the make
    // button is freed.
    countdown->Update(true);
    EXPECT_FALSE(countdown->IsRunning());
    world.Message(*panel, CountdownTextElement::kTimeUpMessage, countdown);
    EXPECT_TRUE(panel->CanCraft());
    EXPECT_EQ(MakeState(), Panel::kReadyState);
    EXPECT_FALSE(countdown->IsVisible());
}

TEST_F(RecipePanel, thePlayersCooldownNoticeReachesTheOpenPanelOnly)
{
    auto* countdown = static_cast<CountdownTextElement*>(window->FindDescendant(Panel::kCooldown));
    g_fakes.cooldowns[1] = {0.0, 30.0f};
    // Closed, the panel does not follow the player.
    ECM_Game34::SendNoticeToSource_10000131(AsNoticeEntity(g_fakes.player), 1, 0.0, 30.0f);
    EXPECT_FALSE(countdown->IsRunning());
    panel->Activate();
    // Activate could already have read the cooldown, so it is erased and the record reloaded
    // before the second notice is sent.
    g_fakes.cooldowns.erase(1);
    panel->ReloadRecipe();
    g_fakes.cooldowns[1] = {0.0, 30.0f};
    ECM_Game34::SendNoticeToSource_10000131(AsNoticeEntity(g_fakes.player), 1, 0.0, 30.0f);
    EXPECT_TRUE(countdown->IsRunning());
    EXPECT_FALSE(panel->CanCraft());
    panel->Stop();
    g_fakes.cooldowns.erase(1);
    // With the cooldown erased, a panel that still listened would stop the countdown, so a running
    // one is the sign that the notice did not arrive.
    ECM_Game34::SendNoticeToSource_10000131(AsNoticeEntity(g_fakes.player), 1, 0.0, 30.0f);
    EXPECT_TRUE(countdown->IsRunning()) << "stopped, the panel no longer hears the notice";
}

TEST_F(RecipePanel, thePlayersRecipeDataReloadsTheRecordAndItsCraftingStateTheButtons)
{
    g_fakes.recipes[1].number8 = 12;
    PropertyValue data(Panel::kRecipeDataProperty);
    panel->OnPropertyChanged(g_fakes.player, data, data);
    EXPECT_EQ(panel->GetRecord().number8, 12u);
    // The buttons follow the crafting state: busy, they look blocked until the batch ends.
    world.Click(*panel, window->FindDescendant(Panel::kMake));
    // The button is set to ready by hand while a batch runs, so the blocked look afterwards has to
    // come from the panel's refresh on this property.
    window->FindDescendant(Panel::kMake)->SetState(Panel::kReadyState);
    PropertyValue state(Panel::kCraftingState);
    panel->OnPropertyChanged(g_fakes.player, state, state);
    EXPECT_EQ(MakeState(), Panel::kBlockedState);
    // Other properties change nothing.
    g_fakes.recipes[1].number8 = 13;
    PropertyValue other(0x10001234);
    panel->OnPropertyChanged(g_fakes.player, other, other);
    EXPECT_EQ(panel->GetRecord().number8, 12u);
}

TEST_F(RecipePanel, theTierSelectorShowsTheRecordsTiersAndAStepReloadsTheRecordForTheNewTier)
{
    g_fakes.recipes[1].ids1.Add(2);
    panel->ReloadRecipe();
    auto* selector = dynamic_cast<PageSelector*>(window->FindDescendant(Panel::kTierSelector));
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(window->FindDescendant(Panel::kTierArea)->IsVisible());
    // Two tiers give a last page of 3. Pages count from 1 and tier indexes from 0, so page 2 after
    // the step stands for index 1.
    EXPECT_EQ(selector->GetLastPage(), 3);
    EXPECT_EQ(selector->GetCurrentPage(), 1);
    selector->NextPage();
    EXPECT_EQ(panel->GetTierIndex(), 1u);
    EXPECT_EQ(selector->GetCurrentPage(), 2);
    // A single tier hides the area.
    g_fakes.recipes[1].ids1.Resize(1);
    panel->ReloadRecipe();
    EXPECT_FALSE(window->FindDescendant(Panel::kTierArea)->IsVisible());
}

TEST_F(RecipePanel, withoutARecipeThePanelHidesAndARecordThatCannotLoadKeepsTheDisplay)
{
    // No recipe 42 is stored, so the load fails and the panel keeps showing record 1. Recipe 0 is
    // another case: it means that nothing is selected, and the panel hides.
    panel->Select(42, 1);
    panel->ReloadRecipe();
    EXPECT_TRUE(panel->GetElement()->IsVisible());
    EXPECT_EQ(panel->GetRecord().id, 1u);
    panel->Select(0, 0);
    panel->ReloadRecipe();
    EXPECT_FALSE(panel->GetElement()->IsVisible());
}

TEST_F(RecipePanel, theQuantityBoxTakesDigitsOnly)
{
    auto* box = static_cast<UIElement_Text*>(window->FindDescendant(Panel::kQuantity));
    ASSERT_NE(box, nullptr);
    box->SetEditable(true);
    // The box already shows 1 from the constructor's reload, so it is emptied before typing. Of
    // "1x-2 3" the filter then drops the letter, the minus sign and the space.
    box->SetTextContent(CraftingLiteral(u""));
    for (char16_t c : std::u16string(u"1x-2 3"))
        box->TypeCharacter(c);
    EXPECT_EQ(Quantity(), RefWString(u"123"));
}

} // namespace crafting_recipe_panel_test

namespace crafting_recipe_panel_test {

// The panel looks its elements up one by one: a layout without the recipe name, the first of them,
// still has a quantity box that takes digits only and a make button that crafts.
TEST(RecipePanelLayout, aLayoutWithoutTheNameKeepsItsQuantityBoxAndMakeButtonWorking)
{
    // The fixture is not used because it builds its panel before a test body runs, and here the
    // layout has to change first. Declared before the panel, the world also outlives it.
    CraftingWorld world;
    g_fakes.held = {{kOre, 10}};
    g_fakes.recipes[1] = MakeRecipe(1, u"Bolt", 10, {1}, {{kOre, 2}});
    UIElement* window = world.Window();
    UIElement* name = window->FindDescendant(Panel::kName);
    ASSERT_NE(name, nullptr);
    name->SetElementID(0x7FFF0001);
    Panel panel(&world.root, window);
    panel.Select(1, 1);
    panel.ReloadRecipe();

    auto* box = static_cast<UIElement_Text*>(window->FindDescendant(Panel::kQuantity));
    ASSERT_NE(box, nullptr);
    box->SetEditable(true);
    box->SetTextContent(CraftingLiteral(u""));
    for (char16_t c : std::u16string(u"2x"))
        box->TypeCharacter(c);
    EXPECT_EQ(CraftedElementText(box), RefWString(u"2"));
    world.Message(panel, Panel::kTextChanged, box);

    world.Click(panel, window->FindDescendant(Panel::kMake));
    ASSERT_EQ(g_fakes.crafts.size(), 1u);
    EXPECT_EQ(g_fakes.crafts[0].quantity, 2u);
}

} // namespace crafting_recipe_panel_test
