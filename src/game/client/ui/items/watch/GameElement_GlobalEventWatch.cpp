/*
 * Shows the texts of a global event as expiring rows and remembers the latest one. The handler
 * stores kind and text first, then adds the row and logs from the stored copy, so the getters
 * already describe the current event when the row is made.
 */
#include "game/client/ui/items/watch/GameElement_GlobalEventWatch.h"

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"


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
    // A null text is stored as an empty one and still goes on to AddTextRow.
    m_lastText = text != nullptr ? *text : StringInfo();
    AddTextRow(m_lastText);
    RefWString shown;
    // The text is resolved only for the log line; 65001 is the UTF-8 code page.
    m_lastText.GetText(shown, false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameElement_GlobalEventWatch 0x%08X: the message \"%s\" is row %d\n",
                     static_cast<unsigned>(GetElementID()), RefString::FromWide(shown, 65001).CStr(), GetItemCount());
}

void GameElement_GlobalEventWatch::AddTextRow(const StringInfo& text)
{
    // The qualified name is required: this class's one-argument AddTextRow hides the base's
    // version.
    ExpiringListBox::AddTextRow(kRowLayout, kRow, kRowText, text);
}
