// gmBarterPanel: the exchange offers of a barter vendor, each turning up to three kinds of cost
// items into a result item, grouped by category in a menu and shown one page at a time with the
// owned and required count of every cost. Owning exactly the required count is enough. The
// exchange button says why the selected offer cannot be taken. A page size below 1 shows every
// offer on one page. The store bar toggles it by its element. No trader stands behind the store's
// exchanges: the panel's vendor is the local player, whom it watches (the watcher gives it the
// player when the player comes into being and takes it away when the player goes); Open names
// another vendor. What may be exchanged is the scripts' to say, through gmBarterScripts. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/NoticeNumberSlots.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/lists/PageSelector.h"

class UIElement_ListBox;
class UIElement_Menu;

// An offer as the scripts read it.
struct gmBarterOffer {
    DID offer = 0;
    DID secondId = 0;
    DID category = 0;
    DID resultItem = 0;
    std::uint32_t resultQuantity = 0;
    std::array<DID, 3> costItem{};
    std::array<std::uint32_t, 3> costCount{};
    bool hasCondition = false;
    std::int32_t conditionCount = 0;
    StringInfo conditionName;
    std::uint32_t state = 0; // 0 when available
    std::uint32_t soundKey = 0;
};

// The barter scripts; the default calls the item count (0x092E0007), the feature gate
// (0x0BD60006) and the category's name (its database text 0x10003230); the offer lists, offer
// records, state texts and the exchange are the scripts the start-up role table (TradeRoleIds)
// names, and answer nothing without one. The categories are those of the offers, in offer order.
class gmBarterScripts {
public:
    virtual ~gmBarterScripts() = default;
    virtual bool ListOffers(InstanceID vendor, std::vector<DID>& offers, std::vector<DID>& categories);
    // False when the vendor's script refuses the offer.
    virtual bool ReadOffer(InstanceID vendor, DID offer, gmBarterOffer& out);
    virtual std::uint32_t Count(DID item);
    virtual bool CategoryName(DID category, StringInfo& out);
    virtual bool StateText(std::uint32_t state, DID rowData, StringInfo& out);
    // The exchange's result (1: done).
    virtual std::int32_t Exchange(InstanceID vendor, const gmBarterOffer& offer, bool bySecondId);
    virtual void PlaySound(std::uint32_t soundKey);
    virtual bool Allows(std::int32_t key);
    virtual PropertyID WatchedProperty(std::int32_t key);
    // A row of the offer layout (no parent).
    virtual UIElement* CreateRow();

    static gmBarterScripts& Get();
    // Null restores the default.
    static void Set(gmBarterScripts* scripts);
};

