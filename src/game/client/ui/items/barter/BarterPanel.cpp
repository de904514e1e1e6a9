/*
 * Lists the trade offers of one npc a page at a time and sends the selected one to the trade
 * scripts. Open stores the npc and calls Refresh, which reads all categories and offers into
 * m_categories; RebuildPage and BuildPage then make list entries for the current page and category
 * alone. Each entry carries its costs and state as element properties, so CountChanged and
 * UpdateSelection can work from the entry. State 0 means the offer can be traded; any other value
 * disables the button and leads to the reason shown. m_itemCounts remembers the player's count of
 * each item shown.
 */
#include "game/client/ui/items/barter/BarterPanel.h"

#include <algorithm>

#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

BarterScripts g_defaultBarterScripts;
// Never null, since Set puts the default in place of null; Get can dereference it unchecked.
BarterScripts* g_barterScripts = &g_defaultBarterScripts;

constexpr std::uint32_t kSpecialItemKey = 0x1000016F, kSpecialItemMap = 10;
constexpr PropertyID kSpecialItemProperty = 0x10005087, kCategoryLabelProperty = 0x10003230;
constexpr PropertyID kResultPropertyValue = 0x1000616F;
constexpr PropertyID kShowMenuProperty = 0x10003231;
constexpr std::uint32_t kFormReset = 6, kFormResetArgument = 0x100001CE;

StringInfo BarterText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, BarterPanel::kTextTable);
    return text;
}

// Undoes the cast made when the number was stored: a need of 3000000000 is held as -1294967296 and
// comes back as 3000000000. A missing entry or property reads as 0.
std::uint32_t EntryUInt(const UIElement* entry, PropertyID id)
{
    std::int32_t value = 0;
    return entry != nullptr && entry->GetIntProperty(id, value) ? static_cast<std::uint32_t>(value) : 0;
}

// A missing property reads as InvalidDID, not 0. An item id may be either when there is no item,
// which is why some callers test for both.
DID EntryDid(const UIElement* entry, PropertyID id)
{
    DataID value;
    return entry != nullptr && entry->GetDataIDProperty(id, value) ? value.did : InvalidDID;
}

// An entry without a state reads as 0, the same as one that can be traded.
std::uint32_t EntryState(const UIElement* entry)
{
    std::uint32_t state = 0;
    return entry != nullptr && entry->GetEnumProperty(BarterPanel::kState, state) ? state : 0;
}

bool EntryBool(const UIElement* entry, PropertyID id)
{
    bool value = false;
    return entry != nullptr && entry->GetBoolProperty(id, value) && value;
}

} // namespace

bool BarterScripts::Categories(InstanceID npc, std::vector<DID>& out)
{
    List<std::uint32_t> list;
    // Results are added to the end of out; on failure out is left as it was.
    if (!InvokeScript_0795_0009(npc, list)) return false;
    for (auto it = list.Begin(); it != list.End(); ++it) out.push_back(*it);
    return true;
}

bool BarterScripts::Offers(InstanceID npc, DID category, std::vector<BarterOffer>& out)
{
    List<BarterOffer> list;
    // False and an empty list differ for Refresh: a category that fails is left out of
    // m_categories, one that is empty is kept with no offers.
    if (!InvokeScript_0795_0004(npc, static_cast<std::int32_t>(category), list)) return false;
    for (auto it = list.Begin(); it != list.End(); ++it) out.push_back(*it);
    return true;
}

std::uint32_t BarterScripts::CategoryState(DID category)
{
    return InvokeScript_0795_0006(static_cast<std::int32_t>(category));
}

std::uint32_t BarterScripts::ItemCount(DID item)
{
    return InvokeScript_092E_0007(static_cast<std::int32_t>(item));
}

bool BarterScripts::CategoryStateText(DID category, StringInfo& out)
{
    return InvokeScript_0795_000A(static_cast<std::int32_t>(category), out);
}

bool BarterScripts::MessageText(std::uint32_t message, StringInfo& out)
{
    return InvokeScript_010C_000F(static_cast<std::int32_t>(message), out);
}

