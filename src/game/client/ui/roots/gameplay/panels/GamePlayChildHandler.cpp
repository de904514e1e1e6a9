/*
 * Takes one element from the host at construction, mirrors the handler's shown state onto it and
 * hands it back on destruction; a null element is skipped throughout.
 */
#include "game/client/ui/roots/gameplay/panels/GamePlayChildHandler.h"

#include "engine/client/ui/uielement/system/UIElement.h"

GamePlayChildHandler::GamePlayChildHandler(UIMessageHandlerBase* host, std::uint32_t layoutKey, UIElementID id)
    : UIMessageHandler(host)
{
    m_element = QueryHost(layoutKey, id);
}

GamePlayChildHandler::~GamePlayChildHandler()
{
    if (m_element != nullptr) NotifyHost(m_element);
}

void GamePlayChildHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_element != nullptr) m_element->SetVisible(shown);
}

void GamePlayChildHandler::FlipChild(UIElementID id)
{
    UIElement* child = m_element != nullptr ? m_element->FindDescendant(id) : nullptr;
    // An id that finds no element leaves the tree unchanged.
    if (child != nullptr) child->SetVisible(!child->IsVisible());
}