class gmBarterPanel : public UIMessageHandler,
                      public ECM_Game06,
                      public ECM_Game04,
                      public ECM_Game08,
                      public PropertyObserver,
                      public PageSelectorListener,
                      public EntityWatcher {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000F0, kRowLayoutKey = 0x10000084;
    static constexpr UIElementID kPanel = 0x10003473, kOfferList = 0x10001141, kExchangeButton = 0x10001147;
    static constexpr UIElementID kPager = 0x100021A7, kCategoryMenu = 0x10002265, kNotifier = 0x100022E6;
    static constexpr UIElementID kCloseButton = 0x1000113E, kRow = 0x10001143, kResultSlot = 0x1000114B;
    static constexpr std::array<UIElementID, 3> kCostSlots = {0x1000114C, 0x1000114D, 0x1000114E};
    static constexpr std::array<UIElementID, 3> kCostTexts = {0x10001153, 0x10001154, 0x10001155};
    static constexpr UIElementID kConditionFrame = 0x1000142E, kConditionTextA = 0x10001434, kConditionTextB = 0x10001435;
    static constexpr PropertyID kPageSize = 0x100037C0, kMenuCategory = 0x100017FA;
    static constexpr std::array<PropertyID, 3> kCostItem = {0x10001807, 0x10001806, 0x10001805};
    static constexpr std::array<PropertyID, 3> kCostNeeded = {0x1000292B, 0x1000292A, 0x10002929};
    static constexpr std::array<PropertyID, 3> kCostMet = {0x1000292C, 0x1000292D, 0x1000292E};
    static constexpr PropertyID kSecondId = 0x10001BDE, kOfferData = 0x10001804, kState = 0x10001811;
    static constexpr PropertyID kSoundKey = 0x10002970, kUnavailable = 0x100037D6, kRowData = 0x10005067;
    static constexpr PropertyID kSavedProperty = 0x10005099, kVendorProperty = 0x100017F9;
    static constexpr std::uint32_t kLacking = 0x1000037E, kScriptedState = 0x10000268;
    static constexpr std::uint32_t kUnavailableVisual = 18, kAvailableVisual = 11, kStateBit = 0x40;
    static constexpr std::uint32_t kTextTable = 0x10000065, kNoSelectionToken = 0x4E07ABE, kNoReasonToken = 0x20844F0;
    static constexpr std::uint32_t kAllCategoriesToken = 0xE85524C, kNumberedToken = 0xBEA4DA3, kCostToken = 0x8028469;
    static constexpr std::uint32_t kConditionTokenA = 0x4C64E31, kConditionTokenB = 0x4C64E32, kConditionTip = 0x742D900;
    static constexpr std::uint32_t kSelectionMessage = 60, kMenuMessage = 28, kFeatureKey = 151;
    static constexpr std::uint32_t kFormUpdateKind = 6, kFormResetCode = 0x100001CE;

    explicit gmBarterPanel(UIMessageHandlerBase* host);
    ~gmBarterPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t code) override;

    // Shows the vendor's offers from page 1.
    void Open(InstanceID vendor);
    void Reload();
    void LoadOffers();
    void BuildCategories(const std::vector<DID>& categories);
    // A category's menu text: its name, else the numbered text with the running number (which
    // then moves on).
    static StringInfo CategoryLabel(DID category, std::uint32_t& number);
    void FillPage();
    UIElement* MakeRow(const gmBarterOffer& offer);
    std::uint32_t OwnedCount(DID item);
    void OnCountChanged(DID item, std::uint32_t count);
    void UpdateExchangeButton();
    void Exchange();
    void OnPageChanged(std::int32_t page) override;

    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t item, std::uint32_t, std::uint32_t count) override
    {
        OnCountChanged(item, count);
    }
    void RecvNotice_100001B8(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t item, std::uint32_t,
                             std::uint32_t count) override
    {
        OnCountChanged(item, count);
    }
    void RecvNotice_10000021(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t item, std::uint32_t,
                             std::uint32_t count) override
    {
        OnCountChanged(item, count);
    }
    // These two carry the item and its count in object slots (NoticeNumberSlots.h).
    void RecvNotice_10000184(std::uint64_t, NoticeObject* item, std::int32_t, NoticeObject* count) override
    {
        OnCountChanged(NumberInObjectSlot(item), NumberInObjectSlot(count));
    }
    void RecvNotice_100000AF(std::uint64_t, NoticeObject* item, std::int32_t, std::int32_t, NoticeObject* count) override
    {
        OnCountChanged(NumberInObjectSlot(item), NumberInObjectSlot(count));
    }
    void RecvNotice_100003C2(std::int32_t item, std::int32_t count, std::int32_t) override
    {
        OnCountChanged(static_cast<DID>(item), static_cast<std::uint32_t>(count));
    }

    void OnPropertyAdded(void*, const PropertyValue& value) override { OnWorldProperty(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnWorldProperty(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // The local player becomes the vendor while there is no other; a shown panel then loads its
    // offers.
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;

    UIElement* GetRoot() const { return m_root; }
    UIElement_ListBox* GetOfferList() const { return m_offerList; }
    UIElement_Menu* GetCategoryMenu() const { return m_categoryMenu; }
    std::uint32_t GetPage() const { return m_page; }
    std::uint32_t GetPageCount() const { return m_pageCount; }
    std::int32_t GetPageSize() const { return m_pageSize; }
    InstanceID GetVendor() const { return m_vendor; }
    bool IsCached(DID item) const { return m_ownedCache.count(item) != 0; }

private:
    void OnWorldProperty(const PropertyValue& value);
    void ClearRows();
    void RefreshCost(UIElement* row, std::size_t k, std::uint32_t owned, std::uint32_t needed);

    UIElement* m_root = nullptr;
    UIElement_ListBox* m_offerList = nullptr;
    UIElement* m_exchangeButton = nullptr;
    UIElement* m_pager = nullptr;
    UIElement_Menu* m_categoryMenu = nullptr;
    PageSelector* m_notifier = nullptr;
    std::int32_t m_selectedIndex = -1;
    InstanceID m_vendor = kInvalidEntityInstanceID;
    std::uint32_t m_page = 1;
    std::uint32_t m_pageCount = 0;
    std::int32_t m_pageSize = 0;
    std::unordered_map<DID, std::uint32_t> m_ownedCache;
    std::map<DID, gmBarterOffer> m_offersByDid;
    std::vector<std::pair<DID, std::vector<DID>>> m_groups;
    std::map<std::int32_t, gmBarterOffer> m_rowRecords;
    PropertyValue m_savedProperty;
    bool m_savedPending = false;
    PropertyID m_featureProperty = 0;
};
