// The start-up set-up of the world overlays and the options window's pages: the world-overlay
// unit's game callback filed under 0x1000000E (the first registration of an id wins), and the
// unit's own hash table (23 buckets) and buffer, made once and kept until exit. The program
// runs it from the registration of the world overlays' screens; running it again changes
// nothing. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"

struct WorldOverlayStartUpReport {
    bool callbackFiled = false; // this call filed the callback (false when the id had one)
    bool firstRun = false;      // this call made the tables
    std::uint32_t pages = 0;    // the page classes set up (display, interface, currency wallet)
    std::size_t rows = 0;       // the option rows of their tables
};

namespace worldoverlays {

inline constexpr std::uint32_t kCallbackId = 0x1000000E;

// The world-overlay unit's callback: raises game notice 0x100004C1 on the entity the script
// runs on and answers success.
bool WorldOverlayCallback(WorldEntity* entity, const PropertyCollection& nodeParameters,
                          ScriptRunParams& runParameters, PropertyValue& output);

WorldOverlayStartUpReport SetUp(GameCallback callback = &WorldOverlayCallback);

using OverlayTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;
// The unit's static table and buffer (null before the set-up).
OverlayTable* GetTable();
Buffer<std::uint32_t>* GetBuffer();
void ResetForTesting();

} // namespace worldoverlays
