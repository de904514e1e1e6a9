/*
 * Turns UI commands into opened and closed panels. The constructor makes a controller for each
 * registered row of kPanelManagerRows, from makers and ports that have to be set beforehand, and
 * the manager stays hidden until OnLoginFinished attaches it to the player. A command arrives as
 * an update request; DispatchCommand runs the special ones itself and passes the rest to
 * ToggleByCommand, which asks FindPanelForCommand for the panel's state and sends an open or close
 * notice. From login on, property listeners and notices keep the bar current.
 */
#include "game/client/ui/social/panels/PanelManager.h"

#include <iterator>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/PanelAvailability.h"
#include "game/client/ui/chat/windows/GameChatWindowManager.h"
#include "game/client/ui/social/listing/SocialWindowController.h"
#include "game/client/ui/social/panels/CategoryTabsWindowController.h"
#include "game/client/ui/social/panels/HostedPanelWindowController.h"
#include "game/client/ui/social/tooltip/GameTooltips.h"
#include "game/client/ui/character/selection/screen/CharacterRenameWindow.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"
#include "game/client/ui/social/panels/CommandMenuPanel.h"
#include "game/client/ui/frontend/ExternalLinkWindowController.h"
#include "game/client/ui/social/panels/GameWindowController.h"
#include "game/client/ui/social/panels/OnDemandWindowController.h"
#include "game/client/ui/social/panels/PlayerTextPanel.h"
#include "game/client/ui/social/panels/SocialTabWindow.h"
#include "game/client/ui/social/panels/TabbedWindowControllerA.h"
#include "game/client/ui/social/panels/TrackedEntityPanel.h"
#include "game/client/ui/social/panels/TabbedWindowControllerB.h"

namespace {

PanelManager* g_instance = nullptr;
PanelManagerCommands g_defaultCommands;
// Never null: Set puts the default object back when it is given null, so Get can dereference
// without a test.
PanelManagerCommands* g_commands = &g_defaultCommands;

// The flag UI property 1450 sets in an element's first flag word.
constexpr std::uint32_t kBarFlag = 0x200;
constexpr std::int32_t kCloseListsNotice = 0x100004D7;
// The player's properties the bar follows; the second list only for a player without flags.
constexpr PropertyID kBarProperties[] = {0x1000114B, 0x10004CAA, 0x10000C6E, 0x100015C1};
constexpr PropertyID kExperienceProperties[] = {0x10000D33, 0x10000F31, 0x10000D32, 0x10004B67, 0x10001011};
constexpr PropertyID kExperienceTrigger = 0x10000D33;
// The modes above this one are limited by the game scripts.
constexpr std::uint32_t kUnlimitedModes = 2;
constexpr std::int32_t kModeLimitQuery = 2;
ExternalLinkPorts* g_linkPorts = nullptr;
std::unordered_map<PanelRowMaker, PanelManager::ControllerMaker> g_controllerMakers;
std::unordered_map<std::uint32_t, PanelManager::ControllerMaker> g_commandControllerMakers;
PanelManager::CompanionMaker g_companionMaker = nullptr;

} // namespace

PanelManagerCommands& PanelManagerCommands::Get()
{
    return *g_commands;
}

// The pointer is stored without taking ownership, so the object has to stay alive until another
// one, or null, replaces it.
void PanelManagerCommands::Set(PanelManagerCommands* commands)
{
    g_commands = commands != nullptr ? commands : &g_defaultCommands;
}

bool SelectIndexedMode(std::uint32_t index)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    // Choosing the mode that is already active counts as no change: no script is started and the
    // result is false.
    if (InvokeEntityScript_0819_0011(player) == index) return false;
    if (index > kUnlimitedModes) {
        std::int32_t limit = kModeLimitQuery, object = PanelManagerCommands::Get().GetCurrentObjectId();
        InvokeScript_0819_0067(limit, object);
        // Compared in 64 bits so that a negative limit stays negative. With limit -1 and index 3
        // the mode is refused; an unsigned comparison would read the limit as 4294967295 and let
        // it through.
        if (static_cast<std::int64_t>(index) > limit) return false;
    }
    InvokeEntityScript_0819_0010(player, static_cast<std::int32_t>(index));
    return true;
}

