// LinkedElementPanel (0x10000162): a plain panel that remembers the class-17 element its layout
// names (enum 0x10002D89), looked up again at every child update. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class LinkedElementPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000162;
    static constexpr PropertyID kLinkProperty = 0x10002D89;
    static constexpr std::uint32_t kLinkedClass = 17;

    LinkedElementPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void UpdateChildren() override;
    UIElement* GetLinkedElement() const { return m_linkedElement; }

private:
    UIElement* m_linkedElement = nullptr;
};
