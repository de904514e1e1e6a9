// The auction house window's controller, one per market (1: priced in the three-denomination
// money, 2: in the currency the scripts name). Every trading rule lives in the game scripts: the
// panel asks them through AuctionScripts and fills its three lists (search results, the
// auctions the player bid on, the player's own listings) from the auction notices. After a
// Close the lists survive 30 seconds hidden, then the scripts release them and they are emptied.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/items/auction/AuctionActions.h"
#include "game/client/ui/items/auction/AuctionSearch.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"
#include "game/client/ui/blocks/services/element/FocusChain.h"
#include "game/client/state/scripts/TriggerClient.h"

class CounterTable;
class StringInfo;
class UIElement;
class UIElement_ListBox;
class WorldEntity;

// The auction scripts; the default calls them on the local player, tests install their own.
class AuctionScripts {
public:
    virtual ~AuctionScripts() = default;
    virtual bool FeatureOn(std::int32_t feature);                                // 0x0BD60006
    virtual bool Restricted();                                                    // 0x00FA0009
    virtual bool PlayerFlag(std::uint32_t property);                              // the player's bool
    virtual void Call(std::uint32_t script, InstanceID auctioneer, std::uint32_t mode); // 0x00FA0065/66/07/08
    virtual void Release(std::uint32_t mode);                                     // 0x00FA00A8
    virtual std::uint32_t MinimumNameLength(std::uint32_t language);              // 0x00FA007E
    virtual void Search(std::uint32_t mode, InstanceID auctioneer, std::uint32_t language, PropertyID sortProperty,
                        const Buffer<PropertyValue>& filters);                    // 0x00FA0006

    // Bidding and listing management (0x00FA0002, 0x00FA0005, 0x00FA00A2, 0x00FA00A4, 0x00FA00B4).
    virtual bool Bid(InstanceID auctioneer, std::int32_t amount, const AuctionListing& listing);
    virtual void RemoveBid(InstanceID auctioneer, InstanceID secondId, InstanceID listing);
    virtual std::uint32_t BusyUntil();
    virtual std::uint32_t MinimumNextBid(std::uint32_t currentBid);
    virtual void CancelListing(InstanceID auctioneer, InstanceID listing);
    // A message shown to the player (0x010C0001) and a message's text (0x010C000F).
    virtual void ShowMessage(std::uint32_t message);
    virtual bool MessageText(std::uint32_t message, StringInfo& out);
    // The three-denomination money: a set of counts into one amount (0x01940003) and back (0x01940002).
    virtual std::uint32_t MoneyAmount(const CounterTable& counts);
    virtual void SplitMoney(std::int32_t amount, CounterTable& counts);
    virtual InstanceID PlayerId();
    // Selling (0x00FA0001, 0x00FA0003, 0x0170000A on the item, 0x00FA0089, 0x00FA00B8, 0x016C0004).
    virtual void Post(InstanceID auctioneer, const AuctionListing& listing);
    virtual std::int32_t Deposit(std::uint32_t mode, bool restricted, std::uint32_t duration, InstanceID item);
    virtual std::int32_t SuggestedStartBid(InstanceID item);
    virtual DID ItemType(InstanceID item);
    virtual std::uint32_t ListingSlots(std::uint32_t mode);
    virtual std::uint32_t ListingSlotsMax();
    virtual InstanceID RestrictionId();
    virtual bool RestrictionAllowed();
    // A player setting read with the class fallback, and a new value asked of the server.
    virtual bool PlayerSetting(PropertyID property, bool fallback);
    virtual void ChangePlayerSetting(PropertyID property, bool value);
    // The values of the tier grade enumeration (0x100000af) in its own order.
    virtual std::vector<std::uint32_t> TierGrades();
    // The store offer that gives more listing slots (0x00FA00B2); invalid when none.
    virtual DataID SlotUpgradeOffer();
    // The category tree's data (the array 0x10000991 of the object mapped under 0x10000047 in DID
    // map 15), filter menu 1's values (0x00FA008D) and filter menu 2's count (0x084A0038).
    virtual bool CategoryTree(PropertyValue& out);
    virtual std::vector<std::uint32_t> FilterValues(std::int32_t kind);
    virtual std::uint32_t TierCount();
    virtual std::uint32_t BidListLimit(std::uint32_t mode);                       // 0x00FA008A
    // Market 2's currency (0x0E400005), its icon (its 0x10004798) and the player's amount (0x092E0007).
    virtual DID MarketCurrency();
    virtual DID CurrencyIcon(DID currency);
    virtual std::uint32_t CurrencyAmount(DID currency);                                            // 0x016C0019(8192)
    // An item entity's name (its 0x354).
    virtual bool ItemName(InstanceID item, StringInfo& out);
    // The rows' tables: the listing's enumerated properties named as categories (0x00FA0097)
    // and the property that counts each pip number 1..6 (0x00FA0096; 0: none).
    virtual std::vector<PropertyID> ListingEnumProperties();
    virtual std::array<PropertyID, 7> PipProperties();

