/*
 * Binds the panel's children when its binding property arrives, and turns a press on the panel
 * into a script call for the local player.
 */
#include "game/client/ui/blocks/records/panels/TargetInfoPanel.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/records/panels/TargetInfoBinding.h"

TargetInfoPanel::~TargetInfoPanel() = default;

void TargetInfoPanel::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() != kBinding) return;
    // The name text decides: when its member is missing or finds no text, the icon and detail
    // fields keep what they had.
    if (!BindInfoText(*this, value, kNameMember, m_nameText) || m_nameText == nullptr) return;
    BindInfoElement(*this, value, kIconMember, m_icon);
    BindInfoText(*this, value, kDetailMember, m_detailText);
}

int TargetInfoPanel::HandleMessage(UIMessage& message)
{
    // Without a target pointer the message is matched by element id.
    const bool toSelf = message.target == this || (message.target == nullptr && message.targetId == GetElementID());
    if (message.type == kPressMessage && toSelf)
        if (WorldEntity* player = GetLocalPlayerEntity()) GetRecordPanelServices().PressTargetInfo(player);
    return UIElement::HandleMessage(message);
}
