// StringWorldPropertyRow (0x10000195): the row of an 8-bit text world property: the text itself; a click on the edit button prompts for a new text.
#pragma once

#include "game/client/ui/developer/WorldPropertyRow.h"

class StringWorldPropertyRow : public WorldPropertyRow {
public:
    static constexpr std::uint32_t kClassId = 0x10000195;

    StringWorldPropertyRow(LayoutDesc* layout, const ElementDesc& desc) : WorldPropertyRow(layout, desc) {}

    UIElement* IsA(std::uint32_t id) override { return id == kClassId ? this : WorldPropertyRow::IsA(id); }
    int HandleMessage(UIMessage& message) override;
    RefWString GetValueText() const override;
    void ApplyValueText(const RefWString& text) override;
};
