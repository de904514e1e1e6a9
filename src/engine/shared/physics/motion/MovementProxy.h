// MovementProxy: moves a mobile entity through the landblock physics worlds by swept steps.
//
// The proxy keeps one phantom of the entity's shape in every landblock world its swept box
// overlaps (offsets of 160 units across landblock edges), casts them together, keeps the
// contact manifold of the surfaces the entity leans on, slides along them, steps up once per
// move over low obstacles, refuses to walk off ledges when asked, and reports every surface it
// touched or passed through. It also answers whether the entity is supported and whether it
// stands on walkable ground ("controlled surface").
//
// Guarantees:
//   - a step longer than 500 units, or a placement without a world for the proxy's own
//     landblock, fails without moving anything further;
//   - a step whose duration is not positive only places the proxy where it is and reports a
//     zero velocity, never an infinite one;
//   - a failed step-up leaves the manifold as it was.
// The owner (the entity's physics) is reached through MovementProxyOwner. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/physics/motion/ManifoldTracker.h"
#include "engine/shared/physics/motion/MoveStepRecords.h"
#include "engine/shared/physics/motion/SurfaceCollector.h"
#include "engine/shared/physics/world/WorldObjectRef.h"

class Archive;
class CachingEntityPhantom;
class PhysicsWorld;
class ObjectFilter;

// What the proxy needs of the entity it moves.
class MovementProxyOwner {
public:
    // A new phantom of the entity's shape, collision filter and ethereal flag standing at the
    // point of a world (one reference for the caller), or null. The proxy's casts run against
    // the overlaps it caches.
    virtual CachingEntityPhantom* CreateProxyPhantom(const Vec3& pointInWorld) = 0;
    // The entity's shape box around its origin.
    virtual void GetProxyBounds(Vec3& minimum, Vec3& maximum) = 0;
    virtual float GetProxyRadius() = 0;
    // Kind-2 entities cannot walk slopes beyond 45°, every other one up to 70°.
    virtual bool IsProxyKind2() = 0;
    // Whether the ground probe may see the body (not the entity's own).
    virtual bool ProbeAccepts(const platform::physkit::KitWorldObject& body) = 0;
    // The entity's query filter for the ground probe; null lets every object through.
    virtual ObjectFilter* GetProbeFilter() { return nullptr; }
    // Whether the surface test sees the body (not the entity's own bodies, nor what its rules
    // ignore).
    virtual bool CastAccepts(const platform::physkit::KitWorldObject&) { return true; }

protected:
    ~MovementProxyOwner() = default;
};

struct ProxyShapeParams {
    float radiusSquared = 0.0f;
    float radius = 0.0f;
    float startTolerance = 0.0f;
    float reserved = 0.0f;
    float one = 1.0f;
    float reserved2 = 0.0f;
    float reserved3 = 0.0f;
    float maxSlopeCosine = 0.70710677f;
};

struct WorldPhantomEntry {
    CellLocation worldLocation;
    Vec3 offset;
    CachingEntityPhantom* phantom = nullptr; // counted
};

struct GroundProbe {
    bool hit = false;
    float distance = 0.0f;
    Vec3 normal;
};

class MovementProxy {
public:
    static constexpr float kMaxMoveSquared = 250000.0f;
    static constexpr float kProbeLength = 10.0f;
    static constexpr float kSlopeCosineKind2 = 0.70710677f;  // cos 45°
    static constexpr float kSlopeCosineOthers = 0.34202015f; // cos 70°

    MovementProxy();
    ~MovementProxy();
    MovementProxy(const MovementProxy&) = delete;
    MovementProxy& operator=(const MovementProxy&) = delete;

    void Setup(MovementProxyOwner* owner);

    bool Move(const MoveRequest& request, const Position& start, MoveResult& result);
    bool TryStepUp(const MoveRequest& request, const Position& pos, float remaining, const float velocity[4],
                   float stepHeight, Position& out, float& timeUsed, float velocityOut[4]);
    void ProbeGround(const Position& pos, GroundProbe& out);
    bool CheckDrop(const MoveIterationResult& it, const Position& pos, const GroundProbe& start, GroundProbe& out);
    bool ReportTouches(const MoveRequest& request, const MoveIterationResult& it, const float v[4],
                       MoveResult& result);

    // --- Supporting surfaces ---
    bool IsSupported();
    bool IsControlled();
    void RefreshSurface();

    // --- World phantoms ---
    bool UpdateWorldPresence(const Position& pos, const float displacement[4]);
    bool PlaceAndCast(const Position& pos, const float displacement[4], double timeStamp);
    bool PlaceAt(const Position& pos, double timeStamp);
    bool RestoreManifold(const Position& pos, ContactManifold* manifold);
    void ClearWorldPresence();
    void SetEthereal(bool ethereal);
    // The key the proxy is filed under; a new key makes the supporting surface stale.
    void SetKey(const WorldObjectRef& key);
    const WorldObjectRef& GetKey() const noexcept { return m_key; }
    void OnWorldRemoved(const platform::physkit::KitWorld* world);
    bool IsOverlapping(const WorldObjectRef& ref) const;
    void RefreshFilter();
    void GatherSurfaceContacts();

    void Dump(RefString& out);
    void Serialize(Archive& archive);

    const Position& GetPosition() const noexcept { return m_position; }
    const ProxyShapeParams& GetShapeParams() const noexcept { return m_shape; }
    ManifoldTracker& GetTracker() noexcept { return m_tracker; }
    const std::vector<WorldPhantomEntry>& GetWorldPhantoms() const noexcept { return m_phantoms; }
    const std::vector<WorldCastRecord>& GetCastRecords() const noexcept { return m_records; }
    bool IsEthereal() const noexcept { return m_ethereal; }
    bool IsSurfaceValid() const noexcept { return m_surfaceValid; }

private:
    void DropEntry(std::size_t index);
    PhysicsWorld* FindPhysicsWorld(const CellLocation& location) const;
    platform::physkit::KitWorld* FindKitWorld(const CellLocation& location) const;
    // Solve one iteration from pos along velocity over time, and move pos by its displacement.
    bool StepAlong(Position& pos, const float velocity[4], float time, double timeStamp, MoveIterationResult& it);

    Position m_position;
    MovementProxyOwner* m_owner = nullptr;
    platform::physkit::KitWorld::BodyFilter m_accept;
    ManifoldTracker m_tracker;
    ProxyShapeParams m_shape;
    std::vector<WorldCastRecord> m_records;
    SurfaceCollector m_collector;
    bool m_supported = false;
    bool m_controlled = false;
    bool m_surfaceValid = false;
    bool m_ethereal = false;
    WorldObjectRef m_key;
    std::vector<WorldPhantomEntry> m_phantoms;
};
