/*
 * Fills a particle system's empty emitter slots by calling one process-wide creator function,
 * which has to be installed first; without it creation answers -1 and the slots stay empty.
 */
#include "engine/client/render/particle/EmitterRuntimeBinding.h"

#include <cstdio>

namespace {

EmitterRuntimeCreator g_creator = nullptr;

const std::array<float, 16>& IdentityTransform()
{
    static const std::array<float, 16> identity = [] {
        std::array<float, 16> m{};
        for (std::size_t i = 0; i < 4; ++i)
            m[i * 5] = 1.0f;
        return m;
    }();
    return identity;
}

} // namespace

void SetEmitterRuntimeCreator(EmitterRuntimeCreator creator)
{
    g_creator = creator;
}
bool HasEmitterRuntimeCreator() noexcept { return g_creator != nullptr; }

std::int32_t CreateEmitterRuntime(void*& out, const char* name, const std::array<float, 16>& transform,
                                  const void* coreRecord)
{
    return g_creator != nullptr ? g_creator(out, name, transform, coreRecord) : -1;
}

std::uint32_t BindEmitterRuntimes(std::vector<CoreEmitterSlot>& slots, const CoreEmitterDescriptionsByName& byName)
{
    std::uint32_t bound = 0;
    for (CoreEmitterSlot& slot : slots) {
        if (slot.runtime != nullptr) continue;
        const CoreEmitterDescriptionsByName::NodeType* description = byName.FindNode(slot.name);
        if (description == nullptr) break;
        // "0x" plus eight hex digits and the terminator take 11 bytes, so 16 hold any 32-bit id
        // uncut.
        char name[16];
        std::snprintf(name, sizeof(name), "0x%08X", description->value.id);
        void* runtime = nullptr;
        // A failed creation leaves the slot null and the walk goes on, so a later call tries that
        // slot again.
        if (CreateEmitterRuntime(runtime, name, IdentityTransform(), description->value.coreRecord) == 0) {
            slot.runtime = runtime;
            ++bound;
        }
    }
    return bound;
}
