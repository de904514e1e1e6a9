// The template screen's items page: the items the scripts name for the template session, one row
// each sorted by name, each row bound to its item's data; its close button closes it.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"

class TemplateItemsPage final : public GameUIPanel {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000E9;
    static constexpr UIElementID kRoot = 0x10003289, kClose = 0x1000328B, kList = 0x1000328C, kRow = 0x100032DD,
                                 kRowName = 0x100032E2;
    static constexpr PropertyID kItemProperty = 0x10000319;

    TemplateItemsPage(UIMessageHandlerBase* owner, CharacterScreenPorts& ports);

private:
    void FillItems(CharacterScreenPorts& ports);
};
