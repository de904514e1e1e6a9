/*
 * Keeps one process-wide table from callback id to function pointer, which Register fills and Call
 * reads through Find.
 */
#include "engine/shared/script/node/control/GameCallbackRegistry.h"

#include <unordered_map>

namespace {

// Built on first use, so a registration made during static initialization finds the table ready.
std::unordered_map<std::uint32_t, GameCallback>& Callbacks()
{
    // 23 buckets from the first registration on: the game files about a dozen.
    static std::unordered_map<std::uint32_t, GameCallback> callbacks(23);
    return callbacks;
}

} // namespace

namespace GameCallbackRegistry {

bool Register(std::uint32_t id, GameCallback callback)
{
    if (callback == nullptr) return false;
    // try_emplace leaves an existing entry untouched and reports false in second, which is how a
    // repeated id is refused.
    return Callbacks().try_emplace(id, callback).second;
}

GameCallback Find(std::uint32_t id)
{
    const auto found = Callbacks().find(id);
    return found != Callbacks().end() ? found->second : nullptr;
}

bool Call(std::uint32_t id, WorldEntity* entity, const PropertyCollection& nodeParameters,
          ScriptRunParams& runParameters, PropertyValue& output)
{
    const GameCallback callback = Find(id);
    return callback != nullptr && callback(entity, nodeParameters, runParameters, output);
}

std::size_t Count()
{
    return Callbacks().size();
}

void ResetForTesting()
{
    Callbacks().clear();
}

} // namespace GameCallbackRegistry
