/*
 * Passes a press of one child button on to a game script and leaves all other messages to its base
 * element. Presence is subscribed both at construction and at login, so the panel follows the
 * local player whether it is built before or after that player exists.
 */
#include "game/client/ui/blocks/controls/objects/ObjectActionButtonPanel.h"

#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

ObjectActionButtonPanel::ObjectActionButtonPanel(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}

void ObjectActionButtonPanel::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}

void ObjectActionButtonPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* button = FindChildElement(this, kActionButton);
    m_actionButton = button != nullptr ? button->IsA(9) : nullptr;
}

int ObjectActionButtonPanel::HandleMessage(UIMessage& message)
{
    // The press is not consumed: the base class still handles the message, and its result is
    // returned.
    if (message.type == kPressed && message.targetId == kActionButton) InvokeScript_07A6_0035();
    return UIElement_Type14::HandleMessage(message);
}