    static AuctionScripts& Get();
    // Null restores the default.
    static void Set(AuctionScripts* scripts);
};

// The owner key of the panel's timed work (the range watch, the deferred release).
class AuctionTriggerOwner final : public TriggerClient {
public:
    AuctionTriggerOwner() = default;
};

class AuctionHousePanel : public UIMessageHandler, public ECM_Game49, public ECM_Game23, public ECM_Game06, public ECM_Game15,
                          public ECM_Client, public PropertyObserver, public ECM_Game08, public ECM_Physics {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000066;
    static constexpr UIElementID kRootMode1 = 0x10000282, kRootMode2 = 0x10003450;
    static constexpr UIElementID kResults = 0x100002a1, kBids = 0x100002a8, kListings = 0x100002b2;
    static constexpr UIElementID kCloseButton = 0x10000286, kPageText = 0x100002a4;
    static constexpr std::uint32_t kFeature = 145;
    static constexpr std::uint32_t kScriptOpenA = 0x00FA0065, kScriptOpenB = 0x00FA0066;
    static constexpr std::uint32_t kScriptNextPage = 0x00FA0007, kScriptPreviousPage = 0x00FA0008;
    static constexpr double kReleaseDelay = 30.0;

    AuctionHousePanel(UIMessageHandlerBase* host, std::uint32_t mode);
    ~AuctionHousePanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool on) override;

    void Open(InstanceID auctioneer, std::uint32_t mode);
    void Close();
    // The deferred release's work: the lists are emptied unless the window shows again.
    void ReleaseLists();

    // Notices.
    void RecvNotice_1000002E() override { Close(); }
    void RecvNotice_100000C6(std::uint64_t auctioneer, std::int32_t mode) override
    {
        Open(auctioneer, static_cast<std::uint32_t>(mode));
    }
    void RecvNotice_10000471(std::uint64_t auctioneer, std::int32_t mode) override;
    void RecvNotice_100000A9(NoticeObjectList* records, std::uint32_t page, std::uint32_t pages,
                             std::uint32_t mode) override;
    void RecvNotice_10000178(NoticeObjectList* records, std::uint32_t mode) override;
    void RecvNotice_10000095(NoticeObjectList* records, std::uint32_t mode) override;
    void RecvNotice_10000017(NoticeObject* record) override;
    void RecvNotice_10000190(NoticeObject* record) override;
    void RecvNotice_100001D3(std::uint64_t listing) override;
    void RecvNotice_1000004D(std::int32_t value, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t entity) override;
    // The player's restriction (its organisation) changed, went away or arrived.
    void RecvNotice_10000230(Entity*, std::int32_t) override { UpdateRestrictionBoxes(); }
    void RecvNotice_100001C5(Entity*) override;
    void RecvNotice_10000064(Entity*, NoticeObject* organisation) override;

    void ShowResultsPage(const std::vector<AuctionListing>& records, std::uint32_t page, std::uint32_t pages);
    void ShowBidList(const std::vector<AuctionListing>& records);
    void ShowOwnListings(const std::vector<AuctionListing>& records);
    // A changed listing refills its row, or gets a new one.
    void UpdateRow(UIElement_ListBox* list, const AuctionListing& record, bool bidRow);
    void RemoveBid(InstanceID listing);
    void SortResults(std::size_t key);
    // Paging asks the scripts for the next or previous page; the buttons follow the page shown.
    void NextPage();
    void PreviousPage();
    void UpdatePagingButtons();
    static constexpr UIElementID kNextPage = 0x100002a2, kPreviousPage = 0x100002a3;
    // Sends the form's filters with the selected sort key's server property; a form the Search
    // button refuses, or one without any filter, sends nothing. False when nothing was sent.
    bool Search(const auction::AuctionSearchForm& form);
    // The form as the panel's elements hold it (name, levels, check boxes).
    auction::AuctionSearchForm ReadSearchForm() const;
    static constexpr UIElementID kNameField = 0x10000290, kMinimumLevel = 0x10000299, kMaximumLevel = 0x1000029a;
    static constexpr UIElementID kRestrictionBox = 0x10000293, kRestrictionOption = 0x10000efd;
    static constexpr UIElementID kSearchButton = 0x1000029d;
    static constexpr PropertyID kRestrictionSetting = 0x1000163c;
    // While selling is restricted the window shows its notice and switches to this tab page.
    static constexpr UIElementID kTabGroup = 0x10000288, kRestrictedPage = 0x100002d7, kRestrictedNotice = 0x1000158c;
    static constexpr PropertyID kCheckedProperty = 1066;

    // ---- Bidding, buyout and listing management ---------------------------------------------
    static constexpr UIElementID kResultsBid = 0x1000029b, kBidsBid = 0x100002ac;
    static constexpr UIElementID kResultsBuyout = 0x1000029e, kBidsBuyout = 0x100002ad;
    static constexpr UIElementID kRemoveBid = 0x100002ae, kCancelListing = 0x100002cf, kPost = 0x100002d0;
    static constexpr UIElementID kResultsMoney = 0x100002a5, kBidsMoney = 0x100002af;
    static constexpr UIElementID kStartBidMoney = 0x100002bf, kBuyoutMoney = 0x100002bd;
    static constexpr UIElementID kMoneyFieldA = 0x1000011f, kMoneyFieldB = 0x10000123, kMoneyFieldC = 0x10000127;
    static constexpr UIElementID kMoneyViewA = 0x1000011d, kMoneyViewB = 0x10000121, kMoneyViewC = 0x10000125;
    static constexpr UIElementID kSingleMoneyField = 0x10003485, kPendingBidMarker = 0x10001d0b;
    static constexpr PropertyID kDenomination = 0x10000416, kBusyProperty = 0x10002984;
    static constexpr PropertyID kDialogAnswer = 0x5A5;
    static constexpr std::uint32_t kCancelPromptToken = 0x0E8F34CE;

    // The amount a money group holds (mode 1: its three denominations through the scripts) and
    // the amount it is set to.
    std::int32_t GetMoneyGroupAmount(UIElementID group) const;
    void SetMoneyGroupAmount(UIElementID group, std::int32_t amount);
    bool IsBusy() const { return m_busy || m_busyUntil != 0; }
    void SetBusy(bool busy);
    void BusyUpdate();
    // Update kind 7 polls the busy-until time; kind 6 with the form's class id resets the search form.
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    static constexpr std::uint32_t kBusyPoll = 7, kFormReset = 6, kFormResetArgument = 0x100001ce;
    void RefreshAllButtons();
    void UpdateSearchButton();
    // A dragged item's name becomes the search text.
    void DropOnNameField(const UIElement* dragged);
    // The restriction check box needs a restriction, the scripts' leave and the option off; the
    // sell form's needs the first two.
    void UpdateRestrictionBoxes();
    InstanceID GetRestrictionId() const { return m_restrictionId; }
    void DisableAllActions(std::uint32_t message);
    void UpdateBidButton(UIElementID button);
    void UpdateBuyoutButton(UIElementID button);
    void UpdateRemoveButton();
    void UpdateCancelButton();
    void SelectRow(UIElement_ListBox* list);
    void Bid(UIElementID button);
    void Buyout(UIElementID button);
    void RemoveFromBidList();
    void AskCancelListing();
    void CancelListing();
    std::int32_t MinimumNextBid(const UIElement* row) const;
    AuctionListing RowToListing(const UIElement* row) const;
    // What disables an action button now (0: enabled); tokens and messages as the tooltip gives them.
    auction::ActionRefusal GetRefusal(UIElementID button) const;
    std::uint32_t GetCancelDialog() const { return m_cancelDialog.GetRequest(); }
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    // ---- Sort menus and the player's properties ------------------------------------------------
    static constexpr UIElementID kResultsSortMenu = 0x1000028c, kBidsSortMenu = 0x100002ab;
    static constexpr PropertyID kRememberProperty = 0x100018f4, kOpenFlagA = 0x10001721, kOpenFlagB = 0x10001720;
    // ---- Categories and filter menus ------------------------------------------------------------
    static constexpr UIElementID kCategoryList = 0x1000028b, kCategoryRow = 0x100002e6, kCategoryName = 0x100002e7;
    static constexpr UIElementID kFilterMenu1 = 0x10001b72, kFilterMenu2 = 0x10001b81, kFilterMenu3 = 0x10001b83;
    static constexpr PropertyID kMenu1Value = 0x1000263c, kMenu2Value = 0x10002673, kMenu3Value = 0x10002672;
    static constexpr std::uint32_t kCategoryDepthLimit = 16;
    // One row per category element, children under their parent; a tree deeper than the limit
    // stops there.
    void BuildCategoryTree();
    void FillFilterMenus();
    // Menus 2 and 3 only while the selected category allows tiers.
    void EnableCategoryFilters();
    // The three Tab orders (search row, bid list, sell form) and the money and level fields' digit
    // filters, "0" and lengths.
    void SetUpFocusChains();
    void InitMoneyFields();
    const FocusChain& GetFocusChain(std::size_t i) const { return m_focusChains[i]; }
    static constexpr std::uint32_t kTierGradeEnumeration = 0x100000af;
    // Both sort menus list the eight keys in their order.
    void FillSortMenus();
    // The key of a sort menu's selected item; kSortKeyCount without one.
    std::size_t SelectedSortKey(UIElementID menu) const;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void OnPlayerProperty(const PropertyValue& value);
    bool GetRememberSettings() const { return m_rememberSettings; }

    // ---- Selling ------------------------------------------------------------------------------------
    static constexpr UIElementID kSaleSlot = 0x100002bb, kSaleDrop = 0x100002b8, kDurationGroup = 0x100002c1;
    static constexpr UIElementID kSaleRestriction = 0x100002cd, kDepositView = 0x100002b5;
    static constexpr PropertyID kDragKind = 0x10000320, kDragItem = 0x100013bf, kRadioSelection = 750;
    static constexpr std::uint32_t kSellRestricted = 0x1000035c, kNoListingSlot = 0x1000024d, kNoSaleItemToken = 0x0E3DD12D;
    static constexpr std::uint32_t kNoStartBid = 0x100003a4, kBuyoutNotAboveStart = 0x10000323;
    struct SellSettings {
        std::uint32_t duration = 14400;
        std::int32_t startBid = 0, buyout = -1, deposit = 0;
        InstanceID item = kInvalidEntityInstanceID;
        DID itemType = InvalidDID;
        bool restricted = false;
    };
    // The seconds of a duration button (0 for any other element) and the button of a duration.
    static std::uint32_t DurationOfButton(UIElementID button);
    static UIElementID ButtonOfDuration(std::uint32_t seconds);
    // A drop of an item (kind 2, valid id) puts it on sale; anything else clears the sale item.
    void SetSaleItem(const UIElement* dragged);
    void ClearSaleItem();
    void ChooseDuration(UIElementID button);
    void ToggleRestriction();
    void UpdateDeposit();
    void UpdatePostButton();
    void Post();
    void RefreshListingSlots();
    // The store link to more listing slots shows only while every slot is in use and more exist.
    void SlotUpgradeLink();
    static constexpr UIElementID kSlotUpgradeLink = 0x1000235a;
    // "n of limit" under both bid-list counts.
    void BidCountText();
    // Market 2: the currency view and the icons of the four money groups.
    void ShowCurrency();
    // The currency view shows the player's amount of the market's currency.
    void ShowCurrencyAmount(std::uint32_t amount);
    void RecvNotice_100003C2(std::int32_t currency, std::int32_t amount, std::int32_t) override;
    DID GetCurrencyType() const { return m_currencyType; }
    void ApplySellSettings(const SellSettings& settings);
    void RememberSettings(const AuctionListing& posted);
    void SetRememberSettings(bool on) { m_rememberSettings = on; }
    const SellSettings* FindSellSettings(DID itemType) const;
    std::uint32_t GetDuration() const { return m_sell.duration; }
    std::int32_t GetStartBid() const { return m_sell.startBid; }
    std::int32_t GetBuyoutPrice() const { return m_sell.buyout; }
    std::int32_t GetDeposit() const { return m_sell.deposit; }
    InstanceID GetSaleItem() const { return m_sell.item; }
    void RecvNotice_100000E4(NoticeObject* record) override;
    // The item on sale going away clears the sale form.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    // ---- Rows ---------------------------------------------------------------------------------------
    static constexpr UIElementID kPipIconElement = 0x10001b90;
    static constexpr PropertyID kPipIconTable = 0x100026b8, kPipIconNumber = 0x100026b9, kPipIconImage = 0x100026bb;
    // Stores the listing's values on the row, then (when the row has all its children) shows the
    // listing: item, name, prices, time left, count, level, bid status, pips and categories.
    // False when the row shows nothing (another market, another row kind, missing children).
    bool FillRow(UIElement& row, const AuctionListing& record, bool inBidList);
    void LoadRowTables();
    void SetPipIcon(std::uint32_t pip, DID image);

    static UIElement* FindRowByListingId(const UIElement_ListBox* list, InstanceID id);
    // A row's time left: the time-span text of the whole seconds (none below zero).
    static StringInfo TimeLeftText(float seconds);

    std::uint32_t GetMode() const { return m_mode; }
    bool IsBuilt() const { return m_built; }
    InstanceID GetAuctioneer() const { return m_auctioneer; }
    UIElement* GetRoot() const { return m_root; }
    UIElement_ListBox* GetResults() const { return m_results; }
    UIElement_ListBox* GetBids() const { return m_bids; }
    UIElement_ListBox* GetListings() const { return m_listings; }
    std::uint32_t GetPage() const { return m_page; }
    std::uint32_t GetPageCount() const { return m_pageCount; }
    std::size_t GetSortKey() const { return m_sortKey; }

