/*
 * Lists a vendor's offers through game scripts, shows them as pages of rows, and sends the
 * selected one back to a script to be exchanged. Reload drives it: LoadOffers stores the records,
 * groups their ids by category and fills the menu, FillPage turns one page of the chosen category
 * into rows, and UpdateExchangeButton follows the current row. Each row carries its costs and
 * state as element properties, so a changed count can be applied without rereading offers. Owned
 * counts come from a shared cache that both row building and count updates use. The row records
 * are keyed by list index, so list and records must be cleared and filled together.
 */
#include "game/client/ui/items/barter/gmBarterPanel.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/TradeRoleIds.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr PropertyID kCategoryNameProperty = 0x10003230;
constexpr std::uint32_t kOwnedVariable = 0x8A76A74, kNeededVariable = 0x5299894, kNumberVariable = 0x539D;
constexpr std::uint32_t kConditionNameVariable = 0xA588E7E, kConditionCountVariable = 0x56A0;

// The default object serves whenever the pointer is null. The pointer is borrowed, so an object
// installed with Set must outlive its use here.
gmBarterScripts g_defaultPanelBarterScripts;
gmBarterScripts* g_panelBarterScripts = nullptr;

StringInfo BarterPanelText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, gmBarterPanel::kTextTable);
    return text;
}

// Zero stands for a null row or a missing property. For kState, zero also means available, so a
// row without a state reads as one that can be exchanged.
std::uint32_t BarterRowEnum(const UIElement* row, PropertyID id)
{
    std::uint32_t value = 0;
    return row != nullptr && row->GetEnumProperty(id, value) ? value : 0;
}

// Zero stands for a null row or a missing property, and the callers read it as no item, no second
// id or no category filter.
DID BarterRowData(const UIElement* row, PropertyID id)
{
    DataID data;
    return row != nullptr && row->GetDataIDProperty(id, data) ? data.did : 0;
}

} // namespace

// Appends to both lists without clearing them, so callers pass empty ones. False means a script id
// is missing or the count script did not finish; in those cases nothing has been appended.
bool gmBarterScripts::ListOffers(InstanceID vendor, std::vector<DID>& offers, std::vector<DID>& categories)
{
    const TradeRoleIds& roles = GetTradeRoleIds();
    const std::uint32_t countScript = roles[TradeScriptRole::BarterOfferCount];
    const std::uint32_t atScript = roles[TradeScriptRole::BarterOfferAt];
    if (countScript == 0 || atScript == 0) return false;
    std::int32_t count = 0;
    {
        ScriptStub stub(countScript);
        stub.Push64(static_cast<std::uint64_t>(vendor), InterpTag::Int64);
        if (stub.Run() != RunStatus::Finished) return false;
        stub.PopInto(count);
    }
    // A script's count is outside input: a vendor offers at most what a menu could hold.
    constexpr std::int32_t kMostOffers = 4096;
    // A count of -1 becomes 0 and 5000 becomes 4096, which bounds the script calls below and the
    // linear duplicate searches.
    count = std::clamp(count, 0, kMostOffers);
    for (std::int32_t i = 0; i < count; ++i) {
        ScriptStub stub(atScript);
        stub.PushInt(i);
        stub.Push64(static_cast<std::uint64_t>(vendor), InterpTag::Int64);
        stub.Run();
        const DID offer = stub.PopWord();
        // An offer id of zero or one already listed is skipped, so offers keep the order in which
        // the script first gave them.
        if (offer == 0 || std::find(offers.begin(), offers.end(), offer) != offers.end()) continue;
        offers.push_back(offer);
        gmBarterOffer record;
        // Categories are collected in order of first appearance. An offer that cannot be read now
        // stays in the offer list but adds no category, and category 0 is left out because the
        // menu uses 0 for all offers.
        if (ReadOffer(vendor, offer, record) && record.category != 0 &&
            std::find(categories.begin(), categories.end(), record.category) == categories.end())
            categories.push_back(record.category);
    }
    return true;
}

