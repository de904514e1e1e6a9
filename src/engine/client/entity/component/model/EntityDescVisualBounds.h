// The box and radius of an entity description's visual parts, for the scripts that size things
// by a description without making an entity of it.
//
// Both build the parts anew on each call and keep nothing. Their result is the only report: they
// log nothing. When the description does not load, the caller's box or radius is left as it was;
// once it has loaded, the box receives the union of the parts' boxes whether that is valid or not.
#pragma once

#include <cstdint>

class BoundingBox;

// True when the union of the parts' boxes is a finite box with no axis reversed.
bool GetEntityDescVisualBox(std::uint32_t descId, BoundingBox& box);
// Half of the longest side of that box; false (radius untouched) when the box is not valid.
bool GetEntityDescVisualRadius(std::uint32_t descId, float& radius);

// Grows `box` by `part` on each axis; a NaN bound, or one not beyond the current, changes nothing.
void MergeVisualBox(const BoundingBox& part, BoundingBox& box);
