// EntityInterpServices: what the interpreter asks of the database and the world while it runs
// in the client. The database half (ids, script data objects) is the database adapter's; the
// entity half answers from the live world entities: an entity by its instance id, the script
// handle of its game component, its instance id and the id of its script data object (its
// description when that is of data type 69).
#pragma once

#include <cstdint>

#include "engine/shared/interp/database/ScriptDatabaseObjects.h"

class EntityInterpServices final : public DatabaseInterpServices {
public:
    void* GetEntityByInstanceID(std::uint64_t instanceId) override;
    ScriptHandle GetScriptHandle(void* entity) override;
    std::uint64_t GetInstanceID(void* entity) override;
    std::uint32_t GetScriptDataDID(void* entity) override;
    // The entity's own components release its script object; nothing is held here.
    void ReleaseBinding(void*) override {}
};

// Installs the process's services in the interpreter (once; later calls keep them installed).
void InstallEntityInterpServices();