// Reads one offer through ten by-reference outputs. On false, out is left untouched; on true it is
// reset first, so fields the script does not report hold their defaults.
bool gmBarterScripts::ReadOffer(InstanceID vendor, DID offer, gmBarterOffer& out)
{
    const std::uint32_t script = GetTradeRoleIds()[TradeScriptRole::BarterReadOffer];
    if (script == 0) return false;
    ScriptStub stub(script);
    // By-reference values go first, the last declared first, so the first declared has the
    // highest slot: category, result item, result quantity, three (cost, count) pairs, state.
    constexpr std::size_t kOutputs = 10;
    std::array<std::uint32_t, kOutputs> slots{};
    for (std::size_t i = kOutputs; i-- > 0;)
        slots[i] = stub.PushVariable(InterpValue::MakeInt(0));
    // The references are pushed in the same descending order as the variables, so that the one for
    // the category lies nearest the plain arguments.
    for (std::size_t i = kOutputs; i-- > 0;)
        stub.PushReference(slots[i]);
    stub.PushWord(offer);
    stub.Push64(static_cast<std::uint64_t>(vendor), InterpTag::Int64);
    stub.Run();
    // Results come off in reverse order of pushing: the returned bool first, then the variables
    // from values[0] to values[9]. All ten are popped before the bool is tested.
    const bool found = stub.PopBool();
    std::array<std::uint32_t, kOutputs> values{};
    for (std::uint32_t& value : values)
        stub.PopInto(value);
    if (!found) return false;
    out = gmBarterOffer{};
    out.offer = offer;
    out.category = values[0];
    out.resultItem = values[1];
    out.resultQuantity = values[2];
    // The pairs start at values[3]: cost 0 uses 3 and 4, cost 1 uses 5 and 6, cost 2 uses 7 and 8,
    // which leaves 9 for the state.
    for (std::size_t i = 0; i < 3; ++i) {
        out.costItem[i] = values[3 + 2 * i];
        out.costCount[i] = values[4 + 2 * i];
    }
    out.state = values[9];
    return true;
}

std::uint32_t gmBarterScripts::Count(DID item)
{
    return InvokeScript_092E_0007(static_cast<std::int32_t>(item));
}

bool gmBarterScripts::CategoryName(DID category, StringInfo& out)
{
    return InqDBPropertyStringInfo(category, kCategoryNameProperty, out);
}

// An empty string counts as failure, so the caller falls back to its own text instead of showing a
// blank tooltip. The text is set as a raw literal, not as a token of the text table.
bool gmBarterScripts::StateText(std::uint32_t state, DID rowData, StringInfo& out)
{
    const std::uint32_t script = GetTradeRoleIds()[TradeScriptRole::BarterStateText];
    if (script == 0) return false;
    ScriptStub stub(script);
    stub.PushWord(rowData);
    stub.PushWord(state);
    stub.Run();
    RefWString text;
    if (!stub.Finished() || !stub.PopString(text) || text.IsEmpty()) return false;
    out.SetRawLiteral(text);
    return true;
}

// Passes on the script's own result, of which the panel takes 1 as success. Without a script the
// answer is 0, so no sound is played. Only the offer's id goes to the script, not its costs or
// result.
std::int32_t gmBarterScripts::Exchange(InstanceID vendor, const gmBarterOffer& offer, bool bySecondId)
{
    if (const std::uint32_t script = GetTradeRoleIds()[TradeScriptRole::BarterExchange]; script != 0) {
        ScriptStub stub(script);
        stub.PushWord(bySecondId ? 1u : 0u);
        stub.PushWord(offer.offer);
        stub.Push64(static_cast<std::uint64_t>(vendor), InterpTag::Int64);
        stub.Run();
        std::int32_t result = 0;
        stub.PopInto(result);
        return result;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Barter panel: exchange of offer 0x%08X has no script to go to\n",
                     offer.offer);
    return 0;
}

