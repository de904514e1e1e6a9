/*
 * Builds a small crafting window out of UI elements and replaces the services behind it with
 * functions that answer from one global record, g_fakes. A test fills g_fakes, drives a page or
 * panel, and reads back what the fakes recorded, such as crafts started and names given.
 * CraftingWorld sets up the clock, properties, element classes and services, and its destructor
 * puts back the services and clears the data and clock. Since construction clears g_fakes too, the
 * world has to exist before a test fills in data, and it has to outlive the pages and panels that
 * use it.
 */
#include "CraftingTestWorld.h"

#include <utility>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/lists/PageSelector.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/social/crafting/CraftingRecipePage.h"
#include "game/client/ui/social/crafting/CraftingRecipePanel.h"
#include "game/client/ui/social/crafting/CraftingWindowController.h"

namespace craftingtest {

Fakes g_fakes;

namespace {


using CRP = CraftingRecipePage;
using Panel = CraftingRecipePanel;
using CWC = CraftingWindowController;
constexpr std::uint32_t kPlainClass = 14, kTextClass = UIElement_Text::kClassNumber;

// Every element has the looks the window gives its parts (ready, blocked, unmet, highlighted,
// idle cooldown), as the layouts describe them.
ElementDesc CraftingDesc(UIElementID id, std::uint32_t type, std::int32_t width, std::int32_t height)
{
    ElementDesc desc = uitest::MakeDesc(id, type, 0, 0, width, height);
    uitest::AddStates(desc, {Panel::kReadyState, Panel::kBlockedState, Panel::kUnmetState, CRP::kHighlighted,
                             CRP::kCooldownIdle});
    return desc;
}

UIElement* Build(UIElementID id, std::uint32_t type, UIElement* parent, std::int32_t width = 100, std::int32_t height = 12)
{
    return g_fakes.world->Build(CraftingDesc(id, type, width, height), parent);
}

// Makes a row with the children the page looks up in it. Headers, recipe rows and progress rows
// all count against rowLimit: with a limit of 2 the third call returns null, while a negative
// limit turns the check off.
UIElement* FakeMakeElement(UIElement* parent, std::uint32_t layoutKey, UIElementID id)
{
    if (layoutKey != CRP::kLayoutKey) return nullptr;
    if (g_fakes.rowLimit >= 0 && g_fakes.rowsMade >= g_fakes.rowLimit) return nullptr;
    ++g_fakes.rowsMade;
    UIElement* row = Build(id, kPlainClass, parent);
    if (id == CRP::kTierHeader) {
        Build(CRP::kTierHeaderText, kTextClass, row);
        Build(CRP::kProgressRows, kPlainClass, row);
        return row;
    }
    if (id == CRP::kFirstProgressRow || id == CRP::kSecondProgressRow) {
        Build(CRP::kProgressBar, kPlainClass, row, 40);
        Build(CRP::kProgressText, kTextClass, row, 40);
        return row;
    }
    Build(CRP::kRowText, kTextClass, row, 60);
    UIElement* hint = Build(CRP::kHint, kPlainClass, row, 20);
    Build(CRP::kHintText, kTextClass, hint, 20);
    // A cooldown row is the ordinary row plus two children. The countdown needs its own class id,
    // because tests cast it to CountdownTextElement.
    if (id == CRP::kCooldownRow) {
        Build(CRP::kCountdown, CountdownTextElement::kClassId, row, 30);
        Build(CRP::kCountdownCompanion, kPlainClass, row, 10);
    }
    return row;
}

// Hands out a copy with the held counts of this moment, so a later change to g_fakes.held does not
// reach records already loaded. For an unknown profession it returns false and leaves out
// untouched.
bool FakeLoadProfession(WorldEntity*, std::uint32_t profession, ProfessionInfo& out)
{
    const auto found = g_fakes.professions.find(profession);
    if (found == g_fakes.professions.end()) return false;
    out = found->second;
    for (std::uint32_t i = 0; i < out.records.Count(); ++i) FillHeld(out.records[i]);
    return true;
}

// The tier is ignored: the same record answers for every tier.
bool FakeLoadRecipe(WorldEntity*, std::uint32_t recipe, std::uint32_t, Recipe& out)
{
    const auto found = g_fakes.recipes.find(recipe);
    if (found == g_fakes.recipes.end()) return false;
    out = found->second;
    FillHeld(out);
    return true;
}

bool FakeProfessions(WorldEntity*, Buffer<std::uint32_t>& values, StringInfo& name)
{
    if (!g_fakes.professionsAnswer) return false;
    for (std::uint32_t value : g_fakes.professionValues) values.Add(value);
    name = g_fakes.professionName;
    return true;
}

bool FakeCooldown(std::uint32_t recipe, double& start, float& length)
{
    const auto found = g_fakes.cooldowns.find(recipe);
    if (found == g_fakes.cooldowns.end()) return false;
    start = found->second.first;
    length = found->second.second;
    return true;
}

// The read is counted before the lookup, so asking for an item that is not held counts too. The
// page test relies on this to show that an item no recipe uses causes no read.
std::uint32_t FakeHeld(std::uint32_t item)
{
    ++g_fakes.heldReads;
    const auto found = g_fakes.held.find(item);
    return found != g_fakes.held.end() ? found->second : 0;
}

// missingTexts goes by the value alone, so taking away the text of tier 2 also takes away that of
// a category 2. Otherwise 1 reads "Tier 1" in the tier enumeration and 10 reads "Kind 10" in
// another.
bool FakeEnumText(std::uint32_t enumeration, std::uint32_t value, StringInfo& out)
{
    if (g_fakes.missingTexts.count(value) != 0) return false;
    out.SetLiteral(RefWString::FromFormat(enumeration == CRP::kTierEnumeration ? u"Tier %u" : u"Kind %u", value), false);
    return true;
}

void FakeStartCrafting(WorldEntity*, std::uint32_t recipe, std::uint32_t tier, std::uint32_t tierIndex,
                       const Buffer<std::uint32_t>& optional, std::uint32_t quantity, bool alternative)
{
    std::vector<std::uint32_t> flags;
    for (std::uint32_t i = 0; i < optional.Count(); ++i) flags.push_back(optional[i]);
    g_fakes.crafts.push_back({recipe, tier, tierIndex, quantity, flags, alternative});
}

std::uint32_t FakeOpenDialog(UIMessageHandlerBase*)
{
    // The running count doubles as the dialog's id: 1, 2, 3 and so on. It must not be 0, which is
    // what the panel reports when no dialog is open.
    return ++g_fakes.dialogsOpened;
}

bool FakeNameItem(std::uint64_t, const RefWString& name)
{
    g_fakes.names.push_back(name);
    return g_fakes.acceptName;
}

StringInfo FakeItemName(std::uint32_t)
{
    return StringInfo();
}

bool FakeResultValue(std::uint32_t result, std::uint32_t tier, PropertyValue& out)
{
    g_fakes.valuesAsked.push_back({result, tier});
    const auto found = g_fakes.resultValues.find(result);
    if (found == g_fakes.resultValues.end()) return false;
    out = found->second;
    return true;
}

bool FakeRecipeMarkable(std::uint32_t recipe)
{
    return g_fakes.markable.count(recipe) != 0;
}

void DefineCraftingProperties()
{
    DefineMissingProperties(
        {std::pair{CRP::kRecipeId, PropertyType::UInt32}, std::pair{CRP::kTierValue, PropertyType::Enum},
         std::pair{CRP::kCategoryValue, PropertyType::Enum}, std::pair{CRP::kSortText, PropertyType::StringInfo},
         std::pair{CRP::kMarkerValue, PropertyType::Enum}, std::pair{CRP::kFirstSortColumn, PropertyType::Enum},
         std::pair{CRP::kSecondSortColumn, PropertyType::Enum}, std::pair{CRP::kShowsTooltip, PropertyType::Bool},
         std::pair{Panel::kChecked, PropertyType::Bool}, std::pair{CountdownTextElement::kLength, PropertyType::Float},
         std::pair{Panel::kRecipeDataProperty, PropertyType::UInt32},
         std::pair{Panel::kCraftingState, PropertyType::UInt32}, std::pair{Panel::kExperienceRate, PropertyType::Float},
         std::pair{0x10001234u, PropertyType::Int}, std::pair{CRP::kProgressFill, PropertyType::Float},
         std::pair{Panel::kMarkerValue, PropertyType::Enum}});
}

} // namespace

// Ids already in the master table keep their definition, so building a second world adds nothing
// twice. Without a table the call does nothing.
void DefineMissingProperties(std::initializer_list<std::pair<PropertyID, PropertyType>> definitions)
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    for (auto [id, type] : definitions)
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

StringInfo CraftingLiteral(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

RefWString CraftingRendered(const StringInfo& text)
{
    RefWString out;
    text.Render(out, 0, false);
    return out;
}

// IsA gives null for an element of another class, so the cast gets a text element or null. A null
// element, another class and an empty text all give an empty string; a test that must tell them
// apart has to check the element itself.
RefWString CraftedElementText(UIElement* element)
{
    auto* text = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    return text != nullptr ? text->GetText() : RefWString();
}

// ids1 takes the tiers in the order given and number1 the category. Nothing is put in ids2, so no
// tier allows a critical result until a test adds one.
Recipe MakeRecipe(std::uint32_t id, const char16_t* name, std::uint32_t category, std::vector<std::uint32_t> tiers,
                  std::vector<std::pair<std::uint32_t, std::uint32_t>> ingredients)
{
    Recipe recipe;
    recipe.id = id;
    recipe.text1 = CraftingLiteral(name);
    recipe.number1 = category;
    for (std::uint32_t tier : tiers) recipe.ids1.Add(tier);
    for (auto [item, needed] : ingredients) recipe.AddIngredient(CraftingLiteral(u"Part"), item, needed, 0);
    // Both requirements met unless a test says otherwise.
    recipe.flag2 = recipe.flag3 = true;
    return recipe;
}

// Overwrites each current count, and an item without an entry in g_fakes.held becomes 0, so no old
// count lingers. The ingredient pack sits apart from both lists, in progress, and is filled just
// when the recipe has one.
void FillHeld(Recipe& recipe)
{
    for (std::uint32_t i = 0; i < recipe.entries1.Count(); ++i) {
        const auto found = g_fakes.held.find(recipe.entries1[i].id);
        recipe.entries1[i].current = found != g_fakes.held.end() ? found->second : 0;
    }
    for (std::uint32_t i = 0; i < recipe.entries2.Count(); ++i) {
        const auto found = g_fakes.held.find(recipe.entries2[i].id);
        recipe.entries2[i].current = found != g_fakes.held.end() ? found->second : 0;
    }
    if (recipe.HasIngredientPack()) {
        const auto found = g_fakes.held.find(recipe.progress.id);
        recipe.progress.current = found != g_fakes.held.end() ? found->second : 0;
    }
}

ProfessionInfo MakeProfession(const char16_t* title, std::vector<Recipe> recipes)
{
    ProfessionInfo profession;
    profession.title = CraftingLiteral(title);
    for (const Recipe& recipe : recipes) {
        // Each recipe lands in the profession's list and in g_fakes.recipes as separate copies. A
        // test that changes or adds one later has to do so in both places if page and panel are to
        // agree.
        profession.AddRecipe(recipe);
        g_fakes.recipes[recipe.id] = recipe;
    }
    return profession;
}

UIElement* CraftingRoot::CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    if (layoutKey != CWC::kLayoutKey) return nullptr;
    // A second request returns the window already built, so its ids do not appear twice under the
    // root.
    if (UIElement* existing = m_world.Root()->FindDescendant(id)) return existing;
    UIElement* window = m_world.Build(CraftingDesc(id, kPlainClass, 400, 300));
    UIElement* tabs = Build(CWC::kTabStrip, UIElement_TabControl::kClassNumber, window, 400, 20);
    for (std::uint32_t i = 0; i < CWC::kPageCount; ++i) Build(CWC::kFirstTabLabel + i, kTextClass, tabs, 60);
    Build(CWC::kTitle, kTextClass, window, 200);
    Build(CWC::kHint, kPlainClass, window);
    Build(CWC::kCloseButton, kPlainClass, window, 10, 10);
    for (std::uint32_t i = 0; i < CWC::kPageCount; ++i) {
        UIElement* page = Build(CWC::kFirstPage + i, kPlainClass, window, 200, 250);
        // Every page has a list and a search field with the same two ids, so a lookup has to start
        // from the page and not from the window.
        Build(CRP::kList, UIElement_TreeView::kClassNumber, page, 200, 200);
        Build(CRP::kSearchField, kTextClass, page, 100);
    }
    UIElement* panel = Build(Panel::kPanel, kPlainClass, window, 200, 250);
    for (UIElementID text : {Panel::kName, Panel::kExperience, Panel::kTimeLine, Panel::kQuantity, Panel::kCriticalChance,
                             Panel::kFirstRequirement, Panel::kSecondRequirement, Panel::kCriticalText})
        Build(text, kTextClass, panel);
    for (UIElementID plain : {Panel::kMake, Panel::kMakeAll, Panel::kQuantityUp, Panel::kQuantityDown,
                              Panel::kCriticalArea, Panel::kIngredientList, Panel::kAlternativeList,
                              Panel::kAlternativeCheck})
        Build(plain, kPlainClass, panel, 10, 10);
    Build(Panel::kCooldown, CountdownTextElement::kClassId, panel, 40);
    for (UIElementID plain : {Panel::kCriticalBlocked, Panel::kResultIcon, Panel::kCriticalIcon, Panel::kMarker})
        Build(plain, kPlainClass, panel, 10, 10);
    Build(Panel::kCriticalSlot, ItemSlotElement::kClassId, panel, 20, 20);
    UIElement* tierArea = Build(Panel::kTierArea, kPlainClass, panel);
    Build(Panel::kTierSelector, PageSelector::kClassId, tierArea, 60);
    Build(Panel::kResultSlot, ItemSlotElement::kClassId, panel, 20, 20);
    // The rows have ids of their own, the first id plus the index, but the name text has one id in
    // all of them and in the optional row below. Look it up from its row.
    for (std::uint32_t i = 0; i < Panel::kIngredientRows; ++i) {
        UIElement* row = Build(Panel::kFirstIngredientRow + i, kPlainClass, panel);
        Build(Panel::kIngredientName, kTextClass, row);
    }
    UIElement* optional = Build(Panel::kOptionalRow, kPlainClass, panel);
    UIElement* inner = Build(Panel::kOptionalIngredient, kPlainClass, optional);
    Build(Panel::kIngredientName, kTextClass, inner);
    Build(Panel::kOptionalBonus, kTextClass, optional);
    Build(Panel::kOptionalCheck, kPlainClass, optional, 10, 10);
    return window;
}

// The order matters: g_fakes is cleared before the world and player pointers go in, and the
// element classes are registered before a window can be built. The services start from the
// defaults, so one that is not replaced keeps its default function.
CraftingWorld::CraftingWorld() : clock(1'000'000'000ull)
{
    Clock::Install();
    clock.AdvanceMilliseconds(1000);
    Clock::Get()->Update();
    DefineCraftingProperties();
    RegisterGameUIFactories(&elements.World().Manager());
    g_fakes = Fakes{};
    g_fakes.world = &elements.World();
    player = gameuitest::LooseEntity(0x50000001, 3);
    g_fakes.player = player.get();
    CraftingServices services = DefaultCraftingServices();
    services.localPlayer = [] { return g_fakes.player; };
    services.makeElement = FakeMakeElement;
    services.loadProfession = FakeLoadProfession;
    services.loadRecipe = FakeLoadRecipe;
    services.professions = FakeProfessions;
    services.cooldown = FakeCooldown;
    services.heldCount = FakeHeld;
    services.enumText = FakeEnumText;
    services.startCrafting = FakeStartCrafting;
    services.openNamingDialog = FakeOpenDialog;
    services.nameItem = FakeNameItem;
    services.itemName = FakeItemName;
    services.resultValue = FakeResultValue;
    services.recipeMarkable = FakeRecipeMarkable;
    m_previous = SetCraftingServices(services);
    root.SetState(true);
}

// The pointers in g_fakes are cleared along with the data, so a page or panel still alive after
// this would be left with neither the fake services nor a player.
CraftingWorld::~CraftingWorld()
{
    SetCraftingServices(m_previous);
    g_fakes = Fakes{};
    Clock::ResetForTesting();
}

// Calls the handler directly, with no routing through the element tree, so the test decides who
// hears the message. Without a target the id is 0.
void CraftingWorld::Message(UIMessageHandlerBase& handler, std::uint32_t type, UIElement* target, std::uintptr_t param)
{
    UIMessage message;
    message.type = type;
    message.target = target;
    message.targetId = target != nullptr ? target->GetElementID() : 0;
    message.param1 = param;
    handler.HandleMessage(message);
}

void CraftingWorld::Advance(double seconds)
{
    // Fractions of a millisecond are cut off, and seconds must not be negative because of the
    // unsigned cast. The Update that follows lets the clock take in the new time; countdowns still
    // need an update of their own.
    clock.AdvanceMilliseconds(static_cast<std::uint64_t>(seconds * 1000.0));
    Clock::Get()->Update();
}

} // namespace craftingtest
