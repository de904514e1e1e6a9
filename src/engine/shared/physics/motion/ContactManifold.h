// ContactPoint and ContactManifold: the surfaces a moving entity leans on, as points found by
// the world phantoms of its movement proxy, each naming the kit body it touches.
//
// The points keep plain pointers to kit objects; the manifold only reads them through their
// world-object properties (WorldObjectRef::FromKitObject), so a point on a body without an
// owner names nothing and matches no filter. The manifold is reference counted (one reference
// at creation). The movement proxy's tracker fills and rebases it. Main thread only.
//
// Guarantee: the manifold listens, exactly once, to the removal of every kit body one of its
// points touches, and drops all of a body's points when the body leaves its world or dies, so
// no point ever names a removed body. Every kit body counts, static ones included: a point on
// any removed body would otherwise dangle.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/position/Position.h"
#include "platform/physkit/PhysKit.h"

class ObjectFilter;
struct PhysicsOwnerInfo;

struct ContactPoint {
    static constexpr std::uint32_t kTypeCast = 0;
    static constexpr std::uint32_t kTypeStart = 1;

    // The reference of the touched body's owner; false when no body is touched or it has none.
    bool GetTouchedRef(WorldObjectRef& out) const;
    // "N [x y z] d distance Type: Start|Cast".
    void Describe(RefString& out) const;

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

class ContactManifold final : public platform::physkit::KitRemovalListener {
public:
    ContactManifold() = default;
    // A new manifold (one reference) holding the other's points and reference position.
    static ContactManifold* CopyOf(const ContactManifold& other);
    ContactManifold(const ContactManifold&) = delete;
    ContactManifold& operator=(const ContactManifold&) = delete;

    void AddRef() noexcept { ++m_references; }
    void Release()
    {
        if (--m_references == 0) delete this;
    }
    int GetReferenceCount() const noexcept { return m_references; }

    // From the last point to the first: whether a touched object's reference passes the filter.
    bool AnyPointMatching(ObjectFilter& filter) const;

    void Assign(const ContactManifold& other);
    void AddPoint(const ContactPoint& point);
    void RemovePoint(std::uint32_t index);
    void ReplacePoint(std::uint32_t index, const ContactPoint& point);
    void RemovePointsOfPhantom(const platform::physkit::KitPhantom* phantom);
    void RemovePointsMatching(ObjectFilter& filter);
    // Drops the points on bodies of that owner.
    void RemovePointsOfOwner(const PhysicsOwnerInfo& owner);
    // Re-expresses the points' offsets for a reference in another landblock.
    void Rebase(const Position& newReference);
    void Dump(RefString& out) const;

    // The kit told us a touched body left its world or is being destroyed.
    void OnKitObjectRemoved(platform::physkit::KitWorldObject& object) override;

    const Buffer<ContactPoint>& Points() const noexcept { return m_points; }
    std::uint32_t Count() const noexcept { return m_points.Count(); }
    Position referencePosition;

private:
    ~ContactManifold();
    bool OthersTouch(const platform::physkit::KitWorldObject* body, std::uint32_t except) const;
    bool OthersTouchBefore(std::uint32_t index) const;
    void Listen(const platform::physkit::KitWorldObject* body);
    void StopListening(const platform::physkit::KitWorldObject* body);
    void StopListeningToAll();
    void ListenToAll();

    Buffer<ContactPoint> m_points;
    int m_references = 1;
};
