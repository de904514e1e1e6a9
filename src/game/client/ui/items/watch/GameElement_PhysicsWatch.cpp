#include "game/client/ui/items/watch/GameElement_PhysicsWatch.h"

#include "engine/client/ui/uielement/system/UIMessage.h"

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

int GameElement_PhysicsWatch::HandleMessage(UIMessage& message)
{
    UIElement* text = message.target;
    if (message.type == kTextResized && message.targetId == kRowText && text != nullptr) {
        UIElement* row = text->GetParent();
        if (row != nullptr && row->GetElementID() == kRow) {
            if (text->GetHeight() > row->GetHeight()) row->SetSize(row->GetWidth(), text->GetHeight());
            if (IndexOfItem(row) != -1) {
                MarkLayoutNeeded();
                Invalidate();
                Layout(-1, -1);
                if (GetItemCount() > 0) ScrollToItem(GetItemCount() - 1);
            }
        }
    }
    return ExpiringListBox::HandleMessage(message);
}
