/*
 * Lists one profession's recipes in a tree of tier headers, category headers and recipe rows, and
 * keeps rows, highlights and the detail panel current. SetProfession loads m_data, then
 * IndexRecipeItems and Rebuild derive the lookup maps and the rows from it. Item changes and
 * single added or removed recipes are applied at once while the page is active and queued
 * otherwise; Activate replays the queues. HandleMessage turns list, tab, search and countdown
 * messages into ShowSelection, Refilter, ApplySortMode and ShowCooldown. After the records change,
 * IndexRecipeItems must run before FindEntry is used, because the index holds positions.
 */
#include "game/client/ui/social/crafting/CraftingRecipePage.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "game/client/ui/social/crafting/CraftingRecipeFields.h"
#include "game/client/ui/social/crafting/CraftingRecipePanel.h"
#include "game/client/ui/social/crafting/CraftingServices.h"

namespace {

using CRP = CraftingRecipePage;

UIElement_Text* RecipeText(const UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(const_cast<UIElement*>(element)->IsA(UIElement_Text::kClassNumber))
                              : nullptr;
}

// Renders the plain name that SetRowText and CreateTierHeader store in kSortText, not the text on
// screen, so a count in the row does not affect sorting or searching. False for a null row, a
// missing property or a failed render.
bool RenderedRecipeSortText(const UIElement* row, RefWString& out)
{
    StringInfo text;
    if (row == nullptr || !row->GetStringInfoProperty(CRP::kSortText, text)) return false;
    return text.Render(out, 0, false) == kRenderOk;
}

// Headers are given no recipe id, so 0 tells a header or a null row from a recipe row.
std::uint32_t RowRecipe(const UIElement* row)
{
    DataID id;
    return row != nullptr && row->GetDataIDProperty(CRP::kRecipeId, id) ? id.did : 0;
}

std::uint32_t RowTier(const UIElement* row)
{
    std::uint32_t tier = 0;
    if (row != nullptr) row->GetEnumProperty(CRP::kTierValue, tier);
    return tier;
}

// Tests for the category value that CreateCategoryHeader stores; recipe rows are given none. The
// value itself is not used, so category 0 counts too.
bool IsHeaderRow(const UIElement* row)
{
    std::uint32_t category = 0;
    return row != nullptr && row->GetEnumProperty(CRP::kCategoryValue, category);
}

} // namespace

CraftingRecipePage::CraftingRecipePage(UIMessageHandlerBase* host, UIElement* window, CraftingRecipePanel* panel,
                                       UIElementID pageId)
    : UIMessageHandler(host), m_window(window), m_panel(panel)
{
    if (window != nullptr) {
        m_pageElement = window->FindDescendant(pageId);
        m_tabStrip = window->FindDescendant(kTabStrip);
        if (UIElement* list = m_pageElement != nullptr ? m_pageElement->FindDescendant(kList) : nullptr)
            m_list = static_cast<UIElement_TreeView*>(list->IsA(UIElement_TreeView::kClassNumber));
        if (m_list != nullptr) {
            std::uint32_t column = 0;
            // The layout may name other sort columns; a missing property leaves the defaults.
            // HandleMessage compares these values with the id of a clicked element.
            if (m_list->GetEnumProperty(kFirstSortColumn, column)) m_sortColumns[0] = column;
            if (m_list->GetEnumProperty(kSecondSortColumn, column)) m_sortColumns[1] = column;
        }
        m_marker = window->FindDescendant(kMarker);
        if (UIElement_Text* search = RecipeText(window->FindDescendant(kSearchField)))
            search->SetCharacterFilter(&NameCharFilter128);
    }
    m_data.Reset();
    ECM_Game36::Subscribe(ECM_Game36::kId_100001DB, this);
    ECM_Game36::Subscribe(ECM_Game36::kId_1000007B, this);
    ECM_Game36::Subscribe(ECM_Game36::kId_100001FD, this);
    for (std::uint32_t id : {ECM_Game04::kId_100001B9, ECM_Game04::kId_10000184, ECM_Game04::kId_100001B8,
                             ECM_Game04::kId_10000021, ECM_Game04::kId_100000AF})
        ECM_Game04::Subscribe(id, this);
    // These listeners watch the properties on all entities, not on one element of this page, so
    // the destructor has to remove them again or a destroyed page would stay registered.
    for (PropertyID id : kProgressSources) EntityProperties::AddListenerOnAllEntities(id, this);
    if (m_list != nullptr) {
        // Sorting and filter are set before any rows exist; the empty search text makes
        // RecipeRowShown accept each row until Refilter installs the typed one.
        ApplySortMode(0);
        m_list->SetFilter([](const UIElement* row) { return RecipeRowShown(row, RefWString()); });
    }
}

CraftingRecipePage::~CraftingRecipePage()
{
    for (PropertyID id : kProgressSources) EntityProperties::RemoveListenerOnAllEntities(id, this);
    // The rows go with the window's tree.
    m_rows.clear();
    m_tierHeaders.clear();
    m_categoryHeaders.clear();
}

// Leaves out untouched when it returns false: with no profession set, or data without a title.
bool CraftingRecipePage::GetName(StringInfo& out) const
{
    if (m_profession == 0 || m_data.title.IsEmpty()) return false;
    out = m_data.title;
    return true;
}

