// ContentToggleText (0x100001AE): a button text that, clicked, shows or folds the content of a
// tree list (element class 10) named 0x10003DB4 below the ancestor 0x10003DB6 (or below
// itself): expanded when the bool 0x10003DB5 is true, its default. Activation messages about
// other elements are dropped here. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"

class ContentToggleText : public UIElement_Button {
public:
    static constexpr std::uint32_t kClassId = 0x100001AE;
    static constexpr PropertyID kAnchorId = 0x10003DB6;
    static constexpr PropertyID kContentId = 0x10003DB4;
    static constexpr PropertyID kShowContent = 0x10003DB5;

    ContentToggleText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    ~ContentToggleText() override;

    int HandleMessage(UIMessage& message) override;
    bool DescribeProperties(PropertyCollection& out) override;
};
