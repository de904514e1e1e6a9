/*
 * Answers the questions the vendor pages have in common and leaves the drawing to the subclass
 * through Refresh and GetPageElement. The currency in use is not stored: IsAltCurrency reads it
 * from the selector element at each call, and CanAfford, UpdateCurrencyDisplay and
 * ApplyCurrencyToRows build on that answer. Game data comes through VendorScripts::Get(). The
 * alternate currency's id is looked up on first use and kept, and a balance notice leads to a
 * refresh only once that id is known.
 */
#include "game/client/ui/items/vendor/gmVendorPage.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

gmVendorPage::~gmVendorPage()
{
    UnsubscribePageNotices();
}

// Gives null when the page has no element, so callers test one result instead of two.
// GetPageElement is pure virtual here, so Child must not be reached from this class's own
// constructor or destructor.
UIElement* gmVendorPage::Child(UIElementID id) const
{
    UIElement* page = GetPageElement();
    return page != nullptr ? page->FindDescendant(id) : nullptr;
}

void gmVendorPage::RecvNotice_100003C2(std::int32_t currency, std::int32_t value, std::int32_t)
{
    OnCurrencyChanged(static_cast<DID>(currency), value);
}

void gmVendorPage::OnCurrencyChanged(DID currency, std::int32_t value)
{
    if (currency != InvalidDID && currency == m_altCurrency) RequestRefresh(value);
}

bool gmVendorPage::IsAltCurrency() const
{
    UIElement* selector = Child(kCurrencySelector);
    std::uint32_t chosen = 0;
    // The selector holds the element id of the chosen choice, with 0 for none. A value of
    // 0x10002859 leads to that child, whose kChoiceIsAlt flag then decides. A missing selector,
    // choice or property means the primary currency.
    if (selector == nullptr || !selector->GetEnumProperty(kSelectedChoice, chosen) || chosen == 0) return false;
    UIElement* choice = Child(chosen);
    bool alt = false;
    return choice != nullptr && choice->GetBoolProperty(kChoiceIsAlt, alt) && alt;
}

DID gmVendorPage::AltCurrencyID()
{
    // A look-up that finds nothing is tried again on the next use.
    if (m_altCurrency == InvalidDID) m_altCurrency = VendorScripts::Get().AltCurrency();
    return m_altCurrency;
}

std::uint32_t gmVendorPage::AltCurrencyBalance()
{
    return VendorScripts::Get().AltCurrencyBalance(AltCurrencyID());
}

bool gmVendorPage::CanAfford(const VendorPrice& price)
{
    if (IsAltCurrency()) return AltCurrencyBalance() >= price.alternate;
    return VendorScripts::Get().PlayerCurrency() >= price.primary;
}

void gmVendorPage::UpdateCurrencyDisplay()
{
    Refresh();
    const bool alt = IsAltCurrency();
    SetElementVisible(Child(kPrimaryPanel), !alt);
    SetElementVisible(Child(kAltPanel), alt);
}

void gmVendorPage::CollectGroupRecords(std::uint32_t group, std::vector<DID>& out)
{
    VendorScripts& scripts = VendorScripts::Get();
    if (!scripts.HasLocalPlayer()) return;
    if (scripts.GroupListed(group)) {
        const std::vector<DID> listed = scripts.GroupRecords(group);
        out.insert(out.end(), listed.begin(), listed.end());
    } else {
        out.clear();
    }
    for (const auto& [record, count] : scripts.Holdings()) {
        (void)count;
        // Held records follow the listed ones without repeats: with 5 and 8 listed, 8 and 9 held
        // in the group and out empty at the start, the result is 5, 8, 9.
        if (scripts.RecordGroup(record) == group && std::find(out.begin(), out.end(), record) == out.end())
            out.push_back(record);
    }
}

std::vector<std::uint32_t> gmVendorPage::MenuGroups(bool special, bool extended)
{
    std::vector<std::uint32_t> groups;
    for (std::uint32_t group = 1; group <= 10; ++group) groups.push_back(group);
    // The extended list names 70 once more after 75; a group is listed once, at its first place.
    if (extended)
        for (std::uint32_t group = 51; group <= 75; ++group) groups.push_back(group);
    if (special) groups.push_back(100);
    return groups;
}

void gmVendorPage::FillGroupMenu(UIElement_Menu* menu, bool scriptFilter, bool special, bool heldOnly, bool extended)
{
    if (menu == nullptr) return;
    // Cleared before the player check, so a held-only menu ends up empty rather than stale when
    // there is no local player.
    menu->ClearItems();
    VendorScripts& scripts = VendorScripts::Get();
    std::vector<std::uint32_t> held;
    if (heldOnly) {
        if (!scripts.HasLocalPlayer()) return;
        for (const auto& [record, count] : scripts.Holdings()) {
            (void)count;
            held.push_back(scripts.RecordGroup(record));
        }
    }
    for (const std::uint32_t group : MenuGroups(special, extended)) {
        if (heldOnly && std::find(held.begin(), held.end(), group) == held.end()) continue;
        if (scriptFilter && !scripts.GroupListed(group)) continue;
        AddGroupMenuItem(menu, group);
    }
    if (menu->GetItemCount() > 0) menu->SelectItem(menu->GetItem(0), false);
}

void gmVendorPage::AddGroupMenuItem(UIElement_Menu* menu, std::uint32_t group)
{
    const StringInfo name = VendorScripts::Get().GroupName(group);
    // A group without a name gets no item, so the menu can hold fewer items than groups that
    // passed the filters.
    if (name.IsEmpty()) return;
    if (UIElement* item = menu->AppendItem(name)) item->SetEnumProperty(kGroupProperty, group);
}

void gmVendorPage::ApplyCurrencyToRows(UIElement* list)
{
    auto* box = list != nullptr ? dynamic_cast<UIElement_ListBox*>(list) : nullptr;
    if (box == nullptr) return;
    const bool alt = IsAltCurrency();
    for (std::int32_t i = 0; i < box->GetItemCount(); ++i) {
        UIElement* row = box->GetItem(i);
        UIElement* primary = row != nullptr ? row->FindDescendant(kPrimaryPrice) : nullptr;
        UIElement* alternate = row != nullptr ? row->FindDescendant(kAltPrice) : nullptr;
        if (primary == nullptr || alternate == nullptr) continue;
        primary->SetVisible(!alt);
        alternate->SetVisible(alt);
    }
}

void gmVendorPage::SubscribePageNotices()
{
    // The two subscriptions have separate guards: repeated calls add nothing, yet a call made
    // after the local player became another entity still subscribes to the new one.
    if (!m_subscribed) {
        ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
        m_subscribed = true;
    }
    Entity* player = AsNoticeEntity(GetLocalPlayerEntity());
    if (player != nullptr && player != m_subscribedPlayer) {
        ECM_Game07::SubscribeToSource(player, ECM_Game07::kId_100000F7, this);
        m_subscribedPlayer = player;
    }
}

void gmVendorPage::UnsubscribePageNotices()
{
    if (m_subscribed) ECM_Game08::Unsubscribe(ECM_Game08::kId_100003C2, this);
    m_subscribed = false;
    // The stored pointer is compared before it is used. If the local player is now another entity,
    // the old one may no longer exist, so it is only forgotten.
    if (m_subscribedPlayer != nullptr && m_subscribedPlayer == AsNoticeEntity(GetLocalPlayerEntity()))
        ECM_Game07::UnsubscribeFromSource(m_subscribedPlayer, ECM_Game07::kId_100000F7, this);
    m_subscribedPlayer = nullptr;
}
