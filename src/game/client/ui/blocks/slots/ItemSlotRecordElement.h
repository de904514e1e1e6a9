// ItemSlotRecordElement: an item slot with a record-view child, a caption child and an extra
// child, and the two counts and the target mark the record panels keep on it.
#pragma once

#include "game/client/ui/blocks/slots/ItemSlotElement.h"

class ItemSlotRecordElement : public ItemSlotElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000003;
    static constexpr std::uint32_t kCountTable = 0x10000045, kCountToken = 0x0A18B284;
    static constexpr std::uint32_t kCurrentVariable = 0x08A76A74, kMaximumVariable = 0x00005168;
    static constexpr PropertyID kMarks = 846;
    static constexpr std::uint32_t kTargetMark = 0x20000000;

    ItemSlotRecordElement(LayoutDesc* layout, const ElementDesc& desc) : ItemSlotElement(layout, desc) {}

    void UpdateChildren() override;

    UIElement* GetRecordView() const { return m_recordView; }
    UIElement* GetCaption() const { return m_caption; }
    UIElement* GetExtra() const { return m_extra; }
    std::int32_t GetCountCurrent() const { return m_countCurrent; }
    std::int32_t GetCountMaximum() const { return m_countMaximum; }
    bool IsTargetMarked() const { return m_markedTarget; }
    // Each stores its count and refreshes the caption.
    void UpdateCurrent(std::int32_t value);
    void UpdateMaximum(std::int32_t value);
    // The caption shows "current of maximum" from the record panels' text table.
    void RefreshText();
    // With an item in the slot: marked = its live entity carries bit 0x20000000 of property 846;
    // the extra child shows the mark.
    void UpdateTargetMark();

private:
    UIElement* m_recordView = nullptr;
    UIElement* m_caption = nullptr;
    UIElement* m_extra = nullptr;
    std::int32_t m_countCurrent = 0;
    std::int32_t m_countMaximum = 0;
    bool m_markedTarget = false;
};
