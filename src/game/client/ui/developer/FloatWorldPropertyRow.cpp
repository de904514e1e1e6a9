/*
 * Opens a prompt on an edit click, and turns the answer into a property value that is either sent
 * or reported as refused.
 */
#include "game/client/ui/developer/FloatWorldPropertyRow.h"

#include <string>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/developer/WorldPropertyValueText.h"

int FloatWorldPropertyRow::HandleMessage(UIMessage& message)
{
    if (IsEditClick(message)) OpenPrompt(u"float");
    return WorldPropertyRow::HandleMessage(message);
}

void FloatWorldPropertyRow::ApplyValueText(const RefWString& text)
{
    PropertyValue value(GetWorldPropertyID());
    // A null string becomes an empty view, since a string_view must not be built from a null
    // pointer.
    if (worldpropvalue::ApplyText(value, text.CStr() != nullptr ? std::u16string_view(text.CStr()) : std::u16string_view()))
        Send(value);
    else
        ReportRefusedAnswer(u"float");
}

RefWString FloatWorldPropertyRow::GetValueText() const
{
    // Prints as "0.000000" if GetFloat writes nothing.
    float current = 0.0f;
    CurrentValue().GetFloat(current);
    return RefWString::FromFormat(u"%f", static_cast<double>(current));
}
