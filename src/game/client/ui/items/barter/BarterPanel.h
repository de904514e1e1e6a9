// The barter window's controller: an NPC's offers, each giving an item for up to three cost
// items, grouped in categories the scripts name and shown a page at a time. An offer whose costs
// the player cannot pay (or whose category the scripts refuse) is shown unavailable and cannot
// be traded; the player's counts of the cost items follow the count notices. Every rule about
// what may be traded lives in the game scripts, reached through BarterScripts. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/NoticeNumberSlots.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/blocks/lists/PageSelector.h"

class StringInfo;
class UIElement;
class UIElement_ListBox;
class UIElement_Menu;

// An offer as the scripts fill it: the data object (idA), the item given (idB) and its quantity
// (word), the faction requirement (pair 0: faction, value), the three costs (pairs 1..3: item,
// needed count) and the sound key of a trade (word2).
using BarterOffer = ScriptRecord1942;

// The barter scripts; the default calls them, tests install their own.
class BarterScripts {
public:
    virtual ~BarterScripts() = default;
    virtual bool Categories(InstanceID npc, std::vector<DID>& out);                         // 0x07950009
    virtual bool Offers(InstanceID npc, DID category, std::vector<BarterOffer>& out);       // 0x07950004
    virtual std::uint32_t CategoryState(DID category);                                      // 0x07950006
    virtual std::uint32_t ItemCount(DID item);                                              // 0x092E0007
    virtual bool CategoryStateText(DID category, StringInfo& out);                          // 0x0795000A
    virtual bool MessageText(std::uint32_t message, StringInfo& out);                       // 0x010C000F
    virtual bool Trade(InstanceID npc, const BarterOffer& offer, bool givesItem);           // 0x07950002 / 05
    virtual bool CategoryLabel(DID category, StringInfo& out);                              // its 0x10003230
    virtual std::int32_t FactionStanding(std::int32_t value);                               // 0x077C000A
    virtual StringInfo FactionName(DID faction);                                            // 0x07690003
    virtual bool ShowsCategoryMenu(InstanceID npc);                                         // its 0x10003231
    virtual bool IsLive(InstanceID npc);
    virtual DID SpecialItem();
    virtual void PlaySound(std::uint32_t soundKey);
    // The result item's property value (0x1000616F of the offer's data object; 0: none) and the
    // properties the scripts give the item for it (0x010D0024).
    virtual std::int32_t ResultPropertyValue(DID offerObject);
    virtual bool ResultItemProperties(DID item, std::int32_t value, PropertyValue& out);

    static BarterScripts& Get();
    // Null restores the default.
    static void Set(BarterScripts* scripts);
};

class BarterTriggerOwner final : public TriggerClient {
public:
    BarterTriggerOwner() = default;
};