bool BarterScripts::Trade(InstanceID npc, const BarterOffer& offer, bool givesItem)
{
    // Offers that give an item and offers that do not go through different scripts, so the caller
    // must decide this by the same test the entry was built with.
    return givesItem ? InvokeScript_0795_0002(npc, offer) : InvokeScript_0795_0005(npc, offer);
}

bool BarterScripts::CategoryLabel(DID category, StringInfo& out)
{
    return InqDBPropertyStringInfo(category, kCategoryLabelProperty, out);
}

std::int32_t BarterScripts::FactionStanding(std::int32_t value)
{
    return static_cast<std::int32_t>(InvokeScript_077C_000A(value));
}

StringInfo BarterScripts::FactionName(DID faction)
{
    return InvokeScript_0769_0003(static_cast<std::int32_t>(faction));
}

bool BarterScripts::ShowsCategoryMenu(InstanceID npc)
{
    return ReadEntityBool(GetLiveEntityByInstanceID(npc), kShowMenuProperty, false);
}

bool BarterScripts::IsLive(InstanceID npc)
{
    return GetLiveEntityByInstanceID(npc) != nullptr;
}

DID BarterScripts::SpecialItem()
{
    DID object = InvalidDID;
    std::uint32_t item = InvalidDID;
    // Two steps: the key leads to an object, and that object's property names the item. If either
    // fails the result is InvalidDID, which turns the special lacking state off.
    if (LookupMappedDID(object, kSpecialItemKey, kSpecialItemMap) == InvalidDID) return InvalidDID;
    return InqDBPropertyUInt(object, kSpecialItemProperty, item) ? item : InvalidDID;
}

void BarterScripts::PlaySound(std::uint32_t soundKey)
{
    const DID sound = LookupKeyedDataId(soundKey, 0);
    // A key that leads to no sound is silent.
    if (sound != InvalidDID) PlayUISound(sound);
}

std::int32_t BarterScripts::ResultPropertyValue(DID offerObject)
{
    PropertyValue value;
    std::int32_t number = 0;
    // An invalid object, a missing property and a value that is not an integer all give 0, which
    // CreateOfferEntry takes as no extra properties.
    return offerObject != InvalidDID && InqDBProperty(offerObject, kResultPropertyValue, value) && value.GetInt(number) ? number : 0;
}

bool BarterScripts::ResultItemProperties(DID item, std::int32_t value, PropertyValue& out)
{
    return InvokeScript_010D_0024(static_cast<std::int32_t>(item), value, out);
}

BarterScripts& BarterScripts::Get()
{
    return *g_barterScripts;
}

void BarterScripts::Set(BarterScripts* scripts)
{
    g_barterScripts = scripts != nullptr ? scripts : &g_defaultBarterScripts;
}

BarterPanel::BarterPanel(UIMessageHandlerBase* host, bool) : UIMessageHandler(host)
{
    m_root = QueryHost(kLayoutKey, kRoot);
    // Without a window nothing is subscribed, and the handlers that can still be called test
    // m_root themselves.
    if (m_root == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Barter: no window\n");
        return;
    }
    m_specialItem = BarterScripts::Get().SpecialItem();
    // A child that is absent or of another type leaves its pointer null, so later uses test for
    // it.
    m_offerList = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kOfferList));
    m_categoryMenu = dynamic_cast<UIElement_Menu*>(m_root->FindDescendant(kCategoryMenu));
    m_categoryLabel = FindChildElement(m_root, kCategoryLabel);
    m_tradeButton = m_root->FindDescendant(kTradeButton);
    m_pager = dynamic_cast<PageSelector*>(m_root->FindDescendant(kPager));
    if (m_pager != nullptr) m_pager->SetListener(this);
    std::int32_t perPage = 1;
    // A layout's count below 1 would page by zero or backwards: one offer a page then.
    if (m_root->GetIntProperty(kPerPage, perPage)) m_perPage = std::max(perPage, 1);
    UIMessageHandler::SetState(false);
    m_root->SetVisible(false);
    ECM_Game26::Subscribe(ECM_Game26::kId_10000251, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    // The destructor goes through the same five ids; a notice added here has to be added there
    // too.
    for (std::uint32_t id : {ECM_Game04::kId_100001B9, ECM_Game04::kId_10000184, ECM_Game04::kId_100001B8,
                             ECM_Game04::kId_10000021, ECM_Game04::kId_100000AF})
        ECM_Game04::Subscribe(id, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kFormReset);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Barter: built, %d offers a page\n", m_perPage);
}

