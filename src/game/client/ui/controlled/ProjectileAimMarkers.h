// ProjectileAimMarkers: while the player controls a launcher, one marker entity per projectile of
// the loaded ammunition stands where that projectile would land with the present aim. Each
// landing point comes from marching along the ballistic arc in 0.1 s steps with ground probes:
// forward from the flight time T back to launch height up to 60 s, and, when that finds nothing,
// backward from min(T, 60) to 0 (at most 601 probes a marker; a non-finite speed, elevation or T
// lands nowhere). Markers are rebuilt when the ammunition changes, placed again on every aim
// change and launcher move, and retired with their end effect when a shot is fired.
//
// The world is reached through two narrow seams: `LauncherSource` reads the launcher's aim and
// the ammunition record, `MarkerWorld` creates, moves and removes the marker entities and runs
// their effect scripts, and `LandingProbe` is the physics kit's placement query. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"

class Entity;
class Position;

// The launcher's aim (its entity properties; each falls back to its default).
struct LaunchAim {
    static constexpr std::uint32_t kElevation = 0x10005904, kPower = 0x100058E0, kSpeedAtZero = 0x10005AC2,
                                   kSpeedAtOne = 0x10005AC3, kOffset = 0x10005B33, kAmmunition = 0x10005A17;
    std::int32_t elevation = 30; // degrees
    float power = 0.0f, speedAtZero = 0.0f, speedAtOne = 50.0f;
    Vec3 offset{0.0f, 0.0f, 20.0f};
    std::uint32_t ammunition = 0; // 0: none
};

// The ammunition record's properties (each falls back to its default).
struct AmmunitionRecord {
    static constexpr std::uint32_t kCount = 0x10005AC8, kPowerBonus = 0x10005ACB, kHeadingSpread = 0x10005ACA,
                                   kPowerSpread = 0x10005ACD, kMarkerData = 0x10005C9B, kRunEffect = 0x10005CAC,
                                   kEndEffect = 0x10005E15, kIntensity = 0x10005CB6;
    static constexpr std::uint32_t kDefaultEffect = 0x100021EA;
    // Without a marker object of its own, the data set's default one: key 0x10000042 of DID map 15.
    static constexpr std::uint32_t kDefaultMarkerMap = 15, kDefaultMarkerKey = 0x10000042;
    std::int32_t count = 1;
    float powerBonus = 0.0f, headingSpread = 0.0f, powerSpread = 0.0f;
    std::uint32_t markerData = 0;
    std::uint32_t runEffect = kDefaultEffect, endEffect = kDefaultEffect;
    float intensity = 5.0f;
};

// A placement query with a probe shape, search range 100, mode 1: the ground's height under the
// point; false when the probe finds no ground.
class LandingProbe {
public:
    virtual ~LandingProbe() = default;
    // The launcher's place (block and cell): the points that follow are offsets in its block.
    virtual void SetPlace(const Position&) {}
    virtual bool GroundHeight(const Vec3& at, float searchRange, float& groundZ) = 0;
};

class LauncherSource {
public:
    virtual ~LauncherSource() = default;
    virtual bool IsLive(InstanceID launcher) = 0;
    // The launcher's position frame (origin and rotation); false when it has none.
    virtual bool GetFrame(InstanceID launcher, Frame& out) = 0;
    // The launcher's whole position (its block and cell too); false when only the frame is known.
    virtual bool GetPlace(InstanceID, Position&) { return false; }
    virtual LaunchAim GetAim(InstanceID launcher) = 0;
    virtual AmmunitionRecord GetAmmunition(std::uint32_t ammunition) = 0;
    // The launcher's notice source (null when it has none).
    virtual Entity* NoticeSource(InstanceID) { return nullptr; }
    // Starts or stops the observer's listening to the launcher's elevation, power and ammunition.
    virtual void WatchAim(InstanceID, PropertyObserver*, bool) {}
};

class MarkerWorld {
public:
    virtual ~MarkerWorld() = default;
    // The launcher's place: the points markers are placed at are offsets in its block.
    virtual void SetPlace(const Position&) {}
    // The new marker entity made from the data object; the invalid id when creation failed.
    virtual InstanceID CreateMarker(std::uint32_t data) = 0;
    virtual std::uint32_t MarkerData(InstanceID marker) = 0;
    virtual void RemoveMarker(InstanceID marker) = 0;
    virtual bool HasPhysicsShape(InstanceID marker) = 0;
    // Resolved position (flags 0 for a marker with a physics shape, 2 without).
    virtual void PlaceMarker(InstanceID marker, const Vec3& at, std::uint32_t flags) = 0;
    virtual void TakeOutOfWorld(InstanceID marker) = 0;
    virtual void StartEffect(InstanceID marker, std::uint32_t scriptKey, float intensity) = 0;
    virtual void StopEffect(InstanceID marker, std::uint32_t scriptKey) = 0;
};

