// The properties a dialog-closed notice carries, for tests that close a dialog by sending the
// notice themselves: a non-zero answer is the question's yes. The values carry definitions of
// their own, so no property table needs to be loaded.
#pragma once

#include <cstdint>

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/property/PropertyDefinition.h"

namespace uitest {

// An empty value of that id and type.
inline PropertyValue TypedValue(PropertyID id, PropertyType type)
{
    auto* definition = new PropertyDefinition();
    definition->propertyID = id;
    definition->type = type;
    PropertyValue value;
    value.SetDefinition(definition);
    definition->Release();
    return value;
}

class ClosedDialog {
public:
    explicit ClosedDialog(std::uint32_t answer)
    {
        PropertyValue value = TypedValue(dialogprop::kQuestionAnswer, PropertyType::Bool);
        value.SetBool(answer != 0);
        m_properties.Set(dialogprop::kQuestionAnswer, value);
    }
    PropertyCollection* Properties() { return &m_properties; }

private:
    PropertyCollection m_properties;
};

} // namespace uitest