BarterPanel::~BarterPanel()
{
    if (m_root != nullptr) {
        ECM_Game26::SendNotice_10000250();
        UIMessageHandler::SetState(false);
    }
    // The range check was scheduled with a pointer to this panel, so it must be cancelled before
    // the panel is gone.
    StopWatching();
    m_npc = kInvalidEntityInstanceID;
    m_itemCounts.clear();
    ECM_Game06::Unsubscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Unsubscribe(ECM_Game06::kId_1000004D, this);
    for (std::uint32_t id : {ECM_Game04::kId_100001B9, ECM_Game04::kId_10000184, ECM_Game04::kId_100001B8,
                             ECM_Game04::kId_10000021, ECM_Game04::kId_100000AF})
        ECM_Game04::Unsubscribe(id, this);
    ECM_Game08::Unsubscribe(ECM_Game08::kId_100003C2, this);
    // The pager holds a plain pointer to the panel as its listener and must not call it after
    // this.
    if (m_pager != nullptr) m_pager->SetListener(nullptr);
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFormReset);
    if (m_root != nullptr) NotifyHost(m_root);
}

UIElement* BarterPanel::CreateEntry()
{
    UIElementManager* manager = GetUIElementManager();
    // The entry is made without a parent, so the caller has to put it in a list or delete it.
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kLayoutKey, kEntry) : nullptr;
}

void BarterPanel::SetState(bool on)
{
    UIMessageHandler::SetState(on);
    if (m_root == nullptr) return;
    // Being shown again also brings the window to its sorted place among its siblings; hiding
    // leaves the order alone.
    if (IsShown() && on) m_root->ResortInParent();
    // The visibility follows IsShown, read after the base class has taken the new state.
    m_root->SetVisible(IsShown());
}

void BarterPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (!IsShown() || kind != kFormReset || argument != kFormResetArgument || m_categoryMenu == nullptr) return;
    // The first menu item is the one for all categories, because FillCategoryMenu adds it before
    // the others.
    if (UIElement* first = m_categoryMenu->GetItem(0)) m_categoryMenu->SelectItem(first, false);
}

void BarterPanel::StopWatching()
{
    // The address of m_triggers is the key under which Open scheduled the check.
    CancelTriggersFor(&m_triggers);
}

void BarterPanel::Open(InstanceID npc)
{
    // The previous npc is fully let go first, so neither its range check nor its cached counts
    // carry over to the new one.
    if (npc != kInvalidEntityInstanceID) {
        SetState(false);
        StopWatching();
        m_npc = kInvalidEntityInstanceID;
        m_itemCounts.clear();
    }
    m_npc = npc;
    SetState(true);
    // For an npc that is not live the window is shown, but no offers are read and no range check
    // is started.
    if (!BarterScripts::Get().IsLive(npc)) return;
    m_itemCounts.clear();
    Refresh();
    if (m_offerList != nullptr && m_offerList->GetItemCount() > 0) m_offerList->ScrollToItem(0);
    ScheduleUseRangeCheck(&m_triggers, this, npc);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Barter: opened, %zu categories, page %u of %u, %d offers shown\n",
                     m_categories.size(), m_page, m_pageCount, m_offerList != nullptr ? m_offerList->GetItemCount() : 0);
}

void BarterPanel::Close()
{
    // Unlike SetState(false), closing also tells the listeners, ends the range check and forgets
    // the npc.
    ECM_Game26::SendNotice_10000250();
    SetState(false);
    StopWatching();
    m_npc = kInvalidEntityInstanceID;
    m_itemCounts.clear();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Barter: closed\n");
}