// The key is looked up to find the sound's data id; a key with no entry plays nothing.
void gmBarterScripts::PlaySound(std::uint32_t soundKey)
{
    const DID sound = LookupKeyedDataId(soundKey, 0);
    if (sound != InvalidDID) PlayUISound(sound);
}

bool gmBarterScripts::Allows(std::int32_t key)
{
    return InvokeScript_0BD6_0006(key);
}

// Gives the property whose changes should prompt a new call of Allows for the same key. The panel
// treats 0 as nothing to watch.
PropertyID gmBarterScripts::WatchedProperty(std::int32_t key)
{
    return InvokeScript_0BD6_0011(key);
}

UIElement* gmBarterScripts::CreateRow()
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr
               ? manager->CreateElementFromMappedLayout(nullptr, gmBarterPanel::kRowLayoutKey, gmBarterPanel::kRow)
               : nullptr;
}

gmBarterScripts& gmBarterScripts::Get()
{
    return g_panelBarterScripts != nullptr ? *g_panelBarterScripts : g_defaultPanelBarterScripts;
}

// Takes no ownership and does not delete the object it replaces.
void gmBarterScripts::Set(gmBarterScripts* scripts)
{
    g_panelBarterScripts = scripts;
}

// The panel starts hidden and without rows; offers are loaded later by Open, a show request or an
// attached player. If the layout cannot be made, m_root and the element pointers found under it
// are not set here, which is why the other methods test them for null.
gmBarterPanel::gmBarterPanel(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    StoreShown(false);
    m_root = CreateElementFromMappedLayout(kLayoutKey, kPanel);
    if (m_root != nullptr) {
        m_root->SetVisible(false);
        m_offerList = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kOfferList));
        m_exchangeButton = m_root->FindDescendant(kExchangeButton);
        m_pager = m_root->FindDescendant(kPager);
        m_categoryMenu = dynamic_cast<UIElement_Menu*>(m_root->FindDescendant(kCategoryMenu));
        m_notifier = dynamic_cast<PageSelector*>(m_root->FindDescendant(kNotifier));
        if (m_notifier != nullptr) m_notifier->SetListener(this);
        m_root->GetIntProperty(kPageSize, m_pageSize);
    }
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    for (std::uint32_t id : {ECM_Game04::kId_100001B9, ECM_Game04::kId_100001B8, ECM_Game04::kId_10000021,
                             ECM_Game04::kId_10000184, ECM_Game04::kId_100000AF})
        ECM_Game04::Subscribe(id, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    WorldProperties::AddListener(kSavedProperty, this);
    // Asked once, at construction. The result is kept because OnWorldProperty must recognise the
    // same id later.
    m_featureProperty = gmBarterScripts::Get().WatchedProperty(static_cast<std::int32_t>(kFeatureKey));
    if (m_featureProperty != 0) WorldProperties::AddListener(m_featureProperty, this);
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kFormUpdateKind);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Barter panel: built%s, %d offers a page\n",
                     m_root != nullptr ? "" : " without its layout", m_pageSize);
    BindWatcher();
}

// The player serves as vendor only while none is set, so a vendor given to Open is not replaced.
// If the panel was already shown without a vendor, its offers are loaded now.
void gmBarterPanel::OnEntityAttached(WorldEntity* player)
{
    if (player == nullptr || m_vendor != kInvalidEntityInstanceID) return;
    m_vendor = player->instanceID;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Barter panel: the player is its vendor\n");
    if (IsShown()) Reload();
}

// Forgets the vendor only if it is the departing player; any other vendor stays. Afterwards Reload
// does nothing until a vendor is set again.
void gmBarterPanel::OnEntityDetached(WorldEntity* player)
{
    if (player != nullptr && player->instanceID == m_vendor) m_vendor = kInvalidEntityInstanceID;
}

