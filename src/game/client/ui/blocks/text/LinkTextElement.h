// LinkTextElement (0x10000237): a text that acts as a link. Activated, it works out the link
// value it stands for (its own 0x100063A8, else the 0x10004FC3 of the current page of the
// nearest tab control above it, else its parent's 0x10004FC3) and fires the UI link notice
// with a non-zero value, so whatever game window listens can open the linked object. The
// activation always goes on to the text element's own handling. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"

// Fires the UI notice family's link notice (its second operation, one value); answers whether
// any listener ran. By default the notice goes to the UI link notice family's listeners; a
// null sink fires nothing.
using LinkNoticeFire = bool (*)(std::uint32_t value);
LinkNoticeFire SetLinkNoticeFire(LinkNoticeFire fire);

class LinkTextElement : public UIElement_Button {
public:
    static constexpr std::uint32_t kClassId = 0x10000237;
    static constexpr PropertyID kOwnLinkValue = 0x100063A8;
    static constexpr PropertyID kSurroundingLinkValue = 0x10004FC3;

    LinkTextElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    ~LinkTextElement() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;

    // 0 when none.
    std::uint32_t ResolveLinkValue() const;
};