void BarterPanel::RecvNotice_100001A0(std::uint64_t entity)
{
    // With no npc open the first test fails, so a notice about an invalid id closes nothing.
    if (m_npc != kInvalidEntityInstanceID && entity == m_npc) Close();
}

void BarterPanel::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    if (m_root == nullptr) return;
    // A value of 0 addresses whichever window is open, any other value just the window with that
    // element id. The panel is only hidden here: npc, entries and counts stay, so notice 10000065
    // can show it again.
    if ((value == 0 || static_cast<UIElementID>(value) == m_root->GetElementID()) && IsShown()) SetState(false);
}

void BarterPanel::RecvNotice_10000065(std::int32_t value, std::int32_t)
{
    if (m_root != nullptr && static_cast<UIElementID>(value) == m_root->GetElementID() && !IsShown()) SetState(true);
}

void BarterPanel::ClearEntries()
{
    if (m_offerList == nullptr) return;
    while (m_offerList->GetItemCount() > 0) m_offerList->RemoveAndDestroyItemAt(m_offerList->GetItemCount() - 1);
}

void BarterPanel::Refresh()
{
    BarterScripts& scripts = BarterScripts::Get();
    if (m_npc == kInvalidEntityInstanceID || !scripts.IsLive(m_npc)) return;
    const bool showMenu = scripts.ShowsCategoryMenu(m_npc);
    // Without both the menu and its label the list is not rebuilt.
    if (m_categoryMenu == nullptr || m_categoryLabel == nullptr) return;
    m_categoryMenu->SetVisible(showMenu);
    m_categoryLabel->SetVisible(showMenu);
    ClearEntries();
    m_categories.clear();
    // Everything derived from the old offers goes together: entries, categories, menu items, page
    // number and the index map.
    m_categoryMenu->ClearItems();
    m_page = 1;
    m_offerByIndex.clear();
    std::vector<DID> categories;
    if (scripts.Categories(m_npc, categories)) {
        // The menu is filled from the full list, so a category whose offers cannot be read still
        // has its menu item.
        FillCategoryMenu(categories);
        for (DID category : categories) {
            std::vector<BarterOffer> offers;
            if (!scripts.Offers(m_npc, category, offers)) continue;
            // A category listed twice keeps its first list.
            const bool seen = std::any_of(m_categories.begin(), m_categories.end(),
                                          [category](const auto& held) { return held.first == category; });
            if (!seen) m_categories.emplace_back(category, std::move(offers));
        }
    }
    RebuildPage();
}

void BarterPanel::FillCategoryMenu(const std::vector<DID>& categories)
{
    // The counter is passed by reference and moves on only for unnamed categories: with named,
    // unnamed, named, unnamed the two unnamed ones become 1 and 2.
    std::uint32_t counter = 1;
    AddCategoryItem(InvalidDID, counter);
    for (DID category : categories) AddCategoryItem(category, counter);
}

void BarterPanel::AddCategoryItem(DID category, std::uint32_t& counter)
{
    StringInfo label;
    // InvalidDID is the item for all categories, and RebuildPage reads the same value back as no
    // filter.
    if (category == InvalidDID) {
        label = BarterText(kAllCategoriesToken);
    } else if (!BarterScripts::Get().CategoryLabel(category, label) || label.IsEmpty()) {
        // An unnamed category is numbered in the order the unnamed ones come.
        label = BarterText(kNumberedCategoryToken);
        label.SetUIntVariable(0x539D, counter++);
    }
    UIElement* item = m_categoryMenu->AppendItem(label);
    if (item == nullptr) return;
    // The category travels with the menu item, so a selection can be turned back into a filter
    // without a separate table.
    item->SetDataIDProperty(kMenuCategory, DataID::Raw(category, 0));
    // The item for all categories comes first and is selected; a later one is selected only if
    // nothing else is.
    if (m_categoryMenu->GetSelectedItem() == nullptr || category == InvalidDID) m_categoryMenu->SelectItem(item, false);
}

