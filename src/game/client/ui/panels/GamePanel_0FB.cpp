/*
 * Construction subscribes this panel to the login notice.
 */
#include "game/client/ui/panels/GamePanel_0FB.h"

GamePanel_0FB::GamePanel_0FB(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}
