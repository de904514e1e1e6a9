// A recipe page of 1,000 recipes on an item notice. Side by side in one run:
// - what the page does: the recipes that use the item read its held count from the inventory,
//   their rows are refreshed and the headers' craftable numbers are counted again from all
//   recipes;
// - the whole list built again on every notice;
// - the headers' bookkeeping alone: counting again from all 1,000 recipes, beside a running
//   count stepped only for the recipes the item touches (the form that can drift).
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/social/crafting/CraftingRecipeFields.h"
#include "game/client/ui/social/crafting/CraftingRecipePage.h"
#include "game/client/ui/social/crafting/CraftingRecipePanel.h"
#include "game/client/ui/social/crafting/CraftingServices.h"
#include "game/client/ui/social/crafting/CraftingWindowController.h"
#include "support/gameui/GameUITestKit.h"

namespace crafting_recipe_bench {

using CRP = CraftingRecipePage;
// Times how a crafting page follows a change in one item's held count, against two other ways of
// keeping its rows and header numbers current. The fixture builds one page over made-up recipes
// and swaps the crafting services for functions that read its own tables; each benchmark
// constructs it before the timed loop, so setup is not measured. Two benchmarks drive the page
// itself, the other two work on the recipe data taken from it. Each recipe uses two of the 50
// items, so an item belongs to 40 of the 1,000 recipes.
constexpr std::uint32_t kRecipes = 1000, kItems = 50, kTiers = 4, kCategories = 8, kProfession = 7;

struct BenchWorld;
// The service functions capture nothing and reach the fixture through this pointer, so only one
// BenchWorld may live at a time: a second would take over the first one's services.
BenchWorld* g_world = nullptr;

struct BenchWorld {
    BenchWorld()
    {
        g_world = this;
        // A benchmark function can be called several times in one process, each time with a new
        // fixture, so an id that is already defined is left alone.
        if (MasterProperty* table = MasterProperty::Get())
            for (auto [id, type] : {std::pair{CRP::kRecipeId, PropertyType::UInt32}, std::pair{CRP::kTierValue, PropertyType::Enum},
                                    std::pair{CRP::kCategoryValue, PropertyType::Enum},
                                    std::pair{CRP::kSortText, PropertyType::StringInfo},
                                    std::pair{CRP::kShowsTooltip, PropertyType::Bool}})
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        // Starting counts lie between 0 and 4; item 103, for example, starts with (3 * 7) % 5 = 1.
        for (std::uint32_t item = 0; item < kItems; ++item) held[100 + item] = (item * 7) % 5;
        profession.title.SetLiteral(RefWString(u"Smithing"), false);
        for (std::uint32_t i = 0; i < kRecipes; ++i) {
            Recipe recipe;
            recipe.id = 1000 + i;
            recipe.text1.SetLiteral(RefWString::FromFormat(u"Recipe %u", i), false);
            // Category and tier both follow from i, so only 8 pairs of them occur, not 32:
            // category 5 always goes with tier 1 + 5 % 4 = 2.
            recipe.number1 = i % kCategories;
            recipe.ids1.Add(1 + i % kTiers);
            recipe.AddIngredient(StringInfo(), 100 + i % kItems, 1 + i % 3, held[100 + i % kItems]);
            // The two ingredients are never the same item, since i and i * 3 + 1 differ by the odd
            // number 2i + 1 and so cannot match modulo 50. Recipe 7 takes items 107 and 122.
            recipe.AddIngredient(StringInfo(), 100 + (i * 3 + 1) % kItems, 2, held[100 + (i * 3 + 1) % kItems]);
            profession.AddRecipe(recipe);
        }
        player = gameuitest::LooseEntity(0x50000001, 3);
        // Starts from the default services and replaces the ones set below; they must be installed
        // before the panel and page are made.
        CraftingServices services = DefaultCraftingServices();
        services.localPlayer = [] { return g_world->player.get(); };
        services.makeElement = [](UIElement* parent, std::uint32_t, UIElementID id) {
            UIElement* row = g_world->kit.World().Build(uitest::MakeDesc(id, 14, 0, 0, 100, 12), parent);
            g_world->kit.World().Build(uitest::MakeDesc(CRP::kRowText, UIElement_Text::kClassNumber, 0, 0, 60, 12), row);
            return row;
        };
        services.loadProfession = [](WorldEntity*, std::uint32_t, ProfessionInfo& out) {
            // The profession id is ignored, and the recipes handed out carry the held counts from
            // construction; later changes go into `held` alone.
            out = g_world->profession;
            return true;
        };
        services.cooldown = [](std::uint32_t, double&, float&) { return false; };
        // An item that is not in the map reads as 0 and is added to it by the lookup.
        services.heldCount = [](std::uint32_t item) { return g_world->held[item]; };
        services.enumText = [](std::uint32_t, std::uint32_t value, StringInfo& out) {
            out.SetLiteral(RefWString::FromFormat(u"%u", value), false);
            return true;
        };
        m_previous = SetCraftingServices(services);
        window = kit.World().Build(uitest::MakeDesc(CraftingWindowController::kWindow, 14, 0, 0, 400, 300));
        UIElement* pageElement = kit.World().Build(uitest::MakeDesc(CraftingWindowController::kFirstPage, 14, 0, 0, 200, 250), window);
        kit.World().Build(uitest::MakeDesc(CRP::kList, UIElement_TreeView::kClassNumber, 0, 0, 200, 200), pageElement);
        panel = std::make_unique<CraftingRecipePanel>(nullptr, window);
        // The page is given a plain pointer to the panel, which stays owned by the fixture, so the
        // panel has to be made first and destroyed last.
        page = std::make_unique<CRP>(nullptr, window, panel.get(), CraftingWindowController::kFirstPage);
        page->SetProfession(kProfession);
        page->Activate();
    }
    ~BenchWorld()
    {
        // Page and panel go while the replaced services and g_world still work, in case their
        // teardown calls a service. Member order alone would also destroy the page first, but only
        // after the services had been put back.
        page.reset();
        panel.reset();
        SetCraftingServices(m_previous);
        g_world = nullptr;
    }

