// The auction house window's controller, one per market (1: priced in the three-denomination
// money, 2: in the currency the scripts name). Every trading rule lives in the game scripts: the
// panel asks them through AuctionScripts and fills its three lists (search results, the
// auctions the player bid on, the player's own listings) from the auction notices. After a
// Close the lists survive 30 seconds hidden, then the scripts release them and they are emptied.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/gameplay/auction/AuctionSearch.h"
#include "game/client/state/TriggerClient.h"

class UIElement;
class UIElement_ListBox;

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

    static AuctionScripts& Get();
    // Null restores the default.
    static void Set(AuctionScripts* scripts);
};

// The owner key of the panel's timed work (the range watch, the deferred release).
class AuctionTriggerOwner final : public TriggerClient {
public:
    AuctionTriggerOwner() = default;
};

class AuctionHousePanel : public UIMessageHandler, public ECM_Game23, public ECM_Game06, public ECM_Game15 {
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
    static constexpr PropertyID kCheckedProperty = 1066;

    static UIElement* FindRowByListingId(const UIElement_ListBox* list, InstanceID id);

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
    void AddRow(UIElement_ListBox* list, const AuctionListing& record, bool bidRow);
    void ScheduleRelease();
    void CancelRelease();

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
};