void BarterPanel::RebuildPage()
{
    DID filter = InvalidDID;
    // The entries are about to be replaced, so the remembered index would point at an unrelated
    // one.
    m_lastSelected = -1;
    if (m_categories.empty()) return;
    // A menu that is not on screen does not filter, so a choice the player cannot see never hides
    // offers.
    if (m_categoryMenu != nullptr && m_categoryMenu->IsVisibleOnScreen())
        if (const UIElement* selected = m_categoryMenu->GetSelectedItem()) filter = EntryDid(selected, kMenuCategory);
    BuildPage(filter);
    if (m_offerList != nullptr && m_offerList->GetItemCount() > 0) m_offerList->ScrollToItem(0);
    // The new page has no current entry, so this disables the trade button until one is selected.
    UpdateSelection();
}

void BarterPanel::BuildPage(DID filter)
{
    const std::uint64_t perPage = static_cast<std::uint64_t>(std::max(m_perPage, 1));
    // The page covers offers from first up to, but not including, end: page 3 at 4 a page gives 8
    // to 12. The 64-bit type keeps the product from overflowing, and the lower limit of 1 keeps
    // page 0 from wrapping.
    const std::uint64_t first = perPage * (std::max<std::uint32_t>(m_page, 1) - 1), end = first + perPage;
    // n counts the offers passed or shown so far, total those of every category the filter lets
    // through.
    std::uint64_t n = 0, total = 0;
    m_offerByIndex.clear();
    ClearEntries();
    BarterScripts& scripts = BarterScripts::Get();
    for (const auto& [category, offers] : m_categories) {
        if (filter != InvalidDID && filter != category) continue;
        total += offers.size();
        // The loop goes on after the page is full, because total still needs the remaining
        // categories for the page count.
        if (n >= end) continue;
        // A category wholly before the page is only counted.
        if (n + offers.size() < first) {
            n += offers.size();
            continue;
        }
        // The state belongs to the category, so it is asked once and passed to each of its
        // entries.
        const std::uint32_t state = scripts.CategoryState(category);
        for (const BarterOffer& offer : offers) {
            if (n >= end) break;
            if (n < first) {
                ++n;
                continue;
            }
            UIElement* entry = CreateOfferEntry(offer, state);
            // An entry that could not be made is not counted, so the next offer takes its place on
            // the page.
            if (entry == nullptr) continue;
            entry->SetDataIDProperty(kCategory, DataID::Raw(category, 0));
            // Without a list nobody would take the entry over, so it is deleted here.
            if (m_offerList == nullptr) {
                delete entry;
                continue;
            }
            m_offerList->AppendItem(entry);
            // The offer is kept under the entry's list index, which Trade uses to find it again;
            // the map is cleared with the list so the two stay in step.
            m_offerByIndex.emplace(m_offerList->IndexOfItem(entry), offer);
            ++n;
        }
    }
    // Rounds up: 13 offers at 4 a page give (13 - 1) / 4 + 1 = 4 pages. Zero is left out because
    // total - 1 would wrap.
    if (total != 0) {
        m_pageCount = static_cast<std::uint32_t>((total - 1) / perPage + 1);
        if (m_pager != nullptr) m_pager->SetLastPage(static_cast<std::int32_t>(m_pageCount));
    }
    if (m_offerList != nullptr) {
        m_offerList->Invalidate();
        m_offerList->SetCurrentItem(nullptr, false);
    }
}

std::uint32_t BarterPanel::ItemCount(DID item)
{
    // The first request asks the script and later ones use the cache. Being cached is also what
    // makes CountChanged follow an item.
    if (auto it = m_itemCounts.find(item); it != m_itemCounts.end()) return it->second;
    const std::uint32_t count = BarterScripts::Get().ItemCount(item);
    m_itemCounts[item] = count;
    return count;
}

void BarterPanel::ShowCost(UIElement* entry, std::size_t k, std::uint32_t have, std::uint32_t need)
{
    // Having 3 of 5 needed sets the overlay flag; having exactly 5 clears it.
    if (auto* slot = dynamic_cast<ItemSlotElement*>(entry->FindDescendant(kCostSlots[k]))) slot->SetOverlayFlagA(have < need);
    StringInfo text = BarterText(kCostToken);
    text.SetUIntVariable(0x08A76A74, have);
    text.SetUIntVariable(0x05299894, need);
    SetChildText(entry, kCostTexts[k], text);
}

