// The sound tab: the volumes and sound features, and the player's sound options when the page may show them.
#pragma once

#include <span>

#include "game/client/ui/options/pages/gmOptionsTablePage.h"

class gmSoundOptionsPage final : public gmOptionsTablePage<gmSoundOptionsPage> {
public:
    using gmOptionsTablePage::gmOptionsTablePage;
    static std::span<const OptionRowDesc> Rows();
};
