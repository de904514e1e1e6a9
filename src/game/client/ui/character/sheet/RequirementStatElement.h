// RequirementStatElement (0x10000086): a stat display whose tooltip is the requirement text: a
// line for its own stat and label, then, once the player is there, one line per entry of its
// modifier list, each with the player's value and the share the element's rating fraction
// gives for it. The text shows the stat's value as every stat display does; the tooltip is
// copied to the linked element. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/character/sheet/StatDisplayElement.h"
#include "game/client/ui/blocks/text/RequirementText.h"

class RequirementStatElement : public StatDisplayElement, private RequirementTextHost {
public:
    static constexpr std::uint32_t kClassId = 0x10000086;

    RequirementStatElement(LayoutDesc* layout, const ElementDesc& desc);

    void Refresh() override;

private:
    UIElement& GetElement() override { return *this; }
    PropertyID GetOwnPropertyId() override { return m_statProperty; }
    StringInfo GetOwnLabel() override { return m_label; }
    bool IsReady() override;
    void Evaluate(PropertyID id, float c, float& x, float& y) override;
    void SinkText(const StringInfo& text) override { ShareTooltip(text); }
};
