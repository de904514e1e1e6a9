#include "game/client/ui/items/watch/GameElement_Game21Watch.h"

GameElement_Game21Watch::GameElement_Game21Watch(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_ListBox(layout, desc)
{
    AddUpdateRequest(kServiceKind);
    ECM_Game83::Subscribe(ECM_Game83::kId_10000239, this);
}

GameElement_Game21Watch::~GameElement_Game21Watch()
{
    RemoveUpdateRequest(kServiceKind);
    DetachAll();
}
