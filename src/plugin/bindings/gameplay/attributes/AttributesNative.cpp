/*
 * Keeps one process-wide number, 0 until set, and splits money amounts into parts.
 */
#include "plugin/bindings/gameplay/attributes/AttributesNative.h"

namespace {

std::int32_t g_destinyPoints = 0;

} // namespace

void SetGameplayDestinyPoints(std::int32_t value)
{
    g_destinyPoints = value;
}

std::int32_t GetGameplayDestinyPoints()
{
    return g_destinyPoints;
}

LuaValueArray MoneyComponents(std::uint32_t amount)
{
    LuaValueArray parts;
    // For example, 1234567 gives 67, then 12345 mod 1000 = 345, then 12; the last part has no
    // upper wrap.
    parts.Append(LuaValue(static_cast<double>(amount % 100)));
    parts.Append(LuaValue(static_cast<double>((amount / 100) % 1000)));
    parts.Append(LuaValue(static_cast<double>(amount / 100000)));
    return parts;
}
