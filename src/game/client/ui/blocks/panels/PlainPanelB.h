// PlainPanelB (0x10000134): a plain container whose look and children come entirely from its layout; game
// code finds it by class.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class PlainPanelB : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000134;

    PlainPanelB(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~PlainPanelB() override;
};
