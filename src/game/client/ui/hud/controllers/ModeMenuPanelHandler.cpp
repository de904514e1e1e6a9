/*
 * Drives a tabbed menu panel from clicks, game notices and the local player's properties. The
 * constructor looks up the window's elements once and keeps pointers that may be null, so later
 * steps test them before use. Property changes and notices end in SetState, UpdateMenu or a tab
 * selection, and RunCommand passes the chosen entry to script. A change to certain modes goes out
 * as notice 0x10000065, which this handler also subscribes to, so opening by mode and opening by
 * request share one path.
 */
#include "game/client/ui/hud/controllers/ModeMenuPanelHandler.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

namespace {

constexpr std::uint32_t kModeEnteredScriptArgument = 58;

// Gives null when the panel or element is missing, when the class id does not match, or when the
// object is not a ModeMenuContent, so callers need just one null test.
ModeMenuContent* ContentOf(UIElement* panel, UIElementID id, std::uint32_t classId)
{
    UIElement* found = panel != nullptr ? panel->FindDescendant(id) : nullptr;
    UIElement* cast = found != nullptr ? found->IsA(classId) : nullptr;
    return cast != nullptr ? dynamic_cast<ModeMenuContent*>(cast) : nullptr;
}

std::uint32_t PlayerMode()
{
    PropertyValue value;
    WorldEntity* player = GetLocalPlayerEntity();
    // A missing player or an unset property reads as mode 0, which IsModeActive counts as
    // inactive.
    if (player == nullptr || !EntityProperties::Inq(player, ModeMenuPanelHandler::kMode, value)) return 0;
    return value.GetWord32();
}

} // namespace

ModeMenuPanelHandler::ModeMenuPanelHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_panel = QueryHost(kLayoutKey, kPanel);
    if (m_panel != nullptr) {
        if (UIElement* menu = m_panel->FindDescendant(kMenu))
            m_menu = static_cast<UIElement_TabControl*>(menu->IsA(UIElement_TabControl::kClassNumber));
        m_firstContent = ContentOf(m_panel, kFirstContent, kFirstContentClass);
        m_secondContent = ContentOf(m_panel, kSecondContent, kSecondContentClass);
        if (m_secondContent != nullptr) m_secondContent->SetModeMenuHandler(this);
        m_extraChild = m_panel->FindChild(kExtraChild);
        m_thirdContent = ContentOf(m_panel, kThirdContent, kThirdContentClass);
        if (m_menu != nullptr) {
            m_entryA = m_menu->FindChild(kEntryA);
            m_entryB = m_menu->FindChild(kEntryB);
            m_entryC = m_menu->FindChild(kEntryC);
            m_entryD = m_menu->FindChild(kEntryD);
        }
    }
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    // Runs after the lookups because SetState needs m_panel to hide the window.
    SetState(false);
    if (WorldEntity* player = GetLocalPlayerEntity())
        SubscribeToPlayer(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

ModeMenuPanelHandler::~ModeMenuPanelHandler()
{
    DetachAll();
    // Property listeners were added through EntityProperties on the player, so they are removed
    // there, apart from the notice subscriptions.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    if (m_panel != nullptr) NotifyHost(m_panel);
}

void ModeMenuPanelHandler::SubscribeToPlayer(WorldEntity* player)
{
    for (PropertyID id : {kMode, kWatchedA, kWatchedB})
        EntityProperties::AddListener(player, id, this, false);
    ECM_Game106::Subscribe(ECM_Game106::kId_100003B7, this);
    Entity* source = AsNoticeEntity(player);
    for (std::uint32_t id : {ECM_Game03::kId_1000005A, ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0,
                             ECM_Game03::kId_10000212})
        ECM_Game03::SubscribeToSource(source, id, this);
}

void ModeMenuPanelHandler::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    SubscribeToPlayer(player);
    // Unsubscribing comes last: when no player exists yet, the early return above leaves the
    // subscription in place for a later notice.
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void ModeMenuPanelHandler::SetState(bool shown)
{
    // Without its window the panel never counts as open: Escape would find it open for good.
    if (m_panel == nullptr) {
        UIMessageHandler::SetState(false);
        return;
    }
    UIMessageHandler::SetState(shown);
    // Reads the state back from the base class instead of using the argument, so window and state
    // agree. The menu is updated before the window becomes visible.
    if (IsShown()) {
        UpdateMenu();
        InvokeScript_0C3D_001B();
    }
    m_panel->SetVisible(IsShown());
}

std::int32_t ModeMenuPanelHandler::CommandOf(UIElementID id)
{
    switch (id) {
    case kFirstContent:
    case kEntryA: return 233;
    case kEntryC:
    case kExtraChild: return 234;
    case kEntryD:
    case kThirdContent: return 235;
    default: return kNoCommand;
    }
}

void ModeMenuPanelHandler::RunCommand(UIElementID id)
{
    // Elements without a command, such as kEntryB or kSecondContent, run no script.
    if (const std::int32_t command = CommandOf(id); command != kNoCommand) InvokeScript_0126_0001(command);
}

bool ModeMenuPanelHandler::IsOnScreen(const UIElement* element)
{
    return element != nullptr && element->IsVisibleOnScreen();
}

int ModeMenuPanelHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage) {
        if (message.targetId == kClose)
            SetState(false);
        else if (message.targetId == kEntryA || message.targetId == kEntryC || message.targetId == kEntryD)
            RunCommand(message.targetId);
    }
    return UIMessageHandler::HandleMessage(message);
}

