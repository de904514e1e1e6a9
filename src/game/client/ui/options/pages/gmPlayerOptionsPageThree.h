// The third of the character's option pages (created once the local player exists).
#pragma once

#include <span>

#include "game/client/ui/options/pages/gmOptionsTablePage.h"

class gmPlayerOptionsPageThree final : public gmOptionsTablePage<gmPlayerOptionsPageThree> {
public:
    using gmOptionsTablePage::gmOptionsTablePage;
    static std::span<const OptionRowDesc> Rows();
};
