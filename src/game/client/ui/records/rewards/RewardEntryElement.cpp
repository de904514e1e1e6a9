/*
 * Hides an entry's slots when its children are bound, so whoever fills one must show it
 * afterwards, and later answers what the entry shows from the DataID property it carries.
 */
#include "game/client/ui/records/rewards/RewardEntryElement.h"

UIElement* RewardEntryElement::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassId ? this : UIElement_Button::IsA(classNumber);
}

void RewardEntryElement::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    for (UIElementID id : {kItemSlot, kCaption, kRecordRow, kIcon, kDetailSlot})
        if (UIElement* child = FindChild(id)) child->SetVisible(false);
}

bool RewardEntryElement::GetRewardValue(PropertyValue& out) const
{
    for (const Kind& kind : kKinds) {
        DataID value;
        if (!GetDataIDProperty(kind.entryProperty, value)) continue;
        // An absent property moves on to the next kind, but a present one with an invalid id ends
        // the search.
        if (!value.IsValid()) return false;
        out.InitForProperty(kind.yieldProperty);
        if (!kind.needsUInt || out.GetType() == PropertyType::UInt32) out.SetUInt(value.did);
        return true;
    }
    return false;
}

bool RewardEntryElement::FromPanel(UIElement* panel, PropertyValue& out)
{
    auto* entry = panel != nullptr ? dynamic_cast<RewardEntryElement*>(panel->IsA(kClassId)) : nullptr;
    return entry != nullptr && entry->GetRewardValue(out);
}
