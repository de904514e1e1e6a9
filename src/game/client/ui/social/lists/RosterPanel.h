// The roster tab of the social window: a controller over the window's roster elements that shows
// the organisation the local player belongs to, one row a member, a page at a time, sorted by
// the chosen column header. The roster reaches it as notices raised on the local player; the
// panel keeps its own copy (RosterList) and redraws the page from it. Until an organisation
// arrives, and again when it is gone, the tab shows its no-organisation state.
//
// Every element is optional: a layout that lacks one only loses what that element shows.
// Main thread only; one panel at a time answers the member-name services.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"
#include "game/client/ui/social/lists/RosterList.h"

class ContextMenu;
class PropertyCollection;
class UIElement_ListBox;
class WorldEntity;

class RosterPanel final : public UIMessageHandler,
                          public ECM_Game49,
                          public ECM_Game06,
                          public ECM_Session,
                          public ECM_Client,
                          public ECM_Physics,
                          public PropertyObserver,
                          private TriggerClient {
public:
    static constexpr UIElementID kPageElement = 0x10000A75, kListBox = 0x10000A95, kFilterBox = 0x1000118A,
                                 kMessageBox = 0x10000A87, kNameLabel = 0x10000A79,
                                 kNoOrganisationText = 0x10000A7D, kNextPage = 0x10001E6A, kPreviousPage = 0x10001E6B,
                                 kPageLabel = 0x10001E6C, kColumnModeButton = 0x10001189, kRow = 0x10000A68,
                                 kRowName = 0x10000A6F, kRowLastSeen = 0x10000A73, kRowLevel = 0x10000A6C;
    // Shown only while there is an organisation, and the two shown only when its flag is clear.
    static constexpr UIElementID kOrganisationParts[] = {0x10000A76, 0x10000A84, 0x10000A8A, 0x10000A97};
    static constexpr UIElementID kFlagClearParts[] = {0x10000A7E, 0x10000A81};
    // The member action buttons and what the local player's rank permissions show.
    static constexpr UIElementID kPromoteButton = 0x10000A7B, kRemoveSelfButton = 0x10000A7C,
                                 kSendMessageButton = 0x10000A89, kInviteButton = 0x10000A99,
                                 kDismissButton = 0x10000A9A, kRaiseButton = 0x10000A9B, kLowerButton = 0x10000A9C,
                                 kLeaveButton = 0x10000A9D, kSpecialButton = 0x10001188, kNoteButton = 0x100011A0,
                                 kMessageEditParts = 0x10000A85;
    static constexpr std::uint32_t kMayEditMessage = 0x1, kMayRaise = 0x8, kMayLeaveAsLeader = 0x10,
                                   kMayDismiss = 0x20, kMayInvite = 0x40, kMayLower = 0x100, kMayPromote = 0x800;
    static constexpr std::uint32_t kRowLayoutKey = 0x1000004B;
    // The member menu's commands.
    static constexpr std::uint32_t kMenuPromote = 0x10000004, kMenuGroupAssist = 0x10000009,
                                   kMenuGroupMakeLeader = 0x10000013, kMenuRemoveSelf = 0x1000001A,
                                   kMenuLeave = 0x1000001D, kMenuDismiss = 0x1000001E, kMenuGroupLeave = 0x10000021,
                                   kMenuGroupRemove = 0x10000029, kMenuGroupInvite = 0x10000038,
                                   kMenuRaise = 0x1000003F, kMenuTell = 0x10000041, kMenuGroupUnassist = 0x10000048,
                                   kMenuLower = 0x10000051;
    // The local player's properties the tab follows: no organisation, the member texts' look,
    // the local rank and the rank-name table.
    static constexpr PropertyID kNoOrganisationProperty = 0x10000012, kTextLookProperty = 0x10000DDF,
                                kLocalRankProperty = 0x10000F9D, kRankTableProperty = 0x1000144E;
    // The row's children and properties the page fills.
    static constexpr UIElementID kRowRankIcon = 0x10000A6D, kRowStatusIcon = 0x10000A70, kRowClassIcon = 0x10000A6A,
                                 kRowText = 0x10000A71, kRowDate = 0x10000A72, kRowNote = 0x100011A2;
    static constexpr PropertyID kRowMember = 0x100005E5, kRowRankOrder = 0x10000FEB, kRowRankKind = 0x10000F08,
                                kRowStatus = 0x100010DC, kRowWentOffline = 0x1000089C, kRowAway = 0x100016F3,
                                kRowLevelValue = 0x100010DB, kRowClass = 0x100013B3, kRowDateStamp = 0x10000C12;
    static constexpr PropertyID kPageSizeProperty = 0x24E;
    // The local rank's and the next rank's labels, the rank-table icon and what they carry.
    static constexpr UIElementID kLocalRankLabel = 0x10000A80, kNextRankLabel = 0x10000A83, kRankTableIcon = 0x10000F04;
    static constexpr PropertyID kRankValue = 0x10000F9B, kFirstNumber = 0x100018E4, kSecondNumber = 0x10006205,
                                kLabelSettings = 0x10000421, kLabelStyle = 0x10000512, kLabelKind = 0x1000032F,
                                kRowRankTitle = 0x1000134A;
    // The class icon map comes from the host's layout: a list of bags of class and icon state.
    static constexpr PropertyID kClassIconList = 0x1000278A, kClassIconKey = 0x1000278C, kClassIconState = 0x1000278B;
    static constexpr StateID kFilterOn = 7;
    static constexpr double kRefreshSeconds = 60.0;

    RosterPanel(UIMessageHandlerBase* host, UIElement* hostElement);
    ~RosterPanel() override;

    // The panel the member-name services ask (the first one made while none lives).
    static RosterPanel* Current();

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_1000004D(std::int32_t window, std::int32_t element) override;
    // The local player is available: the roster notices on it, the once-a-minute refresh.
    void RecvNotice_LoginFinished() override;
    // The local player going: the panel stops hearing it and its timed refresh ends.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void RecvNotice_100000AD(Entity*, std::uint64_t member, std::int32_t offlineTime) override;
    void RecvNotice_10000007(Entity*, std::uint64_t member, NoticeObject* name) override;
    void RecvNotice_10000080(Entity*, std::uint64_t member) override;
    void RecvNotice_100000D2(Entity*, NoticeObject* member) override;
    void RecvNotice_10000132(Entity*, NoticeObject* message) override;
    void RecvNotice_10000204(Entity*, NoticeObject* name) override;
    void RecvNotice_100001C5(Entity*) override { ShowNoOrganisation(); }
    void RecvNotice_10000035(Entity*, std::uint64_t member) override { MoveSecondMark(member); }
    void RecvNotice_10000064(Entity*, NoticeObject* organisation) override;
    // The answer of one of the tab's dialogs.
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(owner, value);
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // The member menu for a member and its row's name: the tell, the organisation and the group
    // submenus the local player's rank and group allow (nothing without a local player).
    ContextMenu BuildMemberMenu(InstanceID member, const StringInfo& name) const;
    // A command of the member menu for its target; the target is gone afterwards.
    void OnMenuCommand(std::uint32_t command);
    // A dialog's answer with its properties (the notice's path, for tests the answer itself).
    void OnDialogAnswer(std::uint32_t request, const PropertyCollection& answer);
    InstanceID GetMenuTarget() const { return m_menuTarget; }
    InstanceID GetFirstMark() const { return m_firstMark; }
    InstanceID GetSecondMark() const { return m_secondMark; }
    // The six dialog slots' open requests (0: none): text entry, remove-self, special, leave,
    // dismissal and note entry.
    enum class Dialog : std::uint8_t { TextEntry, RemoveSelf, Special, Leave, Dismiss, Note };
    std::uint32_t GetDialogRequest(Dialog dialog) const { return m_dialogs[static_cast<int>(dialog)].GetRequest(); }

    // Subscribes the roster notices on the entity (the local player); false when already done.
    bool AttachTo(Entity* source);
    // Redoes every row's last-seen text as of `now` (seconds since 1970).
    void RefreshLastSeen(std::int64_t now);
    // One line for the log: the members held and whether the empty state shows.
    std::string Describe() const;
    // Logs that line (when the empty state shows, and when the window opens on the tab).
    void LogState() const;

    const RosterList& GetList() const { return m_list; }
    bool HasOrganisation() const { return m_hasOrganisation; }
    std::uint32_t GetColumnMode() const { return m_columnMode; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    UIElement* GetHostElement() const { return m_host; }
    std::uint32_t GetLocalRank() const { return m_localRank; }
    // The class column's icon state for a class (the process-wide map; 0x100000CD by default).
    static StateID ClassIconState(std::uint32_t classId);
    // The member of the list box's selected row (invalid when none is selected).
    InstanceID GetSelectedMember() const;
    // Selects the row in the list box (null: none).
    void SelectRow(UIElement* row);
    // The row shown for the member (null when it is not on the page).
    UIElement* GetRowOf(InstanceID member) const { return RowOf(member); }

private:
    struct Row {
        UIElement* element = nullptr;
        InstanceID member = kInvalidEntityInstanceID;
        std::int64_t wentOffline = 0; // 0 while online
    };
    UIElement* Find(UIElementID id) const;
    void ShowNoOrganisation();
    void Redisplay();
    void FillRow(Row& row, const SocialGroupMember& member, std::int64_t now);
    void UpdatePageControls();
    void ShowMessage();
    void ApplyFilter();
    void ApplyPermissions();
    bool OnActionButton(UIElementID button);
    void OnPlayerProperty(void* owner, const PropertyValue& value);
    void SetCaptions(WorldEntity* player);
    void OpenDialog(Dialog dialog, InstanceID member);
    void CloseDialogs();
    void OpenMemberMenu(UIElement* row);
    void SendTell(UIElement* row) const;
    UIElement* RowOf(InstanceID member) const;
    InstanceID MemberOfRow(UIElement* row) const;
    void MoveFirstMark(InstanceID member);
    void MoveSecondMark(InstanceID member);
    void ShowMarkOn(InstanceID member, bool first);
    void ShowRankIcon(UIElement* row, const SocialGroupMember& member);
    void RedoRankLabels();
    void SetRankLabelData();
    void RedoRankTableIcon();
    void SetRankTitle(UIElement* row, const SocialGroupMember& member);
    void FillSwitchableColumn(UIElement* row, const SocialGroupMember& member);
    void RedoSwitchableColumns();
    void ReleaseRows();
    static bool OnRefreshTimer(void*);
    void ScheduleRefresh();

    UIElement* m_host = nullptr;
    UIElement_ListBox* m_listBox = nullptr;
    UIElement* m_filterBox = nullptr;
    Entity* m_source = nullptr;
    RosterList m_list;
    std::vector<Row> m_rows;
    std::vector<UIElement*> m_spareRows;
    StringInfo m_message;
    WorldEntity* m_player = nullptr; // whose properties the tab listens to
    InstanceID m_menuTarget = kInvalidEntityInstanceID;
    InstanceID m_firstMark = kInvalidEntityInstanceID;
    InstanceID m_secondMark = kInvalidEntityInstanceID;
    std::uint32_t m_localRank = 0;
    std::uint32_t m_rankTable = 0;
    std::int32_t m_numbers[2] = {0, 0}; // the organisation's two numbers
    GameDialogSlot m_dialogs[6];
    std::uint32_t m_columnMode = 1;
    bool m_hasOrganisation = false;
};

// The member-name services for the chat client; both do nothing without a panel.
bool LookupRosterMemberName(InstanceID member, std::u16string& out);
// Adds every member's name but the local player's, in sorted place, unless already listed.
void EnumerateRosterMemberNames(std::vector<std::u16string>& sorted);
