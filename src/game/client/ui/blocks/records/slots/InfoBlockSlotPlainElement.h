// InfoBlockSlotPlainElement (0x10000211): an info-block slot under a class id of its own; it
// behaves as InfoBlockSlotElement does and answers that class's id as well.
#pragma once

#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

class InfoBlockSlotPlainElement : public InfoBlockSlotElement {
public:
    static constexpr std::uint32_t kPlainClassId = 0x10000211;

    InfoBlockSlotPlainElement(LayoutDesc* layout, const ElementDesc& desc) : InfoBlockSlotElement(layout, desc) {}

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kPlainClassId; }
};
