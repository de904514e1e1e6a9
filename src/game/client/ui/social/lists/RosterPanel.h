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
#include "game/client/state/TriggerClient.h"
#include "game/client/ui/social/lists/RosterList.h"

class UIElement_ListBox;

class RosterPanel final : public UIMessageHandler,
                          public ECM_Game49,
                          public ECM_Game06,
                          public ECM_Session,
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
    static constexpr PropertyID kPageSizeProperty = 0x24E;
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

    void RecvNotice_100000AD(Entity*, std::uint64_t member, std::int32_t offlineTime) override;
    void RecvNotice_10000007(Entity*, std::uint64_t member, NoticeObject* name) override;
    void RecvNotice_10000080(Entity*, std::uint64_t member) override;
    void RecvNotice_100000D2(Entity*, NoticeObject* member) override;
    void RecvNotice_10000132(Entity*, NoticeObject* message) override;
    void RecvNotice_10000204(Entity*, NoticeObject* name) override;
    void RecvNotice_100001C5(Entity*) override { ShowNoOrganisation(); }
    void RecvNotice_10000035(Entity*, std::uint64_t member) override { m_secondMark = member; }
    void RecvNotice_10000064(Entity*, NoticeObject* organisation) override;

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
    // The member of the list box's selected row (invalid when none is selected).
    InstanceID GetSelectedMember() const;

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
    InstanceID m_secondMark = kInvalidEntityInstanceID;
    std::uint32_t m_columnMode = 1;
    bool m_hasOrganisation = false;
};

// The member-name services for the chat client; both do nothing without a panel.
bool LookupRosterMemberName(InstanceID member, std::u16string& out);
// Adds every member's name but the local player's, in sorted place, unless already listed.
void EnumerateRosterMemberNames(std::vector<std::u16string>& sorted);