gmBarterPanel::~gmBarterPanel()
{
    // The watcher, property listeners, update request and pager listener all hold a way back to
    // this object, so they are cut before its members go.
    UnbindWatcher();
    WorldProperties::RemoveAllListeners(this);
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFormUpdateKind);
    if (m_notifier != nullptr) m_notifier->SetListener(nullptr);
    if (m_root != nullptr) NotifyHost(m_root);
}

// Changes visibility only and loads nothing. Callers that need current rows call Reload
// afterwards.
void gmBarterPanel::SetState(bool shown)
{
    StoreShown(shown);
    if (m_root != nullptr) m_root->SetVisible(shown);
}

void gmBarterPanel::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // Element id 0 hides the panel as well as its own id does, whereas the show request below
    // accepts only its own id.
    if (elementId == 0 || static_cast<UIElementID>(elementId) == kPanel) SetState(false);
}

void gmBarterPanel::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    if (static_cast<UIElementID>(elementId) != kPanel || m_root == nullptr) return;
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Barter panel: shown on request%s\n",
                     m_vendor != kInvalidEntityInstanceID ? "" : ", no vendor yet");
    // Without a vendor the panel is shown as it stands, and OnEntityAttached loads the offers once
    // the player arrives.
    if (m_vendor != kInvalidEntityInstanceID) Reload();
}

void gmBarterPanel::Open(InstanceID vendor)
{
    m_vendor = vendor;
    SetState(true);
    // Dropping the cached counts makes the rows built by Reload ask the scripts again.
    m_ownedCache.clear();
    Reload();
}

// The records and the selected index both refer to list positions, so neither may survive the rows
// they describe.
void gmBarterPanel::ClearRows()
{
    if (m_offerList != nullptr) m_offerList->ClearItems();
    m_rowRecords.clear();
    m_selectedIndex = -1;
}

// The order matters: LoadOffers rebuilds the menu that FillPage reads its filter from, and the
// button depends on the rows FillPage made. The owned counts are not cleared here; callers wanting
// fresh ones clear the cache first.
void gmBarterPanel::Reload()
{
    if (m_vendor == kInvalidEntityInstanceID || m_root == nullptr) return;
    SetElementVisible(m_categoryMenu, true);
    SetElementVisible(m_pager, true);
    ClearRows();
    m_groups.clear();
    m_offersByDid.clear();
    m_page = 1;
    LoadOffers();
    FillPage();
    UpdateExchangeButton();
    std::size_t offers = 0;
    for (const auto& group : m_groups) offers += group.second.size();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Barter panel: opened, %zu categories, %zu offers, page %u of %u, %d rows shown\n", m_groups.size(),
                     offers, m_page, m_pageCount, m_offerList != nullptr ? m_offerList->GetItemCount() : 0);
}

void gmBarterPanel::LoadOffers()
{
    gmBarterScripts& scripts = gmBarterScripts::Get();
    std::vector<DID> offers, categories;
    // If listing fails, both lists stay empty, and the result is a menu with just the entry for
    // all offers and an empty page.
    scripts.ListOffers(m_vendor, offers, categories);
    BuildCategories(categories);
    // Groups are created in menu order before any offer is added, so the unfiltered view runs
    // category by category rather than in the vendor's order.
    for (DID category : categories) m_groups.push_back({category, {}});
    for (DID id : offers) {
        gmBarterOffer offer;
        if (!scripts.ReadOffer(m_vendor, id, offer)) continue;
        offer.offer = id;
        m_offersByDid[id] = offer;
        auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g.first == offer.category; });
        // An offer whose category was not listed, such as category 0, gets a group at the end. It
        // has no menu entry and appears only in the unfiltered view.
        if (group == m_groups.end()) group = m_groups.insert(m_groups.end(), {offer.category, {}});
        group->second.push_back(id);
    }
}

