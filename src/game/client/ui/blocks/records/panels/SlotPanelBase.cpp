/*
 * Answers questions about a panel's item slots from maps that the panel fills, treating a key that
 * is not there as an ordinary miss. Some lookups take two steps, key to id to slot or key to index
 * to bag, and fail when either step does. Marking walks the slot table instead and asks the
 * caller's fit object about each slot. The free function at the end works on one bag alone: it
 * changes a float in the bag's property list and keeps in the same bag what it needs to undo that.
 */
#include "game/client/ui/blocks/records/panels/SlotPanelBase.h"

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

namespace {

// Saved when the list had no entry to replace; a restore reads any negative saved value as an
// order to drop the entry.
constexpr float kNoSavedFloat = -1.0f;
constexpr PropertyID kDisabledProperty = 0x51F;

// True only when the member exists and is an array, so a caller can walk the result without
// checking its type again.
bool ReadList(const PropertyValue& bag, PropertyValue& out)
{
    const PropertyCollection* members = bag.GetSubCollection();
    return members != nullptr && members->Get(kBagPropertyList, out) && out.GetType() == PropertyType::Array;
}

} // namespace

UIElement* SlotPanelBase::FindSlotByKey(std::uint32_t key) const
{
    const auto id = slotIdByKey.find(key);
    if (id == slotIdByKey.end()) return nullptr;
    const auto slot = slotById.find(id->second);
    return slot != slotById.end() ? slot->second : nullptr;
}

bool SlotPanelBase::FindValue(std::uint32_t key, std::uint32_t& out) const
{
    const auto it = valueByKey.find(key);
    if (it == valueByKey.end()) return false;
    out = it->second;
    return true;
}

UIElement* SlotPanelBase::FindElement(std::uint32_t key) const
{
    const auto it = elementByKey.find(key);
    return it != elementByKey.end() ? it->second : nullptr;
}

// Goes from key to index to bag to member and answers InvalidDID at the first step that fails,
// also when the bag is not a struct or the member is not a UInt32.
DID SlotPanelBase::GetSlotDataID(std::uint32_t key) const
{
    const auto index = slotIndexByKey.find(key);
    if (index == slotIndexByKey.end()) return InvalidDID;
    const auto bag = bagByIndex.find(index->second);
    if (bag == bagByIndex.end() || bag->second.GetType() != PropertyType::Struct) return InvalidDID;
    const PropertyCollection* members = bag->second.GetSubCollection();
    PropertyValue value;
    DID did = InvalidDID;
    if (members == nullptr || !members->Get(kBagDataId, value) || value.GetType() != PropertyType::UInt32 ||
        !value.GetUInt(did))
        return InvalidDID;
    return did;
}

void SlotPanelBase::MarkSlotsForItem(UIElement& panel, InstanceID item, UIDropPredicate callback, ItemFit& fit)
{
    for (ItemSlotElement* slot : slotTable) {
        if (slot == nullptr) continue;
        // A slot without the property is judged with fit value 0.
        std::uint32_t fitValue = 0;
        slot->GetEnumProperty(kSlotFit, fitValue);
        if (!fit.Fits(item, fitValue)) {
            // The parent is hidden rather than the slot alone, so whatever else the parent holds
            // goes with it.
            if (UIElement* parent = slot->GetParent()) parent->SetVisible(false);
            continue;
        }
        slot->SetBoolProperty(kDisabledProperty, false);
        slot->SetDropPredicate(callback);
        slot->SetBoolProperty(uiprop::kDropTarget, true);
        // The slot's background mark (its icon's 1607) shows only while it holds something.
        slot->SetBackgroundFlag(true);
        // Zero, also the value when the property is missing, means the slot names no element to
        // hide.
        std::uint32_t hidden = 0;
        if (slot->GetEnumProperty(kSlotHides, hidden) && hidden != 0)
            if (UIElement* named = panel.FindDescendant(hidden)) named->SetVisible(false);
    }
}

// With a list entry of 5, x = 2 sets the entry to 2 and saves 5; x = 3 then sets it to 3 and still
// keeps 5; x = -1 puts 5 back and removes the saved value. Had there been no entry, x = 2 would
// append one and save -1, and the restore would drop it.
bool SetBagFloatOverride(PropertyValue& bag, float x)
{
    if (bag.GetType() != PropertyType::Struct) return x < 0.0f;
    const PropertyCollection* members = bag.GetSubCollection();
    PropertyValue saved;
    const bool hasSaved = members != nullptr && members->Get(kBagSavedFloat, saved);
    PropertyValue list;
    const bool hasList = ReadList(bag, list);
    if (x >= 0.0f) {
        float old = kNoSavedFloat;
        if (hasList) {
            PropertyValue rebuilt(kBagPropertyList);
            bool replaced = false;
            std::uint32_t count = 0;
            list.GetArraySize(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                PropertyValue entry;
                if (!list.GetArrayElement(i, entry)) continue;
                if (entry.GetPropertyID() == kBagOverriddenFloat && !replaced) {
                    old = entry.GetNumber();
                    entry.SetFloat(x);
                    replaced = true;
                }
                // Entries with other ids are copied across in their order, so the rebuilt list
                // differs only in the overridden float.
                rebuilt.Append(entry);
            }
            if (!replaced) {
                PropertyValue entry(kBagOverriddenFloat);
                entry.SetFloat(x);
                rebuilt.Append(entry);
            }
            // The list is written before the saved value, so a failed write returns without
            // recording an override.
            if (!bag.MakePayloadUnique()->SetMember(kBagPropertyList, rebuilt)) return false;
        }
        // Only the first override keeps what it replaced, so a restore goes back to the layout's value.
        if (!hasSaved) {
            PropertyValue keep(kBagSavedFloat);
            keep.SetFloat(old);
            bag.MakePayloadUnique()->SetMember(kBagSavedFloat, keep);
        }
        return true;
    }
    // No saved value means no override is in force, so there is nothing to take back and that
    // counts as success.
    if (!hasSaved) return true;
    const float restore = saved.GetNumber();
    // Removing the saved value ends the override; the next one will then record afresh what it
    // replaces.
    bag.MakePayloadUnique()->RemoveMember(kBagSavedFloat);
    if (!hasList) return false;
    PropertyValue rebuilt(kBagPropertyList);
    std::uint32_t count = 0;
    list.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!list.GetArrayElement(i, entry)) continue;
        if (entry.GetPropertyID() == kBagOverriddenFloat) {
            if (restore < 0.0f) continue;
            entry.SetFloat(restore);
        }
        rebuilt.Append(entry);
    }
    return bag.MakePayloadUnique()->SetMember(kBagPropertyList, rebuilt);
}
