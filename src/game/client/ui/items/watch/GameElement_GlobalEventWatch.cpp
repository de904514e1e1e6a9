#include "game/client/ui/items/watch/GameElement_GlobalEventWatch.h"

GameElement_GlobalEventWatch::GameElement_GlobalEventWatch(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_ListBox(layout, desc)
{
    AddUpdateRequest(kServiceKind);
    ECM_Text::Subscribe(ECM_Text::kId_00000005, this);
}

GameElement_GlobalEventWatch::~GameElement_GlobalEventWatch()
{
    RemoveUpdateRequest(kServiceKind);
    ECM_Text::Unsubscribe(ECM_Text::kId_00000005, this);
    DetachAll();
}

void GameElement_GlobalEventWatch::RecvNotice_00000005(std::uint32_t kind, std::uint32_t, StringInfo* text)
{
    ++m_events;
    m_lastKind = kind;
    m_lastText = text != nullptr ? *text : StringInfo();
}
