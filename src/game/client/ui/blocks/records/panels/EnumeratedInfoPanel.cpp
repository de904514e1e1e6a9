/*
 * Shows one value through its name, its counts or a countdown, all rebuilt by Refresh. SetValue
 * stores the value and refreshes, and the end of the panel's own countdown refreshes again for the
 * same value, so the services are asked anew for what is to be shown next. UpdateChildren finds
 * the child elements that Refresh writes to.
 */
#include "game/client/ui/blocks/records/panels/EnumeratedInfoPanel.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"

namespace {

StringInfo InfoText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, EnumeratedInfoPanel::kTable);
    return text;
}

} // namespace

EnumeratedInfoPanel::~EnumeratedInfoPanel() = default;

void EnumeratedInfoPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    m_firstText = AsTextElement(FindChildElementOfType16(this, kFirstText));
    m_secondText = AsTextElement(FindChildElementOfType16(this, kSecondText));
    UIElement* countdown = FindChildElementOfClass(this, kCountdown, kCountdownClass);
    m_countdown = countdown != nullptr ? dynamic_cast<CountdownTextElement*>(countdown) : nullptr;
}

int EnumeratedInfoPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kCountdownEnded && m_countdown != nullptr) {
        // The id comes from the target element when the message carries one, otherwise from the
        // bare id, so that the end of some other countdown does not refresh this panel.
        const UIElementID subject = message.target != nullptr ? message.target->GetElementID() : message.targetId;
        if (subject == m_countdown->GetElementID()) Refresh();
    }
    return UIElement::HandleMessage(message);
}

void EnumeratedInfoPanel::SetValue(std::uint32_t value)
{
    m_value = value;
    Refresh();
}

void EnumeratedInfoPanel::Refresh()
{
    StringInfo name;
    // When the value has no name, the first text and the two properties keep what they showed
    // before.
    if (EnumMapper::LookupStringInfo(kValueNames, m_value, name)) {
        StringInfo shown = InfoText(kNameToken);
        shown.SetVariableStringInfo(kNameVariable, name);
        if (m_firstText != nullptr) m_firstText->SetTextContent(shown);
        SetStringInfoProperty(kShownText, shown);
        SetEnumProperty(kShownValue, m_value);
    }
    std::int32_t a = 0, b = 0;
    float t = 0.0f;
    // A failed query may have written some of the outputs, so all three are put back to zero,
    // which leads to the blank display below.
    if (!GetRecordPanelServices().EnumeratedInfo(m_value, a, b, t)) {
        a = b = 0;
        t = 0.0f;
    }
    // Everything below the name is blanked first, so each exit only has to add its own part and
    // nothing of the previous value stays.
    if (m_secondText != nullptr) m_secondText->ResetContent();
    ClearText();
    if (m_countdown != nullptr) m_countdown->SetVisible(false);
    if (b == 0) return;
    // Counts win over time: a = 2, b = 5 shows the counts even with t above 0, while a = 0, b = 5,
    // t = 30 runs the countdown.
    if (a != 0) {
        StringInfo counts = InfoText(kCountToken);
        StringInfo tooltip = InfoText(kCountTooltipToken);
        for (StringInfo* text : {&counts, &tooltip}) {
            text->SetIntVariable(kFirstCountVariable, a);
            text->SetIntVariable(kSecondCountVariable, b);
        }
        if (m_secondText != nullptr) m_secondText->SetTextContent(counts);
        SetText(tooltip);
        return;
    }
    if (t > 0.0f) {
        if (m_countdown != nullptr) {
            m_countdown->SetVisible(true);
            // The length is set before the start, so the countdown runs for this value's time and
            // not an earlier one.
            m_countdown->SetFloatProperty(CountdownTextElement::kLength, t);
            m_countdown->Update(true);
            m_countdown->Start(-1.0);
        }
        SetText(InfoText(kTimeTooltipToken));
        return;
    }
    SetText(StringInfo());
}
