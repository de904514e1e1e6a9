/*
 * Opens a prompt on an edit click; the answer is parsed into a value for this row's property, then
 * sent, or reported as refused if parsing fails.
 */
#include "game/client/ui/developer/IntWorldPropertyRow.h"

#include <string>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/developer/WorldPropertyValueText.h"

int IntWorldPropertyRow::HandleMessage(UIMessage& message)
{
    // The base class still receives the message after the prompt opens.
    if (IsEditClick(message)) OpenPrompt(u"integer");
    return WorldPropertyRow::HandleMessage(message);
}

void IntWorldPropertyRow::ApplyValueText(const RefWString& text)
{
    PropertyValue value(GetWorldPropertyID());
    if (worldpropvalue::ApplyText(value, text.CStr() != nullptr ? std::u16string_view(text.CStr()) : std::u16string_view()))
        Send(value);
    else
        ReportRefusedAnswer(u"integer");
}

RefWString IntWorldPropertyRow::GetValueText() const
{
    // Shows "0" if GetInt writes nothing.
    std::int32_t current = 0;
    CurrentValue().GetInt(current);
    return RefWString::FromFormat(u"%d", current);
}
