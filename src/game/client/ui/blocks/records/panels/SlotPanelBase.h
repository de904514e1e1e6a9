// SlotPanelBase: what the item-slot panels share of their key maps: slot ids by key, slots by id,
// every slot, slot indices by key with each index's layout bag, values and elements by key. The
// panels fill the maps; these are the lookups on them, the per-slot DataID of a layout bag and the
// marking of the slots that can take a dragged item. SetBagFloatOverride is the float override
// the same panels put on a layout bag's property list and take back again. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"

class ItemSlotElement;

class SlotPanelBase {
public:
    static constexpr PropertyID kBagDataId = 0x10000421, kSlotFit = 846, kSlotHides = 0x10003BCF;

    // Whether an item fits a slot's fit value (the scripts' answer).
    class ItemFit {
    public:
        virtual ~ItemFit() = default;
        virtual bool Fits(InstanceID item, std::uint32_t fitValue) = 0;
    };

    UIElement* FindSlotByKey(std::uint32_t key) const;
    bool FindValue(std::uint32_t key, std::uint32_t& out) const;
    UIElement* FindElement(std::uint32_t key) const;
    DID GetSlotDataID(std::uint32_t key) const;
    // Every slot the item fits is enabled, takes the drop callback and marks its background
    // unless it is empty, and hides the panel's element it names; a slot it does not fit hides
    // its parent. Slots in the order they were added.
    void MarkSlotsForItem(UIElement& panel, InstanceID item, UIDropPredicate callback, ItemFit& fit);

    std::map<std::uint32_t, UIElementID> slotIdByKey;
    std::map<UIElementID, UIElement*> slotById;
    std::vector<ItemSlotElement*> slotTable;
    std::map<std::uint32_t, std::uint32_t> slotIndexByKey;
    std::map<std::uint32_t, PropertyValue> bagByIndex;
    std::map<std::uint32_t, std::uint32_t> valueByKey;
    std::map<std::uint32_t, UIElement*> elementByKey;
};

// The float override of a layout bag (type 11) whose array 0x100012C5 lists element property
// values: x >= 0 sets the list's entry 0x10000ACD to x, the first override keeping the value it
// replaced in the bag's 0x10002470 (negative when there was none); x < 0 takes the override back,
// restoring that kept value (or dropping the entry when it was negative). A bag of another type
// answers false to an override and true to a restore.
bool SetBagFloatOverride(PropertyValue& bag, float x);

inline constexpr PropertyID kBagPropertyList = 0x100012C5, kBagOverriddenFloat = 0x10000ACD,
                            kBagSavedFloat = 0x10002470;
