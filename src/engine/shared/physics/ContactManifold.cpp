/*
 * Resolves touched bodies to their owners and tests those against a filter.
 */
#include "engine/shared/physics/ContactManifold.h"

#include "engine/shared/physics/ObjectFilter.h"
#include "platform/physkit/PhysKit.h"

bool ContactPoint::GetTouchedRef(WorldObjectRef& out) const
{
    return touchedCollidable != nullptr && WorldObjectRef::FromKitObject(*touchedCollidable, out);
}

bool ContactManifold::AnyPointMatching(ObjectFilter& filter) const
{
    for (std::uint32_t i = m_points.Count(); i-- > 0;) {
        WorldObjectRef touched;
        // A Test result of 0 means a match; ownerless points never reach the filter.
        if (m_points[i].GetTouchedRef(touched) && filter.Test(touched) == 0) return true;
    }
    return false;
}
