/*
 * Turns a Vec2 to a heading; the length is read first because writing x and y destroys it.
 */
#include "core/math/Vec2.h"

#include "core/math/Heading.h"

void Vec2::SetDirection(const Heading& heading)
{
    const float len = Length();
    const float h = heading.ToRadians();
    x = FloatSin(h) * len;
    y = FloatCos(h) * len;
}
