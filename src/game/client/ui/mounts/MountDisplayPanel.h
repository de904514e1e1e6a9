// MountDisplayPanel (0x100001D4): the window of the player's mounts, one page per mount category
// (the pages are the panel's rank-tree children listed in its page list), chosen from a drop-down
// or from the page popup. It marks the page the mount in use is on, sums up the current page
// (in use, on another page, or free), keeps seven saved sets of choices with their buttons and
// labels (availability from the set scripts, the player's current set selected), saves the
// current page's choices into the current set, and asks before confirming, releasing the
// current item or switching sets. The page buttons of pages 1 and 2 lock their pages while the
// player may not use them. Missing children are skipped; a failed script changes nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/controls/paged/PagedEntryPanel.h"

class MountPagePopup;
class StoreLinkElement;
class UIElement_Text;

class MountDisplayPanel : public PagedEntryPanel,
                          public PagedEntryPageListener,
                          public ECM_Game14 {
public:
    static constexpr std::uint32_t kClassId = 0x100001D4, kPageClass = 0x100001D6;
    static constexpr std::int32_t kSetKind = 1;
    static constexpr std::uint32_t kPageType = 14;
    static constexpr PropertyID kCurrentItem = 0x1000497E, kCurrentSet = 0x10004F9A, kPagesChanged = 0x1000497B,
                                kPlayerMode = 0x10004FFA, kUnlockLevel = 0x10001011;
    static constexpr PropertyID kAccountA = 0x1D6, kAccountB = 0x10004A69;
    static constexpr PropertyID kPageList = 0x10005670, kPageListKey = 0x1000566E, kPageListElement = 0x1000566F;
    static constexpr PropertyID kLabelText = 0x70, kUnlockTraitProperty = 0x10004F36;
    static constexpr std::uint32_t kUnlockMapKey = 0x1000014F, kUnlockMapSelector = 10;
    static constexpr UIElementID kModeIndicator = 0x100031C3, kDropDown = 0x100030BA, kConfirmButton = 0x10003095,
                                 kActButton = 0x10003132, kReleaseButton = 0x1000312D, kPopup = 0x10003333,
                                 kInUseMarker = 0x10003334, kSwitchMarker = 0x1000326D, kPageButton2 = 0x10003342,
                                 kPageButton1 = 0x10003343, kSummaryA = 0x100031E9, kSummaryB = 0x10003336,
                                 kSummaryText = 0x10003337, kRenameButton = 0x10003313;
    static constexpr std::uint32_t kSetCount = 7;
    static constexpr UIElementID kSetButtons[kSetCount] = {0x1000314C, 0x1000314E, 0x1000314F, 0x10003150,
                                                           0x10003151, 0x10003152, 0x10003153};
    static constexpr UIElementID kSetLabels[kSetCount] = {0x1000314D, 0x10003154, 0x10003155, 0x10003156,
                                                          0x10003157, 0x10003158, 0x10003159};
    static constexpr UIElementID kSetAlternates[kSetCount] = {0x10003303, 0x10003305, 0x10003307, 0x10003309,
                                                              0x1000330B, 0x1000330D, 0x10003310};
    static constexpr StateID kPageOneState = 0x10000303, kPageTwoState = 0x10000302, kPageThreeState = 0x10000301;
    static constexpr StateID kInUseState = 0x1000032E, kNormalState = 11, kGreyedState = 18, kSelectedState = 7;
    static constexpr std::uint32_t kTextTable = 0x100000A1, kInUseToken = 0x0774EEBC, kOtherPageToken = 0x07306A7C,
                                   kOtherPageVariable = 0x0EAECE15, kPageKindNames = 0x1000011C,
                                   kConfirmToken = 0x0344C5B7, kReleaseToken = 0x011FA6F7,
                                   kReleaseVariable = 0x000483DE, kSwitchSetToken = 0x0326F147;
    static constexpr std::uint32_t kSwitchSetDialogKind = 6;
    static constexpr std::uint32_t kMenuChanged = 28, kPressed = 53;

    MountDisplayPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~MountDisplayPanel() override;

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void RecvNotice_10000169() override;
    void RecvNotice_100001EF(Entity* source, NoticeObject* record) override;
    void RecvNotice_10000466(Entity* source, std::uint32_t kind, NoticeObjectList* names) override;
    void RecvNotice_10000469(Entity* source, std::int32_t kind) override;
    void RecvNotice_10000475(Entity* source) override;
    void OnPage(std::uint32_t, std::uint32_t) override {}

    // What the base asks of this panel.
    bool PerformSecondAction() override;
    StringInfo GetFirstDialogText() override { return ConfirmText(); }
    StringInfo GetSecondDialogText(std::int32_t item) override { return ReleaseText(item); }
    std::int32_t GetRequiredValue(std::int32_t item) override { return item; }
    void OnFirstDialogAccepted() override { SaveCurrentPage(); }
    void SelectPage(std::uint32_t key) override;

    // The element the panel's questions are asked over; without one nothing is asked.
    void SetDialogHost(UIElement* host) { SetDialogOwner(host); }
    // The local player's current item (0 without a player).
    std::int32_t GetCurrentItem() { return GetPlayerIntProperty(kCurrentItem); }
    // The page the player's mount is on, or null.
    PagedEntryPage* FindActivePage();
    void OnPageChanged();
    void RefreshPageMarkers();
    void UpdateSummary();
    void UpdateReleaseButton();
    void ActOnCurrentPage() { SaveCurrentPage(); }
    void SaveCurrentPage();
    void OpenPagePopup();
    void ShowPagePopup();
    void BuildSetButtons();
    void UpdateSetAvailability();
    void UpdateCurrentSet(bool force);
    void RefreshPageButtons();

    static StringInfo ConfirmText();
    static StringInfo ReleaseText(std::int32_t item);
    static StringInfo SwitchSetText();

    bool AreSetsBuilt() const { return m_setsBuilt; }
    std::int32_t GetCurrentSet() const { return m_currentSet; }
    UIElement* GetRequestedSet() const { return m_requestedSet; }
    DID GetUnlockTrait() const { return m_unlockTrait; }
    // The text the summary shows now.
    const StringInfo& GetSummary() const { return m_summary; }
    bool IsUnlockSeen() const { return m_unlockSeen; }

private:
    void AttachPlayer(WorldEntity* player);
    UIElement* Child(UIElementID id) { return FindDescendant(id); }
    UIElement* PagePopup() { return Child(kPopup); }

    bool m_childrenReady = false;
    bool m_setsBuilt = false;
    std::vector<UIElement*> m_setButtons, m_setAlternates;
    std::vector<UIElement_Text*> m_setLabels;
    std::vector<StringInfo> m_setNames;
    std::int32_t m_currentSet = 0;
    UIElement* m_requestedSet = nullptr;
    StoreLinkElement* m_pageButton2 = nullptr;
    StoreLinkElement* m_pageButton1 = nullptr;
    UIElement* m_modeIndicator = nullptr;
    UIElement* m_summaryA = nullptr;
    UIElement* m_summaryB = nullptr;
    UIElement_Text* m_summaryText = nullptr;
    StringInfo m_summary;
    UIElement* m_buttons[3] = {nullptr, nullptr, nullptr}; // confirm, act, release
    std::vector<UIElement*> m_pageElements;
    // The page views of the rank trees the layout lists as pages.
    std::vector<std::unique_ptr<PagedEntryPage>> m_treePages;
    DID m_unlockTrait = InvalidDID;
    bool m_unlockSeen = false;
    InstanceID m_attachedPlayer = kInvalidEntityInstanceID;
};
