// WorldObjectRef: the name of anything that takes part in collision and collision queries.
//
// A reference carries one WorldObjectType bit, the object that stands for it in the physics
// layer (for entity types the entity's PhysicsComponent, for cell entities and phantoms the
// cell's object) and the InstanceID of the entity behind it. Query results, ignore lists,
// monitors and dumps all carry it. The pointer is never stored: the archive form keeps the
// type and, for entity types, the InstanceID, and re-finds the component when read.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"

class Archive;
class PhysicsComponent;
class WorldEntity;
namespace platform::physkit {
class KitWorldObject;
}

enum WorldObjectType : std::uint32_t {
    kWotNone = 0,
    kWotLandscape = 1,
    kWotCeiling = 2,
    kWotVirtual = 4,
    kWotImmobileEntity = 8,
    kWotMobileEntity = 0x10,
    kWotMobilePhantom = 0x20,
    kWotRigidBodyEntity = 0x40,
    kWotAlternativeDetection = 0x80,
    kWotCellEntity = 0x10000,
    kWotCellPhantom = 0x20000,
    kWotCellPortal = 0x40000,
    kWotMonitor = 0x80000,
};

// Groups other code tests.
inline constexpr std::uint32_t kWotEntityMask = 0xF8;
inline constexpr std::uint32_t kWotSolidEntityMask = 0x58;
inline constexpr std::uint32_t kWotSolidAndDetectionMask = 0xD8;
inline constexpr std::uint32_t kWotStaticMask = 0x1000B;
inline constexpr std::uint32_t kWotCellObjectMask = 0x30000;

// The text of a type value ("Unknown WOT" for anything that is not exactly one known bit).
const char* WorldObjectTypeText(std::uint32_t type) noexcept;
// The type of a physics kind: 3 mobile, 1 immobile, 2 rigid body, anything else none.
std::uint32_t WorldObjectTypeOfKind(std::int32_t kind) noexcept;

class WorldObjectRef {
public:
    WorldObjectRef() = default;
    WorldObjectRef(void* pointer, std::uint32_t type, InstanceID id) : object(pointer), type(type), instanceID(id) {}

    // The entity's physics component (type from its kind). The component must exist.
    static WorldObjectRef FromEntity(WorldEntity* entity);
    // The reference a kit body or phantom stands for, from its owner (key 1) and type (key 0)
    // properties; false (out unchanged) without an owner. An entity type's owner must be a
    // PhysicsComponent (false otherwise); its InstanceID is refreshed from the entity.
    static bool FromKitObject(const platform::physkit::KitWorldObject& object, WorldObjectRef& out);

    bool IsEntityType() const noexcept { return (type & kWotEntityMask) != 0; }
    // For entity types with a valid InstanceID, the entity found by it (possibly null).
    WorldEntity* GetEntity() const;
    void* GetCellObject() const noexcept { return (type & kWotCellObjectMask) != 0 ? object : nullptr; }
    // The entity type's component (null for other types).
    PhysicsComponent* GetComponent() const noexcept
    {
        return IsEntityType() ? static_cast<PhysicsComponent*>(object) : nullptr;
    }
    void RefreshInstanceID();
    // The InstanceID when valid, else the pointer value: references to one entity share a key.
    std::uint64_t GetKey() const noexcept;
    void Serialize(Archive& archive);
    RefString Describe() const;

    bool operator==(const WorldObjectRef& other) const noexcept
    {
        return object == other.object && type == other.type && instanceID == other.instanceID;
    }

    void* object = nullptr;
    std::uint32_t type = kWotNone;
    InstanceID instanceID = kInvalidEntityInstanceID;
};

// How many monitor listener passes are running (process-wide, main thread). While it is
// above zero, placements and removals of bodies are refused or deferred.
extern std::int32_t MonitorPassDepth;
// Tests only.
void ResetMonitorPassDepthForTesting() noexcept;
