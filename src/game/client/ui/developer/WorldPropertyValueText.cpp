#include "game/client/ui/developer/WorldPropertyValueText.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <string>

#include "core/string/RefString.h"
#include "engine/shared/property/PropertyValue.h"
#include "platform/crt/Numbers.h"

namespace worldpropvalue {

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool OnlyBlanks(const char16_t* at)
{
    for (; *at != 0; ++at)
        if (!IsBlank(*at)) return false;
    return true;
}

// The parsers read up to a terminator, so an answer with a NUL inside is refused whole.
bool HasEmbeddedNul(std::u16string_view text)
{
    return text.find(u'\0') != std::u16string_view::npos;
}

} // namespace

std::optional<std::int32_t> ParseInt(std::u16string_view text)
{
    if (HasEmbeddedNul(text)) return std::nullopt;
    const std::u16string owned = std::u16string(text);
    const char16_t* end = nullptr;
    errno = 0;
    const std::int32_t value = platform::StrToL32W(owned.c_str(), &end, 0);
    if (errno == ERANGE || end == owned.c_str() || !OnlyBlanks(end)) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::u16string_view text)
{
    if (HasEmbeddedNul(text)) return std::nullopt;
    const std::u16string owned = std::u16string(text);
    const char16_t* end = nullptr;
    const double value = platform::StrToDW(owned.c_str(), &end);
    if (end == owned.c_str() || !OnlyBlanks(end)) return std::nullopt;
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(value);
}

bool ApplyText(PropertyValue& value, std::u16string_view text)
{
    if (text.empty()) return false;
    switch (value.GetType()) {
    case PropertyType::Int: {
        const std::optional<std::int32_t> number = ParseInt(text);
        return number.has_value() && value.SetInt(*number);
    }
    case PropertyType::Float: {
        const std::optional<float> number = ParseFloat(text);
        return number.has_value() && value.SetFloat(*number);
    }
    case PropertyType::String: {
        if (HasEmbeddedNul(text)) return false;
        const std::u16string owned = std::u16string(text);
        return value.SetText(RefWString(owned.c_str()));
    }
    default:
        return false;
    }
}

} // namespace worldpropvalue