PanelManager::PanelManager(UIMessageHandlerBase* host, InstanceID pendingWorldInstance) : UIMessageHandler(host)
{
    m_barElement = QueryHost(kBarLayout, kBarElement);
    if (m_barElement != nullptr) m_barElement->SetFlags1(kBarFlag, true);
    m_bar.SetBar(m_barElement);
    m_bar.LoadValueMap();
    // The game objects' tooltips: the manager installs itself as the process's tooltip manager.
    // Game tooltips show only while this manager is shown.
    m_tooltips = std::make_unique<GameTooltips>();
    // The query reads the global pointer, not this object, so tooltips are suppressed while no
    // manager is installed, for instance until the end of this constructor when it makes the first
    // one.
    GameTooltips::SetSuppressionQuery([] { return g_instance == nullptr || !g_instance->IsShown(); });
    // Makers and link ports are read only during this call, so setting them later does not change
    // the rows of an existing manager. Get() does not return this manager yet while the
    // controllers are being made.
    RegisterPanels(pendingWorldInstance);
    // The companion is hosted by this manager's own host, and by the manager itself only when it
    // has none.
    if (g_companionMaker != nullptr) m_companion = g_companionMaker(GetHost() != nullptr ? GetHost() : this);
    m_secondBar = QueryHost(kBarLayout, kSecondBarElement);
    if (m_secondBar != nullptr) {
        m_secondBar->SetFlags2(UIElement::kF2Tooltip, false);
        if (UIElement* child = FindChildElement(m_secondBar, kSecondBarChild)) child->SetFlags2(UIElement::kF2Tooltip, false);
    }
    if (UIElement* tooltip = FindChildElement(m_barElement, PanelManagerBar::kExperienceTooltip))
        tooltip->SetFlags2(UIElement::kF2Tooltip, true);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kUpdateCommand);
        m_updateRequested = true;
    }
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100003CC, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_1000044B, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000495, this);
    // Hides both bars as well, and since DispatchCommand refuses commands while the manager is
    // hidden, none run before the login.
    SetState(false);
    g_instance = this;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Panel manager: %u rows, %u on stand-ins\n",
                     static_cast<unsigned>(m_panels.size()), GetStandInCount());
}

PanelManager::~PanelManager()
{
    m_companion.reset();
    // The controllers go first: each hands its window back through this manager to the root.
    for (PanelEntry& entry : m_panels)
        entry.controller.reset();
    m_panels.clear();
    // The shared rename window is hosted here too, so it goes while this manager can take its
    // window back.
    DestroySharedWindowService();
    GameTooltips::SetSuppressionQuery(nullptr);
    m_tooltips.reset();
    if (m_secondBar != nullptr) NotifyHost(m_secondBar);
    if (m_barElement != nullptr) NotifyHost(m_barElement);
    if (m_updateRequested)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateCommand);
    DetachAll();
    DetachFromPlayer();
    // A newer manager may already have taken the pointer; then it stays.
    if (g_instance == this) g_instance = nullptr;
    m_bar.Clear();
}

void PanelManager::DetachFromPlayer()
{
    // Takes off both property lists added at login in one call. Without a local player there is
    // nothing to detach from.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

void PanelManager::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // The bars follow the state that results from the base call, not the requested one.
    const bool active = IsShown();
    if (m_barElement != nullptr) m_barElement->SetVisible(active);
    if (m_secondBar != nullptr) m_secondBar->SetVisible(active);
}

