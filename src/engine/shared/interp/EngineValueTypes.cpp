#include "engine/shared/interp/ValueTypeRegistrar.h"
#include "engine/shared/interp/ValueTypeTable.h"

namespace {
// The highest engine value-type id; a registry that hosts the engine types is at least this long.
constexpr std::uint32_t kEngineMaxTypeId = 3891;
} // namespace

std::uint32_t GetEngineMaxTypeId() noexcept
{
    return kEngineMaxTypeId;
}

void RegisterValueTypes()
{
    // Refusals (an id beyond the registry or already taken) keep what the registry holds.
    EngineValueTypeContributions().RegisterAll();
}
