// Binding the particle core's emitter runtimes to the emitter slots of a particle system: each
// slot is named after an emitter description, and gets the runtime the core makes for that
// description, under the description's id as text ("0x%08X") and with the identity transform.
// Slots are visited in order; a slot that already has a runtime is kept; the first slot whose
// name no description carries ends the walk, leaving it and every later slot without one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "core/string/RefString.h"

// One emitter slot of a particle system's core record.
struct CoreEmitterSlot {
    RefString name;
    void* runtime = nullptr;
};

// An emitter description as the core knows it: its id and its core record.
struct CoreEmitterDescription {
    std::uint32_t id = 0;
    const void* coreRecord = nullptr;
};

using CoreEmitterDescriptionsByName = HashTable<HashMapNode<RefString, CoreEmitterDescription>>;

// The particle core's runtime maker (out runtime, name, 4x4 transform, core record) -> 0 on
// success; installed by the core's owner.
using EmitterRuntimeCreator = std::int32_t (*)(void*& out, const char* name, const std::array<float, 16>& transform,
                                               const void* coreRecord);
void SetEmitterRuntimeCreator(EmitterRuntimeCreator creator);
bool HasEmitterRuntimeCreator() noexcept;
// The installed maker's answer; -1 without one.
std::int32_t CreateEmitterRuntime(void*& out, const char* name, const std::array<float, 16>& transform,
                                  const void* coreRecord);

// The number of slots that got a runtime in this call.
std::uint32_t BindEmitterRuntimes(std::vector<CoreEmitterSlot>& slots, const CoreEmitterDescriptionsByName& byName);
