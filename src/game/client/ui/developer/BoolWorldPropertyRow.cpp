/*
 * Sends the opposite of the current value on an edit click and shows the value as a fixed word.
 */
#include "game/client/ui/developer/BoolWorldPropertyRow.h"

#include "engine/client/ui/uielement/system/UIMessage.h"

int BoolWorldPropertyRow::HandleMessage(UIMessage& message)
{
    // A row without a world property, id 0, ignores the click.
    if (IsEditClick(message) && GetWorldPropertyID() != 0) {
        bool current = false;
        CurrentValue().GetBool(current);
        PropertyValue toggled(GetWorldPropertyID());
        if (toggled.GetType() == PropertyType::Bool) toggled.SetBool(!current);
        Send(toggled);
    }
    return WorldPropertyRow::HandleMessage(message);
}

RefWString BoolWorldPropertyRow::GetValueText() const
{
    bool current = false;
    CurrentValue().GetBool(current);
    return RefWString(current ? u"TRUE" : u"FALSE");
}

// Text is ignored, as the value changes only by clicking.
void BoolWorldPropertyRow::ApplyValueText(const RefWString&) {}
