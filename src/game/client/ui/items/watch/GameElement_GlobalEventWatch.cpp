#include "game/client/ui/items/watch/GameElement_GlobalEventWatch.h"


GameElement_GlobalEventWatch::GameElement_GlobalEventWatch(LayoutDesc* layout, const ElementDesc& desc)
    : ExpiringListBox(layout, desc)
{
    ECM_Text::Subscribe(ECM_Text::kId_00000005, this);
}

GameElement_GlobalEventWatch::~GameElement_GlobalEventWatch()
{
    ECM_Text::Unsubscribe(ECM_Text::kId_00000005, this);
    DetachAll();
}

void GameElement_GlobalEventWatch::RecvNotice_00000005(std::uint32_t kind, std::uint32_t, StringInfo* text)
{
    ++m_events;
    m_lastKind = kind;
    m_lastText = text != nullptr ? *text : StringInfo();
    AddTextRow(m_lastText);
}

void GameElement_GlobalEventWatch::AddTextRow(const StringInfo& text)
{
    ExpiringListBox::AddTextRow(kRowLayout, kRow, kRowText, text);
}
