// gmVendorPage: what every page of the vendor and trader windows shares. It knows whether the
// page prices in the alternate currency (the currency selector's chosen element), whether the
// player can pay a price pair, fills the item-group menu, collects a group's records, and
// refreshes the page when the alternate balance or the player's notice says so. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/vendor/VendorScripts.h"

class UIElement_Menu;

class gmVendorPage : public ECM_Game08, public ECM_Game07 {
public:
    static constexpr UIElementID kCurrencySelector = 0x10002857, kPrimaryPanel = 0x10001A4F,
                                 kAltPanel = 0x10002866, kPrimaryPrice = 0x100000FA, kAltPrice = 0x1000285A,
                                 kCurrencyChoiceA = 0x10002858, kCurrencyChoiceB = 0x10002859;
    static constexpr PropertyID kSelectedChoice = 750, kChoiceIsAlt = 0x10003CCF, kGroupProperty = 0x10003D14;
    static constexpr StateID kEnabled = 11, kDisabled = 18, kOn = 7;

    virtual ~gmVendorPage();

    void RecvNotice_100003C2(std::int32_t currency, std::int32_t value, std::int32_t) override;
    void RecvNotice_100000F7(Entity*, std::int32_t) override { Refresh(); }

    virtual void OnCurrencyChanged(DID currency, std::int32_t value);
    virtual void RequestRefresh(std::int32_t) { Refresh(); }
    virtual void Refresh() = 0;
    virtual UIElement* GetPageElement() const = 0;

    bool IsAltCurrency() const;
    DID AltCurrencyID();
    std::uint32_t AltCurrencyBalance();
    bool CanAfford(const VendorPrice& price);
    void UpdateCurrencyDisplay();
    void CollectGroupRecords(std::uint32_t group, std::vector<DID>& out);
    void FillGroupMenu(UIElement_Menu* menu, bool scriptFilter, bool special, bool heldOnly, bool extended);
    void AddGroupMenuItem(UIElement_Menu* menu, std::uint32_t group);
    void ApplyCurrencyToRows(UIElement* list);
    // The candidate groups of the menu in their order, each once.
    static std::vector<std::uint32_t> MenuGroups(bool special, bool extended);

protected:
    void SubscribePageNotices();
    void UnsubscribePageNotices();
    UIElement* Child(UIElementID id) const;

private:
    DID m_altCurrency = InvalidDID;
    Entity* m_subscribedPlayer = nullptr;
    bool m_subscribed = false;
};
