/*
 * Edits one colour property through a picker child. Initialize binds the property named by the
 * record, gives the picker its palette and selects the entity's colour; Apply then copies the
 * picker's selection into the edited value and reports it. A pick by the user arrives in
 * HandleMessage and ends in the same Apply.
 */
#include "game/client/ui/character/sheet/appearance/AppearanceColourOption.h"

#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/random/Random.h"

UIElement_ColorPicker* AppearanceColourOption::Picker() const
{
    UIElement* child = FindDescendant(kPicker);
    return child != nullptr ? static_cast<UIElement_ColorPicker*>(child->IsA(UIElement_ColorPicker::kClassNumber))
                            : nullptr;
}

void AppearanceColourOption::Initialize(const PropertyValue& record, WorldEntity* entity)
{
    StoreRecord(record);
    const PropertyCollection* fields = RecordFields(record);
    if (fields == nullptr) return;
    BindEditedValue(*fields);
    SetLabel(*fields, kLabel);
    UIElement_ColorPicker* picker = Picker();
    std::uint32_t palette = 0;
    if (picker != nullptr && fields->GetUInt(kPaletteKey, palette)) {
        // The picture shown, and the same picture as the palette the picks are read from.
        picker->SetImageSource(palette, kPaletteDrawMode);
        picker->SetDataIDProperty(UIElement_ColorPicker::kPalette, DataID(palette));
    }
    PropertyValue current;
    if (picker == nullptr || !InqOptionEntityValue(entity, m_value.GetPropertyID(), current)) return;
    Color colour{0.0f, 0.0f, 0.0f, 0.0f};
    // A value that is no four-float vector counts as all zeroes, whatever the failed read left
    // behind.
    if (!current.GetVector4(colour)) colour = Color{0.0f, 0.0f, 0.0f, 0.0f};
    picker->SelectColor(colour, true);
    // The edited value takes the picker's selection, not the entity's colour directly, so the
    // parent already hears of a change during set-up.
    Apply();
}

void AppearanceColourOption::Apply()
{
    UIElement_ColorPicker* picker = Picker();
    // Property 0 means that no record has bound the value yet.
    if (m_value.GetPropertyID() == 0 || picker == nullptr) return;
    m_value.SetVector4(picker->GetSelectedColor());
    ReportChange();
}

std::int32_t AppearanceColourOption::GetChoiceIndex() const
{
    UIElement_ColorPicker* picker = Picker();
    return picker != nullptr ? picker->GetSelectedIndex() : 0;
}

void AppearanceColourOption::SetChoiceIndex(std::int32_t index)
{
    if (UIElement_ColorPicker* picker = Picker()) picker->SelectIndex(index);
}

void AppearanceColourOption::Randomise()
{
    if (IsLocked()) return;
    UIElement_ColorPicker* picker = Picker();
    if (picker == nullptr) return;
    const std::int32_t count = picker->GetCellCount();
    if (count <= 0) return;
    // Twelve cells ask for 0 to 11; an empty palette would ask for 0 to -1, hence the return
    // above.
    picker->SelectIndex(RandomIntInRange(0, count - 1));
}

int AppearanceColourOption::HandleMessage(UIMessage& message)
{
    if (message.type == kPicked && message.targetId == kPicker) Apply();
    return AppearanceOptionElement::HandleMessage(message);
}
