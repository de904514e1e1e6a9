/*
 * Keeps one destiny point value for the process, 0 until set.
 */
#include "plugin/bindings/gameplay/AttributesNative.h"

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