// Loads the profession and rebuilds the list from nothing. Profession 0 or a failed load empties
// the page instead: data, both lookups and rows.
void CraftingRecipePage::SetProfession(std::uint32_t profession)
{
    m_refreshPending = false;
    m_profession = profession;
    if (profession != 0) {
        const CraftingServices& services = GetCraftingServices();
        WorldEntity* player = services.localPlayer();
        if (player == nullptr) return;
        m_data.Reset();
        if (services.loadProfession(player, profession, m_data)) {
            IndexRecipeItems();
            Rebuild();
            return;
        }
    }
    m_data.Reset();
    m_recipeIndex.clear();
    m_itemRecipes.clear();
    ClearRows();
}

void CraftingRecipePage::Activate()
{
    m_active = true;
    // A reload runs before the queues are read, since it ends in ClearRows, which empties them;
    // queued changes are then not applied on top of fresh data.
    if (m_refreshPending) SetProfession(m_profession);
    // What arrived while the window was closed: item counts first, then added, then removed recipes.
    std::vector<std::uint32_t> items, added, removed;
    // Swapping empties the members before anything is applied, so each entry is applied once, and
    // a ClearRows on the way cannot change a vector being walked.
    items.swap(m_pendingItems);
    added.swap(m_pendingAdded);
    removed.swap(m_pendingRemoved);
    for (std::uint32_t item : items) ApplyRecipeChange(item);
    for (std::uint32_t recipe : added) AddRecipe(recipe, true);
    if (!added.empty()) IndexRecipeItems();
    for (std::uint32_t recipe : removed) RemoveRecipe(recipe, true);
    if (!removed.empty()) IndexRecipeItems();
    if (!items.empty()) ApplyHighlights();
    m_selectedRecipe = 0;
    if (const auto* tabs = m_tabStrip != nullptr
                               ? static_cast<UIElement_TabControl*>(m_tabStrip->IsA(UIElement_TabControl::kClassNumber))
                               : nullptr;
        tabs != nullptr && m_pageElement != nullptr && tabs->GetCurrentPage() == m_pageElement->GetElementID())
        ShowSelection();
    if (m_marker != nullptr) {
        m_marker->SetVisible(false);
        if (const std::uint32_t marker = recipefields::MarkerValue(m_data); marker != 0) {
            m_marker->SetEnumProperty(kMarkerValue, marker);
            m_marker->SetVisible(true);
        }
    }
    // Cooldown notices are tied to one entity, so the local player must exist before the page can
    // listen.
    if (WorldEntity* player = GetCraftingServices().localPlayer())
        ECM_Game34::SubscribeToSource(AsNoticeEntity(player), ECM_Game34::kId_10000131, this);
}

// ---------------------------------------------------------------- notices

void CraftingRecipePage::RecvNotice_100001DB(std::int32_t profession)
{
    // Both sides could be 0, so a page without a profession has to be ruled out separately.
    if (static_cast<std::uint32_t>(profession) != m_profession || m_profession == 0) return;
    const CraftingServices& services = GetCraftingServices();
    WorldEntity* player = services.localPlayer();
    if (player == nullptr) return;
    ProfessionInfo loaded;
    if (!services.loadProfession(player, m_profession, loaded)) return;
    const std::uint32_t before = m_data.records.Count();
    std::unordered_set<std::uint32_t> old;
    // The old ids are noted before m_data is replaced; comparing the old and the new set then
    // tells which rows to add or remove. Old {1, 2} and loaded {1, 2, 3} lead to AddRecipe(3,
    // false), with false because m_data already holds the record.
    for (std::uint32_t i = 0; i < m_data.records.Count(); ++i) old.insert(m_data.records[i].id);
    m_data = loaded;
    if (m_data.records.Count() == 0) {
        m_recipeIndex.clear();
        m_itemRecipes.clear();
        ClearRows();
        return;
    }
    IndexRecipeItems();
    const std::uint32_t after = m_data.records.Count();
    if (after > before) {
        for (std::uint32_t i = 0; i < after; ++i)
            if (old.count(m_data.records[i].id) == 0) AddRecipe(m_data.records[i].id, false);
    } else if (after < before) {
        std::unordered_set<std::uint32_t> kept;
        for (std::uint32_t i = 0; i < after; ++i) kept.insert(m_data.records[i].id);
        for (std::uint32_t recipe : old)
            if (kept.count(recipe) == 0) RemoveRecipe(recipe, false);
    }
    RefreshRecipes();
}

void CraftingRecipePage::RecvNotice_1000007B(std::int32_t profession, std::int32_t recipe)
{
    if (static_cast<std::uint32_t>(profession) != m_profession) return;
    // While inactive only the id is kept; AddRecipe loads the record itself when Activate replays
    // it.
    if (m_active) AddRecipe(static_cast<std::uint32_t>(recipe), true);
    else m_pendingAdded.push_back(static_cast<std::uint32_t>(recipe));
}

void CraftingRecipePage::RecvNotice_100001FD(std::int32_t profession, std::int32_t recipe)
{
    if (static_cast<std::uint32_t>(profession) != m_profession) return;
    if (m_active) RemoveRecipe(static_cast<std::uint32_t>(recipe), true);
    else m_pendingRemoved.push_back(static_cast<std::uint32_t>(recipe));
}

void CraftingRecipePage::RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t kind, std::uint32_t,
                                             std::uint32_t)
{
    OnItemChanged(kind);
}

