// IntWorldPropertyRow (0x10000196): the row of a signed 32-bit world property: the value in decimal; a click on the edit button prompts for a new integer (decimal, "0x" hexadecimal or leading-0 octal).
#pragma once

#include "game/client/ui/developer/WorldPropertyRow.h"

class IntWorldPropertyRow : public WorldPropertyRow {
public:
    static constexpr std::uint32_t kClassId = 0x10000196;

    IntWorldPropertyRow(LayoutDesc* layout, const ElementDesc& desc) : WorldPropertyRow(layout, desc) {}

    UIElement* IsA(std::uint32_t id) override { return id == kClassId ? this : WorldPropertyRow::IsA(id); }
    int HandleMessage(UIMessage& message) override;
    RefWString GetValueText() const override;
    void ApplyValueText(const RefWString& text) override;
};
