/*
 * Shows a value and an object id in a script window and closes it when the local player leaves the
 * world. The notice handler stores both numbers, passes them to the view and shows the window;
 * OnClose sets them back to zero. The constructor and the login notice both lead to
 * ListenToPlayer, and m_player is non-null only while that subscription is held.
 */
#include "game/client/ui/dialogs/script/gmInfoViewHandler.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/controls/TimedOfferElement.h"

gmInfoViewHandler::gmInfoViewHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmInfoViewHandler", kLayoutKey, kRoot, kCloseButton)
{
    m_view = Child(kView, kViewClass);
    ECM_Game51::Subscribe(ECM_Game51::kId_1000025E, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // If the player entity already exists there is no need to wait for the login notice.
    if (GetLocalPlayerEntity() != nullptr) ListenToPlayer();
}

gmInfoViewHandler::~gmInfoViewHandler()
{
    ECM_Game51::Unsubscribe(ECM_Game51::kId_1000025E, this);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    if (m_player != nullptr) ECM_Physics::UnsubscribeFromSource(m_player, ECM_Physics::kId_0000001F, this);
}

void gmInfoViewHandler::ListenToPlayer()
{
    Entity* player = AsNoticeEntity(GetLocalPlayerEntity());
    // The comparison with m_player keeps a second call for the same player from subscribing twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    ECM_Physics::SubscribeToSource(player, ECM_Physics::kId_0000001F, this);
}

void gmInfoViewHandler::RecvNotice_LoginFinished()
{
    ListenToPlayer();
}

void gmInfoViewHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (source == nullptr || source != m_player) return;
    // Unsubscribing needs m_player, so it comes before the reset; the null then tells the
    // destructor that nothing is left to unsubscribe.
    ECM_Physics::UnsubscribeFromSource(m_player, ECM_Physics::kId_0000001F, this);
    m_player = nullptr;
    Close("the player left");
}

void gmInfoViewHandler::RecvNotice_1000025E(std::int32_t value, std::int32_t object)
{
    if (GetRoot() == nullptr) return;
    m_value = value;
    m_object = object;
    // A view of another class gets no numbers but is still made visible below.
    if (auto* offer = dynamic_cast<TimedOfferElement*>(m_view))
        offer->ShowOffer(0, static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(object));
    if (m_view != nullptr) m_view->SetVisible(true);
    ShowFor(static_cast<std::uint32_t>(object));
}

void gmInfoViewHandler::OnClose()
{
    m_value = 0;
    m_object = 0;
}
