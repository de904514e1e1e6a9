/*
 * Starts hidden by setting the base state, and remembers its row's order.
 */
#include "game/client/ui/roots/gameplay/panels/GamePlayStandInPanel.h"

GamePlayStandInPanel::GamePlayStandInPanel(UIMessageHandlerBase* host, std::uint8_t order)
    : UIMessageHandler(host), m_order(order)
{
    UIMessageHandler::SetState(false);
}