void CraftingRecipePage::RecvNotice_100001B8(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t kind,
                                             std::uint32_t, std::uint32_t)
{
    OnItemChanged(kind);
}

void CraftingRecipePage::RecvNotice_10000021(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t kind,
                                             std::uint32_t, std::uint32_t)
{
    OnItemChanged(kind);
}

void CraftingRecipePage::RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*)
{
    // These carry the item kind as an object of their own: every ingredient is read again.
    OnItemChanged(0);
}

void CraftingRecipePage::RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*)
{
    OnItemChanged(0);
}

void CraftingRecipePage::RecvNotice_10000131(Entity*, std::int32_t recipe, double, float)
{
    const auto found = m_rows.find(static_cast<std::uint32_t>(recipe));
    // The notice names no tier, so only a recipe with exactly one row is updated here.
    if (found == m_rows.end() || found->second.size() != 1) return;
    if (Recipe* entry = FindEntry(static_cast<std::uint32_t>(recipe))) {
        ShowCooldown(found->second.begin()->second, *entry);
        ApplyHighlights();
    }
}

void CraftingRecipePage::OnItemChanged(std::uint32_t item)
{
    if (!m_active) {
        // Only which item changed is kept: its count is read from the inventory when applied.
        if (std::find(m_pendingItems.begin(), m_pendingItems.end(), item) == m_pendingItems.end())
            m_pendingItems.push_back(item);
        return;
    }
    // Counts first, highlights second: CountCraftable works from the quantities that
    // ApplyRecipeChange just stored.
    ApplyRecipeChange(item);
    ApplyHighlights();
}

// ---------------------------------------------------------------- the data

Recipe* CraftingRecipePage::FindEntry(std::uint32_t recipe)
{
    // The index stores a position in m_data.records, and the range test rejects a position beyond
    // the current records. Use the returned pointer only until the records change.
    const auto found = m_recipeIndex.find(recipe);
    if (found == m_recipeIndex.end() || found->second >= m_data.records.Count()) return nullptr;
    return &m_data.records[found->second];
}

// Derives two lookups from m_data: recipe id to record position, and item id to the recipes that
// use it, as pack or as ingredient. Both are out of date once the records change.
void CraftingRecipePage::IndexRecipeItems()
{
    m_recipeIndex.clear();
    m_itemRecipes.clear();
    for (std::uint32_t i = 0; i < m_data.records.Count(); ++i) {
        const Recipe& recipe = m_data.records[i];
        m_recipeIndex.emplace(recipe.id, i);
        if (recipe.HasIngredientPack()) m_itemRecipes[recipe.progress.id].push_back(recipe.id);
        for (std::uint32_t k = 0; k < recipe.entries1.Count(); ++k) {
            std::vector<std::uint32_t>& users = m_itemRecipes[recipe.entries1[k].id];
            // Recipes are indexed one after another, so a repeat within one recipe is always the
            // last entry: a recipe whose pack and ingredient are both item 7 is listed once under
            // 7.
            if (users.empty() || users.back() != recipe.id) users.push_back(recipe.id);
        }
    }
}

void CraftingRecipePage::ApplyRecipeChange(std::uint32_t item)
{
    const CraftingServices& services = GetCraftingServices();
    // Item 0 means the kind is unknown, so every indexed item is read again, each through its own
    // call.
    if (item == 0) {
        std::vector<std::uint32_t> items;
        items.reserve(m_itemRecipes.size());
        for (const auto& [each, users] : m_itemRecipes) items.push_back(each);
        for (std::uint32_t each : items) ApplyRecipeChange(each);
        return;
    }
    const auto users = m_itemRecipes.find(item);
    if (users == m_itemRecipes.end()) return;
    // Read once from the inventory: every recipe that uses the item takes the same count.
    const std::uint32_t held = services.heldCount(item);
    for (std::uint32_t recipe : users->second) {
        Recipe* entry = FindEntry(recipe);
        if (entry == nullptr) continue;
        // The quantity is stored in m_data through the pointer, so CraftableCount and the
        // highlights see it even when the recipe has no row.
        entry->SetAvailableQuantity(item, held);
        // A recipe without rows keeps its new count for the next rebuild; the others still update.
        const auto rows = m_rows.find(recipe);
        if (rows == m_rows.end()) continue;
        for (const auto& [tier, row] : rows->second) RefreshRow(row, *entry);
    }
}

// The record does the counting and gets the running cooldowns through this callback, so the result
// may change with time although m_data does not.
std::uint32_t CraftingRecipePage::CraftableCount(const Recipe& recipe)
{
    return recipe.CraftableCount([](std::uint32_t id, double& start, float& duration) {
        return GetCraftingServices().cooldown(id, start, duration);
    });
}

// An extra count makes a recipe craftable even when its own count is 0, for example count 0 and
// extra 2.
bool CraftingRecipePage::IsCraftable(const Recipe& recipe)
{
    return CraftableCount(recipe) != 0 || recipefields::ExtraCount(recipe) != 0;
}

