// InfoBlockSlotScriptElement (0x10000212): an info-block slot whose activation hands the object
// the scripts name to their activation script, and only while its button shows and actions are
// allowed; it has no secondary activation, no use and leaves its button as the layout made it.
#pragma once

#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

class InfoBlockSlotScriptElement : public InfoBlockSlotElement {
public:
    static constexpr std::uint32_t kScriptClassId = 0x10000212;

    InfoBlockSlotScriptElement(LayoutDesc* layout, const ElementDesc& desc) : InfoBlockSlotElement(layout, desc) {}

    UIElement* IsA(std::uint32_t id) override;
    std::uint32_t GetClassNumber() const override { return kScriptClassId; }
    void Activate() override;
    void ActivateSecondary() override {}
    void Use() override {}
    void UpdateButtonState() override {}
};
