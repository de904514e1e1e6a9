/*
 * Holds the one installed table pointer without owning it; null until a source is set.
 */
#include "game/client/ui/blocks/services/entity/StatCategorySource.h"

namespace {

const StatCategorySource* g_statCategories = nullptr;

} // namespace

void SetStatCategorySource(const StatCategorySource* source)
{
    g_statCategories = source;
}

const StatCategorySource* GetStatCategorySource()
{
    return g_statCategories;
}
