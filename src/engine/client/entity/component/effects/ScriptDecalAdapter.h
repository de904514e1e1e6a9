// The decal nodes' three owners over the program's decal services: an attached decal is a
// decal volume on the entity's effects component, a timed decal a volume of the world's
// volume table placed where the entity's holding location puts it, and a static decal one of
// the decal manager's decals in the entity's cell.
#pragma once

#include "engine/shared/script/node/effects/ScriptEffectNodes.h"

class DecalManager;
class DecalVolumeTable;

class ScriptDecalAdapter final : public ScriptDecalOwners {
public:
    // The world's manager and volume table as they are now (null: that owner takes nothing).
    ScriptDecalAdapter(DecalManager* (*manager)(), DecalVolumeTable* (*volumes)(), double (*now)())
        : m_manager(manager), m_volumes(volumes), m_now(now)
    {
    }
    bool HasEffects(WorldEntity* entity) override;
    // The cell's full id (blocks and cell), 0 without a valid position.
    std::uint32_t GetCell(WorldEntity* entity) override;
    Handle AttachDecal(WorldEntity* entity, const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                       std::uint32_t cell) override;
    void DetachDecal(WorldEntity* entity, Handle decal) override;
    bool Locate(WorldEntity* entity, const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                ScriptDecalSpot& spot) override;
    void AddManagedDecal(const DecalScriptNode& decal, const ScriptDecalPlacement& at,
                         const ScriptDecalSpot& spot) override;
    void AddStaticDecal(const DecalScriptNode& decal, const ScriptDecalPlacement& at, const ScriptDecalSpot& spot,
                        std::uint32_t flags) override;

    // What the owners took (for the program's report and tests).
    std::uint32_t attached = 0;
    std::uint32_t managed = 0;
    std::uint32_t placedStatic = 0;

private:
    DecalManager* (*m_manager)();
    DecalVolumeTable* (*m_volumes)();
    double (*m_now)();
};
