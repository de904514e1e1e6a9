/*
 * Sends the currency notice on the element's own click, before the base button handles the same
 * message.
 */
#include "game/client/ui/dialogs/offers/NoticeTextButton.h"

#include "game/client/notice/ids/GameNoticeFamilies.h"

int NoticeTextButton::HandleMessage(UIMessage& message)
{
    if (message.type == kMsgClick && message.targetId == GetElementID()) ECM_Game62::SendNotice_100004D2(kCurrencyType);
    return UIElement_Button::HandleMessage(message);
}
