// The mouse-look and camera tab: rows bound to the input manager's and the camera's variables.
#pragma once

#include <span>

#include "game/client/ui/options/pages/gmOptionsTablePage.h"

class gmMouseCameraOptionsPage final : public gmOptionsTablePage<gmMouseCameraOptionsPage> {
public:
    using gmOptionsTablePage::gmOptionsTablePage;
    static std::span<const OptionRowDesc> Rows();
};
