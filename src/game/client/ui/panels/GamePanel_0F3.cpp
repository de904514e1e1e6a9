/*
 * Subscribes the new panel to the login notice during construction.
 */
#include "game/client/ui/panels/GamePanel_0F3.h"

GamePanel_0F3::GamePanel_0F3(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}
