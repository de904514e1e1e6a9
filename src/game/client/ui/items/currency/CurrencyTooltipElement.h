// CurrencyTooltipElement (0x100001C7): the tooltip body of a currency, a self-sizing list whose
// rows come from its own templates: the header (icon and title) made with the element, then one
// row per property of the tooltip set applied to it, in the order applied (descriptions, the cap
// row, the flag row). A row the templates do not declare, or a child missing or of another
// class, is skipped. Main thread only.
#pragma once

#include "game/client/ui/blocks/lists/AutoSizeListBox.h"

class CurrencyTooltipElement : public AutoSizeListBox {
public:
    static constexpr std::uint32_t kClassId = 0x100001C7;
    static constexpr UIElementID kHeaderRow = 0x10002EF7, kIcon = 0x10002EE9, kTitle = 0x10002EEE;
    static constexpr UIElementID kDescriptionRow = 0x10002EEF, kCapRow = 0x10002EF9, kFlagRow = 0x10002EFA;
    static constexpr PropertyID kDescription = 0x10000F2A, kIconProperty = 0x10000E9C, kTitleProperty = 0x100047BA;
    static constexpr PropertyID kAboveCap = 0x100047C9, kFlagged = 0x100047CA;
    static constexpr StateID kAboveCapState = 0x100002B5;
    static constexpr std::uint32_t kIconDrawMode = 4;

    CurrencyTooltipElement(LayoutDesc* layout, const ElementDesc& desc);
    ~CurrencyTooltipElement() override = default;

    void ApplyProperty(const PropertyValue& value) override;

    void AddTextRow(const StringInfo& text);
    void SetIcon(std::uint32_t icon);
    void SetTitle(const StringInfo& text);

protected:
    // The template row of that id, appended to the list; null when none is declared.
    UIElement* CreateRow(UIElementID id);
    UIElement* FindHeader();
};
