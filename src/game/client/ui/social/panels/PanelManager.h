// The controller that owns the in-game UI's game windows: one controller per registration row
// (PanelManagerTable.h), chosen by the pending world instance's kind and flags, and the command
// dispatch that turns the UI's command ids (update kind 6) into the window notices: 0x10000065
// opens a window (on a tab element when a secondary command names one), 0x1000004D closes it.
// Every command but their own first closes windows 0x1000042A and 0x100020EC. Rows whose
// controller's owner has not landed get a hidden stand-in controller, so the order, the ids and
// the toggling of windows without notices hold. A few commands act on their own: a game script,
// the bag windows, the player's eight indexed modes and one game window's own command. The
// manager also owns the main bar (PanelManagerBar), which it attaches to the local player when
// the login finishes; only then does it become active and take commands. One instance, reached
// through Get(). The external link window's row gets its controller once the program gave it
// its neighbours.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/OpenWindowsQuery.h"
#include "game/client/ui/social/panels/PanelManagerBar.h"
#include "game/client/ui/social/panels/PanelManagerTable.h"

class ExternalLinkPorts;
class GameTooltips;
class WorldEntity;

// What the manager's own commands reach beyond the panel table: the bag windows' reaction to
// their ten commands, the game UI's current object id and the session element's test with the
// gameplay root. The defaults do nothing and answer 0: none of the three has an owner yet.
class PanelManagerCommands {
public:
    virtual ~PanelManagerCommands() = default;
    virtual void ToggleBagByCommand(std::uint32_t) {}
    virtual std::int32_t GetCurrentObjectId() { return 0; }
    // Whether the bar's session element (0x10002554) shows.
    virtual bool PlayerSessionTest() { return false; }

    static PanelManagerCommands& Get();
    // Null restores the defaults.
    static void Set(PanelManagerCommands* commands);
};

// The player's mode for one of the eight mode commands: nothing without a local player, for
// the current mode, or for a mode above 2 beyond the limit the game scripts answer.
bool SelectIndexedMode(std::uint32_t index);

