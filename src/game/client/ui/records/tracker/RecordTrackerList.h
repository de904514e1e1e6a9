// RecordTrackerList (0x10000084): the list of the game records the local player tracks. The
// player's focused record (0x10000B92) and its two record lists (0x10000291, 0x10000E6B) name the
// records; the list keeps one row per record (a record in both lists keeps the row of the list
// that saw it first), lays each row out from the record and the game scripts, marks and
// highlights rows, and runs the commands of a row's context menu.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/records/tracker/RecordTrackerRowMenu.h"
#include "game/client/ui/records/tracker/RecordTrackerServices.h"

class CountdownTextElement;

struct TrackedRecordRow {
    DID record = InvalidDID;
    UIElement* element = nullptr;
    UIElement* title = nullptr;
    UIElement* description = nullptr;
    CountdownTextElement* countdown = nullptr;
    UIElement* icon = nullptr;
    UIElement* moreLines = nullptr;
    UIElement* action = nullptr;
    UIElement* image = nullptr;           // a special record's extra image
    UIElement* shortcutElement = nullptr; // made inside the image for the record's shortcut
    std::unique_ptr<Shortcut> shortcut;   // the special record's shortcut, used from its element
    std::int32_t descriptionHeight = 0; // the description's own height, before any cut
    bool countdownStarted = false;
    bool descriptionCut = false;
};

