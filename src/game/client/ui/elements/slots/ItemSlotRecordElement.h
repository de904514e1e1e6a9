// ItemSlotRecordElement: an item slot with a record-view child, a caption child and an extra
// child, and the two counts and the target mark the record panels keep on it.
#pragma once

#include "game/client/ui/elements/slots/ItemSlotElement.h"

class ItemSlotRecordElement : public ItemSlotElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000003;

    ItemSlotRecordElement(LayoutDesc* layout, const ElementDesc& desc) : ItemSlotElement(layout, desc) {}

    void UpdateChildren() override;

    UIElement* GetRecordView() const { return m_recordView; }
    UIElement* GetCaption() const { return m_caption; }
    UIElement* GetExtra() const { return m_extra; }
    std::int32_t GetCountCurrent() const { return m_countCurrent; }
    std::int32_t GetCountMaximum() const { return m_countMaximum; }
    bool IsTargetMarked() const { return m_markedTarget; }

private:
    UIElement* m_recordView = nullptr;
    UIElement* m_caption = nullptr;
    UIElement* m_extra = nullptr;
    std::int32_t m_countCurrent = 0;
    std::int32_t m_countMaximum = 0;
    bool m_markedTarget = false;
};