void gmBarterPanel::BuildCategories(const std::vector<DID>& categories)
{
    if (m_categoryMenu == nullptr) return;
    m_categoryMenu->ClearItems();
    std::uint32_t number = 1;
    const auto add = [&](DID category, const StringInfo& label) {
        UIElement* item = m_categoryMenu->AppendItem(label);
        if (item == nullptr) return;
        item->SetDataIDProperty(kMenuCategory, DataID::Raw(category, 0));
        // The entry for all offers is added first and always selected, so rebuilding the menu
        // drops the earlier filter. A category is selected only if nothing else is.
        if (category == 0 || m_categoryMenu->GetSelectedItem() == nullptr) m_categoryMenu->SelectItem(item, false);
    };
    add(0, BarterPanelText(kAllCategoriesToken));
    for (DID category : categories) add(category, CategoryLabel(category, number));
}

// The number advances only when it is used: for named, unnamed, named, unnamed, the two unnamed
// categories become 1 and 2.
StringInfo gmBarterPanel::CategoryLabel(DID category, std::uint32_t& number)
{
    StringInfo label;
    if (category != 0 && gmBarterScripts::Get().CategoryName(category, label)) return label;
    // Unnamed categories are numbered in menu order.
    label = BarterPanelText(kNumberedToken);
    label.SetUIntVariable(kNumberVariable, number++);
    return label;
}

void gmBarterPanel::FillPage()
{
    ClearRows();
    DID category = 0;
    // A hidden or missing menu means no filter, so category stays 0 and every group is taken.
    if (m_categoryMenu != nullptr && m_categoryMenu->IsVisible())
        if (const UIElement* selected = m_categoryMenu->GetSelectedItem()) category = BarterRowData(selected, kMenuCategory);
    std::vector<DID> shown;
    for (const auto& [groupCategory, offers] : m_groups)
        if (category == 0 || groupCategory == category) shown.insert(shown.end(), offers.begin(), offers.end());
    // A page size below 1 (missing from the layout, say) shows every offer on one page.
    const std::size_t pageSize = m_pageSize >= 1 ? static_cast<std::size_t>(m_pageSize) : std::max<std::size_t>(shown.size(), 1);
    // Pages count from 1, and m_page must not be 0 because the subtraction is unsigned. With 14
    // offers and 6 a page, page 3 starts at index 12 and shows two rows; a page past the end shows
    // none.
    const std::size_t first = (m_page - 1) * pageSize;
    for (std::size_t i = first; i < shown.size() && i < first + pageSize; ++i) {
        const gmBarterOffer& offer = m_offersByDid[shown[i]];
        UIElement* row = MakeRow(offer);
        if (row == nullptr || m_offerList == nullptr) continue;
        m_offerList->AppendItem(row);
        // The key is the index the row just received, so an offer whose row could not be made
        // leaves no gap between list and records.
        m_rowRecords[m_offerList->GetItemCount() - 1] = offer;
    }
    // Rounds up: 12 offers at 6 a page give 11 / 6 + 1 = 2 pages, and 13 give 3. An empty
    // selection still counts as one page.
    m_pageCount = shown.empty() ? 1 : static_cast<std::uint32_t>((shown.size() - 1) / pageSize + 1);
    if (m_notifier != nullptr) m_notifier->SetLastPage(static_cast<std::int32_t>(m_pageCount));
    if (m_offerList != nullptr) m_offerList->ScrollToRow(0);
}

// Updates everything on a row that depends on one owned count. The row must not be null and k must
// be 0 to 2. Owning exactly the needed number meets the cost.
void gmBarterPanel::RefreshCost(UIElement* row, std::size_t k, std::uint32_t owned, std::uint32_t needed)
{
    if (auto* slot = dynamic_cast<ItemSlotElement*>(row->FindDescendant(kCostSlots[k]))) slot->SetOverlayFlagA(owned < needed);
    StringInfo text = BarterPanelText(kCostToken);
    text.SetUIntVariable(kOwnedVariable, owned);
    text.SetUIntVariable(kNeededVariable, needed);
    SetChildText(row, kCostTexts[k], text);
    row->SetBoolProperty(kCostMet[k], owned >= needed);
}

