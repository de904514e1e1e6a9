/*
 * Writes a value into a table cell as text. Each number setter fills the "VALUE" variable of the
 * same string template and ends in SetStringInfoValue, and SetPropertyValueText picks the setter
 * by the value's type.
 */
#include "game/client/ui/blocks/stats/StatTableValueText.h"

#include "core/string/NameHash.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr std::int16_t kRadix = 10;

StringInfo ValueTemplate()
{
    StringInfo text;
    text.SetTokenAndTable(StatTableValueText::kValueToken, StatTableValueText::kValueTable);
    return text;
}

} // namespace

bool StatTableValueText::SetSignedValue(std::int64_t value, std::uint32_t formatFlags)
{
    StringInfo text = ValueTemplate();
    text.SetTaggedIntVariable(NameHash("VALUE"), value, kRadix, formatFlags);
    return SetStringInfoValue(text);
}

// Kept apart from the signed form because values from 2^63 upwards do not fit in a signed 64-bit
// integer.
bool StatTableValueText::SetUnsignedValue(std::uint64_t value, std::uint32_t formatFlags)
{
    StringInfo text = ValueTemplate();
    text.SetTaggedNumberVariable(NameHash("VALUE"), value, kRadix, formatFlags);
    return SetStringInfoValue(text);
}

bool StatTableValueText::SetFloatValue(double value, std::uint16_t precision, std::uint32_t formatFlags)
{
    StringInfo text = ValueTemplate();
    text.SetTaggedFloatVariable(NameHash("VALUE"), value, precision, kRadix, formatFlags);
    return SetStringInfoValue(text);
}

bool StatTableValueText::SetStringInfoValue(const StringInfo& text)
{
    SetTextContent(text);
    // No failure is reported here, so the number setters answer true as well.
    return true;
}

bool StatTableValueText::SetPropertyValueText(const PropertyValue& value)
{
    switch (value.GetType()) {
    case PropertyType::Float: {
        float number = 0;
        value.GetFloat(number);
        return SetFloatValue(number, 1, 0);
    }
    case PropertyType::StringInfo: {
        StringInfo text;
        value.GetStringInfo(text);
        return SetStringInfoValue(text);
    }
    case PropertyType::Int: {
        std::int32_t number = 0;
        value.GetInt(number);
        // The 32-bit value widens with its sign, so -3 stays -3.
        return SetSignedValue(number, 0);
    }
    default:
        // Returns before any text is set, so the cell keeps what it showed.
        return false;
    }
}