// Starts from the category's state and adds what the costs say. A category state other than 0 is
// kept, so a missing item is not given as the reason when the whole category is closed to the
// player.
UIElement* BarterPanel::CreateOfferEntry(const BarterOffer& offer, std::uint32_t state)
{
    UIElement* entry = CreateEntry();
    if (entry == nullptr) return nullptr;
    std::vector<DID> lacking;
    for (std::size_t k = 0; k < 3; ++k) {
        // Pair 0 holds the faction requirement, so the three costs start at pair 1.
        const DID item = offer.pairs[k + 1].id;
        const std::uint32_t need = offer.pairs[k + 1].value;
        // Costs 2 and 3 without an item are met; cost 1 always counts.
        if (k > 0 && item == InvalidDID) continue;
        // A cost whose slot is missing from the layout stays unmet and makes the offer
        // unavailable.
        bool met = false;
        UIElement* slotElement = entry->FindDescendant(kCostSlots[k]);
        if (slotElement != nullptr) {
            if (auto* slot = dynamic_cast<ItemSlotElement*>(slotElement)) slot->SetDataId(item);
            slotElement->SetVisible(true);
            const std::uint32_t have = ItemCount(item);
            met = have >= need;
            ShowCost(entry, k, have, need);
        }
        if (!met) {
            lacking.push_back(item);
            if (state == 0) state = kLacking;
        }
        // Kept on the entry so that CountChanged can judge the cost again. A skipped cost has no
        // such property and later reads as InvalidDID, which counts as met.
        entry->SetDataIDProperty(kCostItem[k], DataID::Raw(item, 0));
        entry->SetIntProperty(kCostNeeded[k], static_cast<std::int32_t>(need));
        entry->SetBoolProperty(kCostMet[k], met);
    }
    // The special state needs that item to be the only one lacking; if a second cost is unmet too,
    // the ordinary lacking state stays.
    if (state == kLacking && lacking.size() == 1 && m_specialItem != InvalidDID && lacking[0] == m_specialItem)
        state = kLackingSpecial;
    const bool givesItem = offer.idB != InvalidDID && offer.idB != 0;
    if (UIElement* result = entry->FindDescendant(kResultSlot)) {
        result->SetVisible(givesItem);
        if (auto* slot = dynamic_cast<ItemSlotElement*>(result); slot != nullptr && givesItem) {
            slot->SetDataId(offer.idB);
            slot->SetQuantity(static_cast<std::int32_t>(offer.word));
            // The result is marked for any reason the offer is unavailable, not just for lacking
            // items.
            slot->SetOverlayFlagA(state != 0);
            BarterScripts& scripts = BarterScripts::Get();
            PropertyValue properties;
            if (const std::int32_t value = scripts.ResultPropertyValue(offer.idA);
                value > 0 && scripts.ResultItemProperties(offer.idB, value, properties))
                slot->SetItemProperties(properties);
        }
    }
    FactionRequirement(entry, offer);
    entry->SetDataIDProperty(kFaction, DataID::Raw(offer.pairs[0].id, 0));
    entry->SetDataIDProperty(kGivenItem, DataID::Raw(offer.idB, 0));
    entry->SetEnumProperty(kState, state);
    // No property is stored for 0, and Trade then plays nothing.
    if (offer.word2 != 0) entry->SetEnumProperty(kSoundKey, offer.word2);
    if (state != 0) {
        entry->SetState(kUnavailableVisual);
        // SelectionChanged reads this flag to put the unavailable look back once the entry is no
        // longer selected.
        entry->SetBoolProperty(kUnavailable, true);
    }
    return entry;
}