// Builds a row and stores on it what OnCountChanged, UpdateExchangeButton and Exchange read back
// later. Returns null if no row element can be made.
UIElement* gmBarterPanel::MakeRow(const gmBarterOffer& offer)
{
    UIElement* row = gmBarterScripts::Get().CreateRow();
    if (row == nullptr) return nullptr;
    if (UIElement* result = row->FindDescendant(kResultSlot)) {
        result->SetVisible(offer.resultItem != 0);
        if (auto* slot = dynamic_cast<ItemSlotElement*>(result); slot != nullptr && offer.resultItem != 0) {
            slot->SetDataId(offer.resultItem);
            slot->SetQuantity(static_cast<std::int32_t>(offer.resultQuantity));
        }
    }
    bool lacking = false;
    for (std::size_t k = 0; k < 3; ++k) {
        const DID item = offer.costItem[k];
        row->SetDataIDProperty(kCostItem[k], DataID::Raw(item, 0));
        row->SetIntProperty(kCostNeeded[k], static_cast<std::int32_t>(offer.costCount[k]));
        if (item == 0) {
            // An unused cost is marked as met, so that the test over all three costs in
            // OnCountChanged is not held up by it.
            row->SetBoolProperty(kCostMet[k], true);
            continue;
        }
        if (auto* slot = dynamic_cast<ItemSlotElement*>(row->FindDescendant(kCostSlots[k]))) slot->SetDataId(item);
        const std::uint32_t owned = OwnedCount(item);
        RefreshCost(row, k, owned, offer.costCount[k]);
        lacking = lacking || owned < offer.costCount[k];
    }
    if (UIElement* frame = row->FindDescendant(kConditionFrame)) {
        frame->SetVisible(offer.hasCondition);
        if (offer.hasCondition) {
            const auto conditionText = [&](std::uint32_t token) {
                StringInfo text = BarterPanelText(token);
                text.SetVariableStringInfo(kConditionNameVariable, offer.conditionName);
                text.SetIntVariable(kConditionCountVariable, offer.conditionCount);
                return text;
            };
            SetChildText(frame, kConditionTextA, conditionText(kConditionTokenA));
            SetChildText(frame, kConditionTextB, conditionText(kConditionTokenB));
            SetElementTooltip(frame, conditionText(kConditionTip));
        }
    }
    row->SetDataIDProperty(kSecondId, DataID::Raw(offer.secondId, 0));
    row->SetDataIDProperty(kOfferData, DataID::Raw(offer.offer, 0));
    // A state from the script outranks a missing cost. With state 0, owning 2 of 3 needed items
    // gives kLacking, and owning 3 gives 0.
    const std::uint32_t state = offer.state != 0 ? offer.state : lacking ? kLacking : 0;
    row->SetEnumProperty(kState, state);
    if (offer.soundKey != 0) row->SetEnumProperty(kSoundKey, offer.soundKey);
    if (state != 0) {
        row->SetState(kUnavailableVisual);
        // This flag outlasts changes of the visual state; HandleMessage uses it to restore the
        // unavailable look when the row loses the selection.
        row->SetBoolProperty(kUnavailable, true);
    }
    return row;
}

// A cached entry also marks the item as one that has been shown as a cost, which is how
// OnCountChanged tells relevant items from others.
std::uint32_t gmBarterPanel::OwnedCount(DID item)
{
    const auto it = m_ownedCache.find(item);
    if (it != m_ownedCache.end()) return it->second;
    const std::uint32_t owned = gmBarterScripts::Get().Count(item);
    m_ownedCache.emplace(item, owned);
    return owned;
}

