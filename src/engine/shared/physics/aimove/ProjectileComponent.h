// ProjectileComponent: entity component type 27, which flies its entity at a target: straight,
// along a gravity arc (SolveBallisticLaunch) or at a fixed pitch when no target is known,
// optionally turning towards a moving target at a limited rate or hugging the ground at a hover
// height, and ends the flight on contact, by landing, or when its lifetime runs out. Landing
// is refused (the projectile removed) when something solid of the owner's landing mask
// (property 1531) lies between where it was and where it would land.
//
// Guarantees: a target more than 1000 units away or in another space removes the projectile
// at launch instead of launching it; the delay lag between the launch time and the first
// placement never exceeds 0.4 s; the homing turn per step never exceeds turn rate x dt.
// Removal is posted through ProjectileRemovalPoster (the removal message's owner installs
// it). Main thread only.
#pragma once

#include <cstdint>

#include "core/math/Heading.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/PlainCallbackObject.h"
#include "engine/shared/physics/component/KeyedListenerSet.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/position/Position.h"

inline constexpr std::uint32_t kComponentProjectile = 27;

struct ProjectileParams {
    std::uint32_t kind = 0;
    InstanceID source = kInvalidEntityInstanceID;
    Vec3 landingOffset;
    float launchPitch = 30.0f; // degrees
    InstanceID target = kInvalidEntityInstanceID;
    float speed = 20.0f;
    float lifetime = 10.0f;
    float aimHeight = 0.5f;
    float hoverHeight = 0.0f;
    std::uint8_t followGround = 0;
    std::uint8_t ballistic = 1;
    // Linger 20 s after a contact; heading check always passes; always fails; two carried.
    std::uint8_t options[5] = {};
    Heading heading;
    double launchTime = -1.0;
    // Rides on its source (attached with this attachment word) until it is launched.
    bool attachToSource = false;
    std::uint32_t attachmentInfo = 0;
};

struct ProjectileTarget {
    Position position;
    Position aim;
    InstanceID id = kInvalidEntityInstanceID;
    Vec3 boxMin;
    Vec3 boxMax;
    Vec3 velocity;

    // The live entity's position, box, id and physics vector; the default target without it.
    static ProjectileTarget FromEntity(WorldEntity* entity);
};

// A flight step bent to climb or sink by change (the height wanted over the ground minus the
// height now), keeping its length; unchanged when the change is within 0.0002.
Vec3 KeepHoverHeight(const Vec3& displacement, float change);

// Posts the removal of an entity after a delay in seconds.
using ProjectileRemovalPoster = void (*)(InstanceID id, float delay);
void SetProjectileRemovalPoster(ProjectileRemovalPoster poster) noexcept;
bool HasProjectileRemovalPoster() noexcept;

// Where an entity carried by a mobile parent is drawn, which is where it lands from: the
// entity's render component keeps it (installed by the client; without it the entity's own
// position serves).
using CarriedPositionReader = const Position& (*)(WorldEntity* entity);
void SetProjectileCarriedPositionReader(CarriedPositionReader reader) noexcept;
bool HasProjectileCarriedPositionReader() noexcept;

// The entity's own motion over a step, in its frame, that its animation adds to a flight
// (installed by the client; without it a flight has none).
using OwnMotionReader = bool (*)(WorldEntity* entity, float dt, Vec3& out);
void SetProjectileOwnMotionReader(OwnMotionReader reader) noexcept;
bool HasProjectileOwnMotionReader() noexcept;

class ProjectileComponent : public EntityComponentBase, public ProjectileControl, public PhysicsClockClient {
public:
    // {440609B5-F8BE-4807-855D-2AD967CD881F}
    static constexpr CLSID ClassId = MakeGuid(0x440609B5, 0xF8BE, 0x4807, 0x855D, 0x2AD967CD881Full);
    // {407F5071-75EE-4054-8BE1-3A5BCE2D2B5A}
    static constexpr IID OwnInterfaceId = MakeGuid(0x407F5071, 0x75EE, 0x4054, 0x8BE1, 0x3A5BCE2D2B5Aull);
    static constexpr float kMaxLaunchDistance = 1000.0f;
    static constexpr float kMaxLag = 0.4f;
    static constexpr std::uint32_t kFlightScript = 4;

