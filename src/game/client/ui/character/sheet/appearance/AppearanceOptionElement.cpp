/*
 * Shared plumbing for the option controls: a derived Initialize stores its record, binds the
 * edited value to the property the record names and shows the label, and later edits end in
 * ReportChange. The lock has no field of its own and lives in the toggle child's state. The two
 * free functions at the end read an entity's property and fill a number label.
 */
#include "game/client/ui/character/sheet/appearance/AppearanceOptionElement.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"

namespace {

constexpr std::uint32_t kStepToken = 0x0E5568D5, kStepTable = 0x10000065, kStepVariable = 0x047D3D75;

} // namespace

AppearanceOptionElement::~AppearanceOptionElement() = default;

UIElement* AppearanceOptionElement::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement::IsA(id);
}

bool AppearanceOptionElement::GetValue(PropertyValue& out)
{
    // The copy is made before the test, so out is overwritten even when the result is false.
    out = m_value;
    return m_value.GetPropertyID() != 0;
}

void AppearanceOptionElement::SetLocked(bool locked)
{
    // Without a toggle of the right class nothing is remembered, and IsLocked goes on answering
    // false.
    UIElement* toggle = FindDescendant(kLockToggle);
    if (toggle != nullptr && toggle->IsA(kToggleClass) != nullptr) toggle->SetState(locked ? kLockedState : kUnlockedState);
}

bool AppearanceOptionElement::IsLocked() const
{
    UIElement* toggle = FindDescendant(kLockToggle);
    return toggle != nullptr && toggle->IsA(kToggleClass) != nullptr && toggle->GetState() == kLockedState;
}

void AppearanceOptionElement::ShowRecordId(std::uint32_t id)
{
    UIElement* child = FindDescendant(kRecordView);
    if (child == nullptr) return;
    if (auto* view = static_cast<RecordViewElement*>(child->IsA(kRecordViewClass))) view->SetRecordId(id);
}

const PropertyCollection* AppearanceOptionElement::RecordFields(const PropertyValue& record)
{
    return record.GetType() == PropertyType::Struct ? record.GetSubCollection() : nullptr;
}

bool AppearanceOptionElement::StoreRecord(const PropertyValue& record)
{
    return record.IsBound() && SetProperty(record);
}

bool AppearanceOptionElement::BindEditedValue(const PropertyCollection& fields)
{
    std::uint32_t id = 0;
    if (!fields.GetEnum(kEditedProperty, id) || id == 0) return false;
    // A fresh value drops the earlier contents; a record without a property returns above and
    // leaves the earlier binding standing.
    m_value = PropertyValue(id);
    return m_value.IsBound();
}

void AppearanceOptionElement::SetLabel(const PropertyCollection& fields, UIElementID child)
{
    StringInfo text;
    // A record without a label keeps the previous text, which is still shown below.
    if (fields.GetStringInfo(kLabelKey, text)) m_labelText = text;
    UIElement* element = FindDescendant(child);
    m_label = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (m_label != nullptr) m_label->SetTextContent(m_labelText);
}

void AppearanceOptionElement::ReportChange()
{
    // The cast to UIElement comes before the integer conversion, so the receiver can turn the
    // number back into a UIElement pointer.
    SendMessage(kChangedMessage, reinterpret_cast<std::uintptr_t>(static_cast<UIElement*>(this)), 0);
}

// The result is the base's answer alone; a missing table or group adds nothing and does not turn
// it into a failure.
bool AppearanceOptionElement::DescribeOptionProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return base;
    PropertyIDSet ids;
    if (!table->CollectGroup(kOwnGroup, ids)) return base;
    for (auto it = ids.Begin(); it != ids.End(); ++it) {
        PropertyValue value(it.GetNode()->key);
        if (value.IsBound()) out.Set(value);
    }
    return base;
}

bool InqOptionEntityValue(WorldEntity* entity, PropertyID id, PropertyValue& out)
{
    return entity != nullptr && id != 0 && EntityProperties::Inq(entity, id, out);
}

void ShowStepNumber(UIElement& option, UIElementID label, std::int32_t number)
{
    UIElement* element = option.FindDescendant(label);
    auto* text = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    // A missing or non-text label is passed over without an error.
    if (text == nullptr) return;
    StringInfo shown;
    shown.SetTokenAndTable(kStepToken, kStepTable);
    shown.SetIntVariable(kStepVariable, number);
    text->SetTextContent(shown);
}
