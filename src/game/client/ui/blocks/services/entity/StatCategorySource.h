// The stat-category table: for a category of data object, the property ids a stat panel lists.
// Its owner, the game data that carries the table, installs it; without it no category has a
// list. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/property/PropertyType.h"

class StatCategorySource {
public:
    virtual ~StatCategorySource() = default;
    // The category's property ids into out (replacing it); false when the category has none.
    virtual bool GetProperties(std::uint32_t category, std::vector<PropertyID>& out) const = 0;
};
void SetStatCategorySource(const StatCategorySource* source);
const StatCategorySource* GetStatCategorySource();
