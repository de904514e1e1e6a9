#include "game/client/ui/items/watch/GameElement_PhysicsWatch.h"

GameElement_PhysicsWatch::GameElement_PhysicsWatch(LayoutDesc* layout, const ElementDesc& desc)
    : ExpiringListBox(layout, desc)
{
    AddObserver(&m_observer);
    ECM_Game43::Subscribe(ECM_Game43::kId_10000102, this);
    ECM_Game43::Subscribe(ECM_Game43::kId_10000082, this);
}

GameElement_PhysicsWatch::~GameElement_PhysicsWatch()
{
    RemoveObserver(&m_observer);
    DetachAll();
}
