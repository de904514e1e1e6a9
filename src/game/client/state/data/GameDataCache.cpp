/*
 * Opens the cache in a fixed order, registry first, then set values, then the base initialisation,
 * and lets it be made by class id.
 */
#include "game/client/state/data/GameDataCache.h"

#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"

bool GameDataTypeRegistry::RegisterTypes()
{
    std::lock_guard<std::mutex> lock(m_lock);
    EngineDataTypeRegistry engine;
    return engine.RegisterTypes();
}

bool GameDataCache::InitForGame(const CLCacheInitParams& params)
{
    auto* registry = new GameDataTypeRegistry();
    const bool installed = GetInstalledDataTypeRegistry() == nullptr;
    // Only this branch deletes the new registry; InstallDataTypeRegistry is then not called.
    if (!installed) delete registry;
    if (!installed || !InstallDataTypeRegistry(registry)) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault,
                         "GameDataCache: the game's data-type registry could not be installed\n");
        return false;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameDataCache: the game's data-type registry is installed\n");
    SupportedVersions& versions = Versions();
    versions.gameLanguage = kLanguageSetValue;
    versions.gameGlobal = kPortalAndRegionSetValue;
    // The read-only flag is cleared on a copy, so the caller's parameters keep theirs.
    CLCacheInitParams forced = params;
    forced.readOnly = false;
    return Init(forced);
}

void RegisterGameDataCacheClassFactory()
{
    RegisterClassFactoryOnce<GameDataCache>(CLSID_CLCache);
}
