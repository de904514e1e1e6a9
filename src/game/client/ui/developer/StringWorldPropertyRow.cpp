/*
 * Shows and edits one text property: an edit click opens a prompt, a text handed to ApplyValueText
 * becomes a property value and is sent, and GetValueText reads the current value back for display.
 */
#include "game/client/ui/developer/StringWorldPropertyRow.h"

#include <string>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/developer/WorldPropertyValueText.h"

int StringWorldPropertyRow::HandleMessage(UIMessage& message)
{
    if (IsEditClick(message)) OpenPrompt(u"string");
    return WorldPropertyRow::HandleMessage(message);
}

void StringWorldPropertyRow::ApplyValueText(const RefWString& text)
{
    PropertyValue value(GetWorldPropertyID());
    if (worldpropvalue::ApplyText(value, text.CStr() != nullptr ? std::u16string_view(text.CStr()) : std::u16string_view()))
        Send(value);
    else
        ReportRefusedAnswer(u"string");
}

RefWString StringWorldPropertyRow::GetValueText() const
{
    RefWString current;
    const PropertyValue value = CurrentValue();
    // A value of another type yields an empty text.
    if (value.GetType() == PropertyType::String) value.GetText(current);
    return current;
}
