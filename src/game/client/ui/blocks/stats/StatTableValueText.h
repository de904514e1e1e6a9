// StatTableValueText (0x100001EF): a stat table cell. Numbers go through one string token with
// the variable "VALUE", so grouping and decimals come from the string table entry; a StringInfo
// is shown as it is. A value of any other type is refused and leaves the cell unchanged.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"

class PropertyValue;

class StatTableValueText : public UIElement_Text {
public:
    static constexpr std::uint32_t kClassId = 0x100001EF;
    static constexpr std::uint32_t kValueToken = 0x0A4C8765, kValueTable = 0x10000093;

    StatTableValueText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~StatTableValueText() override = default;

    // formatFlags is the number variable's format word (0: no grouping).
    virtual bool SetSignedValue(std::int64_t value, std::uint32_t formatFlags);
    virtual bool SetUnsignedValue(std::uint64_t value, std::uint32_t formatFlags);
    virtual bool SetFloatValue(double value, std::uint16_t precision, std::uint32_t formatFlags);
    virtual bool SetStringInfoValue(const StringInfo& text);
    // Float (precision 1), StringInfo and signed integer values; false for any other type.
    virtual bool SetPropertyValueText(const PropertyValue& value);
};
