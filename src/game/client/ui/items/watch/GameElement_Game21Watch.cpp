/*
 * Feeds the texts of one notice into an expiring list. The handler counts the notice and passes
 * its text to OnText, which filters a copy and adds it as a row.
 */
#include "game/client/ui/items/watch/GameElement_Game21Watch.h"

#include "core/log/LogSystem.h"

#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

GameElement_Game21Watch::GameElement_Game21Watch(LayoutDesc* layout, const ElementDesc& desc)
    : ExpiringListBox(layout, desc)
{
    ECM_Game83::Subscribe(ECM_Game83::kId_10000239, this);
}

GameElement_Game21Watch::~GameElement_Game21Watch()
{
    DetachAll();
}

// The notice carries the text its row shows.
void GameElement_Game21Watch::RecvNotice_10000239(NoticeObject* text)
{
    ++m_notices;
    const std::int32_t before = GetItemCount();
    // A null text is still counted but adds no row.
    if (text != nullptr) OnText(*static_cast<const StringInfo*>(text));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "GameElement_Game21Watch 0x%08X: hears its notice, %u so far; %d rows, %d of them new\n",
                     static_cast<unsigned>(GetElementID()), m_notices, GetItemCount(), GetItemCount() - before);
}

void GameElement_Game21Watch::OnText(const StringInfo& text)
{
    // The filter works through a pointer on this copy, so the notice's own text stays unchanged.
    StringInfo shown = text;
    ApplyTabooFilter(kTabooMode, &shown);
    AddTextRow(kRowLayout, kRow, kRowText, shown);
}
