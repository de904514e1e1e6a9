// TooltipTextLabelVariant (0x100000A7): the tooltip label under a class id of its own.
#pragma once

#include <cstdint>

#include "game/client/ui/elements/text/TooltipTextLabel.h"

class TooltipTextLabelVariant : public TooltipTextLabel {
public:
    static constexpr std::uint32_t kClassId = 0x100000A7;

    TooltipTextLabelVariant(LayoutDesc* layout, const ElementDesc& desc) : TooltipTextLabel(layout, desc) {}
    ~TooltipTextLabelVariant() override;
};
