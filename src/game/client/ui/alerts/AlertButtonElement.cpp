#include "game/client/ui/alerts/AlertButtonElement.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
// The element passes clicks and its end to the tray button attached to it, which shows itself through it.
#include "game/client/ui/alerts/AlertButton.h"
#include "game/client/ui/blocks/services/element/ElementEffectManager.h"

AlertButtonElement::AlertButtonElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // The button follows the pointer even while no key is held, so its hover look keeps up.
    SetFlags1(kF1AlwaysPointerMoves, true);
}

AlertButtonElement::~AlertButtonElement()
{
    if (m_button != nullptr) m_button->ElementGone();
    if (ElementEffectManager* effects = ElementEffectManager::Get()) effects->RemoveElement(this);
}

int AlertButtonElement::HandleMessage(UIMessage& message)
{
    if (m_button != nullptr) {
        if (message.type == kClickMessage && message.targetId == GetElementID() && message.param1 == kClickReleased)
            m_button->OnClicked();
        else if (message.type == kActivateMessage && message.targetId == kDismissControl)
            m_button->OnDismissClicked();
    }
    return UIElement_Type14::HandleMessage(message);
}
