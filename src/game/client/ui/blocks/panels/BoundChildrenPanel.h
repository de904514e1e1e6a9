// BoundChildrenPanel (0x1000013E): a plain container that binds three of its descendants when
// the layout applies the record 0x10002517 naming them: an icon element (class 0x10000059), a
// keyed icon (0x1000013B) and an element of class 0x10000142. A member the record lacks (or
// names with another type, or names no element with) leaves its reference as it was; a named
// element of another class clears it. The references point into the tree, never owned.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class BoundChildrenPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000013E;
    static constexpr PropertyID kPartsRecord = 0x10002517;
    static constexpr PropertyID kIconMember = 0x10002518;
    static constexpr PropertyID kKeyedIconMember = 0x10002519;
    static constexpr PropertyID kThirdMember = 0x1000250D;
    static constexpr std::uint32_t kIconClass = 0x10000059;
    static constexpr std::uint32_t kKeyedIconClass = 0x1000013B;
    static constexpr std::uint32_t kThirdClass = 0x10000142;

    BoundChildrenPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~BoundChildrenPanel() override;

    void ApplyProperty(const PropertyValue& value) override;

    UIElement* GetIcon() const { return m_icon; }
    UIElement* GetKeyedIcon() const { return m_keyedIcon; }
    UIElement* GetThird() const { return m_third; }

private:
    UIElement* m_icon = nullptr;
    UIElement* m_keyedIcon = nullptr;
    UIElement* m_third = nullptr;
};
