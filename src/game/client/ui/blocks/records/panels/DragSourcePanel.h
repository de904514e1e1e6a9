// DragSourcePanel (0x10000226): a draggable container with tooltips whose drag image is a new
// element made from its own layout and description, as wide as the element times the scripts'
// scale and as high as the element, in state 0x1000039F, observed by its source; each drag makes
// a new one. Without a layout or an element manager no image is made. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class DragSourcePanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000226;
    static constexpr StateID kImageState = 0x1000039F;

    DragSourcePanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~DragSourcePanel() override;

    void UpdateChildren() override;
    bool Recreate(UIElement*& image) override;
};