// The count is the new total, not a difference. The cache is updated even if no row on this page
// uses the item, so other pages built from it later show the new number.
void gmBarterPanel::OnCountChanged(DID item, std::uint32_t count)
{
    if (!IsShown()) return;
    const auto cached = m_ownedCache.find(item);
    if (cached == m_ownedCache.end()) return;
    cached->second = count;
    if (m_offerList != nullptr) {
        for (std::int32_t i = 0; i < m_offerList->GetItemCount(); ++i) {
            UIElement* row = m_offerList->GetItem(i);
            if (row == nullptr) continue;
            bool uses = false;
            for (std::size_t k = 0; k < 3; ++k) {
                // The search goes on after a match because one item may fill several cost slots.
                // Empty slots read as 0, an item MakeRow never counts.
                if (BarterRowData(row, kCostItem[k]) != item) continue;
                std::int32_t needed = 0;
                row->GetIntProperty(kCostNeeded[k], needed);
                RefreshCost(row, k, count, static_cast<std::uint32_t>(needed));
                uses = true;
            }
            if (!uses) continue;
            // All three costs are tested again, since the changed item may not be the only one
            // short. If the first cost is now met but the second still lacks one, the row stays at
            // kLacking.
            bool met = true;
            for (std::size_t k = 0; k < 3; ++k) {
                bool slotMet = true;
                row->GetBoolProperty(kCostMet[k], slotMet);
                met = met && slotMet;
            }
            const std::uint32_t state = BarterRowEnum(row, kState);
            // Only the two states that depend on counts may change here. Any other state came from
            // the script, and owning enough items does not lift it.
            if (state == 0 || state == kLacking) {
                const std::uint32_t next = met ? 0 : kLacking;
                row->SetEnumProperty(kState, next);
                row->SetBoolProperty(kUnavailable, next != 0);
                row->SetState(next != 0 ? kUnavailableVisual : kAvailableVisual);
                if (auto* result = dynamic_cast<ItemSlotElement*>(row->FindDescendant(kResultSlot)))
                    result->SetOverlayFlagA(next != 0);
            }
        }
    }
    UpdateExchangeButton();
}

// Must run after any change to the rows, their states or the selection. No row, an available row
// and an unavailable row each set both the disabled flag and the tooltip, so nothing lingers from
// the previous case.
void gmBarterPanel::UpdateExchangeButton()
{
    if (m_exchangeButton == nullptr) return;
    const UIElement* row = m_offerList != nullptr ? m_offerList->GetCurrentItem() : nullptr;
    if (row == nullptr) {
        SetElementDisabled(m_exchangeButton, true);
        SetElementTooltip(m_exchangeButton, BarterPanelText(kNoSelectionToken));
        return;
    }
    const std::uint32_t state = BarterRowEnum(row, kState);
    if (state == 0) {
        SetElementDisabled(m_exchangeButton, false);
        m_exchangeButton->SetState(kAvailableVisual);
        SetElementTooltip(m_exchangeButton, StringInfo());
        return;
    }
    StringInfo reason;
    const DID rowData = state == kScriptedState ? BarterRowData(row, kRowData) : 0;
    // The generic text is used when the script has no wording for this state.
    if (!gmBarterScripts::Get().StateText(state, rowData, reason)) reason = BarterPanelText(kNoReasonToken);
    SetElementDisabled(m_exchangeButton, true);
    // The bit is added to whatever state the button has after being disabled, so the rest of that
    // state is kept.
    m_exchangeButton->SetState(m_exchangeButton->GetState() | kStateBit);
    SetElementTooltip(m_exchangeButton, reason);
}

// Uses the record stored when the page was filled. With no current row the index is -1, which is
// never a key, so the lookup ends the call.
void gmBarterPanel::Exchange()
{
    if (m_offerList == nullptr) return;
    const UIElement* row = m_offerList->GetCurrentItem();
    const std::int32_t index = row != nullptr ? m_offerList->IndexOfItem(row) : -1;
    const auto record = m_rowRecords.find(index);
    if (record == m_rowRecords.end()) return;
    gmBarterScripts& scripts = gmBarterScripts::Get();
    const bool bySecondId = BarterRowData(row, kSecondId) != 0;
    if (scripts.Exchange(m_vendor, record->second, bySecondId) == 1 && record->second.soundKey != 0)
        scripts.PlaySound(record->second.soundKey);
}

