// ToggleButtonText (0x100001AA): a button text whose click either fires game notice
// 0x10000065 with its enumerated 0x10004F5A (when it holds one) or inverts the visibility of
// the element it names (the ancestor 0x10003D59, or itself, then that one's descendant
// 0x10003D5B). Created before login it waits for the session's login notice; created in the
// world it subscribes to nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class ToggleButtonText : public UIElement_Button, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100001AA;
    static constexpr PropertyID kTargetAncestor = 0x10003D59;
    static constexpr PropertyID kTargetDescendant = 0x10003D5B;
    static constexpr PropertyID kNoticeValue = 0x10004F5A;

    ToggleButtonText(LayoutDesc* layout, const ElementDesc& desc);
    ~ToggleButtonText() override;

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;
};
