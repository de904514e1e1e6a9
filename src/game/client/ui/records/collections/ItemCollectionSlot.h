// ItemCollectionSlot (0x10000173): the item slot of one entry of the player's item collection.
// Beside what the item slot shows it keeps the entry's slot mask (property 0x10006392 on the
// slot) and the entry itself as a nested collection (0x10002F15: DataID 0x10002F13, float
// 0x10002F12, owner 0x10003AAD), made from the property's definition when first written. While
// the player's preview id 0x10001218 is valid, pointing at the slot runs the preview script and
// leaving it ends the preview. Publishing the shown item hands the entry's float to the scripts
// first. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/slots/ItemSlotElement.h"

namespace collections {

class ItemCollectionSlot : public ItemSlotElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000173;
    static constexpr PropertyID kSlotMask = 0x10006392, kEntry = 0x10002F15, kEntryData = 0x10002F13,
                                kEntryValue = 0x10002F12, kEntryOwner = 0x10003AAD, kPreviewId = 0x10001218,
                                kPublished = 0x100012C5, kPublishedValue = 0x10000ACD;
    static constexpr std::uint32_t kPointerMessage = 10, kActionMessage = 50, kActivateAction = 86;

    ItemCollectionSlot(LayoutDesc* layout, const ElementDesc& desc);
    ~ItemCollectionSlot() override;

    int HandleMessage(UIMessage& message) override;
    void SetDataId(DID did) override;
    void FireItemNotice() override;

    void SetEntryValue(float value);
    // False while the entry holds no float.
    bool GetEntryValue(float& out) const;
    void SetOwner(InstanceID owner);
    InstanceID GetOwner() const;
    void SetSlotMask(std::uint64_t mask);
    std::uint64_t GetSlotMask() const;
    void SetCategory(std::uint32_t category) { m_category = category; }
    std::uint32_t GetCategory() const { return m_category; }
    bool IsPreviewing() const { return m_hover != 0; }

private:
    // The entry collection, made when absent; null when the property is no nested collection.
    PropertyCollection* Entry();
    bool PreviewsRun() const;

    PropertyValue m_entryValue;
    std::uint32_t m_category = 0;
    std::uint8_t m_hover = 0;
};

} // namespace collections
