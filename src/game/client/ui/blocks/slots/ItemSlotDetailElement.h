// ItemSlotDetailElement: an item slot with a record-view child and an extra child that the
// panels embedding it read, and a count mode (1 after construction) with a current count. Past
// mode 1 the extra child shows which of the item's mode flags is set.
#pragma once

#include "game/client/ui/blocks/slots/ItemSlotElement.h"

class ItemSlotDetailElement : public ItemSlotElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000075;

    ItemSlotDetailElement(LayoutDesc* layout, const ElementDesc& desc) : ItemSlotElement(layout, desc) {}

    void UpdateChildren() override;

    UIElement* GetRecordView() const { return m_recordView; }
    UIElement* GetExtra() const { return m_extra; }
    void SetCountMode(std::int32_t mode) { m_countMode = mode; }
    std::int32_t GetCountMode() const { return m_countMode; }
    void SetCurrent(std::int32_t current) { m_countCurrent = current; }
    std::int32_t GetCurrent() const { return m_countCurrent; }
    // Only when the count mode is above 1: the extra child's state for flag 0x100, 0x200 or
    // 0x800 (first found in that order), else the plain state.
    void ShowMode(std::uint32_t flags);

private:
    UIElement* m_recordView = nullptr;
    std::int32_t m_countMode = 1;
    UIElement* m_extra = nullptr;
    std::int32_t m_countCurrent = 0;
};
