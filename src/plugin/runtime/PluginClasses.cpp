/*
 * Looks up rows by linear scan and turns the restriction mask into yes or no answers. Class checks
 * and the count go through IsPluginFeatureEnabled, which asks TestPluginFeature twice, so one
 * check can call the reader twice.
 */
#include "plugin/runtime/PluginClasses.h"

#include "core/container/BitSet.h"

namespace {

PluginRestrictionMaskReader g_maskReader = nullptr;

} // namespace

const PluginClassRow* FindPluginClassRow(std::uint32_t key)
{
    for (const PluginClassRow& row : kPluginClassRows)
        if (row.key == key) return &row;
    return nullptr;
}

const char* GetPluginClassName(std::uint32_t key)
{
    const PluginClassRow* row = FindPluginClassRow(key);
    return row != nullptr ? row->name : "";
}

const PluginFeatureRow* FindPluginFeatureRow(std::uint32_t feature)
{
    for (const PluginFeatureRow& row : kPluginFeatureRows)
        if (row.feature == feature) return &row;
    return nullptr;
}

PluginRestrictionMaskReader SetPluginRestrictionMaskReader(PluginRestrictionMaskReader reader)
{
    const PluginRestrictionMaskReader previous = g_maskReader;
    g_maskReader = reader;
    return previous;
}

bool HasPluginRestrictionMaskReader()
{
    return g_maskReader != nullptr;
}

PluginRestrictionMaskReader GetPluginRestrictionMaskReader()
{
    return g_maskReader;
}

bool TestPluginFeature(std::uint32_t feature)
{
    // Feature 0 has to leave here, since feature - 1 would wrap around to the largest 32-bit
    // number.
    if (feature == 0 || g_maskReader == nullptr) return false;
    BitSet mask;
    if (!g_maskReader(mask)) return false;
    // With only bit 2 set, feature 3 is refused and feature 4, which reads bit 3, is allowed.
    return !mask.Test(feature - 1, false);
}

bool IsPluginFeatureEnabled(std::uint32_t feature)
{
    return TestPluginFeature(1) && TestPluginFeature(feature);
}

bool IsPluginClassEnabled(const PluginClassRow& row)
{
    return IsPluginFeatureEnabled(row.feature);
}

// Gives 0 when feature 1 is disallowed, whatever the other bits say.
std::uint32_t CountAllowedPluginFeatures()
{
    std::uint32_t allowed = 0;
    for (const PluginFeatureRow& row : kPluginFeatureRows)
        if (IsPluginFeatureEnabled(row.feature)) ++allowed;
    return allowed;
}