void BarterPanel::FactionRequirement(UIElement* entry, const BarterOffer& offer)
{
    UIElement* box = entry->FindDescendant(kFactionBox);
    if (box == nullptr) return;
    const DID faction = offer.pairs[0].id;
    // An offer without a faction hides the whole box.
    if (faction == InvalidDID || faction == 0) {
        box->SetVisible(false);
        return;
    }
    UIElement* name = box->FindDescendant(kFactionName);
    UIElement* level = box->FindDescendant(kFactionLevel);
    if (name == nullptr || level == nullptr) return;
    BarterScripts& scripts = BarterScripts::Get();
    const std::int32_t standing = scripts.FactionStanding(static_cast<std::int32_t>(offer.pairs[0].value));
    const StringInfo factionName = scripts.FactionName(faction);
    // The name, the level and the tooltip use different texts but the same two variables, so one
    // helper fills them all.
    const auto text = [&](std::uint32_t token) {
        StringInfo out = BarterText(token);
        out.SetVariableStringInfo(0x0A588E7E, factionName);
        out.SetIntVariable(0x56A0, standing);
        return out;
    };
    SetElementText(name, text(0x04C64E31));
    SetElementText(level, text(0x04C64E32));
    const StringInfo tip = text(0x0742D900);
    for (UIElement* element : {name, level, box}) SetElementTooltipText(element, tip);
}

void BarterPanel::CountChanged(DID item, std::uint32_t count)
{
    if (!IsShown() || m_offerList == nullptr) return;
    // Only items an entry showed are followed.
    auto cached = m_itemCounts.find(item);
    // An item no entry has asked about is not in the cache and cannot affect the list.
    if (cached == m_itemCounts.end()) return;
    // The cache is updated even if no entry on this page uses the item, so a page built later
    // shows the new count.
    cached->second = count;
    for (std::int32_t i = 0; i < m_offerList->GetItemCount(); ++i) {
        UIElement* entry = m_offerList->GetItem(i);
        if (entry == nullptr) continue;
        bool matched = false;
        for (std::size_t k = 0; k < 3; ++k) {
            // The loop does not stop at a match, since the same item may fill more than one cost
            // of an offer.
            if (EntryDid(entry, kCostItem[k]) != item) continue;
            matched = true;
            const std::uint32_t need = EntryUInt(entry, kCostNeeded[k]);
            entry->SetBoolProperty(kCostMet[k], count >= need);
            ShowCost(entry, k, count, need);
        }
        // Entries that do not use the item keep their state.
        if (!matched) continue;
        std::vector<DID> lacking;
        // A cost without an item (costs 2 and 3) is met.
        for (std::size_t k = 0; k < 3; ++k) {
            const DID cost = EntryDid(entry, kCostItem[k]);
            if ((k == 0 || (cost != InvalidDID && cost != 0)) && !EntryBool(entry, kCostMet[k])) lacking.push_back(cost);
        }
        const std::uint32_t state = EntryState(entry);
        // Any other state came from the category, and a changed item count cannot lift it.
        if (state != 0 && state != kLacking && state != kLackingSpecial) continue;
        // The same rule as when the entry was made: the special item alone lacking.
        std::uint32_t next = 0;
        // With costs A and B unmet the state is kLacking; once A is met and B is the special item,
        // it becomes kLackingSpecial; with both met it is 0.
        if (!lacking.empty())
            next = lacking.size() == 1 && m_specialItem != InvalidDID && lacking[0] == m_specialItem ? kLackingSpecial : kLacking;
        entry->SetEnumProperty(kState, next);
        entry->SetBoolProperty(kUnavailable, next != 0);
        if (next != 0) entry->SetState(kUnavailableVisual);
        if (auto* result = dynamic_cast<ItemSlotElement*>(entry->FindDescendant(kResultSlot))) result->SetOverlayFlagA(next != 0);
    }
    // The selected entry may be among those changed, so the button and its reason are worked out
    // again.
    UpdateSelection();
}

void BarterPanel::DisableTrade(const StringInfo& reason)
{
    if (m_tradeButton == nullptr) return;
    SetElementDisabled(m_tradeButton, true);
    SetElementTooltip(m_tradeButton, reason);
}

