// The first of the character's option pages: check boxes bound to the local player's properties.
#pragma once

#include <span>

#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmPlayerOptionsPageOne final : public gmOptionsPage {
public:
    gmPlayerOptionsPageOne(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    void BuildPage() override;

    static std::span<const OptionRowDesc> Rows();
};
