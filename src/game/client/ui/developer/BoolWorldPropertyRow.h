// BoolWorldPropertyRow (0x10000194): the row of a true-or-false world property: it reads "TRUE" or "FALSE", and a click on the edit button asks for the other value.
#pragma once

#include "game/client/ui/developer/WorldPropertyRow.h"

class BoolWorldPropertyRow : public WorldPropertyRow {
public:
    static constexpr std::uint32_t kClassId = 0x10000194;

    BoolWorldPropertyRow(LayoutDesc* layout, const ElementDesc& desc) : WorldPropertyRow(layout, desc) {}

    UIElement* IsA(std::uint32_t id) override { return id == kClassId ? this : WorldPropertyRow::IsA(id); }
    int HandleMessage(UIMessage& message) override;
    RefWString GetValueText() const override;
    void ApplyValueText(const RefWString& text) override;
};
