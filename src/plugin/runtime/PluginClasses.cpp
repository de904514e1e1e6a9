#include "plugin/runtime/PluginClasses.h"

#include <bitset>

namespace {

std::bitset<65536>& DisabledFeatures()
{
    static std::bitset<65536> disabled;
    return disabled;
}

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

bool IsPluginFeatureEnabled(std::uint32_t feature)
{
    return feature < 65536 && !DisabledFeatures().test(feature);
}

void SetPluginFeatureEnabled(std::uint32_t feature, bool enabled)
{
    if (feature < 65536) DisabledFeatures().set(feature, !enabled);
}

void ResetPluginFeatures()
{
    DisabledFeatures().reset();
}

bool IsPluginClassEnabled(const PluginClassRow& row)
{
    return IsPluginFeatureEnabled(1) && IsPluginFeatureEnabled(row.feature);
}