class PanelManager final : public UIMessageHandler,
                           public ECM_Session,
                           public ECM_Game02,
                           public ECM_Game15,
                           public PropertyObserver,
                           public OpenWindowsQuery {
public:
    // The gameplay UI root keeps the manager under this command.
    static constexpr std::uint32_t kRootCommand = 0x10000090;
    static constexpr std::uint32_t kUpdateCommand = 6;
    static constexpr std::uint32_t kOpenWindowsCommand = 0x10000088;
    static constexpr std::uint32_t kListWindow = 0x1000042A, kListCommand = 0x100001BC;
    static constexpr std::uint32_t kSecondListWindow = 0x100020EC, kSecondListCommand = 0x100001BB;
    // The bar elements, both from one layout.
    static constexpr std::uint32_t kBarLayout = 0x10000042;
    static constexpr UIElementID kBarElement = 0x10000B16, kSecondBarElement = 0x100011C5,
                                 kSecondBarChild = 0x10000B45, kCloseListsButton = 0x10002159;
    static constexpr std::uint32_t kBarMessage = 19, kClickMessage = 53;
    // The commands that act on their own.
    static constexpr std::uint32_t kScriptCommand = 0x100000E3, kFirstBagCommand = 0x100000F1,
                                   kLastBagCommand = 0x100000FA, kWindowCommand = 0x100001C7;
    static constexpr std::uint32_t kModeCommands[] = {0x100000FE, 0x100000FC, 0x100000FD, 0x100001D1,
                                                      0x100001D2, 0x100001D3, 0x100001D5, 0x100001D6};

    struct PanelEntry {
        std::unique_ptr<UIMessageHandlerBase> controller;
        std::uint32_t window = 0;
        std::uint32_t command = 0;
        bool countsOpen = false;
        bool standIn = false;
        std::unordered_map<std::uint32_t, std::uint32_t> tabs;
    };

    PanelManager(UIMessageHandlerBase* host, InstanceID pendingWorldInstance);
    ~PanelManager() override;
    PanelManager(const PanelManager&) = delete;
    PanelManager& operator=(const PanelManager&) = delete;

    static PanelManager* Get();
    // The neighbours the external link window's controller asks; without them (null) its row
    // keeps a stand-in. Managers made afterwards take them.
    static void SetExternalLinkPorts(ExternalLinkPorts* ports);
    static ExternalLinkPorts* GetExternalLinkPorts();
    // The maker of a row's controller whose class lives with a family above this library (the
    // crafting and record windows); a row without one keeps a stand-in. Managers made
    // afterwards take it; null forgets it.
    using ControllerMaker = std::unique_ptr<UIMessageHandler> (*)(UIMessageHandlerBase* host);
    static void SetControllerMaker(PanelRowMaker maker, ControllerMaker make);
    // The maker of one row's controller, found by the row's command; it goes before the row's
    // family maker (a family whose rows are built one at a time). Null forgets it.
    static void SetCommandControllerMaker(std::uint32_t command, ControllerMaker make);
    // An object the manager keeps beside its rows for its whole life (the document window set,
    // whose class lives above this library), made with the manager's host; null: none.
    class Companion {
    public:
        virtual ~Companion() = default;
        // Whether one of its windows is open: Escape closes the windows while one is.
        virtual bool AnyWindowActive() const { return false; }
    };
    using CompanionMaker = std::unique_ptr<Companion> (*)(UIMessageHandlerBase* host);
    static void SetCompanionMaker(CompanionMaker make);
    Companion* GetCompanion() const { return m_companion.get(); }
    // Whether a registration row is taken for the pending world instance.
    static bool IsRowRegistered(const PanelManagerRow& row, InstanceID pendingWorldInstance);

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // Dispatch of one command id while the manager is shown and the command is available; false
    // when nothing acted on it.
    bool DispatchCommand(std::uint32_t command);
    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void ToggleByCommand(std::uint32_t command);
    // The first row with a controller that carries the command (as its own or a tab's): its
    // window id, the tab element, whether the window (and the tab) is shown. A row without a
    // window id has its controller toggled here.
    bool FindPanelForCommand(std::uint32_t command, std::uint32_t& window, std::uint32_t& tab, bool& shown);
    bool IsAnyPanelOpen() const;
    bool AnyWindowOpen() const override { return IsAnyPanelOpen(); }
    // A controller's own on state, off while it is suspended.
    static bool IsControllerShown(const UIMessageHandlerBase& controller);

    // Login finished: the bar is attached to the local player and the manager becomes active. A
    // manager made after the login (the program attaches it at world entry) also starts the
    // session of its controllers, which heard no login notice either.
    void OnLoginFinished();
    void RecvNotice_LoginFinished() override
    {
        m_loginHeard = true;
        OnLoginFinished();
    }
    void RecvNotice_100000B8(Entity*) override;
    void RecvNotice_1000044B(std::uint32_t value, std::uint32_t show) override;
    void RecvNotice_10000495(std::int32_t value, bool show) override;
    // The game asks for the rename window, for the local player, with the name it gives.
    void RecvNotice_100003CC(NoticeObject* name) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    // The host hooks of the game windows: both list windows closed after the game script's
    // say, and the bar's anchor element of the command menu.
    void OnCloseListed();
    UIElement* FindListElement() const;
    static constexpr UIElementID kListAnchor = 0x10000B37;

    void RefreshSlotStates() { m_bar.RefreshSlotStates(); }
    std::uint32_t LookupMappedValue(std::uint32_t key) const { return m_bar.LookupMappedValue(key); }
    PanelManagerBar& GetBar() { return m_bar; }
    UIElement* GetSecondBar() const { return m_secondBar; }
    GameTooltips* GetTooltips() const { return m_tooltips.get(); }

    std::size_t GetPanelCount() const { return m_panels.size(); }
    std::uint32_t GetStandInCount() const;
    const PanelEntry& GetPanel(std::size_t index) const { return m_panels[index]; }

private:
    void RegisterPanels(InstanceID pendingWorldInstance);
    void OnPlayerProperty(const PropertyValue& value);
    void DetachFromPlayer();

    std::vector<PanelEntry> m_panels;
    std::unique_ptr<GameTooltips> m_tooltips;
    std::unique_ptr<Companion> m_companion;
    PanelManagerBar m_bar;
    UIElement* m_barElement = nullptr;
    UIElement* m_secondBar = nullptr;
    InstanceID m_attachedPlayer = kInvalidEntityInstanceID;
    bool m_loginHeard = false;
    bool m_updateRequested = false;
};
