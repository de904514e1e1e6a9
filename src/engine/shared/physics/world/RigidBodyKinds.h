// The five kinds of rigid body in a landblock's kit world, their factories, and the
// operations that put them into and take them out of a PhysicsWorld.
//
//   kind              type                  owner                 motion
//   CellEntityBody    0x10000 cell entity   the cell              fixed
//   CellPhantomBody   0x20000 cell phantom  the cell              fixed
//   LandscapeBody     0x1 or 0x2 (ceiling)  the landscape object  fixed
//   EntityBody        0x8, 0x10 or 0x40     the entity's owner    by type
//   DetectionBody     0x80                  the entity's owner    keyframed
//
// Bodies are built with owner (property 1) and type (property 0); the add operations set the
// world (property 2) and the remove operations take it away, so property 2 is present exactly
// while a body is in a world. Factories return the body with one reference (the caller's).
//
// Masses of rigid body entities: property 1594 of the entity overrides the mass; otherwise the
// mass properties' mass is scaled by property 509. A non-finite or negative value from either
// property is logged and ignored (the shape's mass stands): a NaN mass would poison the solver.
//
// Poses are in the program's order: a position and a rotation (w, x, y, z). KitPose converts
// at the kit boundary. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/physics/world/WorldObjectType.h"
#include "engine/shared/position/Position.h"
#include "platform/physkit/PhysKit.h"

class PhysicsWorld;

// Entity properties read for rigid body entities.
inline constexpr std::uint32_t kPropertyMassScale = 509;
inline constexpr std::uint32_t kPropertyMassOverride = 1594;
inline constexpr std::uint32_t kPropertyLinearDamping = 1214;
inline constexpr std::uint32_t kPropertyAngularDamping = 1593;
inline constexpr std::uint32_t kPropertyFriction = 174;
inline constexpr std::uint32_t kPropertyRestitution = 662;

struct BodyPose {
    Vec3 position;
    Quaternion rotation; // (w, x, y, z)
};

// The one place where the program's rotations meet the kit's (x, y, z, w).
namespace KitPose {
platform::physkit::KitQuaternion ToKit(const Quaternion& q);
Quaternion FromKit(const platform::physkit::KitQuaternion& q);
platform::physkit::KitVector ToKit(const Vec3& v);
Vec3 FromKit(const platform::physkit::KitVector& v);
platform::physkit::KitTransform ToKit(const BodyPose& pose);
} // namespace KitPose

// A cell's shapes (implemented by the cell code). References are counted.
class CellShapeSource {
public:
    virtual void AddReference() = 0;
    virtual void RemoveReference() = 0;
    // The cell's collision shape, or null when it has none (no reference added).
    virtual platform::physkit::KitShape* GetCellCollisionShape() = 0;
    // The cell's phantom shape, built from its hull on first use (no reference added).
    virtual platform::physkit::KitShape* GetCellPhantomShape() = 0;
    // Whether a point of the landblock lies inside the cell's geometry.
    virtual bool CellContainsPoint(const Vec3& point)
    {
        (void)point;
        return false;
    }

protected:
    ~CellShapeSource() = default;
};

class CellEntityBody final : public platform::physkit::KitRigidBody {
public:
    // While it lives, the body's owner (the cell) is known by its shapes (FindCellShapeSource).
    CellEntityBody(const platform::physkit::KitRigidBodySettings& settings, CellShapeSource& source,
                   std::uint16_t cellId, const void* owner = nullptr);
    std::uint16_t GetCellId() const noexcept { return m_cellId; }

private:
    ~CellEntityBody() override;
    CellShapeSource& m_source;
    std::uint16_t m_cellId;
    const void* m_owner;
};

// The shapes of the cell a live cell entity body stands for (the owner its references name);
// null when no such body lives. Main thread only.
CellShapeSource* FindCellShapeSource(const void* cell);

class CellPhantomBody final : public platform::physkit::KitRigidBody {
public:
    CellPhantomBody(const platform::physkit::KitRigidBodySettings& settings, CellShapeSource& source,
                    const CellLocation& location);
    const CellLocation& GetCellLocation() const noexcept { return m_location; }
    CellShapeSource& GetSource() const noexcept { return m_source; }

private:
    ~CellPhantomBody() override;
    CellShapeSource& m_source;
    CellLocation m_location;
};

class LandscapeBody final : public platform::physkit::KitRigidBody {
public:
    explicit LandscapeBody(const platform::physkit::KitRigidBodySettings& settings) : KitRigidBody(settings) {}
};

class EntityBody final : public platform::physkit::KitRigidBody {
public:
    EntityBody(const platform::physkit::KitRigidBodySettings& settings, float baseMass)
        : KitRigidBody(settings), m_baseMass(baseMass)
    {
    }
    float GetBaseMass() const noexcept { return m_baseMass; }

private:
    float m_baseMass;
};

class DetectionBody final : public platform::physkit::KitRigidBody {
public:
    explicit DetectionBody(const platform::physkit::KitRigidBodySettings& settings) : KitRigidBody(settings) {}
};

// --- Factories ------------------------------------------------------------------------------------

// Null when the source has no collision shape.
CellEntityBody* CreateCellEntityBody(void* cell, CellShapeSource& source, const Position& frame);
CellPhantomBody* CreateCellPhantomBody(void* cell, CellShapeSource& source, const Position& frame);
// The shape and pose come from the landscape's height-field builder; null without a shape.
LandscapeBody* CreateLandscapeBody(void* landscape, platform::physkit::KitShape* shape, const BodyPose& pose,
                                   bool ceiling);
// massProperties may be null (computed from the shape for a mass of 1). Null without a shape.
EntityBody* CreateEntityBody(const PhysicsOwnerInfo& owner, const platform::physkit::KitMassProperties* massProperties,
                             platform::physkit::KitShape* shape);
DetectionBody* CreateDetectionBody(PhysicsBodyOwner* owner, platform::physkit::KitShape* shape);

// --- Operations -------------------------------------------------------------------------------------

void SetBodyPose(platform::physkit::KitRigidBody& body, const BodyPose& pose);
// Rigid body entities (0x40) only: keyframed (true) or box-inertia dynamic (false).
void SetEntityBodyKeyframed(platform::physkit::KitRigidBody& body, bool keyframed);
bool AddBodyToWorld(platform::physkit::KitRigidBody& body, PhysicsWorld& world, const BodyPose& pose);
void RemoveBodyFromWorld(platform::physkit::KitRigidBody& body);
bool AddDetectionBodyToWorld(platform::physkit::KitRigidBody& body, PhysicsWorld& world, const BodyPose& pose);
void RemoveDetectionBodyFromWorld(platform::physkit::KitRigidBody& body);
bool AddPhantomToWorld(platform::physkit::KitPhantom& phantom, PhysicsWorld& world, const BodyPose& pose);
void RemovePhantomFromWorld(platform::physkit::KitPhantom& phantom);
// Mobile entities take the position only, rigid body entities position and rotation, fixed
// bodies are re-inserted with the new pose.
void MoveBodyInWorld(platform::physkit::KitRigidBody& body, const BodyPose& pose);
