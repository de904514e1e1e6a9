// The third of the character's option pages (created once the local player exists).
#pragma once

#include <span>

#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmPlayerOptionsPageThree final : public gmOptionsPage {
public:
    gmPlayerOptionsPageThree(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    void BuildPage() override;

    static std::span<const OptionRowDesc> Rows();
};