void PanelManager::OnLoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Once per player: the program may attach a manager made after the login finished.
    if (player == nullptr || player->instanceID == m_attachedPlayer) return;
    // Guards the listeners below: a second call for the same player returns early and registers
    // nothing twice, while a player with another id is attached in full.
    m_attachedPlayer = player->instanceID;
    // Controllers made after the session started hear its start now (each once per player). The
    // social window hears it only so; the others listen for the login themselves, and hear it
    // from here when they were made too late for the notice.
    if (GameChatWindowManager* chat = GameChatWindowManager::Get()) chat->OnSessionStart();
    if (m_tooltips != nullptr) m_tooltips->AttachToLocalPlayer();
    for (PanelEntry& entry : m_panels) {
        // The social window is tested first and leaves the chain there, so it gets the call even
        // when m_loginHeard is set, and never a second one from the session branch.
        if (auto* social = dynamic_cast<SocialWindowController*>(entry.controller.get())) social->RecvNotice_LoginFinished();
        else if (auto* session = dynamic_cast<ECM_Session*>(entry.controller.get()); session != nullptr && !m_loginHeard)
            session->RecvNotice_LoginFinished();
    }
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_100000B8, this);
    m_bar.LoadCommandIcons();
    m_bar.UpdateSlots(player);
    SetState(true);
    for (PropertyID id : kBarProperties)
        EntityProperties::AddListener(player, id, this, false);
    // A player with any id flag gets no experience display: the tooltip is removed from the bar
    // and the experience properties are not followed.
    if (InstanceIDHasAnyFlag(player->instanceID)) {
        if (UIElement* tooltip = FindChildElement(m_barElement, PanelManagerBar::kExperienceTooltip)) {
            // Destruction is deferred, so the element is taken out of the tree first; lookups
            // under the bar no longer find it in the meantime.
            tooltip->SetParent(nullptr);
            tooltip->DestroyLater();
        }
    } else {
        for (PropertyID id : kExperienceProperties)
            EntityProperties::AddListener(player, id, this, false);
        // Only the property id matters here. It leads OnPlayerProperty to UpdateExperienceText,
        // which fills the text once at login instead of waiting for the first change.
        PropertyValue empty(kExperienceTrigger);
        OnPropertyAdded(player, empty);
    }
    m_bar.RefreshSlotStates();
    if (UIElement* session = FindChildElement(m_barElement, PanelManagerBar::kSessionChild))
        session->SetVisible(PanelManagerCommands::Get().PlayerSessionTest());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Panel manager: active for the local player%s\n",
                     m_barElement != nullptr ? ", with its bar" : "");
}

void PanelManager::RecvNotice_100000B8(Entity*)
{
    m_bar.UpdateSlots(GetLocalPlayerEntity());
}

void PanelManager::RecvNotice_1000044B(std::uint32_t value, std::uint32_t show)
{
    m_bar.ShowSlotChild(value, PanelManagerBar::kSlotHighlight, show != 0);
}

void PanelManager::RecvNotice_10000495(std::int32_t value, bool show)
{
    m_bar.ShowSlotChild(static_cast<std::uint32_t>(value), PanelManagerBar::kSlotMarker, show);
}

void PanelManager::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnPlayerProperty(value);
}

void PanelManager::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnPlayerProperty(newValue);
}

void PanelManager::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() != PanelManagerBar::kIndicator) return;
    bool on = false;
    if (value.GetType() == PropertyType::Bool) value.GetBool(on);
    m_bar.SetIndicatorState(on);
}

