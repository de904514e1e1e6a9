// LocationPoint (script value type 2478): a place in the world with a number and a flag, as game
// scripts keep lists of places. Scripts see it in its property form: an object value of
// property 0x100029B4 with the position, the number and the flag as members.
//
// Saved form: the position (a one-byte form code, then that form), the number (IEEE single)
// and the flag (one byte, 0 or 1).
#pragma once

#include "engine/shared/position/Position.h"

class Archive;
class PropertyValue;

class LocationPoint {
public:
    LocationPoint() = default;

    // Same location, frames and numbers within 0.0002, same flag.
    static bool Equals(const LocationPoint& a, const LocationPoint& b);
    // Same region (when either is set), blocks and, unless both are open, cell; nothing else.
    static bool SamePlace(const LocationPoint& a, const LocationPoint& b);
    void ToProperty(PropertyValue& out) const;
    // Only from a value of the point's own property; a missing or mistyped member keeps its field.
    void FromProperty(const PropertyValue& in);
    void Serialize(Archive& archive);

    Position position;
    float value = 0.0f;
    bool flag = false;
};
