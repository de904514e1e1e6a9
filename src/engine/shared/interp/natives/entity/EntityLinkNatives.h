// The link component (component type 27) and the game-time component (type 23) of an entity
// as the link and game-time natives (classes 123 and 198) reach them, through this narrow
// interface; with none installed they do nothing.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/interp/ReferenceTable.h"

class WorldEntity;

namespace interp_natives {

class EntityComponentOperations {
public:
    // SetEntityLink: operation 20 of the entity's link component with the link record the
    // script object names, the component made and attached first when the entity has none.
    virtual void SetLink(WorldEntity* entity, ScriptHandle linkRecord) = 0;
    // Operation 21: the link is evaluated again; nothing without a link component.
    virtual void ReevaluateLink(WorldEntity* entity) = 0;
    // Operation 22: the link ends after the given seconds; nothing without a link component.
    virtual void EndLink(WorldEntity* entity, float seconds) = 0;
    // Operation 20 or 21 of the entity's game-time component with the object and the game time.
    virtual void GameTimeOperation(WorldEntity* entity, std::uint32_t operation, ScriptHandle object, double gameTime) = 0;

protected:
    ~EntityComponentOperations() = default;
};

// Not owned; null uninstalls.
void SetEntityComponentOperations(EntityComponentOperations* operations) noexcept;
EntityComponentOperations* GetEntityComponentOperations() noexcept;

// The owner of the link operations: an entity's link component is its projectile component
// (type 27). The script's link record is a script object whose first two slots hold the
// 64-bit InstanceID of the other entity and whose third, when it names a frame, asks for the
// entity to ride on the other one. The game-time operations go to the timed-record component
// (23) with the script's COM-like object. Installed with the entity layer's requests.
void InstallProjectileLinkOperations() noexcept;
// What a link record names; false when the handle is no script object with the two id slots.
bool ReadScriptLinkRecord(ScriptHandle record, InstanceID& other, bool& withFrame);

} // namespace interp_natives