    ProjectileComponent() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentProjectile; }
    void SetEntity(WorldEntity* entity) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void Update(float dt) override;

    void Init(const ProjectileParams& params);
    void Launch(std::uint32_t result);
    void StartFlight(const ProjectileTarget& target, bool targetKnown);
    Vec3 LaunchVelocity(float dt);
    bool Land() override;
    void End(float delay) override;
    // A contact ended the flight: linger 0.1 s, or 20 s with the first option byte, unless the
    // contact asked for the short linger (flag 0x10 of its second word).
    void EndAfterMode(std::uint32_t contactWord, bool skip);

    // PhysicsClockClient: one fixed step.
    std::uint32_t GetType() const override { return kComponentProjectile; }
    void FixedUpdate(float dt) override { Update(dt); }

    bool IsActive() const { return m_active != 0; }
    const Vec3& GetVelocity() const { return m_velocity; }
    const ProjectileParams& GetParams() const { return m_params; }
    float GetLag() const { return m_lag; }
    float GetTurnRate() const { return m_turnRate; }
    void SetTurnRate(float degreesPerSecond) { m_turnRate = degreesPerSecond; }

protected:
    ~ProjectileComponent() override;
    const IID& GetOwnInterfaceId() const override { return OwnInterfaceId; }

private:
    void Activate();
    void Deactivate();
    void PostRemoval(float delay);
    // Bends a displacement so the flight keeps its hover height over the ground below.
    void FollowGround(Vec3& displacement) const;
    Position AimPosition(bool live);

    ProjectileParams m_params;
    Vec3 m_velocity;
    std::uint8_t m_firstFrame = 0;
    std::uint8_t m_active = 0;
    Position m_lastKnown;
    GUID m_contactKey{};
    float m_lag = 0.0f;
    float m_turnRate = 0.0f;
    ProjectileTarget m_target;
    bool m_scheduled = false;
};

// Ends its entity's flight when the entity touches something.
class ProjectileContactListener final : public PlainCallbackObject<ContactListener> {
public:
    // {6872AB19-4034-4670-8EB3-70FB3107EFAE}
    static constexpr CLSID ClassId = MakeGuid(0x6872AB19, 0x4034, 0x4670, 0x8EB3, 0x70FB3107EFAEull);
    ProjectileContactListener() = default;
    explicit ProjectileContactListener(InstanceID owner) : owner(owner) {}

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    void OnContactFirst(std::uint32_t word, const PhysicsContact& contact) override;
    void OnContactSecond(std::uint32_t, const PhysicsContact&) override {}

    InstanceID owner = kInvalidEntityInstanceID;

private:
    ~ProjectileContactListener() override = default;
};

// Starts (or abandons) the flight once the entity's placement is decided.
class ProjectilePlacementCallback final : public PlainCallbackObject<PositionAttachment> {
public:
    // {225394F6-4503-494E-8F9D-B48A8AF92DC3}
    static constexpr CLSID ClassId = MakeGuid(0x225394F6, 0x4503, 0x494E, 0x8F9D, 0xB48A8AF92DC3ull);
    ProjectilePlacementCallback() = default;

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    void OnPlacementDone(WorldEntity* entity, const ResolvedPosition& position, std::uint32_t result) override;

private:
    ~ProjectilePlacementCallback() override = default;
};

ProjectileComponent* GetProjectileComponent(WorldEntity* entity) noexcept;
// Hands the launch to the entity's projectile component, attaching a new one first when it
// has none.
void LaunchProjectile(WorldEntity* entity, const ProjectileParams& params);
// Files the component and the two callback classes (start-up list).
void RegisterProjectileClasses();