// Starts from zero on each call and counts a craftable recipe once under each of its tiers: one
// recipe of category 5 in tiers 1 and 2 adds 1 to both tiers and 1 to each of the category keys
// (1, 5) and (2, 5). The same category in two tiers is therefore counted apart.
void CraftingRecipePage::CountCraftable(const ProfessionInfo& data, CraftableCounts& out)
{
    out.tiers.clear();
    out.categories.clear();
    for (std::uint32_t i = 0; i < data.records.Count(); ++i) {
        const Recipe& recipe = data.records[i];
        if (!IsCraftable(recipe)) continue;
        const std::uint32_t category = recipefields::Category(recipe);
        for (std::uint32_t k = 0; k < recipe.ids1.Count(); ++k) {
            ++out.tiers[recipe.ids1[k]];
            ++out.categories[CategoryKey(recipe.ids1[k], category)];
        }
    }
}

UIElement* CraftingRecipePage::FindRecipeRow(std::uint32_t recipe, std::uint32_t tier) const
{
    const auto rows = m_rows.find(recipe);
    if (rows == m_rows.end()) return nullptr;
    const auto row = rows->second.find(tier);
    return row != rows->second.end() ? row->second : nullptr;
}

UIElement* CraftingRecipePage::FindTierHeader(std::uint32_t tier) const
{
    const auto found = m_tierHeaders.find(tier);
    return found != m_tierHeaders.end() ? found->second : nullptr;
}

UIElement* CraftingRecipePage::FindCategoryHeader(std::uint32_t tier, std::uint32_t category) const
{
    const auto found = m_categoryHeaders.find(CategoryKey(tier, category));
    return found != m_categoryHeaders.end() ? found->second : nullptr;
}

// Reads the counts of the last CountCraftable run, so a change in m_data shows only after
// ApplyHighlights or Rebuild.
std::uint32_t CraftingRecipePage::CraftableInTier(std::uint32_t tier) const
{
    const auto found = m_counts.tiers.find(tier);
    return found != m_counts.tiers.end() ? found->second : 0;
}

std::uint32_t CraftingRecipePage::CraftableInCategory(std::uint32_t tier, std::uint32_t category) const
{
    const auto found = m_counts.categories.find(CategoryKey(tier, category));
    return found != m_counts.categories.end() ? found->second : 0;
}

// Recounts everything rather than adjusting single counts, because one item can change recipes in
// several tiers and categories at once. A header without a count entry has nothing craftable and
// loses its highlight.
void CraftingRecipePage::ApplyHighlights()
{
    CountCraftable(m_data, m_counts);
    for (const auto& [tier, header] : m_tierHeaders) SetHeaderHighlight(header, CraftableInTier(tier) != 0);
    for (const auto& [key, header] : m_categoryHeaders) {
        const auto found = m_counts.categories.find(key);
        SetHeaderHighlight(header, found != m_counts.categories.end() && found->second != 0);
    }
}

void CraftingRecipePage::SetHeaderHighlight(UIElement* header, bool highlighted)
{
    if (header == nullptr) return;
    // A tier header has its own text element, while a category header is built from a plain row
    // and uses the row text; hence the two lookups.
    UIElement* text = header->FindDescendant(kTierHeaderText);
    if (text == nullptr) text = header->FindDescendant(kRowText);
    if (text != nullptr) text->SetState(highlighted ? kHighlighted : 0);
}

// ---------------------------------------------------------------- rows

void CraftingRecipePage::ClearRows()
{
    // Rows, headers and counts go together, since the maps hold pointers to the list's elements.
    // m_data and the lookups stay, so a caller that wants an empty page resets those itself.
    if (m_list != nullptr) m_list->ClearItems();
    m_pendingAdded.clear();
    m_pendingRemoved.clear();
    m_pendingItems.clear();
    m_rows.clear();
    m_tierHeaders.clear();
    m_categoryHeaders.clear();
    m_counts.tiers.clear();
    m_counts.categories.clear();
}

