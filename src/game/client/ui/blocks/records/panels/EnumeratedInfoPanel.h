// EnumeratedInfoPanel (0x100000BB): shows one enumerated value: its name (enumeration 0x10000085)
// in the first text 0x10000F93, and what the scripts tell of it (two integers a, b and a time t):
// with b set, either the counts a and b in the second text 0x10000F94 and the tooltip, or, with
// a at 0 and a time left, the countdown 0x10000F97 running for t. A countdown that reaches zero
// refreshes the panel. Missing children are skipped. Always offers a tooltip. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class CountdownTextElement;
class UIElement_Text;

class EnumeratedInfoPanel : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x100000BB;
    static constexpr UIElementID kFirstText = 0x10000F93, kSecondText = 0x10000F94, kCountdown = 0x10000F97;
    static constexpr std::uint32_t kCountdownClass = 0x100000AC, kValueNames = 0x10000085;
    static constexpr std::uint32_t kTable = 0x10000065, kNameToken = 0x02047C84, kNameVariable = 0x0689C009;
    static constexpr std::uint32_t kCountToken = 0x08E04284, kCountTooltipToken = 0x0B28B9A0, kTimeTooltipToken = 0x04286E50;
    static constexpr std::uint32_t kFirstCountVariable = 0x08698ED3, kSecondCountVariable = 0x098ECF00;
    static constexpr PropertyID kShownText = 0x10003B32, kShownValue = 0x100015DD;
    static constexpr std::uint32_t kCountdownEnded = 0x10000011;

    EnumeratedInfoPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~EnumeratedInfoPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void SetValue(std::uint32_t value);
    void Refresh();
    bool WantsTooltip() const { return true; }

    std::uint32_t GetValue() const { return m_value; }
    CountdownTextElement* GetCountdown() const { return m_countdown; }

private:
    UIElement_Text* m_firstText = nullptr;
    UIElement_Text* m_secondText = nullptr;
    CountdownTextElement* m_countdown = nullptr;
    std::uint32_t m_value = 0;
};