    NoticeTestSources sources;
    gameuitest::GameUIElementWorld kit;
    std::unordered_map<std::uint32_t, std::uint32_t> held;
    ProfessionInfo profession;
    std::unique_ptr<WorldEntity> player;
    UIElement* window = nullptr;
    std::unique_ptr<CraftingRecipePanel> panel;
    std::unique_ptr<CRP> page;
    CraftingServices m_previous{};
};

void RecipePageItemNoticeRecounted1000(benchmark::State& state)
{
    BenchWorld world;
    std::uint32_t round = 0;
    for (auto _ : state) {
        // Items are visited in turn. The same item returns after 50 rounds, and 50 % 4 = 2, so its
        // count moves by two each time: item 101 gets 1, then 3, then 1. From the second visit on,
        // every notice brings a real change.
        const std::uint32_t item = 100 + round % kItems;
        world.held[item] = round++ % 4;
        world.page->OnItemChanged(item);
    }
}

void RecipePageRebuiltOnEachNotice1000(benchmark::State& state)
{
    BenchWorld world;
    // Held counts stay as they are here, so each iteration rebuilds from the same state.
    for (auto _ : state) world.page->Rebuild();
}

// The headers' numbers counted again from every recipe, as the page does after a notice.
void CraftableCountedAgain1000(benchmark::State& state)
{
    BenchWorld world;
    CRP::CraftableCounts counts;
    for (auto _ : state) {
        CRP::CountCraftable(world.page->GetData(), counts);
        benchmark::DoNotOptimize(counts.tiers.size());
    }
}

// A running count: a set of the craftable recipes and numbers stepped up and down for the
// recipes the changed item touches only.
void CraftableRunningCount1000(benchmark::State& state)
{
    BenchWorld world;
    ProfessionInfo data = world.page->GetData();
    // Maps an item id to the indices of the recipes that use it, made before timing so that the
    // loop pays only for the lookup.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> users;
    for (std::uint32_t i = 0; i < data.records.Count(); ++i)
        for (std::uint32_t k = 0; k < data.records[i].entries1.Count(); ++k)
            users[data.records[i].entries1[k].id].push_back(i);
    // Records which recipes are counted in the numbers below. Set and numbers must change
    // together, because membership here is what tells the next notice whether a recipe was
    // counted.
    std::unordered_set<std::uint32_t> craftable;
    std::unordered_map<std::uint32_t, std::uint32_t> tiers, categories;
    std::uint32_t round = 0;
    for (auto _ : state) {
        const std::uint32_t item = 100 + round % kItems;
        const std::uint32_t count = round++ % 4;
        for (std::uint32_t index : users[item]) {
            Recipe& recipe = data.records[index];
            recipe.SetAvailableQuantity(item, count);
            const bool now = CRP::IsCraftable(recipe);
            const bool was = craftable.count(recipe.id) != 0;
            if (now == was) continue;
            // Unsigned addition wraps, so adding the converted -1 subtracts one: 5 + 0xFFFFFFFF
            // gives 4. A step down follows only an earlier step up for the same recipe, so a
            // number does not pass below zero.
            const std::uint32_t step = now ? 1u : static_cast<std::uint32_t>(-1);
            for (std::uint32_t k = 0; k < recipe.ids1.Count(); ++k) {
                tiers[recipe.ids1[k]] += step;
                categories[CRP::CategoryKey(recipe.ids1[k], recipefields::Category(recipe))] += step;
            }
            if (now) craftable.insert(recipe.id);
            else craftable.erase(recipe.id);
        }
        benchmark::DoNotOptimize(tiers.size());
    }
}

BENCHMARK(RecipePageItemNoticeRecounted1000);
BENCHMARK(RecipePageRebuiltOnEachNotice1000);
BENCHMARK(CraftableCountedAgain1000);
BENCHMARK(CraftableRunningCount1000);

} // namespace crafting_recipe_bench
