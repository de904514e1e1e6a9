// The one object of an in-game UI root that owns its chat windows (the chat windows' manager; the
// chat windows reach it through chatui::ChatWindowManager::Get). It creates them from layout key
// 0x10000007 through its host, one per free layout element id (nine at most), restores the
// player's saved windows when the session starts, saves them on request, routes key actions to
// the right window, keeps the tables the windows consult (categories, art ranges, entity marks,
// player names) and turns the scripts' player reports into support tickets. A panel command row
// of the panel manager (0x1000003A) holds it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ports/PortRegistry.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/ui/chat/windows/ChatActionRouting.h"
#include "game/client/ui/chat/windows/ChatWindowIdPool.h"
#include "game/client/ui/chat/windows/ChatWindowTables.h"
#include "game/client/ui/chat/windows/PlayerReport.h"

class ChatWindow;

class GameChatWindowManager final : public UIMessageHandler,
                                    public ECM_Session,
                                    public ECM_Physics,
                                    public ECM_Game15,
                                    public ECM_Game32,
                                    public ECM_Game02 {
public:
    static constexpr std::uint32_t kPanelCommand = 0x1000003A;
    static constexpr std::uint32_t kWindowLayoutKey = 0x10000007, kChatWindowClass = 0x1000000C;
    static constexpr std::uint32_t kActionPressed = 6, kActionReleased = 4;
    static constexpr double kAlertInterval = 60.0;

    // Ports may be null: the program's ticket service and local player are used.
    explicit GameChatWindowManager(UIMessageHandlerBase* host, PlayerReportPorts* reportPorts = nullptr);
    ~GameChatWindowManager() override;
    GameChatWindowManager(const GameChatWindowManager&) = delete;
    GameChatWindowManager& operator=(const GameChatWindowManager&) = delete;

    static GameChatWindowManager* Get();
    // Game time in seconds (the game clock unless a test replaces it).
    static void SetClockForTesting(std::function<double()> clock);

    // --- UIMessageHandler -------------------------------------------------------------------
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void SetState(bool shown) override;

    // --- Operations --------------------------------------------------------------------------
    ChatWindow* CreateWindow(std::uint32_t elementId);
    void CloseWindow(ChatWindow* window);
    bool SaveWindows();
    void FocusInputWindows();
    // The reply target a tab or a tell conversation reports: every primary window sends there.
    void SetReplyTarget(std::uint64_t channel, const std::u16string& name);
    bool DeliverToInputWindow(std::uint64_t entity, const StringInfo& text);
    // The window number's element id in the windows' layout; 0 when none.
    std::uint32_t GetWindowElementId(std::int32_t windowNumber) const;
    // Once per local player (the session start, or the program after a late creation).
    void OnSessionStart();
    // The number of windows created.
    int RestoreWindows();
    void RouteAction(std::uint32_t action, bool pressed);
    void DeliverSpecialMessage(std::uint64_t entity, const StringInfo& text);
    void SetSpecialTabs(bool on);
    void RefreshEntityMarks();
    void AlertOnEntityMessage(std::uint64_t entity);
    bool SubmitReport(std::int32_t kind, const std::u16string& name);
    bool GetPlayerNameTable(std::unordered_map<std::u16string, std::uint32_t>& out);

    // --- Notices -------------------------------------------------------------------------------
    void RecvNotice_LoginFinished() override { OnSessionStart(); }
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_1000002F(std::uint64_t entity, NoticeObject* text) override;
    void RecvNotice_1000012B() override;
    void RecvNotice_10000094() override;
    void RecvNotice_100001AA(Entity*, NoticeObject* text) override;
    void RecvNotice_10000177(Entity*) override;
    void RecvNotice_100001FA(Entity*) override { RefreshEntityMarks(); }
    void RecvNotice_100000B8(Entity*) override { RefreshEntityMarks(); }
    void RecvNotice_100001D5(Entity*, std::uint64_t entity, NoticeObject*, NoticeObject*) override;
    void RecvNotice_100003D2(Entity*, std::int32_t kind, NoticeObject* name) override;

    // --- Read access ---------------------------------------------------------------------------
    const std::vector<ChatWindow*>& GetWindows() const { return m_windows; }
    ChatWindowHandler* GetCurrentWindow() const { return m_current; }
    ChatWindow* GetCurrentChatWindow() const;
    const ChatWindowIdPool& GetIdPool() const { return m_ids; }
    const ChatRangeTable& GetRangeTable() const { return m_ranges; }
    const std::unordered_map<std::u16string, std::uint32_t>& GetCategoryTable() const { return m_categories; }
    const std::u16string& GetDefaultCategoryText() const { return m_defaultCategory; }
    const std::unordered_map<std::uint64_t, ChatEntityMark>& GetEntityMarks() const { return m_marks; }
    double GetLastAlertTime() const { return m_lastAlertTime; }
    bool ReportsOpen() const { return m_reportsOpen; }
    bool SpecialTabsWanted() const { return m_specialTabs; }
    // The windows of the last restore that took their saved geometry.
    int GetPlacedWindowCount() const { return m_placedWindows; }

    class WindowHandler;
    // The tab limit the windows share (what the windows ask through chatui::ChatWindowManager).
    class WindowsLink;
    // The process's chatui::ChatWindowManager read method by method: the manager's link answers
    // what it declares again; the counting manager the program starts with, or none, answers
    // every method from a stand-in.
    static PortState InstalledManagerState();
    static PortMethods InstalledManagerMethods();

private:
    void LoadTables();
    ChatWindowHandler* HandlerOf(const ChatWindow* window) const;

    std::unique_ptr<PlayerReportPorts> m_ownPorts;
    PlayerReportPorts& m_ports;
    std::vector<std::unique_ptr<WindowHandler>> m_handlers;
    std::vector<ChatWindow*> m_windows;
    ChatWindowHandler* m_current = nullptr;
    ChatWindowIdPool m_ids;
    ChatRangeTable m_ranges;
    std::unordered_map<std::u16string, std::uint32_t> m_categories;
    std::u16string m_defaultCategory;
    std::unordered_map<std::uint64_t, ChatEntityMark> m_marks;
    std::unordered_map<std::u16string, std::uint32_t> m_playerNames;
    double m_lastAlertTime = 0.0;
    int m_placedWindows = 0;
    std::uint64_t m_sessionPlayer = 0;
    WindowsLink* m_link = nullptr;
    bool m_replacedManager = false;
    bool m_reportsOpen = false;
    bool m_specialTabs = false;
    bool m_updatesRequested = false;
};