// Works in two passes: the first makes a row per recipe and tier and groups them, the second makes
// the headers and lists each before its rows. A recipe in tiers 1 and 2 gets two rows, kept apart
// in m_rows by tier.
void CraftingRecipePage::Rebuild()
{
    ClearRows();
    if (m_list == nullptr) return;
    // tier -> category -> rows, in the tiers' and categories' order.
    std::map<std::uint32_t, std::map<std::uint32_t, std::vector<UIElement*>>> grouping;
    bool complete = true;
    for (std::uint32_t i = 0; i < m_data.records.Count() && complete; ++i) {
        const Recipe& entry = m_data.records[i];
        for (std::uint32_t k = 0; k < entry.ids1.Count(); ++k) {
            const std::uint32_t tier = entry.ids1[k];
            UIElement* row = CreateRecipeRow(entry, tier);
            // A row that cannot be made stops the rebuild; the rows made so far are listed.
            if (row == nullptr) {
                complete = false;
                break;
            }
            row->SetBoolProperty(kShowsTooltip, true);
            m_rows[entry.id][tier] = row;
            grouping[tier][recipefields::Category(entry)].push_back(row);
        }
    }
    // Counted before the headers are made, because their highlight is decided when they are
    // created.
    CountCraftable(m_data, m_counts);
    for (const auto& [tier, categories] : grouping) {
        UIElement* tierHeader = CreateTierHeader(tier, CraftableInTier(tier) != 0);
        if (tierHeader != nullptr) {
            m_tierHeaders[tier] = tierHeader;
            m_list->AppendItem(tierHeader);
        }
        for (const auto& [category, rows] : categories) {
            UIElement* header = CreateCategoryHeader(category, CraftableInCategory(tier, category) != 0);
            if (header != nullptr) {
                m_categoryHeaders[CategoryKey(tier, category)] = header;
                if (tierHeader != nullptr) m_list->InsertItemBefore(header, tierHeader);
                else m_list->AppendItem(header);
            }
            // When a header cannot be made its rows move up a level: category, then tier, then the
            // list itself.
            UIElement* parent = header != nullptr ? header : tierHeader;
            for (UIElement* row : rows) {
                if (parent != nullptr) m_list->InsertItemBefore(row, parent);
                else m_list->AppendItem(row);
            }
        }
    }
    // The rows are new, so the old selection is found again by recipe id; the first match wins,
    // whatever its tier, and the first item serves when the recipe is gone.
    if (m_selectedRecipe != 0) {
        UIElement* selected = nullptr;
        for (std::int32_t i = 0; i < m_list->GetItemCount() && selected == nullptr; ++i)
            if (RowRecipe(m_list->GetItem(i)) == m_selectedRecipe) selected = m_list->GetItem(i);
        if (selected == nullptr && m_list->GetItemCount() > 0) selected = m_list->GetItem(0);
        if (selected != nullptr) m_list->SetCurrentItem(selected, true);
    }
    std::size_t progressRows = 0, recipeRows = 0;
    for (const auto& [tier, header] : m_tierHeaders)
        if (UIElement* container = header != nullptr ? header->FindDescendant(kProgressRows) : nullptr)
            for (UIElementID id : {kFirstProgressRow, kSecondProgressRow})
                progressRows += container->FindDescendant(id) != nullptr ? 1 : 0;
    for (const auto& [recipe, rows] : m_rows) recipeRows += rows.size();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Crafting page: profession %u, %zu tier headers with %zu progress rows, %zu recipe rows\n",
                     static_cast<unsigned>(m_profession), m_tierHeaders.size(), progressRows, recipeRows);
}

// Flag A wins over flag B when both are set. Appending or inserting the row into the list's order
// is left to the caller.
UIElement* CraftingRecipePage::CreateRow(const StringInfo& name, std::uint32_t count, std::uint32_t extra,
                                         bool highlight, bool flagA, bool flagB)
{
    const UIElementID id = flagA ? kRowA : (flagB ? kRowB : kPlainRow);
    UIElement* row = GetCraftingServices().makeElement(m_list, kLayoutKey, id);
    if (row != nullptr) SetRowText(row, name, count, extra, highlight);
    return row;
}

// The row kind depends on the recipe having a cooldown length, not on whether one is running:
// ShowCooldown sorts that out and can switch the same row later. Null when the element cannot be
// made, which callers treat as a stop.
UIElement* CraftingRecipePage::CreateRecipeRow(const Recipe& entry, std::uint32_t tier)
{
    UIElement* row = nullptr;
    if (recipefields::CooldownLength(entry) > 0.0f) {
        row = GetCraftingServices().makeElement(m_list, kLayoutKey, kCooldownRow);
        if (row != nullptr) ShowCooldown(row, entry);
    } else {
        row = CreateRow(recipefields::Name(entry), CraftableCount(entry), recipefields::ExtraCount(entry),
                        IsCraftable(entry), recipefields::RowFlagA(entry), recipefields::RowFlagB(entry));
    }
    if (row == nullptr) return nullptr;
    row->SetDataIDProperty(kRecipeId, DataID(entry.id, 0));
    row->SetEnumProperty(kTierValue, tier);
    FitRowText(row);
    return row;
}

// The element id tells which kind of row was made, so a refresh does not switch kinds.
void CraftingRecipePage::RefreshRow(UIElement* row, const Recipe& entry)
{
    if (row->GetElementID() == kCooldownRow) ShowCooldown(row, entry);
    else SetRowText(row, recipefields::Name(entry), CraftableCount(entry), recipefields::ExtraCount(entry),
                    IsCraftable(entry));
}

// Null when the tier has no text or the element cannot be made. The order of tiers comes from
// kTierValue, which CompareRecipeOrder reads, and not from the sort text.
UIElement* CraftingRecipePage::CreateTierHeader(std::uint32_t tier, bool highlighted)
{
    StringInfo tierText;
    if (!GetCraftingServices().enumText(kTierEnumeration, tier, tierText)) return nullptr;
    UIElement* header = GetCraftingServices().makeElement(m_list, kLayoutKey, kTierHeader);
    if (header == nullptr) return nullptr;
    if (UIElement_Text* text = RecipeText(header->FindDescendant(kTierHeaderText))) {
        StringInfo line;
        line.SetTokenAndTable(kNameToken, kTable);
        line.SetVariableStringInfo(NameHash("RECIPE"), tierText);
        text->SetTextContent(line);
        text->SetState(highlighted ? kHighlighted : 0);
    }
    header->SetStringInfoProperty(kSortText, tierText);
    header->SetEnumProperty(kTierValue, tier);
    AddProgressRows(header);
    return header;
}

// Made as a plain row with counts of 0, so SetRowText shows the bare name and hides the hint. The
// category value marks it for IsHeaderRow.
UIElement* CraftingRecipePage::CreateCategoryHeader(std::uint32_t category, bool highlighted)
{
    StringInfo categoryText;
    if (!GetCraftingServices().enumText(kCategoryEnumeration, category, categoryText)) return nullptr;
    UIElement* header = CreateRow(categoryText, 0, 0, highlighted, false, false);
    if (header != nullptr) header->SetEnumProperty(kCategoryValue, category);
    return header;
}

