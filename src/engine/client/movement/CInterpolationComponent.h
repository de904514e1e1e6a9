// CInterpolationComponent: entity component type 22, the motion of an entity that does not
// move under its own control, shown between the server's timed snapshots.
//
// It keeps the newest 20 MotionSnapshots in a ring (an older one arriving late is dropped; one
// with the newest time replaces the newest) and, while registered with the physics clock,
// places the entity at the pose interpolated for the entity time minus the interpolation
// delay, publishes the motion properties the animation system reads, and unregisters once the
// entity has caught up with the newest snapshot. Property 1296 suspends it. A span whose end
// positions are not both valid jumps to the later snapshot instead of blending. Main thread;
// snapshots count atomically because their producer shares them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class MotionSnapshot {
public:
    MotionSnapshot() = default;
    MotionSnapshot(const MotionSnapshot&) = delete;
    MotionSnapshot& operator=(const MotionSnapshot&) = delete;

    std::uint32_t AddRef() { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release()
    {
        const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }
    std::uint32_t GetRefCount() const { return m_refCount.load(); }

    double time = 0.0;
    Position position;
    Vec3 velocity;
    std::uint8_t flags = 0;
    std::uint32_t motionMode = 0;
    std::uint32_t motionStyle = 0;

private:
    ~MotionSnapshot() = default;
    std::atomic<std::uint32_t> m_refCount{1};
};

// What a layer above may lay over the interpolation of an entity: it hears every snapshot the
// ring accepts and may take a frame's placement over. The component makes it at construction
// from the class the controller type registry files for the interpolation's controller type
// (none unless a layer above names one).
class InterpolationSmoother : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D004E}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D004Eull);
    virtual void Attach(WorldEntity* entity) = 0;
    virtual void Detach() = 0;
    virtual void OnSnapshot(const MotionSnapshot& snapshot) = 0;
    // True when it placed the entity this frame; the component then leaves the placement alone.
    virtual bool UpdateFrame(float seconds) = 0;

protected:
    virtual ~InterpolationSmoother() = default;
};

// The controller type whose class smooths interpolated entities; 0 (the default) for none.
void SetInterpolationControllerType(std::uint32_t type) noexcept;
std::uint32_t GetInterpolationControllerType() noexcept;
// The smoother of that type made through the ServiceRegistry (one reference), or null.
InterpolationSmoother* CreateInterpolationSmoother();

class CInterpolationComponent final : public EntityComponentBase, public PropertyObserver, public PhysicsClockClient {
public:
    // {C927AB85-54B7-4BA6-A59D-77EF0E07B0E8}
    static constexpr CLSID ClassId = MakeGuid(0xC927AB85, 0x54B7, 0x4BA6, 0xA59D, 0x77EF0E07B0E8ull);
    static constexpr std::uint32_t kComponentType = 22;
    static constexpr std::uint32_t kRingSize = 20;
    static constexpr PropertyID kPropertySuspend = 1296;

    CInterpolationComponent() = default;

    // --- EntityComponent ------------------------------------------------------------------
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentType; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void Update(float seconds) override;

    // --- The motion hub's snapshot operations -------------------------------------------
    void AddSnapshot(MotionSnapshot* snapshot);
    bool Reset(bool keep);
    void ClearSnapshots();
    void SetOrientationOverride(const Quaternion& rotation, double time);
    void SetOrientationOverrideAtNewest(const Quaternion& rotation);

    // A position event of the server's: the position becomes a snapshot stamped with the
    // entity's clock now, moving at the pace from the newest snapshot to it, in the motion
    // mode and style the entity shows; the interpolation then walks the entity there.
    void OnPositionEvent(const Position& position);

    // The pose at renderTime into out; the snapshot it rests on, or null for an empty ring.
    const MotionSnapshot* Interpolate(double renderTime, bool extrapolate, Position& out) const;

    // --- PropertyObserver (property 1296) ------------------------------------------------
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    // The suspension rule for a new value of 1296 (null: empty or removed).
    void OnSuspendValue(const bool* value);

    // --- PhysicsClockClient --------------------------------------------------------------
    std::uint32_t GetType() const override { return kComponentType; }
    void FixedUpdate(float dt) override { Update(dt); }

    std::uint32_t GetCount() const noexcept { return m_count; }
    const MotionSnapshot* GetSnapshot(std::uint32_t fromOldest) const
    {
        return fromOldest < m_count ? m_ring[(m_head + fromOldest) % kRingSize] : nullptr;
    }
    bool IsScheduled() const noexcept { return m_scheduled; }
    double GetOverrideTime() const noexcept { return m_overrideTime; }
    const Quaternion& GetOverrideRotation() const noexcept { return m_overrideRotation; }
    bool IsSuspended() const noexcept { return m_suspended; }
    InterpolationSmoother* GetSmoother() const noexcept { return m_smoother; }

    // The motion state a controller over the interpolation keeps for the entity: velocities the
    // entity is pushed by (extra), moves by on its own (input) and was launched with (launch).
    // The interpolation itself reads none of them.
    struct MotionState {
        Vec3 extra;
        Vec3 input;
        Vec3 launch;
    };
    MotionState& GetMotionState() noexcept { return m_motionState; }
    // A snapshot's motion becomes the entity's: its flag bit (747), motion state (513, 1301),
    // second state word (1671), velocity (1372/1054/581 and the physics velocity). A smoother
    // that places the entity itself adopts its samples through this too.
    void AdoptMotion(const Vec3& velocity, std::uint8_t flags, std::uint32_t motionMode, std::uint32_t motionStyle);
    void ApplySnapshotProperties(const MotionSnapshot& snapshot)
    {
        AdoptMotion(snapshot.velocity, snapshot.flags, snapshot.motionMode, snapshot.motionStyle);
    }
    // The animation's view of a move old -> now: the direction (669/1136/512), the moved bools
    // (1676/175) and the turn (435), blended; a smoother's placement drives it as well.
    void PublishMotionDirection(const Vec3& velocity, const Position& now, const Position& old);
    // Tests: the entity without construction.
    void BindEntity(WorldEntity* entity) noexcept { m_entity = entity; }

private:
    ~CInterpolationComponent() override;
    const IID& GetOwnInterfaceId() const override;

    const MotionSnapshot* Newest() const { return m_count != 0 ? m_ring[(m_head + m_count - 1) % kRingSize] : nullptr; }
    Quaternion InterpolateOrientation(const MotionSnapshot* previous, const MotionSnapshot* next,
                                      double renderTime) const;
    void Schedule();
    void Unschedule();
    void DropSmoother();

    std::uint32_t m_head = 0;
    std::uint32_t m_tail = 0;
    std::uint32_t m_count = 0;
    std::array<MotionSnapshot*, kRingSize> m_ring{};
    double m_overrideTime = -1.0;
    Quaternion m_overrideRotation = Quaternion::Identity();
    bool m_suspended = false;
    bool m_scheduled = false;
    WorldEntity* m_entity = nullptr;
    InterpolationSmoother* m_smoother = nullptr;
    MotionState m_motionState;
};

HRESULT CreateInterpolationComponent(EntityComponent** out);

// What the interpolation did in this process: position events it took as snapshots, and the
// frames it placed an entity at an interpolated pose.
struct InterpolationCounts {
    std::uint32_t positionEvents = 0;
    std::uint32_t placements = 0;
};
const InterpolationCounts& GetInterpolationCounts() noexcept;
