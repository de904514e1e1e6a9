/*
 * Fills three element references from a single layout property, after the base class has handled
 * it; other properties leave them untouched.
 */
#include "game/client/ui/blocks/panels/BoundChildrenPanel.h"

#include "game/client/ui/blocks/base/ElementLookup.h"

namespace {

// IsA returns the element or null, so its result is stored directly: null input keeps the old
// reference, while a wrong class overwrites it with null.
void Bind(UIElement*& slot, UIElement* named, std::uint32_t classNumber)
{
    if (named != nullptr) slot = named->IsA(classNumber);
}

} // namespace

BoundChildrenPanel::~BoundChildrenPanel() = default;

void BoundChildrenPanel::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (value.GetPropertyID() != kPartsRecord) return;
    Bind(m_icon, FindElementNamedInRecord(this, value, kIconMember), kIconClass);
    Bind(m_keyedIcon, FindElementNamedInRecord(this, value, kKeyedIconMember), kKeyedIconClass);
    Bind(m_third, FindElementNamedInRecord(this, value, kThirdMember), kThirdClass);
}
