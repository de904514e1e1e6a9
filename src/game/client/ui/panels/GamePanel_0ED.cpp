/*
 * Subscribes the new panel to the login notice and the client's notice 0x15.
 */
#include "game/client/ui/panels/GamePanel_0ED.h"

GamePanel_0ED::GamePanel_0ED(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}
