// The who list of the grouping page: every player listing of the local player's side, one row
// each while the panel is visible (at most 100), filtered by level range, class, search words,
// activity and the looking-only box, sorted by the chosen column either way. The player can tell
// or invite the player of a selected row, switch toggles of their own entry and send its comment.
// It is a controller over the grouping page's subtree at 0x100009BA; the listing store and the
// listing notices come from PlayerListingHub.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/ui/blocks/services/element/FocusChain.h"
#include "game/client/ui/social/listing/GroupingFilterMenus.h"
#include "game/client/ui/social/listing/ListingRows.h"
#include "game/client/ui/social/listing/PlayerListingHub.h"

class UIElement_ListBox;

class WhoListPanel final : public UIMessageHandler, public PlayerListingHub {
public:
    static constexpr UIElementID kPanelElement = 0x100009BA, kList = 0x10000A0E, kCountLabel = 0x10000F89,
                                 kHeaderContainer = 0x10000EA6, kTellButton = 0x10000A14, kInviteButton = 0x10000A13,
                                 kMinimumBox = 0x10000A28, kMaximumBox = 0x10000A2B, kWordsBox = 0x10000E41,
                                 kLookingOnly = 0x10000E3E, kClassMenu = 0x10000E3A, kClassLabel = 0x10000E47,
                                 kCommentBox = 0x10000E34, kSendComment = 0x10000E33, kToggleA = 0x10000A11,
                                 kToggleB = 0x10000E37, kActivityMenu1 = 0x100016AE, kActivityMenu2 = 0x100016B0;
    static constexpr std::uint32_t kRowLayoutKey = 0x10000072;
    static constexpr UIElementID kOtherSideButton = 0x10000A0A;
    static constexpr std::uint32_t kSocialTable = 0x1000002F, kOtherSideButtonLabel = 0x0EC2A970,
                                   kOtherSideButtonTooltip = 0x0C523810, kOtherSideActivityTooltip = 0x08E9B3F0,
                                   kOtherSideActivityTable = 0x10000065;
    static constexpr std::size_t kMaxRows = 100;

    WhoListPanel(UIMessageHandlerBase* owner, UIElement* root, UIElementID panelId = kPanelElement);
    ~WhoListPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // --- Hub operations -------------------------------------------------------------------------
    void PlayerAvailable(WorldEntity* player) override;
    void ListingFlagChanged(std::uint64_t id, bool flag) override;
    void ListingChanged(const PlayerListEntry& listing) override
    {
        m_foldedTexts.erase(listing.player);
        ShowListing(listing);
    }
    void ListingRemoved(std::uint64_t id) override;
    void ListingLookingChanged(std::uint64_t id, bool flag) override { ListingFlagChanged(id, flag); }
    void ListingCommentChanged(std::uint64_t id, const StringInfo& text) override;
    void ListingLocationChanged(std::uint64_t id, std::uint32_t location) override;
    void ListingSecondTextChanged(std::uint64_t id, const StringInfo&) override
    {
        m_foldedTexts.erase(id);
        ShowStored(id);
    }
    void ListingThirdFlagChanged(std::uint64_t id, bool) override { ShowStored(id); }
    void RecvNotice_10000033(NoticeObjectList*, NoticeObjectList*, std::uint32_t minimum, std::uint32_t maximum,
                             NoticeObject* words, bool lookingOnly) override;
    void RecvNotice_10000291(std::int32_t activity) override;

    // --- Operations ------------------------------------------------------------------------------
    void ShowListing(const PlayerListEntry& listing);
    void ShowStored(std::uint64_t id);
    void ShowAll();
    void Refresh();
    void RemoveRow(std::uint64_t id);
    void SortBy(std::uint32_t column);
    void CheckVisibility();
    // The group button's label and tooltip for players of the other side.
    void ShowOtherSideGroupButton();
    void SetVisibleForTesting(bool visible) { m_visible = visible; }
    // Whether the last visibility check found the panel on screen (it then shows rows).
    bool IsVisible() const { return m_visible; }
    // The text boxes Tab moves through while the panel is visible (empty while it is not).
    const FocusChain& GetTabChain() const { return m_tabChain; }
    // The texts the search words look in (folded), kept per listing until it changes, with the
    // location text cached per id.
    const std::vector<std::u16string>& SearchTexts(const PlayerListEntry& listing);
    WhoListFilter CurrentFilter() const;
    bool IsFilteredOut(const PlayerListEntry& listing);

    std::size_t GetRowCount() const { return m_rowOrder.size(); }
    const std::vector<UIElement*>& GetRowOrder() const { return m_rowOrder; }
    UIElement* FindRow(std::uint64_t id) const;
    std::uint32_t GetSortColumn() const { return m_sortColumn; }
    std::uint32_t GetListKind() const { return m_kind; }
    bool IsSortInverted() const { return m_inverted; }
    ClassFilterMenu& GetClassMenu() { return m_classes; }
    bool IsPresetApplied() const { return m_presetApplied; }

private:
    // The visibility check at the element manager's next update, heard by the panel itself.
    void AskVisibilityCheck();
    void DropVisibilityCheck();
    UIElement* Find(UIElementID id) const;
    void FillRow(UIElement* row, const PlayerListEntry& listing, WhoListRowKey& key);
    void PlaceRow(UIElement* row);
    void UpdateCountLabel();
    void UpdateButtons();
    void SideSetup(WorldEntity* player);
    void BuildKindMenu();
    void ApplyKind();
    std::u16string LocationText(std::uint32_t location);
    std::uint64_t SelectedId() const;
    void TellSelected();
    void InviteSelected();
    void Toggle(bool first);
    void SendComment();
    void OpenRowMenu(UIElement* row);
    void RunRowMenuCommand(std::uint32_t command);
    void BringToFront();
    // The player's default words (property 0x10000983's text) into the words box.
    void PutDefaultSearchWords();

    UIElement* m_root = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElement* m_countLabel = nullptr;
    UIElement* m_headers = nullptr;
    UIElementID m_panelId;
    ClassFilterMenu m_classes;
    ActivityMenu m_activity1, m_activity2;
    std::unordered_map<std::uint64_t, UIElement*> m_rows;
    std::unordered_map<const UIElement*, WhoListRowKey> m_keys;
    std::unordered_map<const UIElement*, std::uint64_t> m_rowIds;
    std::unordered_map<const UIElement*, std::uint32_t> m_kindItems;
    std::vector<UIElement*> m_rowOrder;
    std::unordered_map<std::uint32_t, std::u16string> m_locationTexts;
    std::unordered_map<std::uint64_t, std::vector<std::u16string>> m_foldedTexts;
    std::uint32_t m_sortColumn = who_columns::kName;
    bool m_inverted = false;
    std::uint32_t m_kind = 0;
    std::uint32_t m_activityFilter = 0;
    std::uint64_t m_nextOrder = 0;
    bool m_visible = false;
    FocusChain m_tabChain;
    bool m_filterDirty = false;
    bool m_presetApplied = false;
    bool m_updateRequested = false;
};
