#include "game/client/ui/blocks/entity/badges/EntityIdBadgeElement.h"

#include "core/log/LogSystem.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "platform/crt/Utf16.h"

void EntityIdBadgeElement::UpdateTooltip()
{
    if (m_badgeValue <= 0) {
        ClearText();
        return;
    }
    StringInfo text;
    InvokeScript_010E_000A(m_entityId, m_badgeValue, text);
    SetText(text);
    // A tooltip is seen only under the pointer: the log tells which words the badge holds.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityIdBadgeElement: badge %d worded \"%s\"\n", m_badgeValue,
                     platform::Utf16ToUtf8Lossy(text.GetText(false).GetView()).c_str());
}
