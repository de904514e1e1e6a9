// The troubleshooting tab: the frame-rate limit, the engine speed and the connection speed.
#pragma once

#include <span>

#include "game/client/ui/options/pages/gmOptionsTablePage.h"

class gmTroubleshootingOptionsPage final : public gmOptionsTablePage<gmTroubleshootingOptionsPage> {
public:
    using gmOptionsTablePage::gmOptionsTablePage;
    static std::span<const OptionRowDesc> Rows();
};