void PanelManager::OnPlayerProperty(const PropertyValue& value)
{
    // Maps each followed property to the parts of the bar that depend on it. Except for the
    // indicator, the value itself is not read; the bar is only told to refresh.
    switch (value.GetPropertyID()) {
    case PanelManagerBar::kIndicator: {
        bool on = false;
        value.GetBool(on);
        m_bar.SetIndicatorState(on);
        break;
    }
    case PanelManagerBar::kBonusA:
    case 0x10000D33:
    case PanelManagerBar::kBonusB:
    case PanelManagerBar::kRestedFlag: m_bar.UpdateExperienceText(); break;
    // The level affects two parts, the experience text and the slot states, so it has its own
    // case.
    case PanelManagerBar::kLevel:
        m_bar.UpdateExperienceText();
        m_bar.RefreshSlotStates();
        break;
    case 0x1000114B:
    case 0x100015C1: m_bar.RefreshSlotStates(); break;
    case PanelManagerBar::kMode: m_bar.UpdateModeImage(); break;
    default: break;
    }
}

void PanelManager::OnCloseListed()
{
    InvokeScript_018D_000A();
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kListWindow), 0);
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kSecondListWindow), 0);
}

UIElement* PanelManager::FindListElement() const
{
    return FindChildElement(m_barElement, kListAnchor);
}

int PanelManager::HandleMessage(UIMessage& message)
{
    // The target must be the bar element itself; the same message aimed at one of its children
    // does not close the second list.
    if (message.type == kBarMessage && m_barElement != nullptr && message.target == m_barElement) {
        ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kSecondListWindow), 0);
    } else if (message.type == kClickMessage && message.targetId == kCloseListsButton) {
        ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kListWindow), 0);
        ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kSecondListWindow), 0);
        ECM_Game15::SendNotice_10000004(kCloseListsNotice);
    }
    // Neither branch consumes the message; the base handler gets it in every case.
    return UIMessageHandler::HandleMessage(message);
}

PanelManager* PanelManager::Get()
{
    return g_instance;
}

void PanelManager::SetExternalLinkPorts(ExternalLinkPorts* ports)
{
    g_linkPorts = ports;
}

ExternalLinkPorts* PanelManager::GetExternalLinkPorts() { return g_linkPorts; }

void PanelManager::SetControllerMaker(PanelRowMaker maker, ControllerMaker make)
{
    // A null maker removes the entry, so the next manager made falls back to its built-in choice
    // or to a hidden placeholder for that row.
    if (make != nullptr) g_controllerMakers[maker] = make;
    else g_controllerMakers.erase(maker);
}

void PanelManager::SetCommandControllerMaker(std::uint32_t command, ControllerMaker make)
{
    if (make != nullptr) g_commandControllerMakers[command] = make;
    else g_commandControllerMakers.erase(command);
}

void PanelManager::SetCompanionMaker(CompanionMaker make)
{
    g_companionMaker = make;
}

bool PanelManager::IsRowRegistered(const PanelManagerRow& row, InstanceID pendingWorldInstance)
{
    // The conditions test the id of the player about to enter the world, since the local player
    // need not exist yet when the rows are registered. Other conditions let the row in.
    switch (row.condition) {
    case PanelRowCondition::Flag0: return InstanceIDHasFlag0(pendingWorldInstance);
    case PanelRowCondition::NoFlags: return !InstanceIDHasAnyFlag(pendingWorldInstance);
    default: return true;
    }
}

