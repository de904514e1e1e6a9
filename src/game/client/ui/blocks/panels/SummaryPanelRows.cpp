/*
 * Builds small elements from mapped layouts and fills them with string-table texts. The three
 * count tooltips share MakeCountTooltip, which a constant CountTooltip record steers, while
 * AddIconRow builds a list row and appends it. Both look up the children they need before filling
 * them, and an element that can't be completed is destroyed instead of being handed on.
 */
#include "game/client/ui/blocks/panels/SummaryPanelRows.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

struct CountTooltip {
    std::uint32_t element, text, textToken, tooltipToken, variable;
    bool needsText;   // A and B give no element without their text child
    bool sharedSetter; // C sets its tooltip through the shared setter
};

using R = SummaryPanelRows;
constexpr CountTooltip kTooltipA{R::kCountA, R::kCountAText, 0x910003, 0xC6634D0, 0x513, true, false};
constexpr CountTooltip kTooltipB{R::kCountB, R::kCountBText, 0xC5DD904, 0x89D3D10, 0x590, true, false};
constexpr CountTooltip kTooltipC{R::kCountC, R::kCountCText, 0xC61A133, 0xD051020, 0x539D, false, true};

// The count travels as 64 bits so that one parameter holds both ranges: -5 from a signed caller
// stays -5, and 4000000000 from the unsigned one stays positive.
StringInfo CountText(std::uint32_t token, std::uint32_t variable, std::int64_t count, bool isSigned)
{
    StringInfo text;
    text.SetTokenAndTable(token, SummaryPanelRows::kTextTable);
    if (isSigned)
        text.SetIntVariable(variable, count);
    else
        text.SetUIntVariable(variable, static_cast<std::uint64_t>(count));
    return text;
}

// Gives null when the manager, the layout element or a required text child is missing. With
// needsText false, a missing child only drops the inner text and the element still gets its
// tooltip.
UIElement* MakeCountTooltip(const CountTooltip& kind, std::int64_t count, bool isSigned)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return nullptr;
    UIElement* element = manager->CreateElementFromMappedLayout(nullptr, SummaryPanelRows::kLayoutTable, kind.element);
    if (element == nullptr) return nullptr;
    auto* text = AsTextElement(FindChildElementOfType16(element, kind.text));
    if (text == nullptr && kind.needsText) {
        element->DestroyLater();
        return nullptr;
    }
    if (text != nullptr) text->SetTextContent(CountText(kind.textToken, kind.variable, count, isSigned));
    const StringInfo tooltip = CountText(kind.tooltipToken, kind.variable, count, isSigned);
    if (kind.sharedSetter) {
        SetElementTooltipText(element, tooltip);
    } else {
        element->SetText(tooltip);
        element->SetBoolProperty(uiprop::kShowsTooltip, true);
    }
    return element;
}

} // namespace

namespace SummaryPanel {

UIElement* MakeCountTooltipA(std::int32_t count)
{
    return MakeCountTooltip(kTooltipA, count, true);
}

UIElement* MakeCountTooltipB(std::int32_t count)
{
    return MakeCountTooltip(kTooltipB, count, true);
}

UIElement* MakeCountTooltipC(std::uint32_t count)
{
    return MakeCountTooltip(kTooltipC, count, false);
}

// The highlighted flag only picks the layout the row is made from; both layouts must hold the same
// text and picture children.
bool AddIconRow(UIElement_ListBox* rows, const StringInfo& text, DID image, const StringInfo& tooltip,
                bool highlighted)
{
    UIElementManager* manager = GetUIElementManager();
    if (rows == nullptr || manager == nullptr) return false;
    UIElement* row = manager->CreateElementFromMappedLayout(
        nullptr, SummaryPanelRows::kLayoutTable, highlighted ? SummaryPanelRows::kHighlightedRow : SummaryPanelRows::kPlainRow);
    if (row == nullptr) return false;
    auto* label = AsTextElement(FindChildElementOfType16(row, SummaryPanelRows::kRowText));
    UIElement* picture = FindChildElementOfClass(row, SummaryPanelRows::kRowImage, 14);
    if (label == nullptr || picture == nullptr) {
        row->DestroyLater();
        return false;
    }
    label->SetTextContent(text);
    picture->SetImageSource(image, SummaryPanelRows::kImageDrawMode);
    picture->SetText(tooltip);
    // Appending comes last, so the list does not receive a half-filled row. A row the list refuses
    // has no other holder here and is destroyed.
    if (rows->AppendItem(row)) return true;
    row->DestroyLater();
    return false;
}

} // namespace SummaryPanel
