// A finished polygon (plane computed) from its loop of points, for geometry fixtures.
#pragma once

#include <initializer_list>

#include "engine/shared/geometry/Polygon.h"

namespace testsupport {

inline Polygon MakePolygon(std::initializer_list<Vec3> points)
{
    Polygon polygon;
    for (const Vec3& p : points)
        polygon.Append(p);
    polygon.ComputePlane();
    return polygon;
}

} // namespace testsupport