void BarterPanel::UpdateSelection()
{
    if (m_root == nullptr) return;
    // The notice is hidden first on every path and shown again only at the end, for the special
    // lacking state.
    SetElementVisible(FindChildElement(m_root, kSpecialNotice), false);
    const UIElement* entry = m_offerList != nullptr ? m_offerList->GetCurrentItem() : nullptr;
    if (entry == nullptr) {
        DisableTrade(BarterText(kNoEntryToken));
        return;
    }
    const std::uint32_t state = EntryState(entry);
    if (state == 0) {
        if (m_tradeButton != nullptr) {
            SetElementDisabled(m_tradeButton, false);
            m_tradeButton->SetState(kAvailableVisual);
            ClearElementTooltip(m_tradeButton);
        }
        return;
    }
    StringInfo reason;
    BarterScripts& scripts = BarterScripts::Get();
    // Apart from the scripted state, whose text depends on the category, the state number itself
    // is the id of the message giving the reason.
    const bool found = state == kScriptedState ? scripts.CategoryStateText(EntryDid(entry, kCategory), reason)
                                               : scripts.MessageText(state, reason);
    if (!found) reason = BarterText(kNoReasonToken);
    DisableTrade(reason);
    if (state == kLackingSpecial) SetElementVisible(FindChildElement(m_root, kSpecialNotice), true);
}

BarterOffer BarterPanel::OfferAt(std::int32_t index) const
{
    auto it = m_offerByIndex.find(index);
    // An index with no offer gives a default one instead of failing.
    return it != m_offerByIndex.end() ? it->second : BarterOffer{};
}

void BarterPanel::Trade()
{
    const UIElement* entry = m_offerList != nullptr ? m_offerList->GetCurrentItem() : nullptr;
    if (entry == nullptr) return;
    const BarterOffer offer = OfferAt(m_offerList->IndexOfItem(entry));
    // The given item was stored when the entry was made, so the script chosen here agrees with the
    // result slot the player saw.
    const DID given = EntryDid(entry, kGivenItem);
    const bool ok = BarterScripts::Get().Trade(m_npc, offer, given != InvalidDID && given != 0);
    std::uint32_t sound = 0;
    // The sound is played only when the script reports success and the offer named one.
    if (ok && entry->GetEnumProperty(kSoundKey, sound) && sound != 0) BarterScripts::Get().PlaySound(sound);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Barter: trade %s\n", ok ? "sent" : "refused");
}

void BarterPanel::SelectionChanged()
{
    if (m_offerList == nullptr) return;
    // -1 stands for no selection, both here and in m_lastSelected.
    const std::int32_t current = m_offerList->GetCurrentItem() != nullptr ? m_offerList->IndexOfItem(m_offerList->GetCurrentItem()) : -1;
    // The entry that loses the selection gets its unavailable look back; one that can be traded is
    // left to the list.
    if (m_lastSelected != -1 && m_lastSelected != current)
        if (UIElement* previous = m_offerList->GetItem(m_lastSelected); previous != nullptr && EntryBool(previous, kUnavailable))
            previous->SetState(kUnavailableVisual);
    m_lastSelected = current;
    UpdateSelection();
}

void BarterPanel::CategoryChanged()
{
    // Another category has its own number of pages, so the view returns to the first before the
    // page is rebuilt.
    m_page = 1;
    if (m_pager != nullptr) m_pager->SetCurrentPage(1);
    RebuildPage();
}

void BarterPanel::OnPageChanged(std::int32_t page)
{
    // Pages count from 1; a smaller number from the pager is taken as the first page.
    m_page = static_cast<std::uint32_t>(std::max(page, 1));
    RebuildPage();
}

int BarterPanel::HandleMessage(UIMessage& message)
{
    // Only messages from inside this window count, and only while it is shown. They are still
    // handed to the base handler afterwards.
    if (IsShown() && m_root != nullptr && message.target != nullptr && message.target->IsDescendantOf(m_root)) {
        const UIElementID sender = message.target->GetElementID();
        if (message.type == 53 && sender == kCloseButton) Close();
        else if (message.type == 53 && sender == kTradeButton) Trade();
        else if (message.type == 60 && sender == kOfferList) SelectionChanged();
        else if (message.type == 28 && message.target == m_categoryMenu) CategoryChanged();
    }
    return UIMessageHandler::HandleMessage(message);
}