class RecordTrackerList : public UIElement_ListBox,
                          public ECM_Game11,
                          public ECM_Game15,
                          public ECM_Game02,
                          public ECM_Session,
                          public ECM_Physics,
                          public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000084;
    static constexpr std::uint32_t kRowLayouts = 0x1000005B;
    static constexpr std::uint32_t kFocusedSpecialRow = 0x10002E19, kFocusedRow = 0x100001EA,
                                   kListedSpecialRow = 0x10002E18, kListedRow = 0x100001E3;
    static constexpr PropertyID kFocusedProperty = 0x10000B92, kSecondListProperty = 0x10000291,
                                kFirstListProperty = 0x10000E6B;
    static constexpr PropertyID kRowRecord = 0x100010E5, kRowInSecondList = 0x100007BC;
    static constexpr PropertyID kLimitA = 0x100037FA, kLimitB = 0x100037F9;
    static constexpr UIElementID kFocusedTitle = 0x100001EB, kFocusedDescription = 0x100001EC,
                                 kFocusedCountdown = 0x100001ED, kFocusedMoreLines = 0x100025F8;
    static constexpr UIElementID kListedTitle = 0x100001E5, kListedDescription = 0x100001E6,
                                 kListedCountdown = 0x100001E7, kListedIcon = 0x100001E4, kListedAction = 0x100034CD,
                                 kListedMoreLines = 0x10002328;
    static constexpr UIElementID kSecondListBadge = 0x100001E9, kMark = 0x10001E22;
    static constexpr std::uint32_t kMarkHighlighted = 0x1000023A, kMarkPlain = 0x1000023B;
    static constexpr std::uint32_t kTimedKind = 0x10000000;
    // The player's properties the list watches, and what they change.
    static constexpr PropertyID kLayoutTrigger = 0x10001011, kMarkingProperty = 0x10002B8F, kShownProperty = 0x10001396,
                                kExpandedProperty = 0x10001DE1;
    static constexpr PropertyID kActionProperties[3] = {0x10000C6E, 0x100009E8, 0x100007AB};
    static constexpr std::uint32_t kTitleTokens = 0x1000003C, kBlockedToken = 0x0BE73B24, kActionToken = 0x03A6318E;
    static constexpr StateID kRebuiltState = 7;
    static constexpr UIElementID kFocusedMenuButton = 0x100001EE, kListedMenuButton = 0x100001E8;
    static constexpr std::uint32_t kMenuMessage = 43, kMenuCommandMessage = 56, kRowChangedMessage = 0x10000010;
    // The world properties followed (their handles from the scripts), and what each changes.
    static constexpr std::uint32_t kActionWorldIndex = 158, kRecordsWorldIndex = 159;
    // The special rows' images, the shortcut element made in them and the messages that use it.
    static constexpr UIElementID kFocusedImage = 0x10002DD6, kListedImage = 0x10002DD3, kShortcutElement = 0x1000078B;
    static constexpr PropertyID kShortcutFlagA = 0x51D, kShortcutFlagB = 0x647;
    static constexpr std::uint32_t kKeyMessage = 50, kUseKey = 76, kPressMessage = 53;
    // The rows' objectives block, its slots (list 0x10001DE6) and each slot's icon and state
    // children; the block shown in place of the objectives and the row's content under them.
    static constexpr UIElementID kObjectives = 0x1000163C, kObjectiveIcon = 0x10001641, kObjectiveState = 0x10001640,
                                 kInPlaceOfObjectives = 0x1000163B, kUnderDescription = 0x1000233E;
    static constexpr PropertyID kObjectiveSlots = 0x10001DE6;
    static constexpr UIElementID kProgressBlock = 0x100036A9, kViewButton = 0x100039BA, kProgressText = 0x10003A0A;
    static constexpr std::uint32_t kProgressToken = 0x073BB615, kProgressVariable = 0x04A67A64;

    RecordTrackerList(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordTrackerList() override;

    // The services the list asks; null restores the program's. Not owned.
    void SetServices(RecordTrackerServices* services);

    int HandleMessage(UIMessage& message) override;
    // The player is there (0xF): its record notices and the layout trigger are followed.
    void AttachToPlayer();
    // The player's record lists, marking bool and action properties are watched (0x100001B5), and
    // the records they already name get their rows.
    void WatchPlayer();
    void UpdateVisibility();

    void RecvNotice_LoginFinished() override { AttachToPlayer(); }
    void RecvNotice_100001B5() override { WatchPlayer(); }
    void RecvNotice_10000116(Entity*, std::int32_t record) override
    {
        LogNoticeHeard("RecordTrackerList", *this, "the player's record notice");
        RebuildRow(static_cast<DID>(record));
    }
    void RecvNotice_1000020D(Entity*, std::int32_t record) override { RebuildRow(static_cast<DID>(record)); }
    void RecvNotice_10000287(Entity* source, std::int32_t record) override;
    void RecvNotice_10000288(Entity* source) override;
    void RecvNotice_100002A9() override { UpdateVisibility(); }
    void RecvNotice_10000307(NoticeValueList records) override;
    void RecvNotice_10000305() override { ClearMarksOutsideMarkingMode(); }
    void RecvNotice_1000009A(std::int32_t) override { RefreshActionStates(); }
    void RecvNotice_10000148(std::int32_t) override { RefreshActionStates(); }
    void RecvNotice_100000B8(Entity*) override
    {
        LogNoticeHeard("RecordTrackerList", *this, "the queue's head leaves");
        UpdateVisibility();
    }
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    std::size_t GetWatchedCount() const { return m_watched.size(); }

    // The player's record properties changed: keep the rows in step, then fill the list.
    void OnTrackedRecordsChanged();
    void SyncRecords();
    void PruneRecords();
    void Fill();
    void LayoutRow(TrackedRecordRow& row);
    void LayoutAllRows();
    void RemoveRow(DID record);
    void Clear();

    // The world properties of the scripts' handles for 158 and 159 are watched (again).
    void WatchWorldProperties();
    const PropertyID* GetWorldHandles() const { return m_worldHandles; }
    bool GetActionFlag() const { return m_actionFlag; }
    // The objectives block of a row: a slot per objective while both lists last, the rest hidden.
    void FillObjectives(TrackedRecordRow& row);

    void MarkRecords(const std::vector<DID>& records);
    void ClearMarks();
    void RefreshActionStates();

    // The row menu: the items for a row element (kind 1 for the focused row), remembering the row;
    // a command runs on the remembered row and forgets it.
    std::vector<RecordTrackerMenuItem> ShowRowMenu(UIElement* rowElement, int kind);
    void RunMenuCommand(std::uint32_t command);
    // The record of a row element goes to (or leaves) the record panel matching its flag.
    void SelectRecord(UIElement* rowElement);

    const TrackedRecordRow* FindRow(DID record) const;
    const TrackedRecordRow* GetFocusedRow() const { return m_focused.get(); }
    std::size_t GetRowCount() const { return m_rows.size(); }
    const std::vector<DID>& GetMarked() const { return m_marked; }
    DID GetHighlighted() const { return m_highlighted; }
    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    void SetActionFlag(bool on) { m_actionFlag = on; }

private:
    using RowList = std::vector<std::unique_ptr<TrackedRecordRow>>;
    RecordTrackerServices& Services();
    TrackedRecordRow* NewRow(DID record);
    bool IsTracked(DID record);
    void CreateRowElement(TrackedRecordRow& row, bool focused, bool secondList, std::int32_t index);
    void ShowMark(TrackedRecordRow& row);
    void UpdateActionState(TrackedRecordRow& row, DID blocked);
    TrackedRecordRow* RowOfElement(const UIElement* element);
    void SetHighlighted(DID record);
    void RebuildRow(DID record);
    void ClearMarksOutsideMarkingMode();
    void Watch(PropertyID id);
    void StopWatching();

    RecordTrackerServices* m_services = nullptr;
    std::unique_ptr<TrackedRecordRow> m_focused;
    RowList m_first;
    RowList m_second;
    std::unordered_map<DID, TrackedRecordRow*> m_rows;
    std::vector<DID> m_marked;
    DID m_highlighted = InvalidDID;
    bool m_expanded = false;
    bool m_actionFlag = false;
    // Whether the radar's nearest records reached the list yet (logged the first time only).
    bool m_nearestHeard = false;
    UIElement* m_menuRow = nullptr;
    // The player the watched properties belong to, and those properties.
    std::uint64_t m_watchedPlayer = 0;
    std::vector<PropertyID> m_watched;
    PropertyID m_worldHandles[2] = {0, 0};
};