protected:
    // Rows come from the panel's layout; tests make their own.
    virtual UIElement* CreateRow(UIElementID id);

private:
    void BuildUI();
    void FirstOpenInit();
    void AddRow(UIElement_ListBox* list, const AuctionListing& record, bool bidRow);
    void ScheduleRelease();
    void CancelRelease();
    void SetActionRefusal(UIElementID button, auction::ActionRefusal refusal);
    void AddCategoryRows(const PropertyValue& elements, UIElement* parentRow, std::uint32_t depth);
    UIElement_ListBox* ListOfButton(UIElementID button) const;
    UIElementID MoneyGroupOfButton(UIElementID button) const;
    UIElement* MoneyField(UIElementID group, UIElementID field) const;

    bool m_built = false;
    std::uint32_t m_mode;
    AuctionTriggerOwner m_triggers;
    AuctionTriggerOwner m_release;
    UIElement* m_root = nullptr;
    UIElement_ListBox* m_results = nullptr;
    UIElement_ListBox* m_bids = nullptr;
    UIElement_ListBox* m_listings = nullptr;
    InstanceID m_auctioneer = kInvalidEntityInstanceID;
    std::uint32_t m_page = 0, m_pageCount = 0;
    std::size_t m_sortKey = auction::kSortKeyCount; // no sort item selected
    bool m_watching = false;
    bool m_busy = false;
    std::uint32_t m_busyUntil = 0;
    GameDialogSlot m_cancelDialog;
    InstanceID m_restrictionId = kInvalidEntityInstanceID;
    WorldEntity* m_observedPlayer = nullptr;
    DID m_currencyType = InvalidDID, m_currencyIcon = InvalidDID;
    WorldEntity* m_saleEntity = nullptr;
    SellSettings m_sell;
    bool m_rememberSettings = true;
    std::uint32_t m_listingSlots = 0, m_listingSlotsMax = 0;
    std::vector<SellSettings> m_savedSettings;
    std::array<FocusChain, 3> m_focusChains;
    std::vector<PropertyID> m_listingEnums;
    std::array<PropertyID, 7> m_pipProperties{};
    std::array<DID, 7> m_pipIcons{};
    std::vector<std::pair<UIElementID, auction::ActionRefusal>> m_refusals;
};
