// One-call actions of script natives and game code on an entity: stop its scripts from afar,
// hand a timed value to component 23 at the script scheduler's time, attach a child at an
// attachment point, and three operations of the model component. (Projectile launches and
// path queries for move requests are with their components: LaunchProjectile,
// FindPathForMoveRequest.) They hold no state. Main thread only.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"

class WorldEntity;

inline constexpr std::uint32_t kAttachPointProperty = 1602;

// Message 0x2F to the entity (option flags 0x800): stop its scripts of the key and id.
HRESULT PostStopScriptMessage(InstanceID target, std::uint32_t key, std::uint32_t id, std::uint32_t immediate);
// Component 23's alternative value at the scheduler's time; nothing without a script component.
void SetEntityComponent23AltNow(WorldEntity* entity, IUnknown* value);
// Attaches the child at the identity frame; on success sets the child's property 1602.
bool AttachChildAtPoint(WorldEntity* parent, WorldEntity* child, std::uint32_t info, std::uint32_t point);

// The three operations the model component (type 8) offers script natives.
class ModelOperations : public IUnknown {
public:
    // {D0634319-6A6D-48C7-B312-D22EF4E78639}
    static constexpr IID InterfaceId = MakeGuid(0xD0634319, 0x6A6D, 0x48C7, 0xB312, 0xD22EF4E78639ull);
    struct Record {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
    };
    virtual HRESULT OperationA(std::uint32_t value, const Record& record, std::uint32_t extra) = 0;
    virtual HRESULT OperationB(std::uint32_t value1, std::uint32_t value2, std::uint32_t extra) = 0;
    virtual HRESULT OperationC() = 0;

protected:
    ~ModelOperations() override = default;
};
// False only when the model's operation answers a non-zero code (true without the model).
bool ModelOperationA(WorldEntity* entity, std::uint32_t value, ModelOperations::Record record);
bool ModelOperationB(WorldEntity* entity, std::uint32_t value1, std::uint32_t value2);
bool ModelOperationC(WorldEntity* entity);
