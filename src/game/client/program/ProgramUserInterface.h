// The program's user interface around the element manager: the routing of input into the
// element tree and its window-message hook, the options window's preference items, the screen
// manager with the first screen, the entry into the world with the character named at start-up,
// the script natives' view of the UI, and the window placements kept from one session of the
// UI to its release.
#pragma once

#include <memory>

#include "engine/shared/position/UISaveLocations.h"
#include "game/client/scriptnatives/GameServiceNatives.h"

class PreviewSceneWorld;
class UIElementManager;
class UIInputConnection;
class ProgramSystemCursor;
class GameUIFlowStandIns;
class GameUIServices;
class UIScreenManager;
class UIFrameworkServices;
class UIDialogServices;
struct PortMethods;
class UIPreferenceRegistry;
class UIProgramCursorHook;
class UIProgramScreenNotices;
class UISkinManager;
class UIScriptHost;
class UIProgramDialogs;
class UIWebServices;
class StartupCharacterEntry;
class ProgramClientState;
class ProgramCommandForwardingPorts;
class ProgramTheaterSceneServices;
class ProgramCreditsPorts;
class ProgramCharacterScreenPorts;
class ProgramCharacterSelectPorts;
class ProgramExternalLinkPorts;
class ProgramItemConfirmDialog;
class ProgramSupportWebPorts;
class ProgramOptionsWindow;
class ProgramMapNotes;
class ProgramWorldMapServices;
class InventoryItemWatcher;

// Whether what is installed is the program's own: the web core's services, and the screen
// manager's notices (false while no screen manager exists).
bool IsProgramWebServices(const UIWebServices& services);
// The methods of UIWebServices the installed object leaves to the interface's stand-in bodies.
PortMethods ProgramWebServicesMethods(UIWebServices& installed);
// The same for the framework services and the dialog services.
PortMethods ProgramFrameworkServicesMethods(UIFrameworkServices& installed);
PortMethods ProgramDialogServicesMethods(UIDialogServices& installed);
// The screen manager's notices: every method while the interface's own do-nothing bodies (or no
// screen manager) are in place.
PortMethods ProgramScreenNoticesMethods();
bool HasProgramScreenNotices();

class ProgramUserInterface {
public:
    ProgramUserInterface();
    ~ProgramUserInterface();
    ProgramUserInterface(const ProgramUserInterface&) = delete;
    ProgramUserInterface& operator=(const ProgramUserInterface&) = delete;

    // The game's skin object: this key of the skins' DID map.
    static constexpr std::uint32_t kGameSkinKey = 0x10000005;

    // Before the element manager starts: the skins it loads as it starts.
    void Prepare(UIElementManager& manager);
    // Once the element manager has started; false when the game UI flow could not be made,
    // which ends display start-up.
    bool Start(UIElementManager& manager);
    // The game UI's teardown: the flow goes (nothing when it is gone already).
    void ReleaseFlow();
    // Before the element manager shuts down.
    void Stop();

    const UISaveLocations& GetPlacements() const { return m_placements; }

    // The web core, started as the display's last step and shut down after the element manager.
    static void StartWebViews();
    static void ReleaseWebViews();

    // The web view library's version text for the game's script native.
    class WebVersion final : public WebViewVersionSource {
    public:
        ~WebVersion();
        RefString GetVersionText() const override;
    };

private:
    // The class groups and query classes the layouts can now build; makes the element animator.
    void LogGameUIClassGroups();

    std::unique_ptr<UISkinManager> m_skins;
    UIElementManager* m_manager = nullptr;
    std::unique_ptr<UIInputConnection> m_input;
    std::unique_ptr<ProgramSystemCursor> m_systemCursor;
    std::unique_ptr<UIProgramCursorHook> m_hook;
    std::unique_ptr<UIPreferenceRegistry> m_preferences;
    std::unique_ptr<UIProgramScreenNotices> m_notices;
    std::unique_ptr<ProgramMapNotes> m_mapNotes;
    std::unique_ptr<ProgramWorldMapServices> m_worldMapServices;
    std::unique_ptr<InventoryItemWatcher> m_itemWatcher;
    std::unique_ptr<GameUIFlowStandIns> m_flowServices;
    std::unique_ptr<GameUIServices> m_gameUIServices;
    std::unique_ptr<UIScreenManager> m_screens;
    std::unique_ptr<UIScriptHost> m_scriptHost;
    std::unique_ptr<UIProgramDialogs> m_dialogs;
    // The world the UI scenes' preview entities come from, installed while the UI runs.
    std::unique_ptr<PreviewSceneWorld> m_previewScenes;
    std::unique_ptr<UIWebServices> m_webServices;
    std::unique_ptr<StartupCharacterEntry> m_characterEntry;
    std::unique_ptr<ProgramClientState> m_clientState;
    std::unique_ptr<ProgramOptionsWindow> m_optionsWindow;
    std::unique_ptr<ProgramExternalLinkPorts> m_linkPorts;
    std::unique_ptr<ProgramSupportWebPorts> m_supportWebPorts;
    std::unique_ptr<ProgramItemConfirmDialog> m_itemConfirmDialog;
    std::unique_ptr<ProgramCreditsPorts> m_creditsPorts;
    // The character screens' ports: the screen's overlay, file entries and rename checks, and the
    // selection panel's account, dialogs and elements.
    std::unique_ptr<ProgramCharacterScreenPorts> m_characterScreenPorts;
    std::unique_ptr<ProgramCharacterSelectPorts> m_characterSelectPorts;
    std::unique_ptr<ProgramCommandForwardingPorts> m_commandPorts;
    std::unique_ptr<ProgramTheaterSceneServices> m_theaterServices;
    UISaveLocations m_placements;
};
