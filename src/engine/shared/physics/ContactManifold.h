// ContactPoint and ContactManifold: the surfaces a moving entity leans on, as points found by
// the world phantoms of its movement proxy, each naming the kit body it touches.
//
// The points keep plain pointers to kit objects; the manifold only reads them through their
// world-object properties (WorldObjectRef::FromKitObject), so a point on a body without an
// owner names nothing and matches no filter. The manifold is reference counted (one reference
// at creation). The movement proxy's tracker fills and rebases it. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/shared/physics/WorldObjectRef.h"
#include "engine/shared/position/Position.h"

class ObjectFilter;
namespace platform::physkit {
class KitPhantom;
class KitWorldObject;
} // namespace platform::physkit

struct ContactPoint {
    static constexpr std::uint32_t kTypeCast = 0;
    static constexpr std::uint32_t kTypeStart = 1;

    // The reference of the touched body's owner; false when no body is touched or it has none.
    bool GetTouchedRef(WorldObjectRef& out) const;

    // The physics world the point was found in, and its landblock displacement from the proxy.
    CellLocation worldLocation;
    Vec3 offset;
    platform::physkit::KitPhantom* phantom = nullptr;
    // Contact position in the proxy's landblock coordinates (x, y, z, w).
    float position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vec3 normal;
    float distance = 0.0f;
    const platform::physkit::KitWorldObject* firstCollidable = nullptr;
    std::uint32_t firstShapeKey = 0;
    const platform::physkit::KitWorldObject* touchedCollidable = nullptr;
    std::uint32_t touchedShapeKey = 0;
    std::uint32_t type = kTypeCast;
    float castFraction = 0.0f;
};

class ContactManifold {
public:
    ContactManifold() = default;
    ContactManifold(const ContactManifold&) = delete;
    ContactManifold& operator=(const ContactManifold&) = delete;

    void AddRef() noexcept { ++m_references; }
    void Release()
    {
        if (--m_references == 0) delete this;
    }

    // From the last point to the first: whether a touched object's reference passes the filter.
    bool AnyPointMatching(ObjectFilter& filter) const;

    Buffer<ContactPoint>& Points() noexcept { return m_points; }
    const Buffer<ContactPoint>& Points() const noexcept { return m_points; }
    Position referencePosition;

private:
    ~ContactManifold() = default;
    Buffer<ContactPoint> m_points;
    int m_references = 1;
};
