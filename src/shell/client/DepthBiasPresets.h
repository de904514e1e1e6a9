// The depth-bias presets of the render device come from the game data: two property
// collections (mapped keys 355 and 356 of the material map) list entries of an index and three
// values. Entries the data does not name keep the values they had.
#pragma once

#include <array>

class PropertyCollection;

using DepthBiasPresetTable = std::array<std::array<float, 3>, 16>;

// Stores each listed entry of one collection whose index is below 16: constant bias, slope-
// scaled bias and the third value, each only when the data gives it as a float.
void ReadDepthBiasPresetList(const PropertyCollection& collection, DepthBiasPresetTable& presets);
// Both database objects, in key order; a missing object changes nothing.
void ReadDepthBiasPresetObjects(DepthBiasPresetTable& presets);
