// The fellowship search of the grouping page: the fellowships of the local player's side that
// look for players, one row each while the panel is visible (at most 100; the others are kept and
// shown when rows go), sortable by column, with the player's own listing posted, updated and
// withdrawn through the game scripts, a join request for the selected listing and tells to its
// poster. A controller over the grouping page's subtree at 0x100009B9.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/ui/blocks/services/element/FocusChain.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/social/SocialListRecords.h"
#include "game/client/ui/social/listing/GroupingFilterMenus.h"
#include "game/client/ui/social/listing/ListingRows.h"
#include "game/client/ui/social/listing/ListingTexts.h"

class UIElement_ListBox;

class FellowshipSearchPanel final : public UIMessageHandler,
                                    public ECM_Game55,
                                    public ECM_Session,
                                    public ECM_Game03,
                                    public ECM_Game11 {
public:
    static constexpr UIElementID kPanelElement = 0x100009B9, kList = 0x100009FB, kCountLabel = 0x10000F8A,
                                 kMinimumBox = 0x100009D8, kMaximumBox = 0x100009DC, kCommentBox = 0x100009ED,
                                 kActivityMenu = 0x100016AC, kClassMenu = 0x10000E46, kClassLabel = 0x10000E48,
                                 kQualifyingOnly = 0x10000E4B, kJoinButton = 0x10000A01, kTellButton = 0x10000A02,
                                 kBlockedNotice = 0x10000E9F, kPostButton = 0x10000EA1, kWithdrawButton = 0x10000EA2,
                                 kInfoText = 0x10000EA3;
    static constexpr std::uint32_t kRowLayoutKey = 0x10000072, kRowElement = 0x10000A35;
    static constexpr std::size_t kMaxRows = 100;

    FellowshipSearchPanel(UIMessageHandlerBase* owner, UIElement* root, UIElementID panelId = kPanelElement);
    ~FellowshipSearchPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // --- Notices -----------------------------------------------------------------------------
    void RecvNotice_LoginFinished() override { OnPlayerAvailable(); }
    void RecvNotice_10000216(NoticeObjectList*, std::uint32_t minimum, std::uint32_t maximum, NoticeObject* text) override;
    void RecvNotice_1000007D(std::uint64_t id) override { RemoveListing(id); }
    void RecvNotice_10000130(NoticeObject* listing) override;
    void RecvNotice_100001C4(std::uint64_t id, std::int32_t location) override;
    void RecvNotice_100000E0(Entity*) override;
    void RecvNotice_10000072(Entity* entity, NoticeObject* record) override;
    void RecvNotice_100001F9(Entity* entity, std::uint64_t leader) override;
    void RecvNotice_1000019F(Entity*, std::int32_t, std::int32_t) override { m_activity.Build(); }

    // --- Operations -----------------------------------------------------------------------------
    void OnPlayerAvailable();
    void AddListing(const FellowshipListing& listing);
    void RemoveListing(std::uint64_t id);
    void ShowListing(const FellowshipListing& listing);
    void ShowAll();
    void Refresh();
    void SortBy(std::uint32_t column);
    void Join();
    // The listing the post button sends (null without a local player).
    bool BuildOwnListing(FellowshipListing& out) const;
    void PostOwnListing();
    void CheckVisibility();
    void SetVisibleForTesting(bool visible) { m_visible = visible; }
    // Whether the last visibility check found the panel on screen (it then shows rows).
    bool IsVisible() const { return m_visible; }
    // The text boxes Tab moves through while the panel is visible (empty while it is not).
    const FocusChain& GetTabChain() const { return m_tabChain; }
    void SetSideForTesting(std::uint32_t side) { m_side = side; }
    void SetLevelCapForTesting(std::int32_t cap) { m_levelCap = cap; }
    // The lead flags as the lead notices set them (another leads, the player leads).
    void OnLeaderChanged(std::uint64_t leader, bool fromRecord);

    std::size_t GetRowCount() const { return m_rowOrder.size(); }
    std::size_t GetStoredCount() const { return m_listings.size(); }
    const std::vector<UIElement*>& GetRowOrder() const { return m_rowOrder; }
    std::uint32_t GetSortColumn() const { return m_sortColumn; }
    bool IsSortInverted() const { return m_inverted; }
    bool HasPosting() const { return m_hasPosting; }
    ClassFilterMenu& GetClassMenu() { return m_classes; }

private:
    // The visibility check at the element manager's next update, heard by the panel itself.
    void AskVisibilityCheck();
    void DropVisibilityCheck();
    UIElement* Find(UIElementID id) const;
    bool Qualifies(const FellowshipListing& listing) const;
    void RemoveRow(std::uint64_t id);
    void PlaceRow(UIElement* row);
    void UpdateCountLabel();
    void UpdateButtons();
    void UpdateOwnListingControls();
    void SetLevelDefaults();
    void SideSetup();
    std::uint64_t SelectedId() const;
    void TellSelected();
    void OpenRowMenu(UIElement* row);
    void RunRowMenuCommand(std::uint32_t command);

    UIElement* m_root = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElement* m_countLabel = nullptr;
    UIElementID m_panelId;
    ClassFilterMenu m_classes;
    ActivityMenu m_activity;
    std::unordered_map<std::uint64_t, FellowshipListing> m_listings;
    std::unordered_map<std::uint64_t, UIElement*> m_rows;
    std::unordered_map<const UIElement*, FellowshipRowKey> m_keys;
    std::unordered_map<const UIElement*, std::uint64_t> m_rowIds;
    std::vector<UIElement*> m_rowOrder;
    std::uint32_t m_sortColumn = fellowship_columns::kQualifies;
    bool m_inverted = false;
    std::int32_t m_levelCap = 0;
    std::uint32_t m_side = 0;
    std::uint64_t m_nextOrder = 0;
    bool m_otherLeads = false;
    bool m_selfLeads = false;
    bool m_hasPosting = false;
    bool m_visible = false;
    FocusChain m_tabChain;
    bool m_updateRequested = false;
};
