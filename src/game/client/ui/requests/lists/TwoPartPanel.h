// TwoPartPanel (0x100000EF): keeps two named children side by side, the first at the left edge
// and the second right-aligned, and takes the size of the two together. Both parts must be named
// (0x10001989 the left, 0x10001988 the right) or the panel never moves or sizes anything.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class TwoPartPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x100000EF;
    static constexpr PropertyID kLeftPart = 0x10001989, kRightPart = 0x10001988;
    static constexpr std::uint32_t kPanelFlag = 0x200;
    static constexpr std::uint32_t kSizeChangedMessage = 19;

    TwoPartPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~TwoPartPanel() override = default;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnChildResized(UIElement& child) override;

    UIElement* GetLeftPart() const { return m_left; }
    UIElement* GetRightPart() const { return m_right; }

private:
    UIElement* m_left = nullptr;
    UIElement* m_right = nullptr;
};
