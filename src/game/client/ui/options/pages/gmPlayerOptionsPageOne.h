// The first of the character's option pages: check boxes bound to the local player's properties.
#pragma once

#include <span>

#include "game/client/ui/options/pages/gmOptionsTablePage.h"

class gmPlayerOptionsPageOne final : public gmOptionsTablePage<gmPlayerOptionsPageOne> {
public:
    using gmOptionsTablePage::gmOptionsTablePage;
    static std::span<const OptionRowDesc> Rows();
};
