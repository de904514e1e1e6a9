/*
 * Subscribes the panel to the login notice as soon as it is constructed.
 */
#include "game/client/ui/blocks/panels/GamePanel_16C.h"

GamePanel_16C::GamePanel_16C(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}
