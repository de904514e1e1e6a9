// EnumWorldPropertyRow (0x100001B1): a world-property row whose value shows as the list of the
// property's allowed values in place of a value label. It offers no editing of its own: no
// prompt, no toggle, no value text. Main thread only.
#pragma once

#include "game/client/ui/developer/WorldPropertyRow.h"

class WorldPropertyValueList;

class EnumWorldPropertyRow : public WorldPropertyRow {
public:
    static constexpr std::uint32_t kClassId = 0x100001B1;

    EnumWorldPropertyRow(LayoutDesc* layout, const ElementDesc& desc) : WorldPropertyRow(layout, desc) {}

    UIElement* IsA(std::uint32_t id) override;
    void UpdateChildren() override;
    void FitToContent() override;
    void Refresh() override;
    RefWString GetValueText() const override { return RefWString(); }
    void ApplyValueText(const RefWString&) override {}

    WorldPropertyValueList* GetValueList() const { return m_values; }

private:
    WorldPropertyValueList* m_values = nullptr;
};