// Entry B replaces entries A and C while the mode is active. The fitting default is selected
// first, then the earlier button is restored if it is still visible. Going from mode 0 to 3 with A
// selected hides A, so B stays selected; with a visible D selected, D is selected again.
void ModeMenuPanelHandler::UpdateMenu()
{
    if (m_menu == nullptr || m_firstContent == nullptr || m_secondContent == nullptr || m_entryA == nullptr ||
        m_entryB == nullptr || m_entryC == nullptr)
        return;
    // Must be read before the default selection below overwrites it.
    const UIElementID before = m_menu->GetCurrentButton();
    const bool active = IsModeActive(PlayerMode());
    m_entryB->SetVisible(active);
    m_entryA->SetVisible(!active);
    m_entryC->SetVisible(!active);
    m_menu->SelectTabByButton(active ? kEntryB : kEntryA);
    if (UIElement* previous = before != 0 ? m_menu->FindChild(before) : nullptr; previous != nullptr && previous->IsVisible())
        m_menu->SelectTabByButton(before);
}

// Nothing is lost by skipping a closed panel, since SetState runs the same script on opening.
void ModeMenuPanelHandler::RefreshWhileOpen()
{
    if (IsOpenUnlocked()) InvokeScript_0C3D_001B();
}

void ModeMenuPanelHandler::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    if (id == kWatchedA || id == kWatchedB) {
        RefreshWhileOpen();
        return;
    }
    if (id != kMode) return;
    const std::uint32_t mode = newValue.GetWord32();
    // Asks for the second content page through the notice, which opens the panel if it is closed.
    if (mode == 1 || mode == 2 || mode == 5)
        ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(kPanel), static_cast<std::int32_t>(kSecondContent));
    // Mode 4 closes the panel in any case, mode 0 just when it is shown. UpdateMenu is called here
    // because SetState updates the menu only on opening. Modes 3 and 7 pass all these tests and
    // merely update the menu.
    if (mode == 4 || (mode == 0 && IsShown())) {
        SetState(false);
        UpdateMenu();
        return;
    }
    if (mode == 2 || mode == 5 || mode == 6) {
        PropertyCollection empty;
        InvokeScript_06CB_000C(static_cast<std::int32_t>(kModeEnteredScriptArgument), empty);
    }
    UpdateMenu();
}

void ModeMenuPanelHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_panel == nullptr) return;
    const auto id = static_cast<UIElementID>(elementId);
    // An element id of 0 matches this panel as well as its own id does. A suspended panel ignores
    // both.
    if ((id == 0 || id == m_panel->GetElementID()) && !IsSuspended()) SetState(false);
}

void ModeMenuPanelHandler::RecvNotice_100003B7(std::int32_t value)
{
    if (m_panel == nullptr) return;
    if (!IsOpenUnlocked()) SetState(true);
    InvokeScript_0A2B_0002();
    if (m_menu == nullptr) return;
    m_menu->SelectTabByButton(kEntryD);
    // Sends command 235, as a click on entry D would. The selection is made in code, so the
    // command has to be run here too.
    RunCommand(kEntryD);
    if (m_thirdContent != nullptr) m_thirdContent->ReceiveModeValue(value);
}

void ModeMenuPanelHandler::RecvNotice_10000065(std::int32_t elementId, std::int32_t entryId)
{
    if (m_panel == nullptr || static_cast<UIElementID>(elementId) != m_panel->GetElementID()) return;
    auto entry = static_cast<UIElementID>(entryId);
    const bool firstPage = entry == kFirstContent || entry == kExtraChild;
    // A first-page request acts as a toggle while entry B is the current, visible button: the open
    // panel closes instead of changing page.
    if (IsOpenUnlocked() && IsOnScreen(m_entryB) && m_menu != nullptr && m_menu->GetCurrentButton() == kEntryB && firstPage) {
        SetState(false);
        return;
    }
    if (!IsShown()) SetState(true);
    if (m_firstContent != nullptr) m_firstContent->RefreshContent();
    // Entry 0 names no page: the panel opens on the tab UpdateMenu left selected and command 233
    // runs.
    if (entry == 0) {
        InvokeScript_0126_0001(CommandOf(kFirstContent));
        return;
    }
    if (m_menu == nullptr) return;
    UIElementID button = 0;
    UIElement* found = m_menu->GetTabButton(entry, button) ? m_menu->FindDescendant(button) : nullptr;
    if (found == nullptr) return;
    // A hidden button means the mode does not offer that page. In an active mode a request for
    // kFirstContent finds entry A hidden and is redirected to kSecondContent, whose button is
    // looked up anew; any other hidden page is dropped.
    if (!found->IsVisible()) {
        if (!firstPage || !IsOnScreen(m_entryB)) return;
        entry = kSecondContent;
        found = m_menu->GetTabButton(entry, button) ? m_menu->FindDescendant(button) : nullptr;
        if (found == nullptr) return;
    }
    GameUIPanelServices& services = GameUIPanelServices::Get();
    if (UIElement* child = m_menu->FindChild(entry)) {
        child->SetVisible(true);
        services.ActivateTopLevel(child);
    }
    m_menu->SelectTabByButton(button);
    services.SelectElementPath(entry);
    // Uses the entry after any redirection, so a request moved to kSecondContent runs no command.
    RunCommand(entry);
}
