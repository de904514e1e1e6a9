// The social window: the tabbed game window that holds the social pages, and its grouping page
// with the two player searches (the fellowship search and the who list). The panel manager keeps
// the window under command 0x10000035 with five tab commands; the window opens on notice
// 0x10000065 for 0x10000ABE (on the tab the notice names, when it names one), closes on its close
// button and notice 0x1000004D, and dismisses any context menu when it closes or a page changes.
// Its pages are the contact list, the roster, the name list, the group arrangement and the
// grouping page. The pages hear the session's start through the window;
// opening the window logs the roster's state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class FellowshipSearchPanel;
class ContactListPanel;
class GroupArrangementPanel;
class NameListPanel;
class RosterPanel;
class WhoListPanel;
class gmSlotMarkerWindow;

class GroupingPageController final : public UIMessageHandler, public ECM_Session, public ECM_Game06 {
public:
    static constexpr UIElementID kPage = 0x100009B3, kSubTabs = 0x100009B4, kGroupingTab = 0x100009B6,
                                 kFellowshipElement = 0x100009B9, kWhoListElement = 0x100009BA;

    GroupingPageController(UIMessageHandlerBase* host, UIElement* window);
    ~GroupingPageController() override;

    void RecvNotice_1000004D(std::int32_t window, std::int32_t element) override;
    void RecvNotice_LoginFinished() override;
    void UpdateGroupingTab();

    FellowshipSearchPanel* GetFellowshipSearch() const { return m_fellowship.get(); }
    WhoListPanel* GetWhoList() const { return m_whoList.get(); }
    std::uint32_t GetAlignment() const { return m_alignment; }

private:
    UIElement* m_window = nullptr;
    UIElement* m_groupingTab = nullptr;
    std::unique_ptr<FellowshipSearchPanel> m_fellowship;
    std::unique_ptr<WhoListPanel> m_whoList;
    std::uint32_t m_alignment = 0;
};

class SocialWindowController final : public UIMessageHandler, public ECM_Session, public ECM_Game06 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000073, kCommand = 0x10000035;
    static constexpr UIElementID kWindow = 0x10000ABE, kTabs = 0x10000AC3, kStatusLine = 0x10000ACD,
                                 kSideButton = 0x10000FF9, kCloseButton = 0x10000AC2, kStatusText = 0x10000ACC;

    explicit SocialWindowController(UIMessageHandlerBase* host);
    ~SocialWindowController() override;
    // At most one social window exists at a time; it is reachable while it exists (null
    // otherwise), so the alerts can ask whether it is open.
    static SocialWindowController* GetInstance();

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_1000004D(std::int32_t window, std::int32_t element) override;
    void RecvNotice_10000065(std::int32_t window, std::int32_t element) override;
    void RecvNotice_LoginFinished() override;
    void UpdateStatusLine();

    UIElement* GetWindow() const { return m_window; }
    GroupingPageController* GetGroupingPage() const { return m_grouping; }
    RosterPanel* GetRosterPage() const { return m_roster; }
    NameListPanel* GetNameListPage() const { return m_names; }
    GroupArrangementPanel* GetArrangementPage() const { return m_arrangement; }
    ContactListPanel* GetContactListPage() const { return m_contacts; }
    std::size_t GetPageCount() const { return m_pages.size(); }
    gmSlotMarkerWindow* GetSlotMarkerWindow() const { return m_slotMarkers.get(); }

private:
    UIElement* m_window = nullptr;
    UIElement* m_statusLine = nullptr;
    UIElement* m_sideButton = nullptr;
    std::vector<std::unique_ptr<UIMessageHandler>> m_pages;
    // The who-list and grouping tabs' slot marker window, with this window as its host.
    std::unique_ptr<gmSlotMarkerWindow> m_slotMarkers;
    GroupingPageController* m_grouping = nullptr;
    RosterPanel* m_roster = nullptr;
    NameListPanel* m_names = nullptr;
    GroupArrangementPanel* m_arrangement = nullptr;
    ContactListPanel* m_contacts = nullptr;
};