// A count of 3 uses kCountToken with COUNT 3, while a count of 0 uses kNameToken and shows no
// number. FitRowText has to come last, because it measures the new text and looks at whether the
// hint is visible.
void CraftingRecipePage::SetRowText(UIElement* row, const StringInfo& name, std::uint32_t count, std::uint32_t extra,
                                    bool highlight)
{
    StringInfo text;
    if (count != 0) {
        text.SetTokenAndTable(kCountToken, kTable);
        text.SetUIntVariable(NameHash("COUNT"), count);
    } else {
        text.SetTokenAndTable(kNameToken, kTable);
    }
    text.SetVariableStringInfo(NameHash("RECIPE"), name);
    UIElement_Text* shown = RecipeText(row->FindDescendant(kRowText));
    if (shown != nullptr) shown->SetTextContent(text);
    // The plain name is what the list sorts and searches by.
    row->SetStringInfoProperty(kSortText, name);
    if (UIElement* hint = row->FindDescendant(kHint)) {
        hint->SetVisible(extra != 0);
        if (extra != 0)
            if (UIElement_Text* hintText = RecipeText(hint->FindDescendant(kHintText))) {
                StringInfo line;
                line.SetTokenAndTable(kHintToken, kTable);
                line.SetUIntVariable(NameHash("COUNT"), extra);
                hintText->SetTextContent(line);
            }
    }
    if (shown != nullptr) shown->SetState(highlight ? kHighlighted : 0);
    FitRowText(row);
}

// Makes a row as wide as its content. Accepts the row or its text element, since the text's own
// resize message names the text; other kinds, such as tier headers, are left alone.
void CraftingRecipePage::FitRowText(UIElement* element)
{
    if (element == nullptr) return;
    UIElement* row = element->GetElementID() == kRowText ? element->GetParent() : element;
    if (row == nullptr) return;
    const UIElementID id = row->GetElementID();
    if (id != kPlainRow && id != kRowA && id != kCooldownRow && id != kRowB) return;
    UIElement* text = row->FindDescendant(kRowText);
    if (text == nullptr) return;
    const IntRect& place = text->GetLayoutRect();
    // With the text at 10 and 120 wide, and a visible hint of 30, the hint moves to 130 and the
    // row becomes 160 wide; without the hint it is 130.
    std::int32_t width = place.left + text->GetWidth();
    if (UIElement* hint = row->FindDescendant(kHint); hint != nullptr && hint->IsVisible()) {
        hint->SetPosition(place.left + text->GetWidth(), hint->GetLayoutRect().top);
        width += hint->GetWidth();
    }
    row->SetSize(width, text->GetHeight());
}

// Puts a row in one of two states, depending on whether the service reports a running cooldown.
// Both branches set countdown, companion and text, so the same row can go back and forth.
void CraftingRecipePage::ShowCooldown(UIElement* row, const Recipe& entry)
{
    UIElement* countdownElement = row->FindDescendant(kCountdown);
    auto* countdown = countdownElement != nullptr
                          ? static_cast<CountdownTextElement*>(countdownElement->IsA(CountdownTextElement::kClassId))
                          : nullptr;
    UIElement* companion = row->FindDescendant(kCountdownCompanion);
    double start = -1.0;
    float duration = 0.0f;
    if (GetCraftingServices().cooldown(entry.id, start, duration)) {
        if (countdown != nullptr) {
            countdown->SetDuration(duration);
            countdown->Start(start);
            countdown->SetVisible(true);
        }
        if (companion != nullptr) companion->SetState(0);
        // While cooling down the row shows no count, hint or highlight, whatever the ingredients
        // would allow.
        SetRowText(row, recipefields::Name(entry), 0, 0, false);
    } else {
        if (countdown != nullptr) {
            countdown->Reset();
            countdown->SetVisible(false);
        }
        if (companion != nullptr) companion->SetState(kCooldownIdle);
        SetRowText(row, recipefields::Name(entry), CraftableCount(entry), recipefields::ExtraCount(entry),
                   IsCraftable(entry));
    }
}

// Loads one recipe and lists it under each of its tiers, making the headers that are missing. A
// recipe that already has rows is left alone, so a repeated notice adds nothing. With remember the
// record also goes into m_data; pass false when m_data already holds it.
void CraftingRecipePage::AddRecipe(std::uint32_t recipe, bool remember)
{
    if (m_rows.count(recipe) != 0 || m_list == nullptr) return;
    const CraftingServices& services = GetCraftingServices();
    WorldEntity* player = services.localPlayer();
    if (player == nullptr) return;
    Recipe entry;
    if (services.loadRecipe(player, recipe, 0, entry)) {
        const bool craftable = IsCraftable(entry);
        for (std::uint32_t k = 0; k < entry.ids1.Count(); ++k) {
            const std::uint32_t tier = entry.ids1[k];
            UIElement* row = CreateRecipeRow(entry, tier);
            if (row == nullptr) return;
            row->SetBoolProperty(kShowsTooltip, true);
            m_rows[recipe][tier] = row;
            // A reference into the map, so assigning it stores the new header. When creation
            // fails, null stays in the map and the next AddRecipe for the tier tries again.
            UIElement*& tierHeader = m_tierHeaders[tier];
            if (tierHeader == nullptr) {
                // The highlight is provisional; ApplyHighlights at the end sets it from the full
                // count.
                tierHeader = CreateTierHeader(tier, craftable);
                if (tierHeader != nullptr) m_list->AppendItem(tierHeader);
            }
            UIElement*& header = m_categoryHeaders[CategoryKey(tier, recipefields::Category(entry))];
            if (header == nullptr) {
                header = CreateCategoryHeader(recipefields::Category(entry), craftable);
                if (header != nullptr) {
                    if (tierHeader != nullptr) m_list->InsertItemBefore(header, tierHeader);
                    else m_list->AppendItem(header);
                }
            }
            UIElement* parent = header != nullptr ? header : tierHeader;
            if (parent != nullptr) m_list->InsertItemBefore(row, parent);
            else m_list->AppendItem(row);
        }
        if (remember) m_data.AddRecipe(entry);
    }
    IndexRecipeItems();
    ApplyHighlights();
}

