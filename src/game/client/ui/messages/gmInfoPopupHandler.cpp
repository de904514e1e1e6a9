/*
 * Shows a popup with the properties that the local player's entity sends. The constructor listens
 * to that entity at once, or waits for the login notice when there is no player yet. A content
 * notice goes through ShowContent, which gets the window if needed, fills its sheet and then
 * switches the state to shown. SetState is the one place that changes the window's visibility, and
 * the close button and the close notice both go through it.
 */
#include "game/client/ui/messages/gmInfoPopupHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/records/catalogue/RecordInfoSheet.h"

namespace {
constexpr std::uint32_t kActivate = 53;
} // namespace

gmInfoPopupHandler::gmInfoPopupHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    if (GetLocalPlayerEntity() != nullptr)
        SubscribeToPlayer();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    // No window exists yet, so this sets just the handler's own state.
    SetState(false);
}

gmInfoPopupHandler::~gmInfoPopupHandler()
{
    DetachAll();
    if (m_window != nullptr) NotifyHost(m_window);
}

void gmInfoPopupHandler::SubscribeToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    m_player = AsNoticeEntity(player);
    ECM_Game30::SubscribeToSource(m_player, ECM_Game30::kId_10000269, this);
}

void gmInfoPopupHandler::RecvNotice_LoginFinished()
{
    SubscribeToPlayer();
}

void gmInfoPopupHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // The window follows IsShown after the base call, not the argument, so the two cannot drift
    // apart if the base decides otherwise.
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

void gmInfoPopupHandler::EnsureWindow()
{
    // The saved placement is read only in the call that obtains the window; later calls end here.
    if (m_window != nullptr) return;
    m_window = QueryHost(kLayoutKey, kWindow);
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_window == nullptr || player == nullptr) return;
    GameplayOptionsProfile look;
    // When the script fails, the window is still kept and used, without a restored placement.
    if (!InvokeEntityScript_0176_0001(player, look)) return;
    if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().RestorePlacementOf(m_window, look.layout);
}

void gmInfoPopupHandler::ShowContent(const PropertyCollection* content)
{
    EnsureWindow();
    if (m_window != nullptr && content != nullptr) {
        UIElement* sheet = m_window->FindDescendant(kContent);
        if (sheet != nullptr && sheet->IsA(kContentClass) != nullptr)
            if (auto* display = dynamic_cast<RecordInfoSheet*>(sheet)) display->ShowRecord(*content);
    }
    // The state becomes shown even when there is no window or no content.
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmInfoPopupHandler: the popup shows %s\n",
                     m_window != nullptr ? "its window" : "nothing (no window)");
}

void gmInfoPopupHandler::RecvNotice_10000269(Entity*, NoticeObject* content)
{
    ShowContent(static_cast<const PropertyCollection*>(content));
}

int gmInfoPopupHandler::HandleMessage(UIMessage& message)
{
    // The message still goes on to the base class after closing.
    if (message.type == kActivate && message.targetId == kCloseButton) SetState(false);
    return UIMessageHandler::HandleMessage(message);
}

void gmInfoPopupHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr || !IsShown()) return;
    // An element id of 0 addresses whatever window is open.
    if (elementId == 0 || static_cast<UIElementID>(elementId) == m_window->GetElementID()) SetState(false);
}
