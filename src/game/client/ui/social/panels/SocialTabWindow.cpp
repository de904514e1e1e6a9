/*
 * Funnels the ways of opening and closing into two notice handlers, which change the state through
 * SetState. The close button and notice 0x100000C2 call those handlers directly with the window's
 * own id, so they pass the same id check as a notice from outside. SetState lets the base class
 * settle the state first, then copies the result to the element and runs the opened script.
 * Without a window element the constructor subscribes to nothing.
 */
#include "game/client/ui/social/panels/SocialTabWindow.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

SocialTabWindow::SocialTabWindow(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        ECM_Game15::Subscribe(ECM_Game15::kId_100000C2, this);
    }
    // The window starts hidden; the base version is named explicitly, and the two lines after it
    // repeat what SetState does with the result.
    UIMessageHandler::SetState(false);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
    if (IsShown()) InvokeScript_0126_0001(kOpenedScript);
}

SocialTabWindow::~SocialTabWindow()
{
    DetachAll();
    if (m_window != nullptr) NotifyHost(m_window);
}

int SocialTabWindow::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.targetId == kCloseButton && m_window != nullptr)
        RecvNotice_1000004D(static_cast<std::int32_t>(m_window->GetElementID()), 0);
    return UIMessageHandler::HandleMessage(message);
}

void SocialTabWindow::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
    if (IsShown()) InvokeScript_0126_0001(kOpenedScript);
}

void SocialTabWindow::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player or a flag the method returns early and leaves both elements as the layout
    // has them.
    if (player == nullptr || !InstanceIDHasAnyFlag(player->instanceID)) return;
    SetChildElementVisible(m_window, kFlaggedHidden, false);
    SetChildElementVisible(m_window, kFirstTab, false);
}

void SocialTabWindow::RecvNotice_10000065(std::int32_t elementId, std::int32_t targetId)
{
    if (m_window == nullptr || static_cast<UIElementID>(elementId) != m_window->GetElementID()) return;
    // A suspended window is switched on again even while its shown byte is set.
    if (!BaseIsShown()) SetState(true);
    if (targetId != 0) {
        GameUIPanelServices& services = GameUIPanelServices::Get();
        if (GetUIElementManager() != nullptr)
            if (UIElement* target = FindElementById(static_cast<UIElementID>(targetId))) {
                // The target is made visible and its top level activated before the path to it is
                // selected. If no element has this id, the selection below is still requested.
                target->SetVisible(true);
                services.ActivateTopLevel(target);
            }
        services.SelectElementPath(static_cast<UIElementID>(targetId));
        // A named target ends the work here, so the first tab is not selected over it.
        return;
    }
    UIElement* menu = FindChildElement(m_window, kTabMenu);
    auto* tabs = menu != nullptr ? static_cast<UIElement_TabControl*>(menu->IsA(UIElement_TabControl::kClassNumber)) : nullptr;
    const bool selected = tabs != nullptr && tabs->SelectTabByButton(kFirstTab);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Social tab window: opened, %s\n",
                     selected ? "on its first tab" : "its first tab not found");
}

void SocialTabWindow::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr) return;
    const auto id = static_cast<UIElementID>(elementId);
    if (id != 0 && id != m_window->GetElementID()) return;
    // Skipping a window that is already off avoids a needless state change.
    if (BaseIsShown()) SetState(false);
}

void SocialTabWindow::RecvNotice_100000C2()
{
    // Target 0 leads to the first tab, so this notice returns an already open window to that tab
    // as well.
    if (m_window != nullptr) RecvNotice_10000065(static_cast<std::int32_t>(m_window->GetElementID()), 0);
}
