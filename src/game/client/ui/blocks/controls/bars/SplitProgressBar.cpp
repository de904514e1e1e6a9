/*
 * Lays out two meter parts across the bar and shows the same numbers as text. ApplyProperty finds
 * the parts; SetValues then limits the values, divides the width by the maxima, fills each part
 * and hands the numbers to the label and tooltip. The first part must be resolved before SetValues
 * can succeed, while the second is optional.
 */
#include "game/client/ui/blocks/controls/bars/SplitProgressBar.h"

#include <algorithm>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

void SplitProgressBar::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    const PropertyID id = value.GetPropertyID();
    if (id != kFirstPart && id != kSecondPart) return;
    UIElement* part = FindElementNamedByValue(this, value);
    // An element that is not of type 17 counts as missing, and the assignment below then clears a
    // part found earlier.
    if (part != nullptr && part->IsA(17) == nullptr) part = nullptr;
    (id == kFirstPart ? m_first : m_second) = part;
}

// Truncates the share's portion of the bar's width to whole pixels, in doubles so that the product
// cannot overflow 32 bits: width 200, share 30 and total 120 give 50.
std::int32_t SplitProgressBar::GetSplitWidth(std::int32_t share, std::int32_t total) const
{
    if (total < 1) return 0;
    const std::int32_t width = GetWidth();
    const double split = static_cast<double>(width) * static_cast<double>(share) / static_cast<double>(total);
    // A share can exceed the total when the other maximum is negative: 10 and -5 total 5, which
    // would give twice the width.
    if (split > static_cast<double>(width)) return width;
    return static_cast<std::int32_t>(split);
}

bool SplitProgressBar::SetValues(std::int32_t firstValue, std::int32_t firstMax, std::int32_t secondValue,
                                 std::int32_t secondMax)
{
    // The limited values go to the texts as well as to the fill, so 130 of 100 is reported as 100.
    firstValue = std::min(firstValue, firstMax);
    secondValue = std::min(secondValue, secondMax);
    const std::int32_t total = firstMax + secondMax;
    if (total <= 0 || m_first == nullptr) return false;
    const std::int32_t w1 = GetSplitWidth(firstMax, total);
    m_first->SetPosition(0, m_first->GetLayoutRect().top);
    m_first->SetSize(w1, m_first->GetHeight());
    SetElementProgress(m_first, static_cast<std::uint32_t>(firstValue), static_cast<std::uint32_t>(firstMax), nullptr);
    if (m_second != nullptr) {
        m_second->SetPosition(w1, m_second->GetLayoutRect().top);
        // The second part takes the rest instead of its own truncated share, which leaves no gap:
        // with width 100 and maxima 1 and 2 the parts get 33 and 67.
        m_second->SetSize(GetWidth() - w1, m_second->GetHeight());
        SetElementProgress(m_second, static_cast<std::uint32_t>(secondValue), static_cast<std::uint32_t>(secondMax),
                           nullptr);
    }
    UpdateLabel(firstValue, firstMax, secondValue, secondMax, total);
    return true;
}

void SplitProgressBar::UpdateLabel(std::int32_t firstValue, std::int32_t firstMax, std::int32_t secondValue,
                                   std::int32_t secondMax, std::int32_t total)
{
    // Comes first because a bar without a label returns early below and would miss its tooltip
    // update.
    UpdateTooltip(firstValue, firstMax, secondValue, secondMax, total);
    UIElement_Text* label = AsTextElement(FindElementNamedByProperty(this, kLabel));
    if (label == nullptr) return;
    StringInfo text = GetLabelTemplate();
    SetNumbers(text, firstValue, firstMax, secondValue, secondMax, total);
    // A text that does not resolve leaves the label as it was.
    if (text.Resolve(true, false)) label->SetTextContent(text);
}

void SplitProgressBar::UpdateTooltip(std::int32_t firstValue, std::int32_t firstMax, std::int32_t secondValue,
                                     std::int32_t secondMax, std::int32_t total)
{
    bool own = false;
    if (!GetBoolProperty(kOwnTooltip, own) || !own) return;
    StringInfo text = GetTooltipTemplate();
    SetNumbers(text, firstValue, firstMax, secondValue, secondMax, total);
    if (text.Resolve(true, false)) SetText(text);
}

StringInfo SplitProgressBar::TemplateOf(PropertyID id) const
{
    StringInfo text;
    if (!GetStringInfoProperty(id, text)) {
        text = StringInfo();
        text.SetTokenAndTable(kDefaultToken, kDefaultTable);
    }
    return text;
}

void SplitProgressBar::SetNumbers(StringInfo& text, std::int32_t firstValue, std::int32_t firstMax,
                                  std::int32_t secondValue, std::int32_t secondMax, std::int32_t total)
{
    text.SetIntVariable(kFirstValueVar, firstValue);
    text.SetIntVariable(kFirstMaxVar, firstMax);
    text.SetIntVariable(kSecondValueVar, secondValue);
    text.SetIntVariable(kSecondMaxVar, secondMax);
    text.SetIntVariable(kTotalVar, total);
}
