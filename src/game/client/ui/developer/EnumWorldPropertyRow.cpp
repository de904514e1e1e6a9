/*
 * Binds the row to a value-list child and, on each refresh, hands that list the descriptor and
 * allowed values found for the row's property, then sizes list and row to fit. Without that child,
 * refreshing and fitting do nothing.
 */
#include "game/client/ui/developer/EnumWorldPropertyRow.h"

#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/developer/WorldPropertyValueList.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

UIElement* EnumWorldPropertyRow::IsA(std::uint32_t id)
{
    return id == kClassId ? this : WorldPropertyRow::IsA(id);
}

void EnumWorldPropertyRow::UpdateChildren()
{
    WorldPropertyRow::UpdateChildren();
    UIElement* child = FindChildElement(this, kValueLabel);
    m_values = child != nullptr ? static_cast<WorldPropertyValueList*>(child->IsA(WorldPropertyValueList::kClassId))
                                : nullptr;
}

void EnumWorldPropertyRow::FitToContent()
{
    if (m_values == nullptr) return;
    // The list is sized first because the row then takes its size from its children.
    SizeListToContent(m_values);
    SizeElementToChildren(this, true, true, false);
}

void EnumWorldPropertyRow::Refresh()
{
    if (m_values == nullptr) return;
    const DID descriptor = GetDescriptor().did;
    PropertyValue allowed;
    // A failed lookup returns early, so the list keeps its earlier descriptor, entries and size.
    if (!GetDeveloperPanelServices().AllowedValues(descriptor, allowed)) return;
    m_values->SetDescriptor(descriptor);
    if (allowed.GetType() == PropertyType::Array) {
        m_values->SetAllowedValues(allowed);
        m_values->Populate();
    }
    SizeListToContent(m_values);
    FitToContent();
}
