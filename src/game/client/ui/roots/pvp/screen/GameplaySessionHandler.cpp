/*
 * Obtains one element from the host on construction, shows it, and hands it back on destruction if
 * it was found.
 */
#include "game/client/ui/roots/pvp/screen/GameplaySessionHandler.h"

#include "engine/client/ui/uielement/system/UIElement.h"

GameplaySessionHandler::GameplaySessionHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_element = QueryHost(kLayoutKey, kElement);
    if (m_element != nullptr) m_element->SetVisible(true);
}

GameplaySessionHandler::~GameplaySessionHandler()
{
    if (m_element != nullptr) NotifyHost(m_element);
}
