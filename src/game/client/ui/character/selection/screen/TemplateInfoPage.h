// The template screen's info page: its layout's tree with nothing of its own to fill; its close
// button closes it.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/base/GameUIPanel.h"

class TemplateInfoPage final : public GameUIPanel {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000EA;
    static constexpr UIElementID kRoot = 0x100032D9, kClose = 0x100032DB;

    explicit TemplateInfoPage(UIMessageHandlerBase* owner) : GameUIPanel(owner, kLayoutKey, kRoot, kClose) {}
};