// Pages below 1 are ignored, which protects the unsigned subtraction in FillPage.
void gmBarterPanel::OnPageChanged(std::int32_t page)
{
    if (page < 1) return;
    m_page = static_cast<std::uint32_t>(page);
    FillPage();
    UpdateExchangeButton();
}

int gmBarterPanel::HandleMessage(UIMessage& message)
{
    // Messages from outside this panel's elements, or arriving while it is hidden, go straight to
    // the base class. Those handled below reach it too, after the panel has acted.
    if (!IsShown() || m_root == nullptr || message.target == nullptr ||
        (message.target != m_root && !message.target->IsDescendantOf(m_root)))
        return UIMessageHandler::HandleMessage(message);
    if (message.type == 53 && message.targetId == kCloseButton) {
        SetState(false);
        m_ownedCache.clear();
    } else if (message.type == 53 && message.targetId == kExchangeButton) {
        Exchange();
    } else if (message.type == kSelectionMessage && message.targetId == kOfferList) {
        // This must come before m_selectedIndex is overwritten, as that index is the only record
        // of which row was selected before.
        if (m_offerList != nullptr && m_selectedIndex >= 0)
            if (UIElement* previous = m_offerList->GetItem(m_selectedIndex); previous != nullptr && previous->IsPropertyTrue(kUnavailable))
                previous->SetState(kUnavailableVisual);
        m_selectedIndex = m_offerList != nullptr && m_offerList->GetCurrentItem() != nullptr
                              ? m_offerList->IndexOfItem(m_offerList->GetCurrentItem())
                              : -1;
        UpdateExchangeButton();
    } else if (message.type == kMenuMessage && message.targetId == kCategoryMenu) {
        // The new category may have fewer pages. Staying on page 3 at 6 a page would start at
        // index 12 and show nothing for a category of 4 offers.
        m_page = 1;
        if (m_notifier != nullptr) m_notifier->SetCurrentPage(1);
        FillPage();
        UpdateExchangeButton();
    }
    return UIMessageHandler::HandleMessage(message);
}

void gmBarterPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t code)
{
    if (kind != kFormUpdateKind || code != kFormResetCode || !IsShown() || m_categoryMenu == nullptr) return;
    // Item 0 is the entry for all offers, because BuildCategories adds it before the categories.
    if (UIElement* first = m_categoryMenu->GetItem(0)) m_categoryMenu->SelectItem(first, false);
}

void gmBarterPanel::OnWorldProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kSavedProperty) {
        // The value is kept even while the panel is hidden, and the pending flag then stays set
        // because the steps after the return are not reached.
        m_savedProperty = value;
        m_savedPending = true;
        if (!IsShown()) return;
        // The saved value goes back to the vendor under the vendor's own property.
        PropertyValue vendorValue(kVendorProperty);
        // The payload is reused under a different property id. If that fails or the vendor entity
        // is not found, the write is skipped, but the panel still reloads.
        if (vendorValue.SharePayload(value))
            if (WorldEntity* vendor = GetEntityByInstanceID(m_vendor)) EntityProperties::Set(vendor, vendorValue);
        m_savedPending = false;
        SetState(true);
        m_ownedCache.clear();
        Reload();
    } else if (id != 0 && id == m_featureProperty && !gmBarterScripts::Get().Allows(static_cast<std::int32_t>(kFeatureKey))) {
        // A change of the watched property can only hide the panel; being allowed again does not
        // show it. The test for 0 keeps an unset m_featureProperty from matching.
        SetState(false);
    }
}
