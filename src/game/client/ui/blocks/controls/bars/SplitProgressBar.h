// SplitProgressBar (0x10000230): two quantities side by side in one bar. The width is shared
// between the two meter parts in proportion to their maxima, each part filled by its own value;
// a label child and the bar's own tooltip can show the five numbers through their templates.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/stringtable/StringInfo.h"

class SplitProgressBar : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000230;
    static constexpr PropertyID kFirstPart = 0x100060F9, kSecondPart = 0x100060F8, kLabel = 0x100060FD;
    static constexpr PropertyID kLabelTemplate = 0x100060FB, kOwnTooltip = 0x100060FF, kTooltipTemplate = 0x100060FA;
    static constexpr std::uint32_t kDefaultTable = 0x10000065, kDefaultToken = 0x0295D8B5;
    static constexpr std::uint32_t kFirstValueVar = 0x0F73F915, kFirstMaxVar = 0x03D3F885,
                                   kSecondValueVar = 0x0CA19945, kSecondMaxVar = 0x000198D5,
                                   kTotalVar = 0x0F9240D5;

    SplitProgressBar(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void ApplyProperty(const PropertyValue& value) override;

    // False (nothing changed) when the maxima sum to 0 or less or the first part is missing.
    virtual bool SetValues(std::int32_t firstValue, std::int32_t firstMax, std::int32_t secondValue,
                           std::int32_t secondMax);
    virtual void UpdateLabel(std::int32_t firstValue, std::int32_t firstMax, std::int32_t secondValue,
                             std::int32_t secondMax, std::int32_t total);
    virtual void UpdateTooltip(std::int32_t firstValue, std::int32_t firstMax, std::int32_t secondValue,
                               std::int32_t secondMax, std::int32_t total);

    std::int32_t GetSplitWidth(std::int32_t share, std::int32_t total) const;
    StringInfo GetLabelTemplate() const { return TemplateOf(kLabelTemplate); }
    StringInfo GetTooltipTemplate() const { return TemplateOf(kTooltipTemplate); }
    UIElement* GetFirstPart() const { return m_first; }
    UIElement* GetSecondPart() const { return m_second; }

private:
    StringInfo TemplateOf(PropertyID id) const;
    static void SetNumbers(StringInfo& text, std::int32_t firstValue, std::int32_t firstMax, std::int32_t secondValue,
                           std::int32_t secondMax, std::int32_t total);

    UIElement* m_first = nullptr;
    UIElement* m_second = nullptr;
};
