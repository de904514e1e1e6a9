// The sound tab: the volumes and sound features, and the player's sound options when the page may show them.
#pragma once

#include <span>

#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmSoundOptionsPage final : public gmOptionsPage {
public:
    gmSoundOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    void BuildPage() override;

    static std::span<const OptionRowDesc> Rows();
};
