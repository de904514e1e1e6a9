// FloatWorldPropertyRow (0x100001E0): the row of a float world property: the value printed as "%f"; a click on the edit button prompts for a new number.
#pragma once

#include "game/client/ui/developer/WorldPropertyRow.h"

class FloatWorldPropertyRow : public WorldPropertyRow {
public:
    static constexpr std::uint32_t kClassId = 0x100001E0;

    FloatWorldPropertyRow(LayoutDesc* layout, const ElementDesc& desc) : WorldPropertyRow(layout, desc) {}

    UIElement* IsA(std::uint32_t id) override { return id == kClassId ? this : WorldPropertyRow::IsA(id); }
    int HandleMessage(UIMessage& message) override;
    RefWString GetValueText() const override;
    void ApplyValueText(const RefWString& text) override;
};