void CraftingRecipePage::RemoveRecipe(std::uint32_t recipe, bool forget)
{
    const CraftingServices& services = GetCraftingServices();
    WorldEntity* player = services.localPlayer();
    if (player == nullptr) return;
    Recipe entry;
    if (services.loadRecipe(player, recipe, 0, entry)) {
        const auto rows = m_rows.find(recipe);
        // A recipe listed under several tiers stays as it is.
        if (rows == m_rows.end() || rows->second.size() != 1) return;
        UIElement* row = rows->second.begin()->second;
        m_rows.erase(rows);
        if (row != nullptr && m_list != nullptr) {
            m_list->RemoveItem(row);
            row->DestroyLater();
        }
    }
    // False when RecvNotice_100001DB has already loaded data without the recipe.
    if (forget) m_data.RemoveRecord(recipe);
    IndexRecipeItems();
    // The list's current row may have been the removed one, so the panel is brought in line with
    // what is current now.
    ShowSelection();
    // A category header that is no longer in the list is dropped here, before ApplyHighlights goes
    // through the map and would touch it. Null entries go as well.
    for (auto it = m_categoryHeaders.begin(); it != m_categoryHeaders.end();) {
        if (m_list != nullptr && it->second != nullptr && m_list->ContainsItem(it->second)) ++it;
        else it = m_categoryHeaders.erase(it);
    }
    ApplyHighlights();
}

void CraftingRecipePage::RefreshRecipes()
{
    ApplyHighlights();
    // AddProgressRows reuses existing rows, so calling it on each tier header only refreshes their
    // numbers.
    for (const auto& entry : m_tierHeaders) AddProgressRows(entry.second);
}

void CraftingRecipePage::OnProgressSource(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kProgressSources[0] || id == kProgressSources[1]) RefreshRecipes();
}

// Makes or updates the two progress rows under a tier header. Both measures belong to the
// profession in m_data, not to a tier, so the tier headers show the same numbers.
void CraftingRecipePage::AddProgressRows(UIElement* header)
{
    UIElement* container = header != nullptr ? header->FindDescendant(kProgressRows) : nullptr;
    if (container == nullptr) return;
    const UIElementID rows[2] = {kFirstProgressRow, kSecondProgressRow};
    const std::uint32_t tips[2] = {kFirstProgressTip, kSecondProgressTip};
    for (std::uint32_t i = 0; i < 2; ++i) {
        // For example, current 30 and maximum 120 give a bar fill of 0.25, while text and tooltip
        // get the two numbers.
        std::uint32_t current = 0, maximum = 0;
        recipefields::ProgressMeasure(m_data, i, current, maximum);
        // A header shown again keeps its rows: only their values change.
        UIElement* row = container->FindDescendant(rows[i]);
        if (row == nullptr) row = GetCraftingServices().makeElement(container, kLayoutKey, rows[i]);
        if (row == nullptr) continue;
        // Without a maximum the bar stays as it is (nothing to measure against).
        if (UIElement* bar = row->FindDescendant(kProgressBar); bar != nullptr && maximum != 0)
            bar->SetFloatProperty(kProgressFill, static_cast<float>(current) / static_cast<float>(maximum));
        StringInfo text;
        text.SetTokenAndTable(kProgressToken, kTable);
        text.SetUIntVariable(NameHash("CURRENT"), current);
        text.SetUIntVariable(NameHash("MAX"), maximum);
        if (UIElement_Text* label = RecipeText(row->FindDescendant(kProgressText))) label->SetTextContent(text);
        StringInfo tip;
        tip.SetTokenAndTable(tips[i], kTable);
        tip.SetUIntVariable(NameHash("CURRENT"), current);
        tip.SetUIntVariable(NameHash("MAX"), maximum);
        SetElementTooltipText(row, tip);
    }
}

// Brings the panel in line with the list's current row; with no current row it selects recipe 0
// and tier 0.
void CraftingRecipePage::ShowSelection()
{
    if (m_panel == nullptr || m_list == nullptr) return;
    std::uint32_t recipe = 0, tier = 0;
    if (UIElement* current = m_list->GetCurrentItem()) {
        m_selectedRecipe = RowRecipe(current);
        recipe = m_selectedRecipe;
        tier = RowTier(current);
    }
    // The option toggles are cleared only when recipe or tier changes, so a reload of the same
    // selection keeps them. The tier counts because one recipe can have a row in several tiers.
    if (recipe != m_panel->GetRecipe() || tier != m_panel->GetTier()) {
        m_panel->ClearOptionToggles();
        m_panel->Select(recipe, tier);
    }
    m_panel->ReloadRecipe();
}

