// LinkedPanel (0x1000013D): a plain container that carries one element reference for other
// game code to set and read; the panel itself never uses or releases it.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class LinkedPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000013D;

    LinkedPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~LinkedPanel() override;

    void SetLinkedElement(UIElement* element) { m_linked = element; }
    UIElement* GetLinkedElement() const { return m_linked; }

private:
    UIElement* m_linked = nullptr;
};
