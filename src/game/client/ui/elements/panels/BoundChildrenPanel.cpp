#include "game/client/ui/elements/panels/BoundChildrenPanel.h"

#include "engine/shared/property/PropertyCollection.h"

namespace {

// The descendant of root that the record's member names by UIElementID; null when the record
// is no nested collection, the member is missing or not an enumerated word, or names nothing.
UIElement* FindElementNamedInRecord(UIElement* root, const PropertyValue& record, PropertyID member)
{
    if (root == nullptr || record.GetType() != PropertyType::Struct) return nullptr;
    const PropertyCollection* members = record.GetSubCollection();
    PropertyValue named;
    if (members == nullptr || !members->Get(member, named)) return nullptr;
    if (named.GetType() != PropertyType::Enum && named.GetType() != PropertyType::PropertyName) return nullptr;
    std::uint32_t id = 0;
    if (!named.GetEnum(id) && !named.GetNameWord(id)) return nullptr;
    return root->FindDescendant(id);
}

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