// ---------------------------------------------------------------- order and search

int CraftingRecipePage::CompareRecipeOrder(const UIElement* a, const UIElement* b)
{
    std::uint32_t va = 0, vb = 0;
    const bool hasA = a != nullptr && a->GetEnumProperty(kTierValue, va);
    const bool hasB = b != nullptr && b->GetEnumProperty(kTierValue, vb);
    // A row without a tier compares as less than one with a tier, and two without are equal, so
    // the order stays consistent for sorting.
    if (!hasA || !hasB) return (hasA ? 1 : 0) - (hasB ? 1 : 0);
    return va < vb ? -1 : (vb < va ? 1 : 0);
}

int CraftingRecipePage::CompareRecipeName(const UIElement* a, const UIElement* b)
{
    RefWString sa, sb;
    const bool hasA = RenderedRecipeSortText(a, sa), hasB = RenderedRecipeSortText(b, sb);
    if (!hasA || !hasB) return (hasA ? 1 : 0) - (hasB ? 1 : 0);
    const RefWString fa = FoldForListSearch(sa), fb = FoldForListSearch(sb);
    const int order = fa.GetView().compare(fb.GetView());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Errs towards showing: a null row, a category header, an empty search or a name that cannot be
// rendered all return true, so only a rendered name that fails the match hides a row.
bool CraftingRecipePage::RecipeRowShown(const UIElement* row, const RefWString& search)
{
    if (row == nullptr || IsHeaderRow(row) || search.IsEmpty()) return true;
    RefWString text;
    if (!RenderedRecipeSortText(row, text)) return true;
    return TextMatchesFilter(&search, &text);
}

void CraftingRecipePage::Refilter()
{
    if (m_list == nullptr || m_window == nullptr) return;
    // The page's own search field, else the window's.
    UIElement* field = m_pageElement != nullptr ? m_pageElement->FindDescendant(kSearchField) : nullptr;
    if (field == nullptr) field = m_window->FindDescendant(kSearchField);
    const UIElement_Text* text = RecipeText(field);
    // Each page's list keeps its own search text: the list filters when it lays out.
    const RefWString search = text != nullptr ? text->GetText() : RefWString();
    // The search text is captured by value, since the list keeps the filter and calls it after
    // this method has returned.
    m_list->SetFilter([search](const UIElement* row) { return RecipeRowShown(row, search); });
    m_list->UpdateChildren();
}

void CraftingRecipePage::ApplySortMode(std::uint32_t mode)
{
    m_sortMode = mode;
    if (m_list == nullptr) return;
    // Tiers in their order, the categories by name, and the recipes by the chosen comparison.
    m_list->SetSortFunction(CompareRecipeOrder, 1);
    m_list->SetSortFunction(CompareRecipeName, 2);
    m_list->SetSortFunction(mode == 1 ? CompareRecipeOrder : CompareRecipeName, 3);
}

int CraftingRecipePage::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    const auto* tabs = m_tabStrip != nullptr
                           ? static_cast<UIElement_TabControl*>(m_tabStrip->IsA(UIElement_TabControl::kClassNumber))
                           : nullptr;
    // Tab and row selections count only while this page's tab is current, as the strip belongs to
    // the window and not to the page.
    const bool shown = tabs != nullptr && m_pageElement != nullptr && tabs->GetCurrentPage() == m_pageElement->GetElementID();
    switch (message.type) {
    case kRowResized:
        if (m_list != nullptr && message.target == m_list) {
            // This message names the list as its target, so the row itself comes as a pointer in
            // param1.
            FitRowText(reinterpret_cast<UIElement*>(message.param1));
            return kUIHandled;
        }
        break;
    case kTextResized:
        if (id == kRowText) {
            FitRowText(message.target);
            return kUIHandled;
        }
        break;
    case kTextChanged:
    case kTextEntered:
        if (id == kSearchField) Refilter();
        break;
    case kTabSelected:
        if (m_tabStrip != nullptr && message.target == m_tabStrip && shown) {
            ShowSelection();
            return kUIHandled;
        }
        break;
    case kRowSelected:
        if (m_list != nullptr && message.target == m_list && shown) {
            ShowSelection();
            return kUIHandled;
        }
        break;
    case CountdownTextElement::kTimeUpMessage:
        // The countdown sits directly in its row, so the parent leads to the recipe. FindEntry
        // yields null for a row whose recipe this page does not hold. ShowCooldown then asks the
        // service again and switches the row if the cooldown is over.
        if (id == kCountdown && message.target != nullptr)
            if (UIElement* row = message.target->GetParent())
                if (Recipe* entry = FindEntry(RowRecipe(row))) {
                    ShowCooldown(row, *entry);
                    ApplyHighlights();
                }
        break;
    case kClick:
        // The click has to come from inside this page, and the test for 0 keeps an element without
        // an id from matching an unset column.
        if (m_pageElement != nullptr && message.target != nullptr && message.target->IsDescendantOf(m_pageElement)) {
            if (id != 0 && id == m_sortColumns[0]) ApplySortMode(0);
            else if (id != 0 && id == m_sortColumns[1]) ApplySortMode(1);
        }
        break;
    default: break;
    }
    return UIMessageHandler::HandleMessage(message);
}
