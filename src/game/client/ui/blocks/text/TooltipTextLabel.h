// TooltipTextLabel (0x10000098): a button text that shows its tooltip exactly while it is
// draggable: applying the drag property (1607) switches the tooltip to follow it. It holds a
// list of owned entries for its users, empty after construction. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uitext/element/UIElement_Button.h"

class TooltipTextLabel : public UIElement_Button {
public:
    static constexpr std::uint32_t kClassId = 0x10000098;
    static constexpr std::uint32_t kCreationFlag = 0x2000000;

    TooltipTextLabel(LayoutDesc* layout, const ElementDesc& desc);
    ~TooltipTextLabel() override;

    void ApplyProperty(const PropertyValue& value) override;
    // The draggable bit of the first flag word, which property 1607 sets.
    bool WantsTooltip() const { return (GetFlags1() & kF1Draggable) != 0; }

    std::vector<std::unique_ptr<UIElement>>& Entries() { return m_entries; }

private:
    std::vector<std::unique_ptr<UIElement>> m_entries;
};
