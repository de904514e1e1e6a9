// The mouse-look and camera tab: rows bound to the input manager's and the camera's variables.
#pragma once

#include <span>

#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmMouseCameraOptionsPage final : public gmOptionsPage {
public:
    gmMouseCameraOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    void BuildPage() override;

    static std::span<const OptionRowDesc> Rows();
};