namespace aim {
inline constexpr double kStep = 0.1, kLongestFlight = 60.0, kSearchRange = 100.0;
inline constexpr double kRadiansPerDegree = 0.017453292;
// 0 for index 0, then -1, +1, -2, +2, ...
std::int32_t SpreadFactor(std::uint32_t index);
double LaunchSpeed(const LaunchAim& aim, const AmmunitionRecord& ammo, std::uint32_t index);
// The launch point and its frame (heading turned by the spread).
Frame LaunchOrigin(const Frame& launcher, const LaunchAim& aim, const AmmunitionRecord& ammo, std::uint32_t index);
Vec3 TrajectoryPoint(const Frame& origin, double elevation, double speed, double t);
// Where the projectile lands; false for no landing point. `probes` counts the probes made.
bool PredictLanding(const Frame& launcher, const LaunchAim& aim, const AmmunitionRecord& ammo, std::uint32_t index,
                    LandingProbe& probe, Vec3& out, std::uint32_t* probes = nullptr);
// The name of the first launcher value (its place, facing, power, speeds, launch offset) that is
// not a finite number; null when every one is.
const char* UnusableAimValue(const Frame& launcher, const LaunchAim& aim);
} // namespace aim

class AimMarker {
public:
    AimMarker(std::uint32_t ammunition, std::uint32_t index) : m_ammunition(ammunition), m_index(index) {}
    virtual ~AimMarker() = default;
    AimMarker(const AimMarker&) = delete;
    AimMarker& operator=(const AimMarker&) = delete;

    // The marker's entity, made (with its running effect) when it has none; the invalid id when
    // creation fails.
    InstanceID EnsureEntity(MarkerWorld& world, const AmmunitionRecord& ammo);
    void DestroyEntity(MarkerWorld& world);
    // True when the marker's entity was put at a landing point (given in placedAt when asked for).
    bool UpdatePosition(MarkerWorld& world, LandingProbe& probe, const Frame& launcher, const LaunchAim& aim,
                        const AmmunitionRecord& ammo, Vec3* placedAt = nullptr);
    std::uint32_t GetIndex() const { return m_index; }
    std::uint32_t GetAmmunition() const { return m_ammunition; }
    InstanceID GetEntity() const { return m_entity; }

private:
    std::uint32_t m_ammunition;
    std::uint32_t m_index;
    InstanceID m_entity = kInvalidEntityInstanceID;
};

class ProjectileAimMarkers : public RoleNoticeListener {
public:
    // The most markers one ammunition record gets: its count comes from the data set, and a
    // count past any real launcher's would make an entity per projectile.
    static constexpr std::int32_t kMostMarkers = 64;

    ProjectileAimMarkers(LauncherSource& source, MarkerWorld& world, LandingProbe& probe)
        : m_source(source), m_world(world), m_probe(probe)
    {
    }
    ~ProjectileAimMarkers() override;
    ProjectileAimMarkers(const ProjectileAimMarkers&) = delete;
    ProjectileAimMarkers& operator=(const ProjectileAimMarkers&) = delete;

    void Bind(InstanceID launcher);
    void Unbind();
    void RebuildMarkers();
    void UpdateAll();
    void OnPropertyChanged(InstanceID entity, std::uint32_t property);
    void OnLauncherMoved(InstanceID entity);
    void RetireMarkers();
    void DropRetired(std::uint32_t index);
    // The launcher's notices: moved, shot, a retired marker done.
    void RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments) override;

    InstanceID GetLauncher() const { return m_launcher; }
    const std::vector<std::unique_ptr<AimMarker>>& GetMarkers() const { return m_markers; }
    const std::vector<std::unique_ptr<AimMarker>>& GetRetired() const { return m_retired; }

private:
    // The launcher's aim properties reach the markers through this.
    class AimWatch final : public PropertyObserver {
    public:
        explicit AimWatch(ProjectileAimMarkers& owner) : m_owner(owner) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override { Changed(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { Changed(value); }
        void OnPropertyRemoved(void*, const PropertyValue& value) override { Changed(value); }

    private:
        void Changed(const PropertyValue& value) { m_owner.OnPropertyChanged(m_owner.m_launcher, value.GetPropertyID()); }
        ProjectileAimMarkers& m_owner;
    };
    static constexpr ControlledRole kLauncherRoles[] = {ControlledRole::LauncherMoved, ControlledRole::LauncherShot,
                                                        ControlledRole::MarkerDone};

    void DeleteAll(std::vector<std::unique_ptr<AimMarker>>& markers);

    LauncherSource& m_source;
    MarkerWorld& m_world;
    LandingProbe& m_probe;
    InstanceID m_launcher = kInvalidEntityInstanceID;
    Entity* m_noticeSource = nullptr;
    AimWatch m_watch{*this};
    std::vector<std::unique_ptr<AimMarker>> m_markers;
    std::vector<std::unique_ptr<AimMarker>> m_retired;
};