class BarterPanel : public UIMessageHandler,
                    public ECM_Game26,
                    public ECM_Game06,
                    public ECM_Game15,
                    public ECM_Game04,
                    public ECM_Game08,
                    public PageSelectorListener {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000084;
    static constexpr UIElementID kRoot = 0x10001137, kOfferList = 0x10001141, kCategoryMenu = 0x100021a7;
    static constexpr UIElementID kCategoryLabel = 0x10002265, kTradeButton = 0x10001147, kPager = 0x100022e6;
    static constexpr UIElementID kCloseButton = 0x1000113E, kEntry = 0x10001143, kSpecialNotice = 0x10003D5C;
    static constexpr UIElementID kResultSlot = 0x1000114B;
    static constexpr std::array<UIElementID, 3> kCostSlots = {0x1000114C, 0x1000114D, 0x1000114E};
    static constexpr std::array<UIElementID, 3> kCostTexts = {0x10001153, 0x10001154, 0x10001155};
    static constexpr UIElementID kFactionBox = 0x1000142E, kFactionName = 0x10001434, kFactionLevel = 0x10001435;
    static constexpr PropertyID kPerPage = 0x100037C0, kMenuCategory = 0x100017FA;
    static constexpr std::array<PropertyID, 3> kCostItem = {0x10001807, 0x10001806, 0x10001805};
    static constexpr std::array<PropertyID, 3> kCostNeeded = {0x1000292B, 0x1000292A, 0x10002929};
    static constexpr std::array<PropertyID, 3> kCostMet = {0x1000292C, 0x1000292D, 0x1000292E};
    static constexpr PropertyID kState = 0x10001811, kCategory = 0x10005067, kGivenItem = 0x10001804;
    static constexpr PropertyID kFaction = 0x10001BDE, kSoundKey = 0x10002970, kUnavailable = 0x100037D6;
    static constexpr std::uint32_t kLacking = 0x1000037E, kLackingSpecial = 0x1000060C, kScriptedState = 0x10000268;
    static constexpr std::uint32_t kUnavailableVisual = 18, kAvailableVisual = 11;
    static constexpr std::uint32_t kTextTable = 0x10000065, kNoEntryToken = 0x04E07ABE, kNoReasonToken = 0x020844F0;
    static constexpr std::uint32_t kAllCategoriesToken = 0x0E85524C, kNumberedCategoryToken = 0x0BEA4DA3;
    static constexpr std::uint32_t kCostToken = 0x08028469;

    BarterPanel(UIMessageHandlerBase* host, bool flag);
    ~BarterPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool on) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void Open(InstanceID npc);
    void Close();
    void Refresh();
    void RebuildPage();
    // The page of the offers of one category (all with the invalid DataID).
    void BuildPage(DID filter);
    void CountChanged(DID item, std::uint32_t count);
    void UpdateSelection();
    void Trade();
    void SelectionChanged();
    void CategoryChanged();
    void OnPageChanged(std::int32_t page) override;

    // Notices.
    void RecvNotice_10000251(std::uint64_t npc) override { Open(npc); }
    void RecvNotice_1000004D(std::int32_t value, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t value, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t entity) override;
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t item, std::uint32_t, std::uint32_t count) override
    {
        CountChanged(item, count);
    }
    void RecvNotice_100001B8(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t item, std::uint32_t,
                             std::uint32_t count) override
    {
        CountChanged(item, count);
    }
    void RecvNotice_10000021(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t item, std::uint32_t,
                             std::uint32_t count) override
    {
        CountChanged(item, count);
    }
    // These two carry the item and its count in object slots (NoticeNumberSlots.h).
    void RecvNotice_10000184(std::uint64_t, NoticeObject* item, std::int32_t, NoticeObject* count) override
    {
        CountChanged(NumberInObjectSlot(item), NumberInObjectSlot(count));
    }
    void RecvNotice_100000AF(std::uint64_t, NoticeObject* item, std::int32_t, std::int32_t, NoticeObject* count) override
    {
        CountChanged(NumberInObjectSlot(item), NumberInObjectSlot(count));
    }
    void RecvNotice_100003C2(std::int32_t item, std::int32_t count, std::int32_t) override
    {
        CountChanged(static_cast<DID>(item), static_cast<std::uint32_t>(count));
    }

    UIElement* GetRoot() const { return m_root; }
    UIElement_ListBox* GetOfferList() const { return m_offerList; }
    UIElement_Menu* GetCategoryMenu() const { return m_categoryMenu; }
    InstanceID GetNpc() const { return m_npc; }
    std::uint32_t GetPage() const { return m_page; }
    std::int32_t GetPerPage() const { return m_perPage; }
    std::uint32_t GetPageCount() const { return m_pageCount; }
    // The offer the entry at the index shows (a default one when none).
    BarterOffer OfferAt(std::int32_t index) const;

protected:
    // Entries come from the panel's layout; tests make their own.
    virtual UIElement* CreateEntry();

private:
    void FillCategoryMenu(const std::vector<DID>& categories);
    void AddCategoryItem(DID category, std::uint32_t& counter);
    UIElement* CreateOfferEntry(const BarterOffer& offer, std::uint32_t state);
    void ShowCost(UIElement* entry, std::size_t k, std::uint32_t have, std::uint32_t need);
    void FactionRequirement(UIElement* entry, const BarterOffer& offer);
    std::uint32_t ItemCount(DID item);
    void DisableTrade(const StringInfo& reason);
    void ClearEntries();
    void StopWatching();

    UIElement* m_root = nullptr;
    UIElement_ListBox* m_offerList = nullptr;
    UIElement_Menu* m_categoryMenu = nullptr;
    UIElement* m_categoryLabel = nullptr;
    UIElement* m_tradeButton = nullptr;
    PageSelector* m_pager = nullptr;
    std::int32_t m_lastSelected = -1;
    InstanceID m_npc = kInvalidEntityInstanceID;
    std::uint32_t m_page = 1;
    std::int32_t m_perPage = 1;
    std::uint32_t m_pageCount = 0;
    std::map<DID, std::uint32_t> m_itemCounts;
    std::vector<std::pair<DID, std::vector<BarterOffer>>> m_categories;
    std::map<std::int32_t, BarterOffer> m_offerByIndex;
    DID m_specialItem = InvalidDID;
    BarterTriggerOwner m_triggers;
};
