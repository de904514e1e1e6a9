// ElementGroupA (0x1000013C): shows nothing of its own; it collects the descendants its layout
// names in the bag 0x10002512 (array 0x10002510) that are of class 0x10000092, so game code can
// reach that set of sibling controls through one element. Collecting stops at the first entry
// that names no element. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class ElementGroupA : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000013C;
    static constexpr PropertyID kGroup = 0x10002512, kMembers = 0x10002510;
    static constexpr std::uint32_t kMemberClass = 0x10000092;

    ElementGroupA(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~ElementGroupA() override;

    void ApplyProperty(const PropertyValue& value) override;

    const std::vector<UIElement*>& GetMembers() const { return m_members; }

private:
    std::vector<UIElement*> m_members;
};
