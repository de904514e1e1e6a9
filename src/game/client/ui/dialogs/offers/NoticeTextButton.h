// NoticeTextButton (0x10000200): a text button that, clicked, asks the currency confirmation
// panel to open for currency type 7 (notice 0x100004D2). A click that names another element (a
// child's) fires nothing; every message still goes on to the button. Main thread only.
#pragma once

#include "engine/client/ui/uitext/element/UIElement_Button.h"

class NoticeTextButton : public UIElement_Button {
public:
    static constexpr std::uint32_t kClassId = 0x10000200;
    static constexpr std::int32_t kCurrencyType = 7;

    NoticeTextButton(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    int HandleMessage(UIMessage& message) override;
};