void PanelManager::RegisterPanels(InstanceID pendingWorldInstance)
{
    for (const PanelManagerRow& row : kPanelManagerRows) {
        if (!IsRowRegistered(row, pendingWorldInstance)) continue;
        PanelEntry entry;
        entry.window = row.window;
        entry.command = row.command;
        entry.countsOpen = row.countsOpen;
        // A maker set for the row's command wins over everything, even over the built-in classes
        // below. Makers set by row kind are asked last, so one for GameWindow is never used, and
        // one for ExternalLink only while no link ports are set.
        if (const auto own = g_commandControllerMakers.find(row.command); own != g_commandControllerMakers.end()) {
            entry.controller = own->second(this);
        } else if (row.maker == PanelRowMaker::GameWindow) {
            entry.controller = std::make_unique<GameWindowController>(this, row.window, row.layoutKey);
        } else if (row.maker == PanelRowMaker::ChatWindows) {
            entry.controller = std::make_unique<GameChatWindowManager>(this);
        } else if (row.maker == PanelRowMaker::SocialWindow) {
            entry.controller = std::make_unique<SocialWindowController>(this);
        } else if (row.maker == PanelRowMaker::OnDemand) {
            entry.controller = std::make_unique<OnDemandWindowController>(this);
        } else if (row.maker == PanelRowMaker::HostedPanel) {
            entry.controller = std::make_unique<HostedPanelWindowController>(this);
        } else if (row.maker == PanelRowMaker::CategoryTabs) {
            entry.controller = std::make_unique<CategoryTabsWindowController>(this);
        } else if (row.maker == PanelRowMaker::CommandMenu) {
            entry.controller = std::make_unique<CommandMenuPanel>(this);
        } else if (row.maker == PanelRowMaker::TrackedEntity) {
            entry.controller = std::make_unique<TrackedEntityPanel>(this);
        } else if (row.maker == PanelRowMaker::SocialTabs) {
            entry.controller = std::make_unique<SocialTabWindow>(this);
        } else if (row.maker == PanelRowMaker::PlayerText) {
            entry.controller = std::make_unique<PlayerTextPanel>(this);
        } else if (row.maker == PanelRowMaker::TabbedA) {
            entry.controller = std::make_unique<TabbedWindowControllerA>(this);
        } else if (row.maker == PanelRowMaker::TabbedB) {
            entry.controller = std::make_unique<TabbedWindowControllerB>(this);
        } else if (row.maker == PanelRowMaker::ExternalLink && g_linkPorts != nullptr) {
            entry.controller = std::make_unique<ExternalLinkWindowController>(this, *g_linkPorts);
        } else if (const auto made = g_controllerMakers.find(row.maker); made != g_controllerMakers.end()) {
            entry.controller = made->second(this);
        } else {
            // Hidden and without elements until the row's owner lands.
            entry.controller = std::make_unique<UIMessageHandler>(this);
            entry.controller->SetState(false);
            entry.standIn = true;
        }
        for (std::uint8_t i = 0; i < row.tabCount; ++i)
            entry.tabs.emplace(row.tabs[i].command, row.tabs[i].tab);
        m_panels.push_back(std::move(entry));
    }
}

std::uint32_t PanelManager::GetStandInCount() const
{
    std::uint32_t count = 0;
    for (const PanelEntry& entry : m_panels)
        count += entry.standIn ? 1 : 0;
    return count;
}

bool PanelManager::IsControllerShown(const UIMessageHandlerBase& controller)
{
    // A suspended panel counts as not shown even if its shown byte is set.
    return controller.GetShownByte() && !controller.IsSuspended();
}

void PanelManager::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // The update request carries the command id in its argument; other kinds are ignored.
    if (kind != kUpdateCommand) return;
    DispatchCommand(static_cast<std::uint32_t>(argument));
}

void PanelManager::RecvNotice_100003CC(NoticeObject* name)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // The notice passes its text behind a NoticeObject pointer. The cast through void* checks
    // nothing, so the sender must pass a RefWString or null; null opens the window with an empty
    // name.
    const auto* text = static_cast<const RefWString*>(static_cast<void*>(name));
    OpenSharedWindowForPlayer(this, GetCharacterScreenPorts().RenamePorts(), player->instanceID,
                              text != nullptr ? std::u16string(text->CStr()) : std::u16string());
}

