// GameDataCache: the client data-file cache with the game's data-type registry in force.
//
// The game's registry answers what the engine's does (its descriptor registration runs under
// the registry's own lock); what makes it the game's is that it is installed first, before the
// cache's own initialisation would fall back to the engine's registry. InitForGame installs it,
// sets the data-file set values the game's files are written with, and then runs the cache's
// initialisation; a registry installed already refuses the game's and the cache stays closed.
// The cache's class id is the engine cache's (CLSID_CLCache), so the program's start-up makes a
// GameDataCache wherever the game's factory was registered first. Main thread only.
#pragma once

#include <mutex>

#include "engine/client/datfile/CLCache.h"
#include "engine/shared/database/DataTypeRegistry.h"

// {37EE8AF1-86AB-4E1D-BBD4-FB41A4BB22BB}: the client data-file cache class.
inline constexpr CLSID CLSID_CLCache = MakeGuid(0x37EE8AF1, 0x86AB, 0x4E1D, 0xBBD4, 0xFB41A4BB22BBull);

class GameDataTypeRegistry final : public DataTypeRegistry {
public:
    bool RegisterTypes() override;
    std::uint32_t TypeOfDID(DID did) const override { return EngineDataTypeRegistry::EngineTypeOfDID(did); }

private:
    std::mutex m_lock;
};

class GameDataCache final : public CLCache {
public:
    // The data-file set values: the language files', the portal and region files', and a third
    // the cache does not read.
    static constexpr std::int32_t kLanguageSetValue = 3;
    static constexpr std::int32_t kPortalAndRegionSetValue = 0;
    static constexpr std::int32_t kThirdSetValue = 0;

    GameDataCache() = default;

    // False without touching the cache when the game's registry cannot be installed (another
    // registry is installed, or its descriptors fail to register). The cache opens its files
    // with the parameters given, never read-only.
    bool InitForGame(const CLCacheInitParams& params);
};

// Registers the class factory of GameDataCache under the cache's class id (nothing when one is
// registered already).
void RegisterGameDataCacheClassFactory();
