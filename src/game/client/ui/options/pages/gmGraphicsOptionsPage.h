// The graphics tab: the render, quality and display settings, the costly ones registered as
// preview entries, the rows that need a newer graphics core gated by the running core, and the
// dependent rows linked to their parents.
#pragma once

#include <span>

#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmGraphicsOptionsPage final : public gmOptionsPage {
public:
    static constexpr std::uint32_t kSectionTable = 9;

    gmGraphicsOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    void BuildPage() override;

    static std::span<const OptionRowDesc> Rows();
};