bool PanelManager::DispatchCommand(std::uint32_t command)
{
    // The special commands are tested before the rows, so a row that used one of the same ids
    // would not be reached through here. The result tells whether the command was taken, not
    // whether a panel opened.
    if (!IsShown() || !CanOpenPanelNow(command)) return false;
    if (command == kScriptCommand) {
        InvokeScript_0116_001D();
        return true;
    }
    // Both ends of the range are bag commands.
    if (command >= kFirstBagCommand && command <= kLastBagCommand) {
        PanelManagerCommands::Get().ToggleBagByCommand(command);
        return true;
    }
    for (std::uint32_t i = 0; i < std::size(kModeCommands); ++i)
        if (kModeCommands[i] == command) {
            // The position in kModeCommands is the mode index: the third command selects mode 2.
            // The command counts as handled even when SelectIndexedMode refuses the mode.
            SelectIndexedMode(i);
            return true;
        }
    if (command == kWindowCommand) {
        OnCloseListed();
        return true;
    }
    // Toggled without looking for a row first, so it is handled even if no row carries it.
    if (command == kOpenWindowsCommand) {
        ToggleByCommand(command);
        return true;
    }
    for (const PanelEntry& entry : m_panels) {
        // A row matches by its own command or by the command of one of its tabs. This loop only
        // establishes that a match exists; ToggleByCommand does its own search.
        if (entry.command != command && entry.tabs.count(command) == 0) continue;
        ToggleByCommand(command);
        return true;
    }
    return false;
}

// Reports the window, tab and current state of the first row with a controller that matches the
// command. It is not a pure query: for a row without a window id it also switches the controller.
bool PanelManager::FindPanelForCommand(std::uint32_t command, std::uint32_t& window, std::uint32_t& tab, bool& shown)
{
    for (PanelEntry& entry : m_panels) {
        if (entry.command != command) {
            auto found = entry.tabs.find(command);
            if (found == entry.tabs.end()) continue;
            tab = found->second;
        }
        if (entry.controller == nullptr) continue;
        window = entry.window;
        const bool on = IsControllerShown(*entry.controller);
        bool visible = true;
        // A tab command counts as shown only if its tab is on screen. With the window open on
        // another tab, on is true and visible false, so shown is false and ToggleByCommand sends
        // an open notice naming the tab instead of closing the window. A tab element that is not
        // found counts as visible.
        if (tab != 0)
            if (GetUIElementManager() != nullptr)
                if (const UIElement* element = FindElementById(tab)) visible = element->IsVisibleOnScreen();
        shown = on && visible;
        // No notice can address window 0, so the controller is switched here. shown keeps the
        // state from before the switch, which is why the log in ToggleByCommand says "hides" when
        // it is true.
        if (entry.window == 0) entry.controller->SetState(!on);
        return true;
    }
    return false;
}

void PanelManager::ToggleByCommand(std::uint32_t command)
{
    // Any other command closes the two list windows first. Each list's own command leaves its list
    // alone, because closing it here could make the search below find it hidden and open it again.
    if (command != kListCommand) ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kListWindow), 0);
    if (command != kSecondListCommand) ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kSecondListWindow), 0);
    HideContextMenu();
    std::uint32_t window = 0, tab = 0;
    bool shown = false;
    const bool found = FindPanelForCommand(command, window, tab, shown);
    // Only a window with an id can be closed by notice; a panel already switched by
    // FindPanelForCommand goes on past this block.
    if (shown && window != 0) {
        ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(window), static_cast<std::int32_t>(tab));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Panel manager: command 0x%08X closes window 0x%08X\n",
                         command, window);
        return;
    }
    // Also sent with 0 and 0 when no row matched. The window controllers that compare the id with
    // their own ignore it.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(window), static_cast<std::int32_t>(tab));
    if (window != 0)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Panel manager: command 0x%08X opens window 0x%08X\n",
                         command, window);
    else if (found)
        // A row without a window id had its controller switched directly.
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Panel manager: command 0x%08X %s its panel\n", command,
                         shown ? "hides" : "shows");
}

bool PanelManager::IsAnyPanelOpen() const
{
    for (const PanelEntry& entry : m_panels)
        if (entry.controller != nullptr && entry.countsOpen && IsControllerShown(*entry.controller)) return true;
    return m_companion != nullptr && m_companion->AnyWindowActive();
}
