/*
 * Keeps a float option and its scroll bar in step. Values go in through SetSliderValue, which
 * clamps them and moves the bar; Commit then reads the bar's position back, turns it into a value
 * and reports it. Loading, randomising and user input all end in Commit, so the reported value
 * follows the bar.
 */
#include "game/client/ui/character/sheet/appearance/AppearanceSliderOption.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/random/Random.h"

void AppearanceSliderOption::Initialize(const PropertyValue& record, WorldEntity* entity)
{
    StoreRecord(record);
    UIElement* child = FindDescendant(kSlider);
    m_slider = child != nullptr ? static_cast<UIElement_ScrollBar*>(child->IsA(UIElement_ScrollBar::kClassNumber)) : nullptr;
    const PropertyCollection* fields = RecordFields(record);
    if (m_slider == nullptr || fields == nullptr) return;
    // Must come before the entity lookup below, which asks for the property ID that this binds.
    BindEditedValue(*fields);
    fields->GetFloat(kMinimumKey, m_minimum);
    fields->GetFloat(kMaximumKey, m_maximum);
    SetLabel(*fields, kLabel);
    PropertyValue current;
    if (!InqOptionEntityValue(entity, m_value.GetPropertyID(), current)) return;
    float value = 0.0f;
    if (!current.GetFloat(value)) value = 0.0f;
    SetSliderValue(value);
    Commit();
}

void AppearanceSliderOption::SetSliderValue(float value)
{
    if (value < m_minimum) value = m_minimum;
    else if (value > m_maximum) value = m_maximum;
    m_current = HasRange() ? value : m_minimum;
    // The range check also prevents a division by zero. With bounds 0.5 to 1.5, a value of 2 is
    // clamped to 1.5 and gives position 1.
    if (m_slider != nullptr)
        m_slider->SetFloatProperty(kPosition, HasRange() ? (m_current - m_minimum) / (m_maximum - m_minimum) : 0.0f);
}

void AppearanceSliderOption::Commit()
{
    float position = 0.0f;
    if (m_slider != nullptr) m_slider->GetFloatProperty(kPosition, position);
    // Inverse of the mapping in SetSliderValue: bounds 0.5 to 1.5 at position 0.25 give 0.75.
    m_current = HasRange() ? m_minimum + (m_maximum - m_minimum) * position : m_minimum;
    if (m_value.GetType() == PropertyType::Float) m_value.SetFloat(m_current);
    ReportChange();
}

void AppearanceSliderOption::Randomise()
{
    if (IsLocked()) return;
    SetSliderValue(RandomFloatInRange(m_minimum, m_maximum));
    Commit();
}

int AppearanceSliderOption::HandleMessage(UIMessage& message)
{
    if ((message.type == kSliderMoved && message.targetId == kSlider) ||
        (message.type == kButtonPressed && (message.targetId == kStepButtons[0] || message.targetId == kStepButtons[1])))
        Commit();
    return AppearanceOptionElement::HandleMessage(message);
}
